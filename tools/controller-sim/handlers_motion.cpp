// Moves, teach jogging and the motion settings the controller keeps.
#include "handlers.h"

namespace zarnsim {

void addMotionHandlers(DispatchTable& /*table*/) {}

}  // namespace zarnsim
