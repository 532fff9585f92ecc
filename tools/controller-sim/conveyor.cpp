/*
 * Keeps the belt's encoder as a banked count plus the moment it was last banked. Every setter that
 * changes speed, direction, scale or run state first calls settle() under the lock, so counts
 * earned at the old rate are banked before the new value applies. encoder() adds the unbanked span
 * on the fly without storing it, then wraps the total to 32 bits. Limits, poses and tracking are
 * only stored, and the object queue is bounded and emptied along with the count.
 */
#include "conveyor.h"

#include <cmath>

namespace zarnsim {

// The caller holds mutex_. Example: running at 0.1 m/s with 10000 counts/m and direction -1, a 2 s
// span since the last settle adds -2000 counts.
void ConveyorModel::settle(Clock::time_point now)
{
    if (state_.running) {
        const double seconds = std::chrono::duration<double>(now - since_).count();
        counts_ += state_.direction * state_.velocity * state_.countsPerMetre * seconds;
    }
    since_ = now;
}

void ConveyorModel::resetEncoder()
{
    std::lock_guard<std::mutex> lock(mutex_);
    settle(Clock::now());
    counts_ = 0;
    queue_.clear();
    state_.queuedObjects = 0;
}

void ConveyorModel::start()
{
    std::lock_guard<std::mutex> lock(mutex_);
    settle(Clock::now());
    state_.running = true;
}

void ConveyorModel::stop()
{
    std::lock_guard<std::mutex> lock(mutex_);
    settle(Clock::now());
    state_.running = false;
}

void ConveyorModel::setDirection(int direction)
{
    std::lock_guard<std::mutex> lock(mutex_);
    settle(Clock::now());
    // Any negative value reads as -1; zero and positives read as 1.
    state_.direction = direction < 0 ? -1 : 1;
}

void ConveyorModel::setVelocity(double metresPerSecond)
{
    std::lock_guard<std::mutex> lock(mutex_);
    settle(Clock::now());
    state_.velocity = metresPerSecond;
}

void ConveyorModel::setCountsPerMetre(std::uint32_t counts)
{
    std::lock_guard<std::mutex> lock(mutex_);
    settle(Clock::now());
    state_.countsPerMetre = counts;
}

void ConveyorModel::setLimit(ConveyorLimit which, double value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Limits do not feed the count, so no settle is needed here.
    state_.limits[static_cast<std::size_t>(which)] = value;
}

void ConveyorModel::setCameraCalibration(const FramePose& pose)
{
    std::lock_guard<std::mutex> lock(mutex_);
    state_.cameraCalibration = pose;
}

void ConveyorModel::setTool(const FramePose& pose)
{
    std::lock_guard<std::mutex> lock(mutex_);
    state_.tool = pose;
}

void ConveyorModel::enableTracking()
{
    std::lock_guard<std::mutex> lock(mutex_);
    state_.trackingEnabled = true;
}

bool ConveyorModel::appendObject(const ConveyorObject& object)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A full queue refuses the new object rather than dropping an old one.
    if (queue_.size() >= kQueueLimit)
        return false;
    queue_.push_back(object);
    state_.queuedObjects = queue_.size();
    return true;
}

std::int32_t ConveyorModel::encoder() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    double counts = counts_;
    if (state_.running)
        counts += state_.direction * state_.velocity * state_.countsPerMetre *
                  std::chrono::duration<double>(Clock::now() - since_).count();
    // A hardware counter wraps: keep the low 32 bits of the whole count.
    const double whole = std::floor(counts);
    // Example: a count of -1.5 floors to -2, wraps to 4294967294 and reads back as -2; a count of
    // 2^32 + 5 reads as 5.
    const double wrapped = whole - 4294967296.0 * std::floor(whole / 4294967296.0);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(wrapped));
}

ConveyorState ConveyorModel::state() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return state_;
}

}  // namespace zarnsim
