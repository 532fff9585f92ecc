#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "robotcommon.pb.h"

namespace zarnsim {

// Seam-tracking parameters and recognition parameter blocks as the
// controller keeps them: the last seam-tracking message written, and one
// block of up to 255 bytes per kind 0..255.
class SeamTrackingStore {
public:
    static constexpr int kKinds = 256;
    static constexpr std::size_t kMaxBlock = 255;

    SeamTrackingStore();

    void setSeamTracking(const zarn::robot::common::ProtoSeamTrack_t& params);
    zarn::robot::common::ProtoSeamTrack_t seamTracking() const;

    // kind 0..255, at most kMaxBlock bytes; false otherwise.
    bool setRecognition(int kind, const std::vector<std::uint8_t>& block);
    // The block stored under kind; empty for a kind never written.
    std::vector<std::uint8_t> recognition(int kind) const;

private:
    mutable std::mutex mutex_;
    zarn::robot::common::ProtoSeamTrack_t seam_;
    std::array<std::vector<std::uint8_t>, kKinds> blocks_;
};

}  // namespace zarnsim
