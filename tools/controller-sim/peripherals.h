#pragma once

#include "conveyor.h"
#include "ftsensor.h"
#include "seamstore.h"

namespace zarnsim {

// The devices around the arm, shared by every connection like the arm itself.
struct Peripherals {
    ConveyorModel conveyor;
    ForceTorqueSensor sensor;
    SeamTrackingStore seam;
};

}  // namespace zarnsim
