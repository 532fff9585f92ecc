// Move control from the page; the only way the view acts on the arm, and only
// with --allow-control. Pause, continue and a slow stop: nothing starts a move.
#include "controller_link.h"

namespace zr = zarn_robot_namespace;

namespace zarnview {

int ControllerLink::moveControl(MoveCommand command)
{
    // Not during a login or logout of the link thread.
    std::lock_guard<std::mutex> session(sessionMutex_);
    switch (command) {
    case MoveCommand::Pause: return robot_.rootServiceRobotMoveControl(zr::RobotMovePause);
    case MoveCommand::Continue: return robot_.rootServiceRobotMoveControl(zr::RobotMoveContinue);
    case MoveCommand::Stop: return robot_.rootServiceRobotMoveControl(zr::RobotMoveSlowStop);
    }
    return zr::ErrCode_ParamError;
}

}  // namespace zarnview
