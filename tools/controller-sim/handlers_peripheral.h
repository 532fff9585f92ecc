#pragma once

#include "dispatch.h"

namespace zarnsim {

// The three parts of the peripheral family, registered by addPeripheralHandlers.
void addConveyorHandlers(DispatchTable& table);
void addForceControlHandlers(DispatchTable& table);
void addSeamTrackingHandlers(DispatchTable& table);

}  // namespace zarnsim
