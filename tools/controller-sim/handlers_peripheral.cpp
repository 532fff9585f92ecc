// Conveyor tracking, force control and its sensor, seam tracking and recognition parameters.
#include "handlers.h"

namespace zarnsim {

void addPeripheralHandlers(DispatchTable& /*table*/) {}

}  // namespace zarnsim
