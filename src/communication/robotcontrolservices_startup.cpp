/*
 * Sends the start-up, shutdown and handshake requests, and keeps the wait durations that bound how
 * long each may block. With wait false, each call only sends its request and returns the send
 * result. With wait true, the call fixes a deadline and takes a ticket from that operation's wait
 * object before sending. It then blocks in controlwaits::awaitCompletionAfter and maps the outcome
 * to an error code. The durations are shared across threads behind m_waitDurationsMutex. Each
 * caller takes a copy, so a concurrent update changes only calls that start after it.
 */
#include "codec/protoencodedecode.h"
#include "communication/controlwaits.h"
#include "communication/robotcontrolservices.h"
#include "interface/parametercheck.h"
#include "interface/robotlogprint.h"

using namespace zarn_robot_namespace;

namespace {
typedef CommunicationMateType CMT;
}  // namespace

RobotControlServices::ControlWaitDurations RobotControlServices::controlWaitDurations() const
{
    // The whole structure is copied while the lock is held, so a caller never sees startup,
    // shutdown and handshake values from two different updates.
    std::lock_guard<std::mutex> lock(m_waitDurationsMutex);
    return m_waitDurations;
}

void RobotControlServices::setControlWaitDurations(const ControlWaitDurations& durations)
{
    std::lock_guard<std::mutex> lock(m_waitDurationsMutex);
    m_waitDurations = durations;
}

int RobotControlServices::disconnectedDuringWait(const char* what)
{
    // Logged at level 3; the return value lets each wait map a disconnect to
    // ErrCode_SocketDisconnect in one line.
    ZARN_LOG(3, "sdk log: Server disconnected while waiting for %s.", what);
    return ErrCode_SocketDisconnect;
}

// The double fields are narrowed to float, and the same four values are given to both the autorun
// and the manual halves.
RobotTcpParam RobotControlServices::tcpParamFromToolDynamics(const ToolDynamicsParam& tool)
{
    TcpParam half;
    half.positionX = static_cast<float>(tool.positionX);
    half.positionY = static_cast<float>(tool.positionY);
    half.positionZ = static_cast<float>(tool.positionZ);
    half.payload = static_cast<float>(tool.payload);
    RobotTcpParam param;
    param.paramAutorun = half;
    param.paramManual = half;
    return param;
}

int RobotControlServices::robotStartupService(const RobotTcpParam& tcp, unsigned char collisionClass, bool readPose,
                                              bool staticCollisionDetect, int maxAcc, ROBOT_SERVICE_STATE& result,
                                              bool wait)
{
    // Non-finite values are refused before encoding, so nothing reaches the controller.
    if (!parametercheck::finite(tcp)) return parametercheck::refuse("robotStartup");
    char* payload = nullptr;
    int length = 0;
    if (!ProtoEncodeDecode::getRequest_robotStartup(&payload, &length, tcp, collisionClass, readPose,
                                                    staticCollisionDetect, maxAcc)) {
        ZARN_LOG(3, "sdk log: Make setTcpParam protobuf content failed.");
        return ErrCode_CreateRequestFailed;
    }
    // Without waiting, result is left untouched and only the send outcome is reported.
    if (!wait) return requestServiceOnlyCheckSendResultMode(CMT::CommunicationType_RobotStartup, payload, length);

    // The deadline is fixed before the send, so time spent sending counts against the start-up
    // duration.
    const auto deadline = controlwaits::Clock::now() + controlWaitDurations().startup;
    // The ticket is taken before the request goes out, so the wait compares against the state from
    // before this request rather than after it.
    const controlwaits::Ticket ticket = controlwaits::ticketNow(*this, m_startupWait);
    const int sent = requestServiceOnlyCheckSendResultMode(CMT::CommunicationType_RobotStartup, payload, length);
    if (sent != ErrCode_Success) return sent;
    switch (controlwaits::awaitCompletionAfter(*this, m_startupWait, ticket, deadline, "start-up")) {
    case controlwaits::Outcome::Completed:
        // result is written only here; on every other outcome it keeps the caller's value.
        result = static_cast<ROBOT_SERVICE_STATE>(startupResult());
        return ErrCode_Success;
    case controlwaits::Outcome::Disconnected:
        return disconnectedDuringWait("StartupDone");
    case controlwaits::Outcome::Silent:
        return ErrCode_RequestTimeout;
    // Any other outcome gives a different code in each operation: ErrCode_InternalVariableError
    // here, ErrCode_Failed for shutdown and ErrCode_MotionVariableError for handshake.
    default:
        ZARN_LOG(3, "sdk log: Wait StartupDone signal timeout.");
        return ErrCode_InternalVariableError;
    }
}

int RobotControlServices::robotShutdownService(bool wait)
{
    if (!wait) return requestServiceOnlyCheckSendResultMode(CMT::CommunicationType_RobotShutdown, nullptr, 0);

    // Shutdown takes the same order of steps as start-up, with its own duration and its own wait
    // object.
    const auto deadline = controlwaits::Clock::now() + controlWaitDurations().shutdown;
    const controlwaits::Ticket ticket = controlwaits::ticketNow(*this, m_shutdownWait);
    const int sent = requestServiceOnlyCheckSendResultMode(CMT::CommunicationType_RobotShutdown, nullptr, 0);
    if (sent != ErrCode_Success) return sent;
    switch (controlwaits::awaitCompletionAfter(*this, m_shutdownWait, ticket, deadline, "shutdown")) {
    case controlwaits::Outcome::Completed:
        return ErrCode_Success;
    case controlwaits::Outcome::Disconnected:
        return disconnectedDuringWait("shutDown Done");
    case controlwaits::Outcome::Silent:
        return ErrCode_RequestTimeout;
    default:
        ZARN_LOG(3, "sdk log: Wait shutDown Done signal timeout.");
        return ErrCode_Failed;
    }
}

int RobotControlServices::robotHandShakeService(bool wait)
{
    if (!wait) return requestServiceOnlyCheckSendResultMode(CMT::CommunicationType_RobotHandShake, nullptr, 0);

    const auto deadline = controlwaits::Clock::now() + controlWaitDurations().handshake;
    const controlwaits::Ticket ticket = controlwaits::ticketNow(*this, m_handshakeWait);
    const int sent = requestServiceOnlyCheckSendResultMode(CMT::CommunicationType_RobotHandShake, nullptr, 0);
    if (sent != ErrCode_Success) return sent;
    switch (controlwaits::awaitCompletionAfter(*this, m_handshakeWait, ticket, deadline, "handshake")) {
    case controlwaits::Outcome::Completed:
        // Completion alone is not success: a false handshake result becomes
        // ErrCode_ResponseHasError.
        return handshakeResult() ? ErrCode_Success : ErrCode_ResponseHasError;
    case controlwaits::Outcome::Disconnected:
        return disconnectedDuringWait("HandShake");
    case controlwaits::Outcome::Silent:
        return ErrCode_RequestTimeout;
    default:
        return ErrCode_MotionVariableError;
    }
}
