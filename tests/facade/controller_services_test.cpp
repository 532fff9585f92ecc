/*
 * Checks the ServiceInterface facade against a FakeController on the loopback address. Each test
 * scripts the controller's answers by command type, calls facade methods, then inspects the code
 * returned, the request payloads the fake recorded, the outputs written and the lines LogCapture
 * caught. The fixture logs in during SetUp and then clears the recorded frames, so each test sees
 * only its own requests. Answer builders fill message fields through protobuf reflection, so only
 * the values a check needs are written. Scripted answers stay until replaced or cleared, while
 * recorded frames pile up until clearFrames runs.
 */
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "communication/communicationmatetype.h"
#include "fakecontroller.h"
#include "logcapture.h"
#include "robotcommon.pb.h"
#include "robotcommunication.pb.h"
#include "serviceinterface.h"
#include "wiremessages.h"

using namespace zarn_test;
using namespace std::chrono_literals;
namespace zr = zarn_robot_namespace;
namespace pc = zarn::robot::communication;
namespace pm = zarn::robot::common;

namespace {

/* ---------- answers a controller sends ---------- */

// Gives every unset required field its zero value, so that only the fields a
// test cares about need to be written.
void fillRequired(google::protobuf::Message& message)
{
    // Walks the fields through reflection, so this one routine serves every message type the
    // answers are built from.
    const auto* descriptor = message.GetDescriptor();
    const auto* reflection = message.GetReflection();
    for (int i = 0; i < descriptor->field_count(); ++i) {
        const auto* field = descriptor->field(i);
        // Repeated fields never get new elements here; only message elements already added are
        // filled, each one recursively.
        if (field->is_repeated()) {
            if (field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE)
                for (int j = 0; j < reflection->FieldSize(message, field); ++j)
                    fillRequired(*reflection->MutableRepeatedMessage(&message, field, j));
            continue;
        }
        // A singular message field is entered only when it is required or already present;
        // MutableMessage creates a missing required one, so its own required fields get zeros too.
        if (field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE) {
            if (field->is_required() || reflection->HasField(message, field))
                fillRequired(*reflection->MutableMessage(&message, field));
            continue;
        }
        // Optional scalars and scalars a test has already set are left alone, so a value written
        // before this call survives it.
        if (!field->is_required() || reflection->HasField(message, field)) continue;
        switch (field->cpp_type()) {
        case google::protobuf::FieldDescriptor::CPPTYPE_INT32: reflection->SetInt32(&message, field, 0); break;
        case google::protobuf::FieldDescriptor::CPPTYPE_UINT32: reflection->SetUInt32(&message, field, 0); break;
        case google::protobuf::FieldDescriptor::CPPTYPE_FLOAT: reflection->SetFloat(&message, field, 0); break;
        case google::protobuf::FieldDescriptor::CPPTYPE_DOUBLE: reflection->SetDouble(&message, field, 0); break;
        case google::protobuf::FieldDescriptor::CPPTYPE_BOOL: reflection->SetBool(&message, field, false); break;
        case google::protobuf::FieldDescriptor::CPPTYPE_STRING: reflection->SetString(&message, field, ""); break;
        // Enums get the first value their type declares rather than a literal 0, since 0 need not
        // be a declared value.
        case google::protobuf::FieldDescriptor::CPPTYPE_ENUM:
            reflection->SetEnum(&message, field, field->enum_type()->value(0));
            break;
        default: break;
        }
    }
}

// Serializing a message with unset required fields would fail, so every answer passes through
// fillRequired first; for example tcpParamAnswer writes only positionZ and payload, and the other
// required fields come out as zeros.
template <class M>
Bytes complete(M& message)
{
    fillRequired(message);
    return serialize(message);
}

template <class Info>
void setInfo(Info* info, int code)
{
    // Every answer carries its controller code in its error information; the table test feeds
    // codes 0, 4 and 7 through here.
    info->set_errorcode(code);
    info->set_errormsg("");
}

Bytes tcpParamAnswer(int code, float z, float payload)
{
    pm::ProtoResponseRobotTcpParam m;
    auto* p = m.add_tcpparam();
    p->mutable_paramautorun()->set_positionz(z);
    p->mutable_paramautorun()->set_payload(payload);
    p->mutable_parammanual()->set_positionz(99);  // the manual half is not read
    setInfo(m.mutable_errorinfo(), code);
    return complete(m);
}

Bytes collisionAnswer(int code, unsigned collisionClass)
{
    pm::ProtoResponseRobotCollisionCurrent m;
    m.add_collisioncurrent()->set_collisionclass(collisionClass);
    setInfo(m.mutable_errorinfo(), code);
    return complete(m);
}

Bytes devInfoAnswer(int code, const std::string& revision)
{
    pm::ProtoResponseRobotDevInfo m;
    m.add_devinfo()->set_revision(revision);
    setInfo(m.mutable_errorinfo(), code);
    return complete(m);
}

zr::RobotSafetyConfig sampleSafetyConfig()
{
    zr::RobotSafetyConfig c;
    // Zeroing the whole struct first also zeroes its padding, which lets the get-safety-config row
    // compare the result with memcmp over all of its bytes.
    std::memset(&c, 0, sizeof(c));
    // Joint speeds run from 100 to 105, so the sixth joint speed in a sent configuration is
    // checked against 105.
    for (int i = 0; i < 6; ++i) c.robotReducedConfigJointSpeed[i] = static_cast<uint16_t>(100 + i);
    c.robotReducedConfigTcpSpeed = 250;
    c.robotReducedConfigTcpForce = 150;
    c.robotReducedConfigMomentum = 30;
    c.robotReducedConfigPower = 400;
    c.robotSafeguradResetConfig = 1;
    c.robotOperationalModeConfig = 2;
    return c;
}

Bytes safetyConfigAnswer(int code, const zr::RobotSafetyConfig& c)
{
    pm::ProtoResponseRobotSafetyConfig m;
    auto* s = m.add_safetyconfig();
    // Copies sampleSafetyConfig into the wire message field by field, so a reader that copies
    // every field back reproduces the struct exactly.
    for (int i = 0; i < 6; ++i) s->add_robotreducedconfigjointspeed(c.robotReducedConfigJointSpeed[i]);
    s->set_robotreducedconfigtcpspeed(c.robotReducedConfigTcpSpeed);
    s->set_robotreducedconfigtcpforce(c.robotReducedConfigTcpForce);
    s->set_robotreducedconfigmomentum(c.robotReducedConfigMomentum);
    s->set_robotreducedconfigpower(c.robotReducedConfigPower);
    s->set_robotsafeguradresetconfig(c.robotSafeguradResetConfig);
    s->set_robotoperationalmodeconfig(c.robotOperationalModeConfig);
    setInfo(m.mutable_errorinfo(), code);
    return complete(m);
}

Bytes jointCommonDataAnswer(int code, int records)
{
    pc::ProtoJointCommonDataResponse m;
    for (int i = 0; i < records; ++i) {
        // Each record is filled before its two values are set, so record i carries voltage 100+i
        // and position 200+i; with six records the last position is 205.
        auto* joint = m.add_jointcommondata();
        fillRequired(*joint);
        joint->set_jointcurvol(100 + i);
        joint->set_jointposds(200 + i);
    }
    setInfo(m.mutable_errorinfo(), code);
    return complete(m);
}

Bytes nameAnswer(int code, const std::string& name)
{
    pc::ProtoCommunicationEthernetDeviceNameResponse m;
    m.set_name(name);
    setInfo(m.mutable_errorinfo(), code);
    return complete(m);
}

/* ---------- what the library sent ---------- */

std::vector<int> intVector(const Bytes& payload)
{
    auto m = parseAs<pc::ProtoCommunicationIntVector>(payload);
    // The count field must equal the number of values, so a payload whose count disagrees fails
    // here.
    EXPECT_EQ(m.num(), m.value_size());
    return std::vector<int>(m.value().begin(), m.value().end());
}

std::vector<unsigned> safeIoValues(const Bytes& payload)
{
    auto m = parseAs<pc::protoSafeCommunicationParam>(payload);
    // The reserved word must be 0 in every safe-IO request.
    EXPECT_EQ(m.paramreserved(), 0u);
    return std::vector<unsigned>(m.param().begin(), m.param().end());
}

void expectGeneralData(const Bytes& payload, const std::vector<int>& ints, const std::vector<bool>& bools)
{
    auto m = parseAs<pc::ProtoCommunicationGeneralData>(payload);
    // Every general-data request checked here has type 1.
    EXPECT_EQ(m.type(), 1);
    EXPECT_EQ(std::vector<int>(m.property1().begin(), m.property1().end()), ints);
    EXPECT_EQ(std::vector<bool>(m.property2().begin(), m.property2().end()), bools);
}

void expectBothHalves(const pc::RobotTcpParam& m, float x, float y, float z, float payload)
{
    // The facade writes the same tool values into both the autorun and the manual half, so both
    // halves are checked alike.
    for (const auto* half : {&m.paramautorun(), &m.parammanual()}) {
        EXPECT_FLOAT_EQ(half->positionx(), x);
        EXPECT_FLOAT_EQ(half->positiony(), y);
        EXPECT_FLOAT_EQ(half->positionz(), z);
        EXPECT_FLOAT_EQ(half->payload(), payload);
    }
}

/* ---------- fixture ---------- */

class ControllerServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Answers for login and for commands 87 and 125 are scripted before logging in, because
        // every test needs the login call to return 0.
        fake.respond(0, loginAnswer(0, {0.408, 0.376, 0.0985, 0.1215, 0.1025, 0.094}));
        fake.respond(87, generalData({}, {false}, 0));
        fake.respond(125, generalData({}, {false}, 0));
        ASSERT_EQ(robot.robotServiceLogin("127.0.0.1", fake.port(), "u", "p"), 0);
        // Clearing after login leaves each test with only the requests it caused itself.
        fake.clearFrames();
    }

    // The payload of the one request of `type` sent since the last clear.
    Bytes sentPayload(int type)
    {
        // Waits up to one second; with no such request the failure is reported here and the caller
        // gets empty bytes.
        auto frame = fake.waitForCommand(type, 1s);
        EXPECT_TRUE(frame.has_value()) << "no request " << type;
        return frame ? frame->payload : Bytes();
    }

    int countSent(int type)
    {
        int n = 0;
        // Counts every frame of that type recorded since the last clearFrames, whatever its
        // payload.
        for (const auto& f : fake.frames()) n += f.commandType == type ? 1 : 0;
        return n;
    }

    ServiceInterface robot;
    FakeController fake;
};

