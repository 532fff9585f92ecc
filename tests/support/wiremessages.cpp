/*
 * Builds protobuf payloads shaped like a controller's answers and pushes, for tests to feed to the
 * code under test. Each builder fills one generated message class from its arguments and hands it
 * to serialize. Where the message type has an error-info part, the builders add one with the given
 * code and an empty message. serialize reports a non-fatal gtest failure when required fields are
 * unset but still yields bytes, while serializePartial skips that check. reportParseFailure is the
 * out-of-line half of the header's parseAs template, so the header itself needs no gtest include.
 */
#include "wiremessages.h"

#include <gtest/gtest.h>

#include "robotcommon.pb.h"
#include "robotcommunication.pb.h"

namespace zarn_test {

Bytes serialize(const google::protobuf::MessageLite& message)
{
    // IsInitialized checks only the required fields. ADD_FAILURE marks the test failed without
    // aborting it, so the caller still gets bytes to work with.
    if (!message.IsInitialized()) {
        ADD_FAILURE() << "message " << message.GetTypeName() << " lacks required fields";
    }
    // The partial form serialises whatever is set even when required fields are missing, so both
    // the passing and the failing path return bytes.
    return message.SerializePartialAsString();
}

Bytes serializePartial(const google::protobuf::MessageLite& message)
{
    return message.SerializePartialAsString();
}

void reportParseFailure(const std::string& typeName)
{
    // Non-fatal, so parseAs still returns its message to the caller after a failed parse.
    ADD_FAILURE() << "bytes do not parse as " << typeName;
}

Bytes commonResult(int errorCode, const std::string& errorMsg)
{
    zarn::robot::communication::ProtoRobotCommonResponse message;
    message.set_errorcode(errorCode);
    message.set_errormsg(errorMsg);
    return serialize(message);
}

Bytes robotEvent(int eventType, int eventCode, const std::string& content)
{
    zarn::robot::communication::ProtoCommunicationRobotEvent message;
    message.set_eventtype(eventType);
    message.set_eventcode(eventCode);
    message.set_eventcontent(content);
    return serialize(message);
}

Bytes generalData(const std::vector<int>& ints, const std::vector<bool>& bools, std::optional<int> errorCode)
{
    zarn::robot::communication::ProtoCommunicationGeneralData message;
    message.set_type(1);
    for (int v : ints) message.add_property1(v);
    for (bool v : bools) message.add_property2(v);
    // Presence, not value, decides. errorCode 0 appends one entry with code 0, while nullopt
    // appends none, so tests can tell a missing errorInfo from a zero one.
    if (errorCode) {
        auto* info = message.add_errorinfo();
        info->set_errorcode(*errorCode);
        info->set_errormsg("");
    }
    return serialize(message);
}

Bytes loginAnswer(int robotType, const std::array<double, 6>& dh, int errorCode)
{
    zarn::robot::common::ProtoResponseRobotDhParam message;
    message.set_robottype(robotType);
    auto* p = message.mutable_dhparam();
    p->set_a3(dh[0]);
    p->set_a4(dh[1]);
    p->set_d1(dh[2]);
    p->set_d2(dh[3]);
    p->set_d5(dh[4]);
    p->set_d6(dh[5]);
    // mutable_errorinfo creates the sub-message, so errorInfo is present even when the code is 0.
    message.mutable_errorinfo()->set_errorcode(errorCode);
    message.mutable_errorinfo()->set_errormsg("");
    return serialize(message);
}

Bytes jointAnglesMessage(const std::array<double, 6>& joints)
{
    zarn::robot::common::ProtoJointAngleResponse message;
    auto* a = message.mutable_jointangle();
    a->set_joint1(joints[0]);
    a->set_joint2(joints[1]);
    a->set_joint3(joints[2]);
    a->set_joint4(joints[3]);
    a->set_joint5(joints[4]);
    a->set_joint6(joints[5]);
    // Always exactly one error entry, with code 0.
    auto* info = message.add_errorinfo();
    info->set_errorcode(0);
    info->set_errormsg("");
    return serialize(message);
}

Bytes jointStatusMessage(int count, int seed)
{
    zarn::robot::common::ProtoRobotAllJointStatusResponse message;
    // jointCount is set straight from count, apart from the entries added below. A count of 0
    // gives an empty list.
    message.set_jointcount(static_cast<uint32_t>(count));
    for (int j = 0; j < count; ++j) {
        auto* s = message.add_jointstatus();
        // Each joint gets a base value that is distinct for j below 16. With seed 2 and j 1, v is
        // 33, giving current 33, speed 34, position 4.125, voltage 35, temperature 36, target
        // current 37, target speed 38, target position 39 and error number 40.
        const int v = seed * 16 + j;
        s->set_jointcurrenti(v);
        s->set_jointspeedmoto(v + 1);
        s->set_jointposj(static_cast<float>(v) / 8.0f);
        s->set_jointcurvol(static_cast<float>(v + 2));
        s->set_jointcurtemp(static_cast<float>(v + 3));
        s->set_jointtagcurrenti(v + 4);
        s->set_jointtagspeedmoto(static_cast<float>(v + 5));
        s->set_jointtagposj(static_cast<float>(v + 6));
        s->set_jointerrornum(static_cast<uint32_t>(v + 7));
    }
    auto* info = message.add_errorinfo();
    info->set_errorcode(0);
    info->set_errormsg("");
    return serialize(message);
}

Bytes moveControlAnswer(int ret, int errorCode)
{
    zarn::robot::common::ProtoRobotMoveFuncResult message;
    // ret and the error code are set independently, so a test can pair any ret with any code.
    message.set_ret(ret);
    message.mutable_errorinfo()->set_errorcode(errorCode);
    message.mutable_errorinfo()->set_errormsg("");
    return serialize(message);
}

}  // namespace zarn_test
