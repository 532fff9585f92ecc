/*
 * Builds the controller requests for board and tool IO, one short method per command. Reads go
 * through the link's requestAndReadResponse with a lambda that decodes the answer into points.
 * Writes pack points into a payload and only check that the send succeeded. Every address, value
 * and type first passes digitalPoint or analogPoint, so a field that does not fit is refused with
 * ErrCode_ParamError before any traffic. List readers clear their output before asking, and
 * single-point readers keep only the first point of the answer.
 */
#include "io/robotiorequests.h"

#include <cfloat>
#include <cmath>

#include "codec/protoencodedecode.h"
#include "communication/servicepattern.h"
#include "interface/robotlogprint.h"

using namespace zarn_robot_namespace;

namespace {

typedef CommunicationMateType CMT;

// Shared by the digital single-point worker for both a failed decode and an answer that holds no
// point.
const char* const kDiagnosisIoReadFailed = "sdk log: Resolve DiagnosisIO response failed.";
const char* const kAnalogIoReadFailed = "sdk log: Resolve AnalogIO response failed.";
// Shared by both tool power setters, so a failed build of either logs the same line.
const char* const kSetToolPowerBuildFailed = "sdk log: Make RobotCmd_SetToolPowerVoltageType protobuf content failed.";

// Accepts 0 to 255 inclusive: 255 passes, while 256 and -1 are refused.
bool fitsByte(int v)
{
    return v >= 0 && v <= 255;
}

// Points carry address, value and type as single bytes: a field that does not
// fit would reach the controller as another address or code.
bool digitalPoint(int addr, int value, int type, RobotDiagnosisIODesc& point)
{
    // One field out of range refuses the whole point, and point is then left as it was.
    if (!fitsByte(addr) || !fitsByte(value) || !fitsByte(type)) {
        ZARN_LOG(3, "sdk log: IO request field out of range, not sent.");
        return false;
    }
    // The check above guarantees each cast keeps the number unchanged.
    point.addr = static_cast<uint8_t>(addr);
    point.value = static_cast<uint8_t>(value);
    point.type = static_cast<uint8_t>(type);
    return true;
}

// The value must be finite and within float range, so the cast below cannot turn it into an
// infinity: 1e39 is refused, and 3.0e38 passes.
bool analogPoint(int addr, double value, RobotAnalogIODesc& point)
{
    if (!fitsByte(addr) || !std::isfinite(value) || std::fabs(value) > FLT_MAX) {
        ZARN_LOG(3, "sdk log: IO request field out of range, not sent.");
        return false;
    }
    point.addr = static_cast<uint8_t>(addr);
    point.value = static_cast<float>(value);
    // Analog points always carry type 0.
    point.type = 0;
    return true;
}

}  // namespace

/* ---------- shared rows ---------- */

int RobotIoRequests::readDigitalList(CommandType type, DigitalPoints& points, const char* failLine)
{
    // Cleared before the request, so the caller's earlier contents never survive the call.
    points.clear();
    // List reads send no payload. The lambda decodes the answer into points and reports the
    // decoder's code.
    return m_link->requestAndReadResponse(
        type, nullptr, 0,
        [&points](const char* data, int len, int& code) {
            return ProtoEncodeDecode::resolveResponse_robotDiagnosisIOData(data, len, points, code);
        },
        failLine, ErrCode_CreateRequestFailed);
}

int RobotIoRequests::readAnalogList(CommandType type, AnalogPoints& points, const char* failLine)
{
    points.clear();
    return m_link->requestAndReadResponse(
        type, nullptr, 0,
        [&points](const char* data, int len, int& code) {
            return ProtoEncodeDecode::resolveResponse_robotAnalogIOData(data, len, points, code);
        },
        failLine, ErrCode_CreateRequestFailed);
}

int RobotIoRequests::sendDigitalPoints(CommandType type, const DigitalPoints& points, const char* failLine)
{
    char* payload = nullptr;
    int length = 0;
    // On a failed build nothing is sent. The line is logged only when the caller gave one.
    if (!ProtoEncodeDecode::getRequest_robotDiagnosisIOData(&payload, &length, points)) {
        if (failLine != nullptr) ZARN_LOG(3, "%s", failLine);
        return ErrCode_CreateRequestFailed;
    }
    // Only the send result is returned; no answer is read or decoded.
    return m_link->requestServiceOnlyCheckSendResultMode(type, payload, length);
}

/* ---------- board lists ---------- */

int RobotIoRequests::getInterfaceBoardAllDIStatusService(DigitalPoints& points)
{
    return readDigitalList(CMT::CommunicationType_GetInterfaceBoardAllDIData, points,
                           "sdk log: Resolve BoardAllDIStatus response failed.");
}

int RobotIoRequests::getInterfaceBoardAllDOStatusService(DigitalPoints& points)
{
    return readDigitalList(CMT::CommunicationType_GetInterfaceBoardAllDOData, points,
                           "sdk log: Resolve BoardAllDOStatus response failed.");
}

