/*
 * Logs in to the controller and reads the per-connection settings the kinematics need.
 * loginService connects, sends the encoded login, decodes the robot type and DH parameters from
 * the answer, installs them as the process-wide model only on the first accepted login, then reads
 * the joint 6 and joint 1 full-turn flags into the kinematics service. Once the answer decodes, a
 * refusal by the controller does not change the returned code: it is recorded as the controller
 * message and kept across the flag requests. logoutService closes the link, then wakes pending
 * waits, ends move waits and drains queued events, in that order.
 */
#include <atomic>

#include "codec/protoencodedecode.h"
#include "communication/controllermessage.h"
#include "communication/robotcontrolservices.h"
#include "interface/robotlogprint.h"
#include "kinematics/robotutilservice.h"

using namespace zarn_robot_namespace;

namespace {
// The kinematic model of the process is the one of its first successful login.
std::atomic<bool> s_setDhParam{false};

// Only the first caller in the process installs the model; a later login to another robot type
// leaves the first model in place.
void installModelOnce(RobotType robotType, const RobotDhPara& dh)
{
    bool expected = false;
    // Of two threads racing here, the compare-exchange lets exactly one see false and set true;
    // the other returns without touching the model.
    if (!s_setDhParam.compare_exchange_strong(expected, true)) return;
    RobotUtilService::setRobotDhParam(robotType, dh);
    ZARN_LOG(0, "sdk log: set dhparam success. type:%d, DhParam:%f,%f,%f,%f,%f,%f", static_cast<int>(robotType),
             dh.A3, dh.A4, dh.D1, dh.D2, dh.D5, dh.D6);
}
}  // namespace

int RobotControlServices::loginService(const char* host, int port, const std::string& userName,
                                       const std::string& password, RobotType& robotType, RobotDhPara& dhPara)
{
    // A null host becomes an empty address rather than being dereferenced.
    setServerIP(host != nullptr ? host : "");
    setServerPort(port);
    if (connectRobotServer() != ErrCode_Success) {
        ZARN_LOG(3, "sdk log: Login service connect server failed.");
        return ErrCode_SocketConnectFailed;
    }
    ZARN_LOG(0, "sdk log: Connect robot server success.");

    // The request call below takes ownership of this buffer and frees it on every path.
    char* payload = nullptr;
    int length = 0;
    if (!ProtoEncodeDecode::getRequest_login(&payload, &length, userName, password)) {
        ZARN_LOG(3, "sdk log: Make login protobuf content failed.");
        return ErrCode_CreateRequestFailed;
    }
    CommunicationResponse response;
    int result = requestServiceGetResponseContentMode(CommunicationMateType::CommunicationType_Login, payload,
                                                      length, response);
    if (result != ErrCode_Success) return result;

    // Only read when the reader succeeds; 0 means the controller accepted the login.
    int serverCode = 0;
    if (!ProtoEncodeDecode::resolveResponse_DhParam(response.text, response.textLength, robotType, dhPara,
                                                    serverCode)) {
        ZARN_LOG(3, "sdk log: resolveResponse_DhParam  error.");
        return ErrCode_ResolveResponseFailed;
    }
    if (serverCode == 0) {
        installModelOnce(robotType, dhPara);
        ZARN_LOG(0, "sdk log: login  success.");
    } else {
        // The refusal becomes the controller message; the login still returns success further
        // down.
        recordRefusal(CommunicationMateType::CommunicationType_Login, response, serverCode);
    }
    // The flag requests below must not hide why the login itself was refused.
    const std::string loginRefusal = controllermessage::last();
    // Frees the login answer's text; nothing below reads it.
    response.clear();

    // A failed flag read is only logged at level 4 and leaves the joint setting as it was; it
    // never changes the login's result.
    bool flag = false;
    if (getJoint6Rotate360EnableFlag(flag) == ErrCode_Success) {
        RobotUtilService::setJoint6Rot360(flag);
        ZARN_LOG(0, "sdk log: login completed, set joint6 retate 360 falg success. joint6Rot360Enable=%d",
                 flag ? 1 : 0);
    } else {
        ZARN_LOG(4, "sdk log: login completed, get joint6 retate 360 falg failed.");
    }
    flag = false;
    if (getJoint1Rotate360EnableFlag(flag) == ErrCode_Success) {
        RobotUtilService::setJoint1Rot360(flag);
        ZARN_LOG(0, "sdk log: login completed, set joint1 retate 360 falg success. joint1Rot360Enable=%d",
                 flag ? 1 : 0);
    } else {
        ZARN_LOG(4, "sdk log: login completed, get joint1 retate 360 falg failed.");
    }
    // Each flag request clears the controller message when it starts, so the login's refusal text
    // is put back here.
    if (!loginRefusal.empty()) controllermessage::keep(loginRefusal);
    return ErrCode_Success;
}

// Besides closing the link: a wait of another thread ends at once with 10004
// rather than at its deadline (a blocking move too), and every robot event
// that arrived before the logout has reached the application when it returns,
// none after.
int RobotControlServices::logoutService()
{
    // The link is closed first, then the waiting threads are woken and the move waits ended, and
    // only then are the pending events delivered.
    disconnectRobotServer();
    wakeWaitsOnLinkLoss();
    endMoveWaitsOnLogout();
    drainApplicationEvents();
    return ErrCode_Success;
}

// The answer carries a bool and a server code, so the reader shared with the real-robot query
// decodes it; a text that does not decode gives ErrCode_CreateRequestFailed.
int RobotControlServices::getJoint6Rotate360EnableFlag(bool& enable)
{
    return requestAndReadResponse(
        CommunicationMateType::CommunicationType_getEnableJoint6Rot360Flag, nullptr, 0,
        [&enable](const char* data, int len, int& code) {
            return ProtoEncodeDecode::resolveResponse_isRealRobotExist(data, len, enable, code);
        },
        "sdk log: Resolve getEnableJoint6Rot360Flag response failed.", ErrCode_CreateRequestFailed);
}

int RobotControlServices::getJoint1Rotate360EnableFlag(bool& enable)
{
    return requestAndReadResponse(
        CommunicationMateType::CommunicationType_getEnableJoint1Rot360Flag, nullptr, 0,
        [&enable](const char* data, int len, int& code) {
            return ProtoEncodeDecode::resolveResponse_isRealRobotExist(data, len, enable, code);
        },
        "sdk log: Resolve getEnableJoint1Rot360Flag response failed.", ErrCode_CreateRequestFailed);
}
