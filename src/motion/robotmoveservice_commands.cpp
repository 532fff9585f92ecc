// The small motion commands: CAN-bus position mode, reduced mode, joint range
// of motion, weaving and regulated speed. Each differs from its neighbours
// only in command, payload, reader and failure line.
#include <algorithm>
#include <cstring>

#include "codec/protoencodedecode.h"
#include "communication/robotcontrolservices.h"
#include "communication/servicepattern.h"
#include "interface/robotlogprint.h"
#include "motion/robotmoveservice.h"

using namespace zarn_robot_namespace;

namespace {

// Wraps small controller commands that each need one request: some send no payload, some a flat
// list of doubles or ints, and two getters read a list of doubles back and unpack it into a
// struct. sendDoubles and readDoubles fix the encoder or decoder and pass a log line naming the
// command, so most public methods only build or unpack their list. The joint-range and
// regulated-speed setters lay out their lists in the order their getters unpack.
typedef CommunicationMateType CMT;

const std::size_t kJointRangeValues = 13;
const std::size_t kRegulateSpeedValues = 14;

// Turns a bool into 1.0 or 0.0 so it can travel in a double list; the joint-range getter reads any
// value above zero back as true.
double flag(bool on) { return on ? 1.0 : 0.0; }

}  // namespace

// Sends the command with a null payload of length zero and returns the send result unchanged.
int RobotMoveService::sendWithoutPayload(CommandType command)
{
    return m_robotControlServices->requestServiceOnlyCheckSendResultMode(command, nullptr, 0);
}

// The lambda packs values with the double-vector encoder; buildAndSendForResult runs it and sends
// the command, with failLine handed along.
int RobotMoveService::sendDoubles(CommandType command, const std::vector<double>& values, const char* failLine)
{
    return buildAndSendForResult(*m_robotControlServices, command, failLine, [&values](char** out, int* len) {
        return ProtoEncodeDecode::getRequest_doubleTypeValueVector(out, len, values);
    });
}

// An unreadable answer logs failLine and gives 10005.
int RobotMoveService::readDoubles(CommandType command, std::vector<double>& values, const char* failLine)
{
    // The request has no payload; the decoder fills values through the captured reference.
    return m_robotControlServices->requestAndReadResponse(
        command, nullptr, 0,
        [&values](const char* data, int len, int& code) {
            return ProtoEncodeDecode::resolveResponse_doubleTypeValueVector(data, len, values, code);
        },
        failLine, ErrCode_CreateRequestFailed);
}

/* ---------- CAN-bus position mode ---------- */

int RobotMoveService::enterTcp2CanbusMode() { return sendWithoutPayload(CMT::CommunicationType_EnterTcp2CanbusMode); }

int RobotMoveService::leaveTcp2CanbusMode() { return sendWithoutPayload(CMT::CommunicationType_LeaveTcp2CanbusMode); }

// The positions travel in a move request whose profile is all zero.
int RobotMoveService::setRobotPosData2Canbus(const std::vector<wayPoint_S>& waypoints)
{
    RobotMoveProfile profile;
    std::memset(&profile, 0, sizeof(profile));
    // Goes through the same path as a move, so non-finite positions are refused with
    // ErrCode_ParamError before encoding.
    return moveProfileAndWaypointsFormatCommunication(CMT::CommunicationType_SetRobotPosData2Canbus, profile,
                                                      waypoints);
}

/* ---------- reduced mode ---------- */

int RobotMoveService::enterRobotReduceMode() { return sendWithoutPayload(CMT::CommunicationType_enterRobotReduceMode); }

int RobotMoveService::exitRobotReduceMode() { return sendWithoutPayload(CMT::CommunicationType_exitRobotReduceMode); }

/* ---------- joint range of motion ---------- */

int RobotMoveService::setJointRangeOfMotion(const JointRangeOfMotion& range)
{
    // The enable flag comes first, then the two limits of each joint in order: enable on with
    // joint 0 limited to -3 and 3 starts {1, -3, 3, ...}; six joints give the 13 values the getter
    // demands.
    std::vector<double> values{flag(range.enable)};
    for (const auto& limits : range.jointLimit) values.insert(values.end(), {limits[0], limits[1]});
    return sendDoubles(CMT::CommunicationType_setJointRangeOfMotion, values,
                       "sdk log: Make CommunicationType_setJointRangeOfMotion protobuf content failed.");
}

