/*
 * Maps library error codes to exit statuses: a failed connect, a lost connection or a time-out
 * gives 3, every other nonzero code 1, and a login's send error also gives 3.
 */
#include "failure.h"

#include "zarnrobottypes.h"

namespace zarnctl {

namespace zr = zarn_robot_namespace;

int exitStatusForCode(int code)
{
    if (code == 0) return kExitOk;
    if (code == zr::ErrCode_SocketConnectFailed || code == zr::ErrCode_SocketDisconnect ||
        code == zr::ErrCode_RequestTimeout)
        return kExitUnreachable;
    return kExitFailed;
}

int exitStatusForLogin(int code)
{
    if (code == zr::ErrCode_SendRequestError) return kExitUnreachable;
    return exitStatusForCode(code);
}

}  // namespace zarnctl