int RobotIoRequests::getInterfaceBoardAllAIStatusService(AnalogPoints& points)
{
    return readAnalogList(CMT::CommunicationType_GetInterfaceBoardAllAIData, points,
                          "sdk log: Resolve BoardAllAIStatus response failed.");
}

int RobotIoRequests::getInterfaceBoardAllAOStatusService(AnalogPoints& points)
{
    return readAnalogList(CMT::CommunicationType_GetInterfaceBoardAllAOData, points,
                          "sdk log: Send get BoardAllAOStatus and wait response failed.");
}

/* ---------- single-point workers ---------- */

int RobotIoRequests::getRobotDigitalIOStatusService(CommandType type, int addr, int& value)
{
    RobotDiagnosisIODesc point;
    // A read request asks by address alone, with value and type 0, so only the address can be
    // refused here.
    if (!digitalPoint(addr, 0, 0, point)) return ErrCode_ParamError;
    // A failed build leaves no payload; the request goes out all the same and
    // the controller's answer decides.
    char* payload = nullptr;
    int length = 0;
    ProtoEncodeDecode::getRequest_robotDiagnosisIOData(&payload, &length, DigitalPoints{point});
    DigitalPoints points;
    const int result = m_link->requestAndReadResponse(
        type, payload, length,
        [&points](const char* data, int len, int& code) {
            return ProtoEncodeDecode::resolveResponse_robotDiagnosisIOData(data, len, points, code);
        },
        kDiagnosisIoReadFailed, ErrCode_CreateRequestFailed);
    // A failed request returns its code unchanged and leaves value untouched.
    if (result != ErrCode_Success) return result;
    // A success with no point becomes ErrCode_ResolveResponseFailed, so value is never left stale
    // after a success.
    if (points.empty()) {
        ZARN_LOG(3, "%s", kDiagnosisIoReadFailed);
        return ErrCode_ResolveResponseFailed;
    }
    // Any points after the first are ignored.
    value = points.front().value;
    return ErrCode_Success;
}

int RobotIoRequests::getRobotAnalogIOStatusService(CommandType type, int addr, double& value)
{
    RobotAnalogIODesc point;
    char* payload = nullptr;
    int length = 0;
    if (!analogPoint(addr, 0.0, point)) return ErrCode_ParamError;
    // Unlike the digital worker, a failed build here ends the call without sending.
    if (!ProtoEncodeDecode::getRequest_robotAnalogIOData(&payload, &length, AnalogPoints{point})) {
        ZARN_LOG(3, "%s", kAnalogIoReadFailed);
        return ErrCode_CreateRequestFailed;
    }
    AnalogPoints points;
    const int result = m_link->requestAndReadResponse(
        type, payload, length,
        [&points](const char* data, int len, int& code) {
            return ProtoEncodeDecode::resolveResponse_robotAnalogIOData(data, len, points, code);
        },
        kAnalogIoReadFailed, ErrCode_CreateRequestFailed);
    // value is written whenever a point came back, even if result reports a failure, so a failed
    // call can still change it.
    if (!points.empty()) value = points.front().value;
    // An empty answer turns only a success into ErrCode_ResolveResponseFailed; a failure keeps its
    // own code.
    if (result == ErrCode_Success && points.empty()) {
        ZARN_LOG(3, "%s", kAnalogIoReadFailed);
        return ErrCode_ResolveResponseFailed;
    }
    return result;
}

/* ---------- board single points ---------- */

int RobotIoRequests::getInterfaceBoardDIStatusService(int addr, IO_STATUS& status)
{
    int value = 0;
    const int result =
        getRobotDigitalIOStatusService(CMT::CommunicationType_GetInterfaceBoardOneDIStatus, addr, value);
    // status is set only on success. The returned number is cast to IO_STATUS as it stands.
    if (result == ErrCode_Success) status = static_cast<IO_STATUS>(value);
    return result;
}

int RobotIoRequests::getInterfaceBoardDOStatusService(int addr, IO_STATUS& status)
{
    int value = 0;
    const int result =
        getRobotDigitalIOStatusService(CMT::CommunicationType_GetInterfaceBoardOneDOStatus, addr, value);
    if (result == ErrCode_Success) status = static_cast<IO_STATUS>(value);
    return result;
}

int RobotIoRequests::getInterfaceBoardAIStatusService(int addr, double& value)
{
    return getRobotAnalogIOStatusService(CMT::CommunicationType_GetInterfaceBoardOneAIStatus, addr, value);
}

int RobotIoRequests::getInterfaceBoardAOStatusService(int addr, double& value)
{
    return getRobotAnalogIOStatusService(CMT::CommunicationType_GetInterfaceBoardOneAOStatus, addr, value);
}

int RobotIoRequests::setInterfaceBoardDOStatusService(int addr, IO_STATUS status)
{
    RobotDiagnosisIODesc point;
    // The status travels as the point's value with type 0; a status outside 0 to 255 is refused
    // before sending.
    if (!digitalPoint(addr, status, 0, point)) return ErrCode_ParamError;
    return sendDigitalPoints(CMT::CommunicationType_SetInterfaceBoardOneDOStatus, {point},
                             "sdk log: Make RobotCmd_setInterfaceBoardOneDOStatus protobuf content failed.");
}

