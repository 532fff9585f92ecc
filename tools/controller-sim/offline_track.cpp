/*
 * Implements the bounded offline track. Every member takes the same lock, so appends, clears and
 * reads from different connections never interleave.
 */
#include "offline_track.h"

namespace zarnsim {

bool OfflineTrackStore::append(const std::vector<Joints>& points)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Written as a subtraction so the sum cannot overflow. points_.size() never exceeds
    // kMaxPoints, so the right side never wraps. A rejected batch leaves the track as it was.
    if (points.size() > kMaxPoints - points_.size()) return false;
    points_.insert(points_.end(), points.begin(), points.end());
    return true;
}

void OfflineTrackStore::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    points_.clear();
    // Releases the capacity as well, so clearing a million-point track frees its memory.
    points_.shrink_to_fit();
}

std::vector<Joints> OfflineTrackStore::points() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return points_;
}

std::size_t OfflineTrackStore::size() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return points_.size();
}

}  // namespace zarnsim
