/*
 * Reads and writes controller parameters: tool centre and payload, collision class, joint offsets
 * and joint gains, joint data, board firmware, network name, server version and force teach.
 * Setters check their input, encode it with the protobuf codec and send it through
 * buildAndSendForResult; getters send an empty request and hand the answer to a reader lambda
 * through requestAndReadResponse, which maps the server code to the returned error code. The tool
 * dynamics calls are built on the TCP calls and carry only centre and payload. Setting the
 * collision class does not rely on the send's result alone: it reads the class back up to three
 * times, pausing before each read, and succeeds only on a match.
 */
#include <algorithm>
#include <cstring>

#include "codec/protoencodedecode.h"
#include "communication/globalutil.h"
#include "communication/robotcontrolservices.h"
#include "communication/servicepattern.h"
#include "interface/parametercheck.h"
#include "interface/robotlogprint.h"

using namespace zarn_robot_namespace;

namespace {

typedef CommunicationMateType CMT;

// With 150 ms before each of 3 reads, a set waits at least 450 ms before giving up, plus the time
// of the reads themselves.
const int kCollisionClassReads = 3;
const int kCollisionClassReadPauseMs = 150;

}  // namespace

/* ---------- tool centre and payload ---------- */

int RobotControlServices::setTcpParamService(const RobotTcpParam& param)
{
    // A non-finite value is refused before anything is encoded or sent.
    if (!parametercheck::finite(param)) return parametercheck::refuse("setTcpParam");
    return buildAndSendForResult(*this, CMT::CommunicationType_SetRobotTcpParam,
                                 "sdk log: Make setTcpParam protobuf content failed.",
                                 [&param](char** out, int* len) {
                                     return ProtoEncodeDecode::getRequest_tcpParam(out, len, param);
                                 });
}

int RobotControlServices::getTcpParamService(RobotTcpParam& param)
{
    return requestAndReadResponse(
        CMT::CommunicationType_GetRobotTcpParam, nullptr, 0,
        [&param](const char* data, int len, int& code) {
            return ProtoEncodeDecode::resolveResponse_tcpParam(data, len, param, code);
        },
        "sdk log: Resolve tcpParam response failed.", ErrCode_CreateRequestFailed);
}

// The controller keeps no inertia: only centre and payload travel.
int RobotControlServices::setToolDynamicsByTcpParam(const ToolDynamicsParam& tool)
{
    return setTcpParamService(tcpParamFromToolDynamics(tool));
}

int RobotControlServices::getToolDynamicsByTcpParam(ToolDynamicsParam& tool)
{
    // Zeroed so that fields the reader does not fill read as 0 rather than garbage.
    RobotTcpParam param;
    std::memset(&param, 0, sizeof(param));
    const int result = getTcpParamService(param);
    if (result != ErrCode_Success) return result;
    // Everything besides position and payload, such as inertia, comes back as zero.
    std::memset(&tool, 0, sizeof(tool));
    tool.positionX = param.paramAutorun.positionX;
    tool.positionY = param.paramAutorun.positionY;
    tool.positionZ = param.paramAutorun.positionZ;
    tool.payload = param.paramAutorun.payload;
    return ErrCode_Success;
}

/* ---------- collision class ---------- */

int RobotControlServices::getRobotCollisionCurrentService(RobotCollisionCurrent& current)
{
    return requestAndReadResponse(
        CMT::CommunicationType_GetRobotCollisionCurrent, nullptr, 0,
        [&current](const char* data, int len, int& code) {
            return ProtoEncodeDecode::resolveResponse_collisionCurrent(data, len, current, code);
        },
        "sdk log: Resolve devInfo RobotCollisionCurrent failed.", ErrCode_ResolveResponseFailed);
}

int RobotControlServices::getRobotCollisionClass(int& collisionClass)
{
    RobotCollisionCurrent current;
    std::memset(&current, 0, sizeof(current));
    const int result = getRobotCollisionCurrentService(current);
    // On failure the caller's value is left untouched.
    if (result == ErrCode_Success) collisionClass = current.collisionClass;
    return result;
}

int RobotControlServices::setRobotCollisionClassService(int collisionClass)
{
    char* payload = nullptr;
    int length = 0;
    if (!ProtoEncodeDecode::getRequest_setRobotCollision(&payload, &length, collisionClass)) {
        ZARN_LOG(3, "sdk log: Make RobotCmd_setRobotCollisionGrade protobuf content failed.");
        ZARN_LOG(3, "sdk log: Setting the robot collision level failed. ret = %d", ErrCode_CreateRequestFailed);
        return ErrCode_CreateRequestFailed;
    }
    // The payload's ownership passes to the request call, which frees it.
    const int sent = requestServiceOnlyCheckSendResultMode(CMT::CommunicationType_SetRobotCollisionGrade, payload,
                                                           length);
    if (sent != ErrCode_Success) {
        ZARN_LOG(3, "sdk log: Setting the robot collision level failed. ret = %d", sent);
        return sent;
    }
    // The controller applies the class with a delay: confirm it by reading back.
    for (int attempt = 1; attempt <= kCollisionClassReads; ++attempt) {
        // The pause comes before each read, the first one included, to give the controller time to
        // apply the class.
        commonUtil::delay(0, kCollisionClassReadPauseMs);
        RobotCollisionCurrent current;
        std::memset(&current, 0, sizeof(current));
        // A failed read uses up an attempt just like a mismatch.
        if (getRobotCollisionCurrentService(current) != ErrCode_Success) {
            ZARN_LOG(2, "sdk log: get robot collision level failed, number times:%d", attempt);
        } else if (current.collisionClass == static_cast<uint8_t>(collisionClass)) {
            return ErrCode_Success;
        } else {
            ZARN_LOG(2, "sdk log: Real-time robot collision level does not match expectations, number times:%d",
                     attempt);
        }
    }
    // All reads missed or failed: the set counts as failed even though the controller accepted the
    // request.
    return ErrCode_Failed;
}