int RobotIoRequests::setInterfaceBoardAOStatusService(int addr, double value)
{
    RobotAnalogIODesc point;
    if (!analogPoint(addr, value, point)) return ErrCode_ParamError;
    const AnalogPoints points{point};
    // The analog output goes through buildAndSendForResult, whose lambda encodes the single point
    // into the payload pointer and length it is handed.
    return buildAndSendForResult(*m_link, CMT::CommunicationType_SetInterfaceBoardOneAOStatus,
                                 "sdk log: Make setInterfaceBoardAOStatus protobuf content failed.",
                                 [&points](char** out, int* len) {
                                     return ProtoEncodeDecode::getRequest_robotAnalogIOData(out, len, points);
                                 });
}

/* ---------- tool ---------- */

int RobotIoRequests::getToolPowerVoltageTypeService(ToolPowerType& code)
{
    int value = 0;
    // The supply code is read as a digital point at address 0.
    const int result = getRobotDigitalIOStatusService(CMT::CommunicationType_GetToolPowerVoltageType, 0, value);
    if (result == ErrCode_Success) code = static_cast<ToolPowerType>(value);
    return result;
}

int RobotIoRequests::setToolPowerVoltageTypeService(ToolPowerType code)
{
    RobotDiagnosisIODesc point;
    // The code travels as the value of a point at address 0 with type 0; a code outside 0 to 255
    // is refused.
    if (!digitalPoint(0, code, 0, point)) return ErrCode_ParamError;
    return sendDigitalPoints(CMT::CommunicationType_SetToolPowerVoltageType, {point}, kSetToolPowerBuildFailed);
}

// The supply code first, then the four directions; value and type carry the
// same number in each point.
int RobotIoRequests::setToolPowerTypeAndDigitalIOTypeService(ToolPowerType code, ToolIOType t0, ToolIOType t1,
                                                             ToolIOType t2, ToolIOType t3)
{
    // Each row is {address, number}. The supply code and t0 both go to address 0, and then t1, t2
    // and t3 go to 1, 2 and 3. For example, row 2 becomes the point addr 1, value t1, type t1.
    const int values[5][2] = {{0, code}, {0, t0}, {1, t1}, {2, t2}, {3, t3}};
    DigitalPoints points(5);
    // A single unfit field refuses the whole request, so no partial configuration is sent.
    for (int i = 0; i < 5; ++i)
        if (!digitalPoint(values[i][0], values[i][1], values[i][1], points[i])) return ErrCode_ParamError;
    return sendDigitalPoints(CMT::CommunicationType_SetToolPowerTypeAndDigitalIOType, points,
                             kSetToolPowerBuildFailed);
}

int RobotIoRequests::setToolDigitalIOTypeService(ToolDigitalIOAddr addr, ToolIOType direction)
{
    RobotDiagnosisIODesc point;
    if (!digitalPoint(addr, direction, 0, point)) return ErrCode_ParamError;
    return sendDigitalPoints(CMT::CommunicationType_SetToolDigitalIOType, {point}, nullptr);
}

int RobotIoRequests::getToolPowerVoltageStatusService(double& voltage)
{
    int value = 0;
    // The digital worker yields an int, so the voltage is always a whole number: a value of 12
    // gives 12.0.
    const int result = getRobotDigitalIOStatusService(CMT::CommunicationType_GetToolPowerVoltage, 0, value);
    if (result == ErrCode_Success) voltage = value;
    return result;
}

int RobotIoRequests::getToolAllDigitalIOStatusService(DigitalPoints& points)
{
    return readDigitalList(CMT::CommunicationType_GetToolAllDigitalIOStatus, points,
                           "sdk log: Resolve ToolAllDigitalIOStatus response failed.");
}

int RobotIoRequests::getToolAllAIStatusService(AnalogPoints& points)
{
    return readAnalogList(CMT::CommunicationType_GetToolAllAIStatus, points,
                          "sdk log: Resolve ToolAllAIStatus response failed.");
}

int RobotIoRequests::setToolDigitalIOStatusService(ToolDigitalIOAddr addr, IO_STATUS status)
{
    RobotDiagnosisIODesc point;
    if (!digitalPoint(addr, status, 0, point)) return ErrCode_ParamError;
    return sendDigitalPoints(CMT::CommunicationType_SetToolDigitalIOStatus, {point},
                             "sdk log: Make RobotCmd_setToolDigitalIOStatus protobuf content failed.");
}

int RobotIoRequests::getToolAllIOStatusService(RobotToolAllIOStatus& status)
{
    // Unlike the list readers, status is not reset first, so whatever the decoder does not write
    // keeps its earlier contents.
    return m_link->requestAndReadResponse(
        CMT::CommunicationType_GetToolAllIoStatus, nullptr, 0,
        [&status](const char* data, int len, int& code) {
            return ProtoEncodeDecode::resolveResponse_robotToolIoStatus(data, len, status, code);
        },
        "sdk log: Resolve toolAllIOStatus response failed.", ErrCode_CreateRequestFailed);
}
