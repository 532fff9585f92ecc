/*
 * Turns each force-control operation into one controller command over the shared
 * RobotControlServices link. The switch and the attribute setters go through the
 * peripheral_requests helpers, which refuse a list holding a NaN or an infinity before sending.
 * Reads and calibration pass a decoder lambda to requestAndReadResponse, which writes into the
 * caller's struct. The link pointer is stored as given and is dereferenced on every call, so it
 * must stay valid for the object's life.
 */
#include "peripheral/forcecontrol.h"

#include <vector>

#include "codec/protoencodedecode.h"
#include "communication/robotcontrolservices.h"
#include "peripheral/peripheralrequests.h"

using namespace zarn_robot_namespace;
using namespace peripheral_requests;

namespace {
typedef CommunicationMateType CMT;

const int kAttributeValues = 6;
}  // namespace

ForceControl::ForceControl(RobotControlServices* robotControlServices) : m_robotControlServices(robotControlServices)
{
}

int ForceControl::EnableForceControlPlan(bool enable)
{
    // The flag travels as a one-element integer list: 1 for on, 0 for off.
    return sendIntList(*m_robotControlServices, CMT::CommunicationType_enableForceControlPlan, {enable ? 1 : 0},
                       "sdk log: Make EnableForceControlPlan protobuf content failed.");
}

int ForceControl::SetForceControlAttributes(int kind, const double* values)
{
    if (values == nullptr) return parametercheck::refuse("SetForceControlAttributes");
    // The kind leads the list as a double, so Attribute_Stiffness with six gains sends [3, v0,
    // ..., v5], seven values that are checked for finiteness together.
    std::vector<double> list{static_cast<double>(kind)};
    // Exactly kAttributeValues doubles are read from values, so the array must hold at least six.
    list.insert(list.end(), values, values + kAttributeValues);
    return sendDoubleList(*m_robotControlServices, CMT::CommunicationType_setForceControlAttributes, list,
                          "sdk log: Make SetForceControlAttributes protobuf content failed.");
}

int ForceControl::SetForceDeviation(const double* values)
{
    return SetForceControlAttributes(Attribute_Deviation, values);
}

int ForceControl::SetForceMaxValue(const double* values)
{
    return SetForceControlAttributes(Attribute_MaxValue, values);
}

int ForceControl::SetForceControlStiffness(const double* values)
{
    return SetForceControlAttributes(Attribute_Stiffness, values);
}

int ForceControl::SetForceControlDamp(const double* values)
{
    return SetForceControlAttributes(Attribute_Damp, values);
}

int ForceControl::SetForceControlMass(const double* values)
{
    return SetForceControlAttributes(Attribute_Mass, values);
}

int ForceControl::forceControlCalibrationZero()
{
    return sendWithoutPayload(*m_robotControlServices, CMT::CommunicationType_forceControlCalibrationZero);
}

int ForceControl::getForceSensorData(WrenchParam& wrench)
{
    return m_robotControlServices->requestAndReadResponse(
        CMT::CommunicationType_getForceSensorData, nullptr, 0,
        [&wrench](const char* data, int len, int& code) {
            return ProtoEncodeDecode::resolveResponse_Wrench(data, len, wrench, code);
        },
        nullptr, ErrCode_ResolveResponseFailed);
}

int ForceControl::CalibToolAndSensor(const JointParam* poses, const WrenchParam* wrenches, FtSensorCalResult& result)
{
    char* payload = nullptr;
    int length = 0;
    // If the request cannot be encoded, ErrCode_MotionCreateRequestError comes back and nothing is
    // sent.
    if (!ProtoEncodeDecode::getRequest_FtSensorCalibParam(&payload, &length, poses, wrenches))
        return ErrCode_MotionCreateRequestError;
    // An answer that cannot be read is a failure, not a calibration result.
    return m_robotControlServices->requestAndReadResponse(
        CMT::CommunicationType_calibToolAndSensor, payload, length,
        [&result](const char* data, int len, int& code) {
            return ProtoEncodeDecode::resolveResponse_FtSensorCalibResult(data, len, result, code);
        },
        "sdk log: Resolve CalibToolAndSensor response failed.", ErrCode_ResolveResponseFailed);
}