/* ---------- joints ---------- */

int RobotControlServices::setRobotJointOffsetService(const RobotJointOffset& offset)
{
    if (!parametercheck::finite(offset)) return parametercheck::refuse("setRobotJointOffset");
    return buildAndSendForResult(*this, CMT::CommunicationType_RobotSetJointOffset,
                                 "sdk log: Make setRobotJointOffset protobuf content failed.",
                                 [&offset](char** out, int* len) {
                                     return ProtoEncodeDecode::getRequest_robotRobotJointOffsetData(out, len, offset);
                                 });
}

int RobotControlServices::setJointParamService(int gainId, int joint, int value)
{
    // The encoded order is gain id, joint, value.
    const std::vector<int> values{gainId, joint, value};
    return buildAndSendForResult(*this, CMT::CommunicationType_setJointParam,
                                 "sdk log: Make setJointParamService protobuf content failed.",
                                 [&values](char** out, int* len) {
                                     return ProtoEncodeDecode::getRequest_intTypeValueVector(out, len, values);
                                 });
}

int RobotControlServices::jointSaveDataFlashService(int joint)
{
    const std::vector<int> values{joint};
    return buildAndSendForResult(*this, CMT::CommunicationType_jointSaveDataFlash,
                                 "sdk log: Make jointSaveDataFlashService protobuf content failed.",
                                 [&values](char** out, int* len) {
                                     return ProtoEncodeDecode::getRequest_intTypeValueVector(out, len, values);
                                 });
}

int RobotControlServices::getJointCommonData(JointCommonData* data, int count)
{
    // A count of zero still asks the controller and copies nothing.
    if (count < 0 || (data == nullptr && count > 0)) return parametercheck::refuse("getJointCommonData");
    // If the request fails, the reader never runs, the list stays empty and nothing is copied.
    std::vector<JointCommonData> joints;
    const int result = requestAndReadResponse(
        CMT::CommunicationType_getJointCommonData, nullptr, 0,
        [&joints](const char* text, int len, int& code) {
            return ProtoEncodeDecode::resolveResponse_jointCommonData(text, len, joints, code);
        },
        "sdk log: Resolve jointCommonData response failed.", ErrCode_CreateRequestFailed);
    // Records beyond count are dropped; slots beyond the list stay as they were.
    const std::size_t copied = std::min(joints.size(), static_cast<std::size_t>(count));
    if (copied > 0) std::copy(joints.begin(), joints.begin() + copied, data);
    // The records are copied before the result is checked, so a caller must look at the result
    // before trusting data.
    return result;
}

/* ---------- interface board, network name, versions, force teach ---------- */

int RobotControlServices::updateRobotBoardFirmwareService(update_board_firmware_cmd cmd, const void* data,
                                                          unsigned short length)
{
    // The lambda captures the data pointer, not its bytes; encoding happens inside this call, so
    // data need only stay valid until it returns.
    return buildAndSendForResult(*this, CMT::CommunicationType_UpdateRobotBoardFirmware,
                                 "sdk log: Make RobotCmd_updateRobotBoardFirmware request failed.",
                                 [cmd, data, length](char** out, int* len) {
                                     return ProtoEncodeDecode::getRequest_firmwareUpgrade(out, len, cmd, data, length);
                                 });
}

int RobotControlServices::getBoardFirmwareUpdateResultService(bool& succeeded)
{
    return requestAndReadResponse(
        CMT::CommunicationType_FirmwareUpdateResult, nullptr, 0,
        [&succeeded](const char* data, int len, int& code) {
            // The outcome is a single bool plus a server code, so the bool reader serves here too.
            return ProtoEncodeDecode::resolveResponse_isRealRobotExist(data, len, succeeded, code);
        },
        "sdk log: Resolve BoardFirmwareUpdateResult response failed.", ErrCode_CreateRequestFailed);
}

int RobotControlServices::getRobotEthernetDeviceNameService(std::string& name)
{
    return requestAndReadResponse(
        CMT::CommunicationType_GetRobotEthernetDeviceName, nullptr, 0,
        [&name](const char* data, int len, int& code) {
            return ProtoEncodeDecode::resolveResponse_ethernetDeviceName(data, len, name, code);
        },
        "sdk log: Resolve EthernetDeviceName response failed.", ErrCode_CreateRequestFailed);
}

int RobotControlServices::getServerVersionInfoService(std::string& version)
{
    return requestAndReadResponse(
        CMT::CommunicationType_getServerVersionInfo, nullptr, 0,
        [&version](const char* data, int len, int& code) {
            // The version comes back as a plain string, so it is decoded with the device name
            // reader.
            return ProtoEncodeDecode::resolveResponse_ethernetDeviceName(data, len, version, code);
        },
        "sdk log: Resolve ServerVersionInfo response failed.", ErrCode_CreateRequestFailed);
}

int RobotControlServices::setEnableForceTeachWhenProjectIsRunning(bool enable)
{
    // The flag travels as a one-element int vector, 1 or 0.
    const std::vector<int> values{enable ? 1 : 0};
    return buildAndSendForResult(*this, CMT::CommunicationType_setEnableForceTeachWhenProjectIsRunning,
                                 "sdk log: Make setEnableForceTeachWhenProjectIsRunning protobuf content failed.",
                                 [&values](char** out, int* len) {
                                     return ProtoEncodeDecode::getRequest_intTypeValueVector(out, len, values);
                                 });
}
