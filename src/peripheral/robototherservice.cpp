/*
 * Sends seam-tracking and recognition parameters to the controller and reads them back.
 * Seam-tracking values are checked for finiteness and encoded whole. A recognition block travels
 * as a flat integer list [type, dataLen, byte 0, ...], built by recognitionList and unpacked by
 * fillRecognition. Readers give requestAndReadResponse a decoder lambda that writes into the
 * caller's struct.
 */
#include "peripheral/robototherservice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "codec/protoencodedecode.h"
#include "communication/robotcontrolservices.h"
#include "communication/servicepattern.h"
#include "interface/parametercheck.h"
#include "interface/robotlogprint.h"

using namespace zarn_robot_namespace;

namespace {

typedef CommunicationMateType CMT;

// [kind, count, byte 0, ...]: a reply shorter than this carries no block.
const std::size_t kRecognitionHeader = 2;

std::vector<int> recognitionList(const RobotRecongnitionParam& param)
{
    // Only min(dataLen, sizeof data) bytes are copied, so a dataLen above the array's capacity
    // never reads past it; dataLen itself is still sent as given.
    const std::size_t count = std::min<std::size_t>(param.dataLen, sizeof(param.data));
    std::vector<int> values{param.type, param.dataLen};
    values.insert(values.end(), param.data, param.data + count);  // uint8_t widens to 0..255
    return values;
}

void fillRecognition(const std::vector<int>& values, RobotRecongnitionParam& param)
{
    // A reply of two values or fewer leaves param untouched, which after getRobotRecognitionParam
    // means all zeros.
    if (values.size() <= kRecognitionHeader) return;
    // Each value is narrowed to uint8_t and keeps only its low eight bits, so 300 becomes 44.
    param.type = static_cast<uint8_t>(values[0]);
    param.dataLen = static_cast<uint8_t>(values[1]);
    const std::size_t available = values.size() - kRecognitionHeader;
    // Copies the least of the claimed length, the bytes received and the array's capacity. For
    // example, dataLen 10 with four bytes received copies four, and the other six keep their
    // values, which are zero after the memset in getRobotRecognitionParam.
    const std::size_t count = std::min({static_cast<std::size_t>(param.dataLen), available, sizeof(param.data)});
    for (std::size_t i = 0; i < count; ++i) param.data[i] = static_cast<uint8_t>(values[kRecognitionHeader + i]);
}

}  // namespace

robotOtherService::robotOtherService(RobotControlServices* robotControlServices)
    : m_robotControlServices(robotControlServices)
{
}

int robotOtherService::setSeamTrackingParameters(const SeamTracking& params)
{
    // Waypoints and limits the arm follows: a NaN or an infinity is not sent.
    if (!parametercheck::finite(params.currentRoadPoint) || !parametercheck::finite(params.nextRoadPoint) ||
        !parametercheck::finite(params.currentPosError, 3) || !std::isfinite(params.maxVel) ||
        !std::isfinite(params.maxAcc))
        return parametercheck::refuse("setSeamTrackingParameters");
    return buildAndSendForResult(*m_robotControlServices, CMT::CommunicationType_setSeamTrackingParameters,
                                 "sdk log: Make CommunicationType_setSeamTrackingParameters protobuf content failed.",
                                 [&params](char** out, int* len) {
                                     return ProtoEncodeDecode::getRequest_SeamTracking(out, len, params);
                                 });
}

int robotOtherService::getSeamTrackingParameters(SeamTracking& params)
{
    return m_robotControlServices->requestAndReadResponse(
        CMT::CommunicationType_getSeamTrackingParameters, nullptr, 0,
        [&params](const char* data, int len, int& code) {
            return ProtoEncodeDecode::resolveResponse_SeamTracking(data, len, params, code);
        },
        "sdk log: Resolve getSeamTrackingParameters response failed.", ErrCode_ResolveResponseFailed);
}

int robotOtherService::setRobotRecognitionParam(const RobotRecongnitionParam& param)
{
    const std::vector<int> values = recognitionList(param);
    return buildAndSendForResult(*m_robotControlServices, CMT::CommunicationType_setRobotRecognitionParam,
                                 "sdk log: Make CommunicationType_setRobotRecognitionParam protobuf content failed.",
                                 [&values](char** out, int* len) {
                                     return ProtoEncodeDecode::getRequest_intTypeValueVector(out, len, values);
                                 });
}

int robotOtherService::getRobotRecognitionParam(int kind, RobotRecongnitionParam& param)
{
    // Zeroed first, so param is fully defined on every path, including a failed build or a refused
    // answer.
    std::memset(&param, 0, sizeof(param));
    char* payload = nullptr;
    int length = 0;
    // The kind is requested as a one-element integer list; if that cannot be encoded,
    // ErrCode_CreateRequestFailed comes back and no request is sent.
    if (!ProtoEncodeDecode::getRequest_intTypeValueVector(&payload, &length, {kind}))
        return ErrCode_CreateRequestFailed;
    return m_robotControlServices->requestAndReadResponse(
        CMT::CommunicationType_getRobotRecognitionParam, payload, length,
        [&param](const char* data, int len, int& code) {
            std::vector<int> values;
            // A decode failure returns false before fillRecognition runs, so param stays zeroed.
            if (!ProtoEncodeDecode::resolveResponse_intTypeValueVector(data, len, values, code)) return false;
            fillRecognition(values, param);
            return true;
        },
        "sdk log: Resolve getRobotRecognitionParam response failed.", ErrCode_ResolveResponseFailed);
}
