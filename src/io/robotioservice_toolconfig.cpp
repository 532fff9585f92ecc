// Tool flange configuration: supply code and digital directions. The
// controller applies them with a delay, so each setter reads the
// configuration back until it holds. The request itself is never undone.
// Once the connection is lost no read-back can succeed: the setter ends at
// once with 10004 instead of pausing through its remaining attempts.
#include <chrono>

#include "communication/robotcontrolservices.h"
#include "interface/robotlogprint.h"
#include "io/robotioservice.h"

using namespace zarn_robot_namespace;

namespace {

// There are at most three reads, each after a 150 ms pause, so a setter that never sees its value
// waits about 450 ms before returning ErrCode_Failed.
const int kReadBackAttempts = 3;
const std::chrono::milliseconds kReadBackPause(150);

int lostDuringReadBack()
{
    ZARN_LOG(3, "sdk log: Connection lost while reading the tool configuration back.");
    return ErrCode_SocketDisconnect;
}

// Maps a read-back descriptor to a direction number: ToolDigitalInput gives 0, and any other type
// gives its distance from ToolDigitalInput. The result is compared directly with ToolIOType
// values.
int directionOf(const RobotIoDesc& desc)
{
    return desc.ioType - ToolDigitalInput;
}

}  // namespace

// Returns false when the link-loss counter has moved away from the value captured before the
// request, so a loss at any time since then ends the read-back.
bool RobotIoService::pauseBeforeReadBack(unsigned long losses)
{
    return m_link->pauseUnlessLinkLost(losses, kReadBackPause);
}

int RobotIoService::setToolPowerVoltageType(ToolPowerType code)
{
    // The counter is captured before sending, so a drop during the request itself is caught by the
    // first pause.
    const unsigned long losses = m_link->linkLossCount();
    const int sent = m_requests.setToolPowerVoltageTypeService(code);
    if (sent != ErrCode_Success) {
        ZARN_LOG(3, "sdk log: Setting tool voltage type failed. ret = %d", sent);
        return sent;
    }
    for (int attempt = 1; attempt <= kReadBackAttempts; ++attempt) {
        if (!pauseBeforeReadBack(losses)) return lostDuringReadBack();
        // current is compared only after a successful read; the initial value just keeps it
        // defined.
        ToolPowerType current = code;
        const int read = getToolPowerVoltageType(current);
        if (read != ErrCode_Success) {
            ZARN_LOG(2, "sdk log: get tool voltage type failed, number times:%d", attempt);
            // Any other read failure only uses up this attempt. A disconnect ends the loop, since
            // every later read would fail too.
            if (read == ErrCode_SocketDisconnect) return lostDuringReadBack();
        } else if (current == code) {
            return ErrCode_Success;
        } else {
            ZARN_LOG(2, "sdk log: Real-time tool voltage type does not match expectations, number times:%d", attempt);
        }
    }
    return ErrCode_Failed;
}

int RobotIoService::setToolDigitalIOType(ToolDigitalIOAddr addr, ToolIOType direction)
{
    // The address is checked against the catalogue first because it later indexes the read-back
    // list.
    if (!m_catalogue.toolDigitalAddressAccepted(addr)) {
        ZARN_LOG(3, "sdk log: setToolDigitalIOType addr error.");
        return ErrCode_ParamError;
    }
    const unsigned long losses = m_link->linkLossCount();
    const int sent = m_requests.setToolDigitalIOTypeService(addr, direction);
    if (sent != ErrCode_Success) {
        ZARN_LOG(3, "sdk log: Setting tool digital io type failed. ret = %d", sent);
        return sent;
    }
    for (int attempt = 1; attempt <= kReadBackAttempts; ++attempt) {
        if (!pauseBeforeReadBack(losses)) return lostDuringReadBack();
        IoDescs list;
        const int read = getAllToolDigitalIOStatus(list);
        // A failed read is also a mismatch: both lines are logged.
        if (read != ErrCode_Success) {
            ZARN_LOG(2, "sdk log: get tool digital io type failed, number times:%d", attempt);
            if (read == ErrCode_SocketDisconnect) return lostDuringReadBack();
            list.clear();
        }
        // The list is read by position: the controller sends it in address order.
        if (list.size() > 3 && directionOf(list[addr]) == direction) return ErrCode_Success;
        ZARN_LOG(2, "sdk log: Real-time tool digital io type does not match expectations, number times:%d", attempt);
        // The current direction is logged only when the list reaches the address.
        if (static_cast<std::size_t>(addr) < list.size()) {
            ZARN_LOG(2, "sdk log: Current state: io%d-%d", static_cast<int>(addr), directionOf(list[addr]));
            ZARN_LOG(2, "sdk log: target  state: io%d-%d", static_cast<int>(addr), static_cast<int>(direction));
        }
    }
    return ErrCode_Failed;
}

int RobotIoService::setToolPowerTypeAndDigitalIOType(ToolPowerType code, ToolIOType t0, ToolIOType t1, ToolIOType t2,
                                                     ToolIOType t3)
{
    const unsigned long losses = m_link->linkLossCount();
    const int sent = m_requests.setToolPowerTypeAndDigitalIOTypeService(code, t0, t1, t2, t3);
    if (sent != ErrCode_Success) {
        ZARN_LOG(3, "sdk log: Setting tool voltage type and digital io type failed. ret = %d", sent);
        return sent;
    }
    // Expected directions as ints, in address order 0 to 3, for comparison with directionOf.
    const int wanted[4] = {t0, t1, t2, t3};
    for (int attempt = 1; attempt <= kReadBackAttempts; ++attempt) {
        if (!pauseBeforeReadBack(losses)) return lostDuringReadBack();
        ToolPowerType current = code;
        const int codeRead = getToolPowerVoltageType(current);
        if (codeRead != ErrCode_Success) {
            ZARN_LOG(2, "sdk log: get tool voltage type failed, number times:%d", attempt);
            if (codeRead == ErrCode_SocketDisconnect) return lostDuringReadBack();
            continue;
        }
        // While the supply code still differs, the digital directions are not read and the attempt
        // is spent on the code alone.
        if (current != code) {
            ZARN_LOG(2, "sdk log: Real-time tool voltage type does not match expectations, number times:%d", attempt);
            continue;
        }
        IoDescs list;
        const int listRead = getAllToolDigitalIOStatus(list);
        if (listRead != ErrCode_Success) {
            ZARN_LOG(2, "sdk log: get tool digital io type failed, number times:%d", attempt);
            if (listRead == ErrCode_SocketDisconnect) return lostDuringReadBack();
            list.clear();
        }
        // Success needs the supply code and all four directions to match within the same attempt.
        if (list.size() > 3 && directionOf(list[0]) == wanted[0] && directionOf(list[1]) == wanted[1] &&
            directionOf(list[2]) == wanted[2] && directionOf(list[3]) == wanted[3])
            return ErrCode_Success;
        ZARN_LOG(2, "sdk log: Real-time tool digital io type does not match expectations, number times:%d", attempt);
        if (list.size() > 3) {
            ZARN_LOG(2, "sdk log: Current state: io0-%d  io1-%d  io2-%d  io3-%d", directionOf(list[0]),
                     directionOf(list[1]), directionOf(list[2]), directionOf(list[3]));
            ZARN_LOG(2, "sdk log: target  state: io0-%d  io1-%d  io2-%d  io3-%d", wanted[0], wanted[1], wanted[2],
                     wanted[3]);
        }
    }
    return ErrCode_Failed;
}
