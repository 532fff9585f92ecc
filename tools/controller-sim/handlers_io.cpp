// Interface board and tool IO.
#include "handlers.h"

namespace zarnsim {

void addIoHandlers(DispatchTable& /*table*/) {}

}  // namespace zarnsim
