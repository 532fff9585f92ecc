// The opt-in liveness check of waits that have no bound of their own (moves)
// or a long one (start-up, shutdown, handshake). Silence alone proves nothing
// (a long move with pushes off sends nothing), so the waiting thread asks a
// heartbeat; only a controller that answers nothing for the limit ends a wait.
#include "communication/robotcontrolservices.h"
#include "interface/robotlogprint.h"

using namespace zarn_robot_namespace;

int RobotControlServices::setLivenessCheck(int intervalMs, int silenceLimitMs)
{
    if (intervalMs < 0 || silenceLimitMs < 0 || (intervalMs == 0 && silenceLimitMs > 0)) {
        ZARN_LOG(3, "sdk log: Liveness check parameter error. interval:%d limit:%d", intervalMs, silenceLimitMs);
        return ErrCode_ParamError;
    }
    m_livenessIntervalMs.store(intervalMs);
    m_livenessLimitMs.store(silenceLimitMs);
    return ErrCode_Success;
}

RobotControlServices::LivenessSettings RobotControlServices::livenessSettings() const
{
    LivenessSettings settings;
    settings.interval = std::chrono::milliseconds(m_livenessIntervalMs.load());
    settings.silenceLimit = std::chrono::milliseconds(m_livenessLimitMs.load());
    return settings;
}

std::chrono::steady_clock::time_point RobotControlServices::lastHeard() const
{
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(m_lastHeard.load()));
}

void RobotControlServices::probeController()
{
    CommunicationRequest request;
    request.socketFd = -1;
    request.text = nullptr;
    request.textLength = 0;
    request.commandType = CommunicationMateType::CommunicationType_communicationHeart;
    CommunicationResponse response;
    sendRequestWaitResponse(request, response);
}

int RobotControlServices::silentControllerEndsWait(const char* what, std::chrono::milliseconds silence)
{
    ZARN_LOG(3, "sdk log: Controller %s stopped answering: nothing received for %lld ms, %s wait ended.",
             serverAddress().c_str(), static_cast<long long>(silence.count()), what);
    return ErrCode_RequestTimeout;
}
