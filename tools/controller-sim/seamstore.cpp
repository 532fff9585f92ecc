/*
 * Keeps the last seam-tracking message and the recognition parameter blocks under one mutex, so
 * each reader gets a whole copy. The constructor fills every field of the seam message with zeros
 * and identity orientations, so seamTracking answers even before any write.
 */
#include "seamstore.h"

namespace zarnsim {

namespace {

namespace common = zarn::robot::common;

// A waypoint at the base origin with the identity orientation: every required
// field set, so the stored message always answers.
void zeroWaypoint(common::ProtoRoadPoint* point)
{
    common::Pos* p = point->mutable_cartpos()->add_position();
    p->set_x(0);
    p->set_y(0);
    p->set_z(0);
    common::Ori* o = point->mutable_orientation();
    o->set_w(1);
    o->set_x(0);
    o->set_y(0);
    o->set_z(0);
    // One zero joint value for each of the six joints.
    for (int j = 0; j < 6; ++j)
        point->add_jointpos(0);
}

}  // namespace

SeamTrackingStore::SeamTrackingStore()
{
    seam_.set_trackenable(0);
    zeroWaypoint(seam_.mutable_currentroadpoint());
    zeroWaypoint(seam_.mutable_nextroadpoint());
    seam_.set_timeinterval(0);
    // Three error values, all zero.
    for (int i = 0; i < 3; ++i)
        seam_.add_currentposerror(0);
    seam_.set_maxvel(0);
    seam_.set_maxacc(0);
    seam_.set_parachanged(0);
}

void SeamTrackingStore::setSeamTracking(const common::ProtoSeamTrack_t& params)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces the whole message. Fields the caller left unset become unset rather than keeping
    // their earlier values.
    seam_ = params;
}

common::ProtoSeamTrack_t SeamTrackingStore::seamTracking() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return seam_;
}

bool SeamTrackingStore::setRecognition(int kind, const std::vector<std::uint8_t>& block)
{
    // Checked before locking, so a rejected block leaves the stored one in place. An empty block
    // is allowed and makes that kind read like one never written.
    if (kind < 0 || kind >= kKinds || block.size() > kMaxBlock)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    blocks_[static_cast<std::size_t>(kind)] = block;
    return true;
}

std::vector<std::uint8_t> SeamTrackingStore::recognition(int kind) const
{
    // An out-of-range kind reads as empty, the same as an unwritten kind.
    if (kind < 0 || kind >= kKinds)
        return {};
    std::lock_guard<std::mutex> lock(mutex_);
    return blocks_[static_cast<std::size_t>(kind)];
}

}  // namespace zarnsim
