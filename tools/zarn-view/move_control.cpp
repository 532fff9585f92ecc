// Move control from the page; the only way the view acts on the arm, and only
// with --allow-control.
#include "controller_link.h"

namespace zr = zarn_robot_namespace;

namespace zarnview {

int ControllerLink::moveControl(MoveCommand)
{
    return zr::ErrCode_Failed;
}

}  // namespace zarnview
