#pragma once

#include "dyn_identification.h"
#include "offline_track.h"

namespace zarnsim {

// The controller-side trajectories, shared by every connection like the arm.
struct OfflineModels {
    OfflineTrackStore track;
    DynIdentification identification;
};

}  // namespace zarnsim
