#include "commands.h"

namespace zarnctl {

void addMoveCommands(CLI::App&, Registry&) {}

}  // namespace zarnctl
