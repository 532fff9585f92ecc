#ifndef ZARN_PERIPHERALREQUESTS_H
#define ZARN_PERIPHERALREQUESTS_H

// The request shapes the peripheral services share, so that each of their
// operations is one row: a command, its values and its failure line.
#include <vector>

#include "codec/protoencodedecode.h"
#include "communication/robotcontrolservices.h"
#include "communication/servicepattern.h"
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

inline int sendDoubleList(RobotControlServices& link, CommandType type, const std::vector<double>& values,
                          const char* failLine)
{
    return buildAndSendForResult(link, type, failLine, [&values](char** out, int* len) {
        return ProtoEncodeDecode::getRequest_doubleTypeValueVector(out, len, values);
    });
}

inline int sendToolKinematics(RobotControlServices& link, CommandType type,
                              const zarn_robot_namespace::ToolInEndDesc& tool, const char* failLine)
{
    return buildAndSendForResult(link, type, failLine, [&tool](char** out, int* len) {
        return ProtoEncodeDecode::getRequest_setToolKinematicsParam(out, len, tool);
    });
}

}  // namespace peripheral_requests

#endif  // ZARN_PERIPHERALREQUESTS_H
