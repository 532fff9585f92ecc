#ifndef ZARN_PERIPHERALREQUESTS_H
#define ZARN_PERIPHERALREQUESTS_H

// The request shapes the peripheral services share, so that each of their
// operations is one row: a command, its values and its failure line.
#include <vector>

#include "codec/protoencodedecode.h"
#include "communication/robotcontrolservices.h"
#include "communication/servicepattern.h"
#include "interface/parametercheck.h"
#include "zarnrobottypes.h"

namespace peripheral_requests {

typedef RobotControlServices::CommandType CommandType;

inline int sendWithoutPayload(RobotControlServices& link, CommandType type)
{
    return link.requestServiceOnlyCheckSendResultMode(type, nullptr, 0);
}

inline int sendIntList(RobotControlServices& link, CommandType type, const std::vector<int>& values,
                       const char* failLine)
{
    return buildAndSendForResult(link, type, failLine, [&values](char** out, int* len) {
        return ProtoEncodeDecode::getRequest_intTypeValueVector(out, len, values);
    });
}

// The values are settings of a peripheral the arm follows (speeds, distances,
// force gains): a NaN or an infinity is refused rather than handed to the controller.
inline int refuseNotFinite()
{
    ZARN_LOG(3, "sdk log: peripheral setting is not a finite number, not sent.");
    return zarn_robot_namespace::ErrCode_ParamError;
}

inline int sendDoubleList(RobotControlServices& link, CommandType type, const std::vector<double>& values,
                          const char* failLine)
{
    if (!parametercheck::finite(values.data(), static_cast<int>(values.size()))) return refuseNotFinite();
    return buildAndSendForResult(link, type, failLine, [&values](char** out, int* len) {
        return ProtoEncodeDecode::getRequest_doubleTypeValueVector(out, len, values);
    });
}

inline int sendToolKinematics(RobotControlServices& link, CommandType type,
                              const zarn_robot_namespace::ToolInEndDesc& tool, const char* failLine)
{
    if (!parametercheck::finite(tool)) return refuseNotFinite();
    return buildAndSendForResult(link, type, failLine, [&tool](char** out, int* len) {
        return ProtoEncodeDecode::getRequest_setToolKinematicsParam(out, len, tool);
    });
}

}  // namespace peripheral_requests

#endif  // ZARN_PERIPHERALREQUESTS_H
