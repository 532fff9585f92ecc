// Conveyor tracking, force control and its sensor, seam tracking and recognition parameters.
#include "handlers.h"
#include "handlers_peripheral.h"

namespace zarnsim {

void addPeripheralHandlers(DispatchTable& table)
{
    addConveyorHandlers(table);
    addForceControlHandlers(table);
    addSeamTrackingHandlers(table);
}

}  // namespace zarnsim
