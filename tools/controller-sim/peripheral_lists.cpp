/*
 * Decodes and answers the protobuf value lists that peripheral commands carry. When a value fails
 * validation, these functions reply with a bad-request result themselves, so callers only have to
 * return on false. The single-value helpers build on the list parsers, and poseFromToolKinematics
 * converts a tool pose message after checking that every component is finite.
 */
#include "peripheral_lists.h"

#include <cmath>
#include <string>

#include "arm_messages.h"
#include "robotcommunication.pb.h"

namespace zarnsim {

namespace comm = zarn::robot::communication;

bool parseIntList(Exchange& ex, std::vector<int>& values)
{
    comm::ProtoCommunicationIntVector request;
    if (!ex.parse(request))
        return false;
    // Integer lists get no range check here; any int passes.
    values.assign(request.value().begin(), request.value().end());
    return true;
}

bool parseDoubleList(Exchange& ex, std::vector<double>& values)
{
    comm::ProtoCommunicationDoubleVector request;
    if (!ex.parse(request))
        return false;
    // Every value is checked before any is copied, so values stays untouched when a NaN or
    // infinity is present.
    for (double v : request.value()) {
        if (!std::isfinite(v)) {
            ex.replyResult(result::BadRequest, "values must be finite");
            return false;
        }
    }
    values.assign(request.value().begin(), request.value().end());
    return true;
}

bool parseOneDouble(Exchange& ex, double& value)
{
    std::vector<double> values;
    if (!parseDoubleList(ex, values))
        return false;
    // Both an empty list and a longer one fail, with a reply such as "expected 1 value, got 0".
    if (values.size() != 1) {
        ex.replyResult(result::BadRequest, "expected 1 value, got " + std::to_string(values.size()));
        return false;
    }
    value = values[0];
    return true;
}

bool parseOneInt(Exchange& ex, int& value)
{
    std::vector<int> values;
    if (!parseIntList(ex, values))
        return false;
    if (values.size() != 1) {
        ex.replyResult(result::BadRequest, "expected 1 value, got " + std::to_string(values.size()));
        return false;
    }
    value = values[0];
    return true;
}

void replyIntList(Exchange& ex, const std::vector<int>& values)
{
    comm::ProtoCommunicationIntVectorResponse answer;
    // num repeats the number of entries in the value field.
    answer.set_num(static_cast<int>(values.size()));
    for (int v : values)
        answer.add_value(v);
    setOk(answer.mutable_errorinfo());
    ex.reply(answer);
}

bool poseFromToolKinematics(Exchange& ex, const zarn::robot::common::ToolKinematicsParam& message, FramePose& pose)
{
    const auto& p = message.toolposition();
    const auto& o = message.toolori();
    pose.position = {p.x(), p.y(), p.z()};
    // pose is written before validation, so after a false return it holds the rejected values.
    // Components are copied as given; only finiteness is checked.
    pose.orientation = {o.w(), o.x(), o.y(), o.z()};
    for (double v : pose.position)
        if (!std::isfinite(v)) {
            ex.replyResult(result::BadRequest, "pose values must be finite");
            return false;
        }
    for (double v : pose.orientation)
        if (!std::isfinite(v)) {
            ex.replyResult(result::BadRequest, "pose values must be finite");
            return false;
        }
    return true;
}

}  // namespace zarnsim