// One row per facade operation that talks to the controller: what it sends,
// how the controller answers (for a given controller code), and what the
// caller gets when the controller reports success.
struct Row {
    std::string name;
    int command;
    // Built with the controller code for the run, so one row serves both the success case and the
    // refusal cases.
    std::function<Bytes(int code)> answer;
    // Invokes the facade operation and returns its code; lambdas capture the test's locals by
    // reference, so outputs land where checkOutputs can see them.
    std::function<int()> call;
    // Receives the payload of the operation's request; the reading services are expected to send
    // an empty one.
    std::function<void(const Bytes& request)> checkRequest;
    std::function<void()> checkOutputs;  // after a success answer
    // Further commands the operation sends after the first one succeeded.
    std::vector<std::pair<int, Bytes>> followUps = {};
};

TEST_F(ControllerServicesTest, EveryOperationSendsItsRequestAndMapsTheControllerCode)
{
    // Each tool field gets a different value so the startup and set-tool rows can tell x, y, z and
    // payload apart; they are checked against float literals because the wire fields are float.
    zr::ToolDynamicsParam tool;
    std::memset(&tool, 0, sizeof(tool));
    tool.positionX = 0.01;
    tool.positionY = -0.02;
    tool.positionZ = 0.1;
    tool.payload = 2.5;
    tool.toolInertia.xx = 7;  // never sent

    // The state starts at a fault value, and the non-blocking startup must leave it there, as the
    // startup row's output check confirms.
    zr::ROBOT_SERVICE_STATE state = zr::ROBOT_SETVICE_FAULT_BRAKE;
    // Outputs start at values the success answers do not give, for example Simulator against the
    // answered Real, so a check passes only when the service wrote them.
    zr::RobotWorkMode mode = zr::RobotModeSimulator;
    zr::RobotState robotState = zr::RobotStopped;
    zr::RobotDiagnosis diagnosis;
    std::memset(&diagnosis, 0, sizeof(diagnosis));
    bool flag = false;
    zr::RobotDevInfo devInfo;
    std::memset(&devInfo, 0, sizeof(devInfo));
    zr::RobotGravityComponent gravity{0, 0, 0};
    zr::JointStatus jointStatus[6];
    std::memset(jointStatus, 0, sizeof(jointStatus));
    zr::JointParam joints;
    std::memset(&joints, 0, sizeof(joints));
    zr::wayPoint_S waypointIn;
    std::memset(&waypointIn, 0, sizeof(waypointIn));
    // Joint positions run from 0.1 to 0.6, so the sixth value in the sent road point must be 0.6.
    for (int i = 0; i < 6; ++i) waypointIn.jointpos[i] = 0.1 * (i + 1);
    waypointIn.orientation.w = 1;
    zr::wayPoint_S waypointOut;
    std::memset(&waypointOut, 0, sizeof(waypointOut));
    zr::RobotSafetyConfig safetyConfig;
    std::memset(&safetyConfig, 0, sizeof(safetyConfig));
    zr::OrpeSafetyStatus safetyStatus;
    std::memset(&safetyStatus, 0, sizeof(safetyStatus));
    // Includes 0 and 255 to show that each byte goes out as its own unsigned value.
    unsigned char orpeErrors[3] = {1, 0, 255};
    zr::ToolDynamicsParam toolRead;
    // Filled with 0xff bytes, so the zero checks on positionX and the inertia prove the service
    // cleared fields the answer does not carry.
    std::memset(&toolRead, 0xff, sizeof(toolRead));
    int collisionClass = -1;
    zr::RobotJointOffset offset{0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    zr::JointCommonData jointData[6];
    std::memset(jointData, 0, sizeof(jointData));
    // Holds zero bytes inside, so the request check shows the content is copied by its size, all
    // five bytes, and not up to the first zero.
    const char firmware[5] = {'a', 0, 'b', 0, 'c'};
    std::string text;

    // Setters get a plain common result; rows for reading services build the answer type they
    // parse instead.
    const auto common = [](int code) { return commonResult(code); };
    std::vector<Row> rows = {
        {"handshake", 80, common, [&] { return robot.robotServiceRobotHandShake(false); },
         [](const Bytes& r) { EXPECT_TRUE(r.empty()); }, [] {}},
        {"startup", 16, common,
         [&] { return robot.rootServiceRobotStartup(tool, 5, true, false, 1000, state, false); },
         [](const Bytes& r) {
             auto m = parseAs<pc::ProtoCommunicationRobotStartupProfile>(r);
             // Start-up sends the tool parameters with both halves set alike, just as the set-tool
             // row does.
             expectBothHalves(m.tcpparam(), 0.01f, -0.02f, 0.1f, 2.5f);
             EXPECT_TRUE(m.readpose());
             EXPECT_FALSE(m.staticcollisiondetect());
             // Collision class 5 and maximum acceleration 1000 come straight from the call's
             // arguments.
             EXPECT_EQ(m.collisionclass(), 5);
             EXPECT_EQ(m.maxacc(), 1000);
         },
         [&] { EXPECT_EQ(state, zr::ROBOT_SETVICE_FAULT_BRAKE); }},
        {"shutdown", 17, common, [&] { return robot.robotServiceRobotShutdown(false); },
         [](const Bytes& r) { EXPECT_TRUE(r.empty()); }, [] {}},
        {"robot control", 18, common, [&] { return robot.rootServiceRobotControl(zr::EnableReadPose); },
         [](const Bytes& r) { expectGeneralData(r, {8}, {}); }, [] {}},
        {"power", 20, common, [&] { return robot.robotServicePowerControl(true); },
         [](const Bytes& r) { expectGeneralData(r, {}, {true}); }, [] {}},
        {"release brake", 21, common, [&] { return robot.robotServiceReleaseBrake(); },
         [](const Bytes& r) { EXPECT_TRUE(r.empty()); }, [] {}},
        {"collision recover", 19, common, [&] { return robot.robotServiceCollisionRecover(); },
         [](const Bytes& r) { EXPECT_TRUE(r.empty()); }, [] {}},
        {"get work mode", 34, [](int c) { return generalData({1}, {}, c); },
         [&] { return robot.robotServiceGetRobotWorkMode(mode); }, [](const Bytes& r) { EXPECT_TRUE(r.empty()); },
         [&] { EXPECT_EQ(mode, zr::RobotModeReal); }},
        {"set work mode", 33, common, [&] { return robot.robotServiceSetRobotWorkMode(zr::RobotModeReal); },
         [](const Bytes& r) { expectGeneralData(r, {1}, {}); }, [] {}},
        {"current state", 26, [](int c) { return generalData({2}, {}, c); },
         [&] { return robot.robotServiceGetRobotCurrentState(robotState); },
         [](const Bytes& r) { EXPECT_TRUE(r.empty()); }, [&] { EXPECT_EQ(robotState, zr::RobotPaused); }},
        {"diagnosis", 15,
         [](int c) {
             pc::ProtoCommunicationRobotDiagnosisInfo m;
             // This answer, like the joint status, joint angle and road point answers, carries its
             // error information as a repeated field, hence add_errorinfo.
             m.set_num(1);
             auto* d = m.add_robotdiagnosis();
             fillRequired(*d);
             d->set_armpowervoltage(48.5f);
             d->set_macdatainterruptwarning(3);
             setInfo(m.add_errorinfo(), c);
             return complete(m);
         },
         [&] { return robot.robotServiceGetRobotDiagnosisInfo(diagnosis); },
         [](const Bytes& r) { EXPECT_TRUE(r.empty()); },
         [&] {
             EXPECT_FLOAT_EQ(diagnosis.armPowerVoltage, 48.5f);
             EXPECT_EQ(diagnosis.macDataInterruptWarning, 3);
         }},
        {"real robot exists", 37, [](int c) { return generalData({}, {true}, c); },
         [&] { return robot.robotServiceGetIsRealRobotExist(flag); }, [](const Bytes& r) { EXPECT_TRUE(r.empty()); },
         [&] {
             EXPECT_TRUE(flag);
             // flag is shared with the firmware result row, so it is put back to false after each
             // check; otherwise that row could pass on a value left from this one.
             flag = false;
         }},
        {"device info", 38, [](int c) { return devInfoAnswer(c, "v3.1-x"); },
         [&] { return robot.robotServiceGetRobotDevInfoService(devInfo); },
         [](const Bytes& r) { EXPECT_TRUE(r.empty()); },
         [&] { EXPECT_STREQ(devInfo.revision, "v3.1-x"); }},
        {"gravity", 35,
         [](int c) {
             pm::ProtoResponseRobotGravityComponent m;
             auto* g = m.add_gravitycomponent();
             g->set_x(1.5f);
             g->set_y(-2.0f);
             g->set_z(9.75f);
             setInfo(m.mutable_errorinfo(), c);
             return complete(m);
         },
         [&] { return robot.robotServiceGetRobotGravityComponent(gravity); },
         [](const Bytes& r) { EXPECT_TRUE(r.empty()); },
         [&] {
             EXPECT_FLOAT_EQ(gravity.x, 1.5f);
             EXPECT_FLOAT_EQ(gravity.z, 9.75f);
         }},
        {"joint status", 6,
         [](int c) {
             pm::ProtoRobotAllJointStatusResponse m;
             // The answer's currents are 10*(i+1), so the first and sixth joints read 10 and 60.
             m.set_jointcount(6);
             for (int i = 0; i < 6; ++i) {
                 auto* s = m.add_jointstatus();
                 fillRequired(*s);
                 s->set_jointcurrenti(10 * (i + 1));
             }
             setInfo(m.add_errorinfo(), c);
             return complete(m);
         },
         [&] { return robot.robotServiceGetRobotJointStatus(jointStatus, 6); },
         [](const Bytes& r) { EXPECT_TRUE(r.empty()); },
         [&] {
             EXPECT_EQ(jointStatus[0].jointCurrentI, 10);
             EXPECT_EQ(jointStatus[5].jointCurrentI, 60);
         }},
        {"joint angle", 10,
         [](int c) {
             pm::ProtoJointAngleResponse m;
             fillRequired(m);
             // Only the third joint is set, and it must land in jointPos[2].
             m.mutable_jointangle()->set_joint3(1.25);
             setInfo(m.add_errorinfo(), c);
             return complete(m);
         },
         [&] { return robot.robotServiceGetJointAngleInfo(joints); }, [](const Bytes& r) { EXPECT_TRUE(r.empty()); },
         [&] { EXPECT_DOUBLE_EQ(joints.jointPos[2], 1.25); }},
        {"corrected waypoint", 118,
         [](int c) {
             pm::ProtoRoadPointResponse m;
             fillRequired(m);
             // The answered joint positions are -0.5*i, so index 4 reads -2.0.
             for (int i = 0; i < 6; ++i) m.mutable_waypoint()->add_jointpos(-0.5 * i);
             setInfo(m.add_errorinfo(), c);
             return complete(m);
         },
         [&] { return robot.robotServiceGetCorrectedWaypoint(waypointIn, waypointOut); },
         [](const Bytes& r) {
             // The request carries the input waypoint's joints.
             auto m = parseAs<pm::ProtoRoadPoint>(r);
             ASSERT_EQ(m.jointpos_size(), 6);
             EXPECT_DOUBLE_EQ(m.jointpos(5), 0.6);
         },
         [&] { EXPECT_DOUBLE_EQ(waypointOut.jointpos[4], -2.0); }},
        {"origin pose", 60, common, [&] { return robot.robotServiceSetRobotAtOriginPose(); },
         [](const Bytes& r) { EXPECT_TRUE(r.empty()); }, [] {}},
        {"get safety config", 61, [](int c) { return safetyConfigAnswer(c, sampleSafetyConfig()); },
         [&] { return robot.robotServiceGetRobotSafetyConfig(safetyConfig); },
         [](const Bytes& r) { EXPECT_TRUE(r.empty()); },
         [&] {
             const zr::RobotSafetyConfig expected = sampleSafetyConfig();
             // Compared byte by byte, which holds because both structs were zeroed in full before
             // their fields were written.
             EXPECT_EQ(std::memcmp(&safetyConfig, &expected, sizeof(expected)), 0);
         }},
        {"safety status", 63,
         [](int c) {
             pm::ProtoResponseOrpeSafetyStatus m;
             auto* s = m.add_safetystatus();
             fillRequired(*s);
             s->set_orpestop(1);
             s->add_orpeerror(7);
             setInfo(m.mutable_errorinfo(), c);
             return complete(m);
         },
         [&] { return robot.robotServiceGetOrpeSafetyStatus(safetyStatus); },
         [](const Bytes& r) { EXPECT_TRUE(r.empty()); },
         [&] {
             EXPECT_EQ(safetyStatus.orpeStop, 1);
             EXPECT_EQ(safetyStatus.orpeError[0], 7);
         }},
        {"orpe pause", 64, common, [&] { return robot.robotServiceSetRobotOrpePause(3); },
         [](const Bytes& r) { EXPECT_EQ(safeIoValues(r), std::vector<unsigned>({3})); }, [] {}},
        {"orpe stop", 65, common, [&] { return robot.robotServiceSetRobotOrpeStop(2); },
         [](const Bytes& r) { EXPECT_EQ(safeIoValues(r), std::vector<unsigned>({2})); }, [] {}},
        {"project startup", 65, common, [&] { return robot.robotServiceSetRobotProjectStartup(); },
         [](const Bytes& r) { EXPECT_EQ(safeIoValues(r), std::vector<unsigned>({0})); }, [] {}},
        {"project stop", 65, common, [&] { return robot.robotServiceSetRobotProjectStop(); },
         [](const Bytes& r) { EXPECT_EQ(safeIoValues(r), std::vector<unsigned>({1})); }, [] {}},
        {"orpe error", 66, common, [&] { return robot.robotServiceSetRobotOrpeError(orpeErrors, 3); },
         [](const Bytes& r) { EXPECT_EQ(safeIoValues(r), std::vector<unsigned>({1, 0, 255})); }, [] {}},
        {"orpe error, none", 66, common, [&] { return robot.robotServiceSetRobotOrpeError(orpeErrors, 0); },
         [](const Bytes& r) { EXPECT_TRUE(safeIoValues(r).empty()); }, [] {}},
        {"clear emergency stop", 67, common, [&] { return robot.robotServiceClearSystemEmergencyStop(1); },
         [](const Bytes& r) { EXPECT_EQ(safeIoValues(r), std::vector<unsigned>({1})); }, [] {}},
        {"clear reduced mode error", 68, common, [&] { return robot.robotServiceClearReducedModeError(4); },
         [](const Bytes& r) { EXPECT_EQ(safeIoValues(r), std::vector<unsigned>({4})); }, [] {}},
        {"safeguard reset", 69, common, [&] { return robot.robotServiceRobotSafetyguardResetSucc(1); },
         [](const Bytes& r) { EXPECT_EQ(safeIoValues(r), std::vector<unsigned>({1})); }, [] {}},

        {"set tool dynamics", 27, common, [&] { return robot.robotServiceSetToolDynamicsParam(tool); },
         [](const Bytes& r) { expectBothHalves(parseAs<pc::RobotTcpParam>(r), 0.01f, -0.02f, 0.1f, 2.5f); },
         [] {}},
        {"set no tool", 27, common, [&] { return robot.robotServiceSetNoneToolDynamicsParam(); },
         [](const Bytes& r) { expectBothHalves(parseAs<pc::RobotTcpParam>(r), 0, 0, 0, 0); }, [] {}},
        {"get tool dynamics", 28, [](int c) { return tcpParamAnswer(c, 0.1f, 2.5f); },
         [&] { return robot.robotServiceGetToolDynamicsParam(toolRead); },
         [](const Bytes& r) { EXPECT_TRUE(r.empty()); },
         [&] {
             // The answer's 0.1f widened to double is not exactly 0.1, so the expected value is
             // widened the same way.
             EXPECT_DOUBLE_EQ(toolRead.positionZ, static_cast<double>(0.1f));
             EXPECT_DOUBLE_EQ(toolRead.payload, 2.5);
             // positionX and the inertia are absent from the answer yet must read 0 rather than
             // keep the 0xff fill.
             EXPECT_EQ(toolRead.positionX, 0.0);
             EXPECT_EQ(toolRead.toolInertia.xx, 0.0);
             EXPECT_EQ(toolRead.toolInertia.zz, 0.0);
         }},
        {"set collision class", 40, common, [&] { return robot.robotServiceSetRobotCollisionClass(6); },
         [](const Bytes& r) { expectGeneralData(r, {6}, {}); }, [] {}, {{36, collisionAnswer(0, 6)}}},
        {"get collision class", 36, [](int c) { return collisionAnswer(c, 4); },
         [&] { return robot.robotServiceGetRobotCollisionCurrentService(collisionClass); },
         [](const Bytes& r) { EXPECT_TRUE(r.empty()); }, [&] { EXPECT_EQ(collisionClass, 4); }},
        {"joint offset", 86, common, [&] { return robot.robotServiceSetRobotJointOffset(offset); },
         [](const Bytes& r) {
             auto m = parseAs<pm::RobotJointOffset>(r);
             EXPECT_DOUBLE_EQ(m.joint1(), 0.1);
             EXPECT_DOUBLE_EQ(m.joint6(), 0.6);
         },
         [] {}},
        {"joint common data", 121, [](int c) { return jointCommonDataAnswer(c, 6); },
         [&] { return robot.robotServiceGetJointCommonData(jointData, 6); },
         [](const Bytes& r) { EXPECT_TRUE(r.empty()); },
         [&] {
             EXPECT_EQ(jointData[0].JointCurVol, 100);
             EXPECT_EQ(jointData[5].JointPosDS, 205);
         }},
        {"save to flash", 123, common, [&] { return robot.robotServiceJointSaveDataFlash(2); },
         [](const Bytes& r) { EXPECT_EQ(intVector(r), std::vector<int>({2})); }, [] {}},
        {"firmware update", 82, common,
         [&] {
             return robot.robotServiceUpdateRobotBoardFirmware(zr::update_master_board_firmware_trans_data, firmware,
                                                               sizeof(firmware));
         },
         [&](const Bytes& r) {
             auto m = parseAs<pc::ProtoCommunicationRobotBoardFirmware>(r);
             EXPECT_EQ(m.command(), 2);
             EXPECT_EQ(m.firmwarecontent(), std::string(firmware, sizeof(firmware)));
             EXPECT_EQ(m.firmwarecontentsize(), 5);
         },
         [] {}},
        {"firmware result", 83, [](int c) { return generalData({}, {true}, c); },
         [&] { return robot.robotServiceGetBoardFirmwareUpdateResultService(flag); },
         [](const Bytes& r) { EXPECT_TRUE(r.empty()); },
         [&] {
             EXPECT_TRUE(flag);
             // Reset for the same reason as in the real-robot row.
             flag = false;
         }},
        {"ethernet name", 84, [](int c) { return nameAnswer(c, "eth7"); },
         [&] { return robot.robotServiceGetRobotEthernetDeviceName(text); },
         [](const Bytes& r) { EXPECT_TRUE(r.empty()); },
         [&] {
             EXPECT_EQ(text, "eth7");
             // text is shared with the server version row, so it is cleared after each check.
             text.clear();
         }},
        {"server version", 124, [](int c) { return nameAnswer(c, "4.5.6"); },
         [&] { return robot.robotServiceGetServerVersionInfo(text); },
         [](const Bytes& r) { EXPECT_TRUE(r.empty()); },
         [&] {
             EXPECT_EQ(text, "4.5.6");
             text.clear();
         }},
        {"force teach", 120, common, [&] { return robot.robotServiceSetEnableForceTeachWhenProjectIsRunning(true); },
         [](const Bytes& r) { EXPECT_EQ(intVector(r), std::vector<int>({1})); }, [] {}},
    };

    // Pointer-to-member type for the eleven joint gain setters, which share one signature.
    typedef int (ServiceInterface::*GainSetter)(int, unsigned short);
    const std::vector<std::pair<std::string, GainSetter>> gains = {
        {"CurrentIP", &ServiceInterface::robotServiceSetJointParam_CurrentIP},
        {"CurrentII", &ServiceInterface::robotServiceSetJointParam_CurrentII},
        {"CurrentID", &ServiceInterface::robotServiceSetJointParam_CurrentID},
        {"SpeedP", &ServiceInterface::robotServiceSetJointParam_SpeedP},
        {"SpeedI", &ServiceInterface::robotServiceSetJointParam_SpeedI},
        {"SpeedD", &ServiceInterface::robotServiceSetJointParam_SpeedD},
        {"SpeedDS", &ServiceInterface::robotServiceSetJointParam_SpeedDS},
        {"PosP", &ServiceInterface::robotServiceSetJointParam_PosP},
        {"PosI", &ServiceInterface::robotServiceSetJointParam_PosI},
        {"PosD", &ServiceInterface::robotServiceSetJointParam_PosD},
        {"PosDS", &ServiceInterface::robotServiceSetJointParam_PosDS},
    };
    // Each gain setter gets its own row on command 122, and its index in the list is sent first;
    // for example PosP at index 7 sends {7, 3, 500}.
    for (int id = 0; id < static_cast<int>(gains.size()); ++id) {
        GainSetter setter = gains[id].second;
        // setter and id are captured by value because the loop's locals are gone by the time the
        // rows run.
        rows.push_back({"gain " + gains[id].first, 122, common,
                        [this, setter] { return (robot.*setter)(3, 500); },
                        [id](const Bytes& r) { EXPECT_EQ(intVector(r), std::vector<int>({id, 3, 500})); }, [] {}});
    }

    const struct {
        int controllerCode;
        int expected;
    } outcomes[] = {{0, 0}, {4, 10024}, {7, 10023}};
    for (const auto& row : rows) {
        for (const auto& outcome : outcomes) {
            SCOPED_TRACE(row.name + ", controller code " + std::to_string(outcome.controllerCode));
            // Clearing the script and the frames before each run keeps one row's answers and
            // requests out of the next row's count and payload checks.
            fake.clearScript();
            fake.clearFrames();
            fake.respond(row.command, row.answer(outcome.controllerCode));
            // Follow-up answers, such as the collision read-back after a set, are scripted next to
            // the row's own answer.
            for (const auto& followUp : row.followUps) fake.respond(followUp.first, followUp.second);

            EXPECT_EQ(row.call(), outcome.expected);
            // Exactly one request of the row's command goes out whatever the code, so a refusal
            // causes no repeat of it.
            EXPECT_EQ(countSent(row.command), 1);
            row.checkRequest(sentPayload(row.command));
            // Outputs are checked only for the success run, since each row's expectations come
            // from its success answer.
            if (outcome.controllerCode == 0) row.checkOutputs();
        }
    }
}

TEST_F(ControllerServicesTest, BlockingStartupShutdownAndHandshake)
{
    // Each blocking operation is answered with its common result followed by a type 2 message from
    // robotEvent; the blocking call waits for that event rather than returning on the first
    // answer.
    fake.respondWith(16, [](const Frame&) { return Replies{{16, commonResult(0)}, {2, robotEvent(20, 2)}}; });
    fake.respondWith(17, [](const Frame&) { return Replies{{17, commonResult(0)}, {2, robotEvent(21, 0)}}; });
    fake.respondWith(80, [](const Frame&) { return Replies{{80, commonResult(0)}, {2, robotEvent(36, 0)}}; });
    zr::ToolDynamicsParam tool;
    std::memset(&tool, 0, sizeof(tool));
    zr::ROBOT_SERVICE_STATE state = zr::ROBOT_SERVICE_READY;
    EXPECT_EQ(robot.rootServiceRobotStartup(tool, 6, true, true, 0, state, true), 0);
    // Blocking start-up also moves the state from READY to WORKING.
    EXPECT_EQ(state, zr::ROBOT_SERVICE_WORKING);
    EXPECT_EQ(robot.robotServiceRobotShutdown(true), 0);
    // The handshake's common answer carries 0, yet the blocking call returns 10023 with this
    // event, and the test holds it to that result.
    EXPECT_EQ(robot.robotServiceRobotHandShake(true), 10023);
}

TEST_F(ControllerServicesTest, OperationsWithoutTraffic)
{
    bool ok = false;
    // Neither call reaches the controller: the status reads true, and the maximum acceleration
    // setter returns 0 even after logout.
    EXPECT_EQ(robot.robotServiceGetMacCommunicationStatus(ok), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(robot.robotServiceSetRobotMaxACC(50), 0);
    robot.robotServiceLogout();
    EXPECT_EQ(robot.robotServiceSetRobotMaxACC(50), 0);
    // Any frame recorded here fails the test, since SetUp already cleared the login's frames.
    for (const auto& f : fake.frames()) ADD_FAILURE() << "unexpected request " << f.commandType;
}

TEST_F(ControllerServicesTest, NullArraysAndBadCountsAreRefusedWithoutTraffic)
{
    zr::JointCommonData data[2];
    zr::JointStatus status[2];
    unsigned char bytes[1] = {0};
    // A null array or a negative count returns 10002 before any request is built.
    EXPECT_EQ(robot.robotServiceGetJointCommonData(nullptr, 2), 10002);
    EXPECT_EQ(robot.robotServiceGetJointCommonData(data, -1), 10002);
    EXPECT_EQ(robot.robotServiceGetRobotJointStatus(nullptr, 6), 10002);
    EXPECT_EQ(robot.robotServiceGetRobotJointStatus(status, -1), 10002);
    EXPECT_EQ(robot.robotServiceSetRobotOrpeError(nullptr, 1), 10002);
    EXPECT_EQ(robot.robotServiceSetRobotOrpeError(bytes, -1), 10002);
    // A firmware block the caller did not give cannot be built.
    LogCapture log;
    // A null firmware block with a nonzero size gives 10005 and an error line at level 3 in place
    // of a request.
    EXPECT_EQ(robot.robotServiceUpdateRobotBoardFirmware(zr::update_master_board_firmware_trans_start, nullptr, 4),
              10005);
    EXPECT_EQ(log.levelOf("sdk log: Make RobotCmd_updateRobotBoardFirmware request failed."), 3);
    EXPECT_TRUE(fake.frames().empty());
}

// A count of zero is a request like any other: it goes out and copies nothing.
TEST_F(ControllerServicesTest, ZeroCountsStillAskTheController)
{
    pm::ProtoRobotAllJointStatusResponse statusAnswer;
    statusAnswer.set_jointcount(6);
    for (int i = 0; i < 6; ++i) fillRequired(*statusAnswer.add_jointstatus());
    setInfo(statusAnswer.add_errorinfo(), 0);
    fake.respond(6, complete(statusAnswer));
    fake.respond(121, jointCommonDataAnswer(0, 6));
    fake.respond(66, commonResult(0));

    zr::JointStatus status[1];
    // The 0x5a fill marks untouched memory: with a count of 0 none of the six answered records is
    // copied, so all four fill bytes remain.
    std::memset(status, 0x5a, sizeof(status));
    EXPECT_EQ(robot.robotServiceGetRobotJointStatus(status, 0), 0);
    EXPECT_EQ(status[0].jointCurrentI, 0x5a5a5a5a);
    // A null array is accepted when the count is 0, both for the reading service and for the
    // setter.
    EXPECT_EQ(robot.robotServiceGetJointCommonData(nullptr, 0), 0);
    EXPECT_EQ(robot.robotServiceSetRobotOrpeError(nullptr, 0), 0);
    EXPECT_EQ(countSent(6), 1);
    EXPECT_EQ(countSent(121), 1);
    // The orpe error request still goes out, with an empty value list.
    EXPECT_TRUE(safeIoValues(sentPayload(66)).empty());
}

// An empty payload is an answer: a plain setter finds no error in it, a
// reading service cannot read it and says so in its own words.
TEST_F(ControllerServicesTest, EmptyAnswersAreJudgedByTheService)
{
    fake.respond(21, Bytes());
    fake.respond(15, Bytes());
    fake.respond(38, Bytes());
    LogCapture log;
    // Release brake treats an empty answer as success.
    EXPECT_EQ(robot.robotServiceReleaseBrake(), 0);

    zr::RobotDiagnosis diagnosis;
    // The diagnosis read fails with 10005 and the device info read with 10010, each logging its
    // own line at level 3.
    EXPECT_EQ(robot.robotServiceGetRobotDiagnosisInfo(diagnosis), 10005);
    EXPECT_EQ(log.levelOf("sdk log: Resolve DiagnosisInfo response failed."), 3);
    zr::RobotDevInfo info;
    EXPECT_EQ(robot.robotServiceGetRobotDevInfoService(info), 10010);
    EXPECT_EQ(log.levelOf("sdk log: Resolve devInfo response failed."), 3);
    // The empty answer is not reported as missing text.
    EXPECT_FALSE(log.contains("sdk log: robot server response text is NULL."));
}

TEST_F(ControllerServicesTest, JointCommonDataCopiesNoMoreThanAsked)
{
    fake.respond(121, jointCommonDataAnswer(0, 6));
    zr::JointCommonData data[3];
    std::memset(data, 0x5a, sizeof(data));
    // Six records answered and two asked for: only the first two slots change.
    EXPECT_EQ(robot.robotServiceGetJointCommonData(data, 2), 0);
    EXPECT_EQ(data[0].JointCurVol, 100);
    EXPECT_EQ(data[1].JointCurVol, 101);
    EXPECT_EQ(data[2].JointCurVol, 0x5a5a);  // beyond count: untouched

    // Fewer records than slots: the rest stay as they were.
    fake.respond(121, jointCommonDataAnswer(0, 1));
    std::memset(data, 0x5a, sizeof(data));
    // One record answered and three asked for: only the first slot changes.
    EXPECT_EQ(robot.robotServiceGetJointCommonData(data, 3), 0);
    EXPECT_EQ(data[0].JointCurVol, 100);
    EXPECT_EQ(data[1].JointCurVol, 0x5a5a);
}

TEST_F(ControllerServicesTest, CollisionClassIsConfirmedByReadingBack)
{
    // Class 6 shows at the second read: one warning, two reads.
    int reads = 0;
    fake.respond(40, commonResult(0));
    fake.respondWith(36, [&reads](const Frame&) {
        ++reads;
        // The first read answers class 3 and every later read answers class 6.
        return Replies{{36, collisionAnswer(0, reads >= 2 ? 6 : 3)}};
    });
    {
        LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(robot.robotServiceSetRobotCollisionClass(6), 0);
        // Two reads take at least 290 ms, so the service waits between a mismatched read and the
        // next one.
        EXPECT_GE(std::chrono::steady_clock::now() - start, 290ms);
        EXPECT_EQ(reads, 2);
        // The mismatch warning is logged at level 2 with the attempt number; the second attempt
        // matched, so no line for attempt 2 appears.
        EXPECT_EQ(log.levelOf("sdk log: Real-time robot collision level does not match expectations, number times:1"), 2);
        EXPECT_FALSE(log.contains("sdk log: Real-time robot collision level does not match expectations, number times:2"));
    }

    // Three failed reads (one unreadable, two with another class) give 10001.
    reads = 0;
    fake.respondWith(36, [&reads](const Frame&) {
        ++reads;
        // The second read gets one byte that cannot be parsed and the others get class 5, so no
        // attempt ever matches.
        return Replies{{36, reads == 2 ? hex("ff") : collisionAnswer(0, 5)}};
    });
    {
        LogCapture log;
        // Three failed attempts give 10001; each is logged with its number, in different wording
        // for an unreadable read and a mismatched one.
        EXPECT_EQ(robot.robotServiceSetRobotCollisionClass(6), 10001);
        EXPECT_EQ(reads, 3);
        EXPECT_EQ(log.levelOf("sdk log: Real-time robot collision level does not match expectations, number times:1"), 2);
        EXPECT_EQ(log.levelOf("sdk log: get robot collision level failed, number times:2"), 2);
        EXPECT_EQ(log.levelOf("sdk log: Real-time robot collision level does not match expectations, number times:3"), 2);
    }

    // A refused set is reported with its own line and no read follows.
    reads = 0;
    // The read-back script from the phase above is still in place, so reads staying at 0 shows the
    // service never asked.
    fake.respond(40, commonResult(4));
    LogCapture log;
    EXPECT_EQ(robot.robotServiceSetRobotCollisionClass(6), 10024);
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(log.levelOf("sdk log: Setting the robot collision level failed. ret = 10024"), 3);
}

TEST_F(ControllerServicesTest, CollisionClassReadNeverHandsOutAnUnsetValue)
{
    // A refusal with code 7 gives 10023 and leaves the caller's 42 in place.
    fake.respond(36, collisionAnswer(7, 3));
    int collisionClass = 42;
    EXPECT_EQ(robot.robotServiceGetRobotCollisionCurrentService(collisionClass), 10023);
    EXPECT_EQ(collisionClass, 42);
    fake.respond(36, hex("ff"));
    LogCapture log;
    // An unreadable answer gives 10010, again without touching the output, and logs its line at
    // level 3.
    EXPECT_EQ(robot.robotServiceGetRobotCollisionCurrentService(collisionClass), 10010);
    EXPECT_EQ(collisionClass, 42);
    EXPECT_EQ(log.levelOf("sdk log: Resolve devInfo RobotCollisionCurrent failed."), 3);
}

TEST_F(ControllerServicesTest, ToolDynamicsFailureLeavesTheOutputAlone)
{
    // Refusal code 4 gives 10024, and the payload of 9 stays.
    fake.respond(28, tcpParamAnswer(4, 1, 1));
    zr::ToolDynamicsParam tool;
    std::memset(&tool, 0, sizeof(tool));
    tool.payload = 9;
    EXPECT_EQ(robot.robotServiceGetToolDynamicsParam(tool), 10024);
    EXPECT_EQ(tool.payload, 9);
    fake.respond(28, commonResult(0));  // not the answer's message: unreadable
    LogCapture log;
    // Bytes of another message type fail to parse as the tool answer and give 10005.
    EXPECT_EQ(robot.robotServiceGetToolDynamicsParam(tool), 10005);
    EXPECT_EQ(tool.payload, 9);
    EXPECT_EQ(log.levelOf("sdk log: Resolve tcpParam response failed."), 3);
}

TEST_F(ControllerServicesTest, SafetyConfigurationIsGatedByRevisionAndVerified)
{
    const zr::RobotSafetyConfig config = sampleSafetyConfig();
    zr::RobotSafetyConfig other = config;
    // other differs only in power, so a read-back of it never matches what was set.
    other.robotReducedConfigPower = 1;

    const struct {
        const char* revision;
        bool sends;
    } revisions[] = {{"v3.0.9", false}, {"v2.9.9", false}, {"v3.1.0", true}, {"v4.0.0", true}, {"v5.0", true}};
    for (const auto& r : revisions) {
        SCOPED_TRACE(r.revision);
        fake.clearFrames();
        // Device info, set and read-back are scripted afresh each round; only the revision
        // changes.
        fake.respond(38, devInfoAnswer(0, r.revision));
        fake.respond(62, commonResult(0));
        fake.respond(61, safetyConfigAnswer(0, config));
        EXPECT_EQ(robot.robotServiceSetRobotSafetyConfig(config), 0);
        ASSERT_EQ(countSent(62), r.sends ? 1 : 0);
        EXPECT_EQ(countSent(61), r.sends ? 1 : 0);
        if (r.sends) {
            // The set request uses the response message type, with one configuration and error
            // code 0.
            auto sent = parseAs<pm::ProtoResponseRobotSafetyConfig>(sentPayload(62));
            ASSERT_EQ(sent.safetyconfig_size(), 1);
            EXPECT_EQ(sent.safetyconfig(0).robotreducedconfigpower(), 400);
            EXPECT_EQ(sent.safetyconfig(0).robotreducedconfigjointspeed(5), 105);
            EXPECT_EQ(sent.errorinfo().errorcode(), 0);
        }
    }

    // An unreadable device information counts as an old controller.
    fake.clearFrames();
    fake.respond(38, hex("ff"));
    EXPECT_EQ(robot.robotServiceSetRobotSafetyConfig(config), 0);
    EXPECT_EQ(countSent(62), 0);

    // Refused by the controller: its code, and nothing is read back.
    fake.clearFrames();
    // Revision v3.1 passes the gate, so the request goes out and is refused with code 7.
    fake.respond(38, devInfoAnswer(0, "v3.1"));
    fake.respond(62, commonResult(7));
    EXPECT_EQ(robot.robotServiceSetRobotSafetyConfig(config), 10023);
    EXPECT_EQ(countSent(61), 0);

    // The configuration in force differs at every read: six reads, then 10001.
    fake.clearFrames();
    // The v3.1 device info scripted above stays in place for the rest of the test.
    fake.respond(62, commonResult(0));
    fake.respond(61, safetyConfigAnswer(0, other));
    EXPECT_EQ(robot.robotServiceSetRobotSafetyConfig(config), 10001);
    // Six read-backs are made before the service gives up with 10001.
    EXPECT_EQ(countSent(61), 6);

    // Matching at the third read.
    int reads = 0;
    fake.clearFrames();
    fake.respondWith(61, [&](const Frame&) {
        ++reads;
        // The first two reads answer the other configuration, the third answers the one that was
        // set.
        return Replies{{61, safetyConfigAnswer(0, reads >= 3 ? config : other)}};
    });
    EXPECT_EQ(robot.robotServiceSetRobotSafetyConfig(config), 0);
    EXPECT_EQ(reads, 3);
}

/* ---------- the controller's reason, console lines, liveness ---------- */

std::string commandDesc(int type)
{
    // Turns a command type into the text the library uses for it in log lines, so the expected
    // line follows the library's own wording.
    return CommunicationMateType::getCommandDescByType(static_cast<CommunicationMateType::CommunicationCommandType>(type));
}

bool hasLineStartingWith(const LogCapture& log, const std::string& prefix, int level)
{
    // Matches only the level and the prefix, for lines whose tail the test does not pin down.
    for (const auto& line : log.lines())
        if (line.first == level && line.second.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

// The code stays as it was; the controller's text is logged and kept for the
// thread whose request it refused, in both request modes.
TEST_F(ControllerServicesTest, ControllerReasonOfARefusalIsLoggedAndKeptPerThread)
{
    LogCapture log;
    // Code 1 with a reason: the facade returns ErrCode_ResponseHasError and keeps the text.
    fake.respond(21, commonResult(1, "arm is not powered"));
    EXPECT_EQ(robot.robotServiceReleaseBrake(), zr::ErrCode_ResponseHasError);
    EXPECT_EQ(robot.robotServiceGetLastControllerMessage(), "arm is not powered");
    // The logged line joins the command's description, the code and the text.
    EXPECT_EQ(log.levelOf("sdk log: Controller message. cmd Type:" + commandDesc(21) +
                          "  errorCode:1  text:arm is not powered"),
              3);
    std::string otherThread = "unset";
    // A fresh thread reads an empty message, since the text is kept per thread.
    std::thread([&] { otherThread = robot.robotServiceGetLastControllerMessage(); }).join();
    EXPECT_EQ(otherThread, "");

    // A read whose answer carries the refusal as its error information.
    pc::ProtoCommunicationGeneralData answer;
    // A general-data read whose repeated error information carries code 4 and its own text.
    answer.set_type(1);
    answer.add_property1(1);
    answer.add_errorinfo()->set_errorcode(4);
    answer.mutable_errorinfo(0)->set_errormsg("no real arm here");
    fake.respond(34, serialize(answer));
    zr::RobotWorkMode mode = zr::RobotModeSimulator;
    EXPECT_EQ(robot.robotServiceGetRobotWorkMode(mode), zr::ErrCode_RealRobotNotExist);
    EXPECT_EQ(robot.robotServiceGetLastControllerMessage(), "no real arm here");

    // A later success clears the kept text.
    fake.respond(21, commonResult(0));
    EXPECT_EQ(robot.robotServiceReleaseBrake(), 0);
    EXPECT_EQ(robot.robotServiceGetLastControllerMessage(), "");
}

TEST_F(ControllerServicesTest, ConsoleLinesGoToTheLogWhenSwitched)
{
    LogCapture log;
    const std::string line = "rootServiceRobotMoveControl called.cmd:5";
    // By default the call's line goes to standard output and not to the log.
    testing::internal::CaptureStdout();
    EXPECT_EQ(robot.rootServiceRobotMoveControl(static_cast<zr::RobotMoveControlCommand>(5)), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), line + "\n");
    EXPECT_FALSE(log.contains(line));

    // Once switched, the same line goes to the log at level 0 and nothing reaches standard output.
    EXPECT_EQ(robot.robotServiceSetConsoleLinesToLog(true), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(robot.rootServiceRobotMoveControl(static_cast<zr::RobotMoveControlCommand>(5)), 0);
    // A board IO set with an unknown name still has its call line logged at level 0.
    robot.robotServiceSetBoardIOStatus(zr::BoardUserDigitalOutput, std::string("no such point"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log.levelOf(line), 0);
    EXPECT_EQ(log.levelOf("robotServiceSetBoardIOStatus type : " + std::to_string(zr::BoardUserDigitalOutput) +
                          " name : no such point value : 1"),
              0);
    robot.robotServiceSetConsoleLinesToLog(false);
}

TEST_F(ControllerServicesTest, LivenessCheckSettings)
{
    struct Case {
        int interval, limit, result;
    } cases[] = {{0, 0, 0}, {100, 0, 0}, {100, 500, 0}, {-1, 500, 10002}, {100, -1, 10002}, {0, 500, 10002}};
    for (const Case& c : cases)
        EXPECT_EQ(robot.robotServiceSetLivenessCheck(c.interval, c.limit), c.result) << c.interval << " " << c.limit;
    robot.robotServiceSetLivenessCheck(0, 0);
}

// A start-up that the controller accepted and then never completes, while
// it answers nothing more: with the check on, the wait ends long before its
// own minute, with a time-out naming the controller.
TEST_F(ControllerServicesTest, SilentControllerEndsALongWait)
{
    LogCapture log;
    // Start-up is answered, but no event ever follows.
    fake.respond(16, commonResult(0));
    // Sets an interval of 100 ms and a limit of 700 ms.
    ASSERT_EQ(robot.robotServiceSetLivenessCheck(100, 700), 0);
    zr::ToolDynamicsParam tool;
    std::memset(&tool, 0, sizeof(tool));
    zr::ROBOT_SERVICE_STATE state = zr::ROBOT_SERVICE_READY;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(robot.rootServiceRobotStartup(tool, 6, true, true, 0, state, true), zr::ErrCode_RequestTimeout);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    // Requests of type 115 go out during the wait while the check is on.
    EXPECT_GE(countSent(115), 1);
    // Matched by prefix, since the line may go on after the text given.
    EXPECT_TRUE(hasLineStartingWith(log, "sdk log: Controller 127.0.0.1:" + std::to_string(fake.port()) +
                                             " stopped answering for more than 700 ms, start-up wait ended.", 3));

    // Off again: the same wait runs to the controller's done event.
    robot.robotServiceSetLivenessCheck(0, 0);
    // The done event arrives one second after the answer, and the blocking call still returns 0.
    fake.respondWith(16, [](const Frame&) { return Replies{{16, commonResult(0)}, Reply(2, robotEvent(20, 2), 1s)}; });
    EXPECT_EQ(robot.rootServiceRobotStartup(tool, 6, true, true, 0, state, true), 0);
}

}  // namespace