int RobotMoveService::getJointRangeOfMotion(JointRangeOfMotion& range)
{
    std::vector<double> values;
    const int result = readDoubles(CMT::CommunicationType_getJointRangeOfMotion, values,
                                   "sdk log: Resolve JointRangeOfMotion response failed.");
    // A failed read is passed on and range is left untouched.
    if (result != ErrCode_Success) return result;
    // A short list would be read past its end: refuse it whole.
    if (values.size() < kJointRangeValues) {
        ZARN_LOG(3, "sdk log: JointRangeOfMotion response holds %d values, 13 expected.",
                 static_cast<int>(values.size()));
        return ErrCode_ResolveResponseFailed;
    }
    // Any value above zero counts as enabled; values past the thirteenth are ignored.
    range.enable = values[0] > 0;
    for (int joint = 0; joint < 6; ++joint) {
        // Joint j sits at indices 2j+1 and 2j+2: joint 2 reads values[5] and values[6].
        range.jointLimit[joint][0] = values[2 * joint + 1];
        range.jointLimit[joint][1] = values[2 * joint + 2];
    }
    return ErrCode_Success;
}

/* ---------- weaving ---------- */

int RobotMoveService::setWeaveMoveParameters(const WeaveMove& weave)
{
    // Six doubles in fixed order: the flag, intParam converted to double, then param1 to param4.
    return sendDoubles(CMT::CommunicationType_setWeaveMoveParameters,
                       {flag(weave.enable), static_cast<double>(weave.intParam), weave.param1, weave.param2,
                        weave.param3, weave.param4},
                       "sdk log: Make CommunicationType_setWeaveMoveParameters protobuf content failed.");
}

/* ---------- regulated speed ---------- */

int RobotMoveService::setRegulateSpeedModeConfigService(const RegulateSpeedModeConfig_t& config)
{
    // Fourteen values: jointValues1 at 0-5, jointValues2 at 6-11, then value1 and value2 at 12 and
    // 13, the order the getter copies them back.
    std::vector<double> values(config.jointValues1, config.jointValues1 + 6);
    values.insert(values.end(), config.jointValues2, config.jointValues2 + 6);
    values.insert(values.end(), {config.value1, config.value2});
    return sendDoubles(CMT::CommunicationType_setRegulateSpeedModeConfig, values,
                       "sdk log: Make CommunicationType_setRegulateSpeedModeConfig protobuf content failed.");
}

int RobotMoveService::getRegulateSpeedModeConfigService(RegulateSpeedModeConfig_t& config)
{
    std::vector<double> values;
    const int result = readDoubles(CMT::CommunicationType_getRegulateSpeedModeConfig, values,
                                   "sdk log: Resolve RegulateSpeedModeConfig response failed.");
    // config is written only on success with exactly 14 values; otherwise it keeps its old
    // contents and result is returned as read.
    if (result == ErrCode_Success && values.size() == kRegulateSpeedValues) {
        std::copy(values.begin(), values.begin() + 6, config.jointValues1);
        std::copy(values.begin() + 6, values.begin() + 12, config.jointValues2);
        config.value1 = values[12];
        config.value2 = values[13];
    }
    return result;
}

int RobotMoveService::enableRegulateSpeedModeService(bool enable)
{
    // This flag travels as a one-element int vector, 1 or 0, not as a double like the other
    // setters.
    const std::vector<int> values{enable ? 1 : 0};
    return buildAndSendForResult(*m_robotControlServices, CMT::CommunicationType_enableRegulateSpeedMode,
                                 "sdk log: Make CommunicationType_enableRegulateSpeedMode protobuf content failed.",
                                 [&values](char** out, int* len) {
                                     return ProtoEncodeDecode::getRequest_intTypeValueVector(out, len, values);
                                 });
}
