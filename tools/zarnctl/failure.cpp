#include "failure.h"

#include "zarnrobottypes.h"

namespace zarnctl {

namespace zr = zarn_robot_namespace;

int exitStatusForCode(int code)
{
    if (code == 0) return kExitOk;
    if (code == zr::ErrCode_SocketConnectFailed || code == zr::ErrCode_SocketDisconnect) return kExitUnreachable;
    return kExitFailed;
}

int exitStatusForLogin(int code)
{
    if (code == zr::ErrCode_RequestTimeout || code == zr::ErrCode_SendRequestError) return kExitUnreachable;
    return exitStatusForCode(code);
}

std::string moveEndText(int code)
{
    switch (code) {
    case 21300: return "The move was ended by a stop.";
    case 21301: return "The move was ended by an unexpected event.";
    case 20008: return "The move was interrupted by a collision.";
    case 20026: return "The move was interrupted by a controller fault.";
    default: break;
    }
    if (code > 20000 && code < 23000) return "The move was interrupted by robot event " + std::to_string(code - 20000) + ".";
    return std::string();
}

}  // namespace zarnctl
