/*
 * Shared fixture for the motion tests. MotionTest scripts the login replies on a FakeController
 * and logs a ServiceInterface in over loopback. It resets the process-wide motion settings before
 * and after each test, then clears the frames recorded during login, so each test sees only its
 * own requests. The free helpers build controller replies (joint angles, double vectors) and parse
 * the requests the library sent into plain vectors. fk turns six joint angles into a waypoint
 * through the library's forward kinematics.
 */
#ifndef ZARN_TEST_MOTION_FIXTURE_H
#define ZARN_TEST_MOTION_FIXTURE_H

// A facade logged in to the scripted fake controller, with the process-wide
// motion settings back at their initial values, and readers for what the
// library sent.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "fakecontroller.h"
#include "kinematics/robotutilservice.h"
#include "logcapture.h"
#include "robotcommon.pb.h"
#include "robotcommunication.pb.h"
#include "serviceinterface.h"
#include "wiremessages.h"

namespace motiontest {

using namespace zarn_test;
using namespace std::chrono_literals;
namespace zr = zarn_robot_namespace;
namespace pm = zarn::robot::common;
namespace pc = zarn::robot::communication;

enum : int {
    // Command types as they appear in recorded frames; respond, waitForCommand and countSent all
    // key on these values.
    kMove = 22, kTeachStart = 23, kTeachStop = 24, kEvent = 2, kJointAngle = 10, kJointAngleFromController = 114,
    kSlowStop = 89, kFastStop = 90, kPause = 91, kContinue = 92, kSlowStopWithBoardEvent = 134,
};

// Passed to loginAnswer here and in the regulated-speed test, so every login in these tests
// receives the same six values.
const std::array<double, 6> kDh{0.408, 0.376, 0.0985, 0.1215, 0.1025, 0.094};
// A posture clear of singularities and joint limits.
const double kHome[6] = {0.0, -0.127, 1.288, -0.153, 1.571, 0.0};

// A nonzero return from robotFk is recorded as a test failure, but the waypoint is still returned,
// so the test carries on.
inline zr::wayPoint_S fk(const double* joints)
{
    zr::wayPoint_S waypoint;
    EXPECT_EQ(RobotUtilService::robotFk(joints, 6, waypoint), 0);
    return waypoint;
}

// q must point at six doubles. The reply holds exactly one error record, carrying `code` and an
// empty message.
inline Bytes jointAngleAnswer(const double* q, int code = 0)
{
    pm::ProtoJointAngleResponse m;
    auto* a = m.mutable_jointangle();
    a->set_joint1(q[0]);
    a->set_joint2(q[1]);
    a->set_joint3(q[2]);
    a->set_joint4(q[3]);
    a->set_joint5(q[4]);
    a->set_joint6(q[5]);
    auto* e = m.add_errorinfo();
    e->set_errorcode(code);
    e->set_errormsg("");
    return serialize(m);
}

// num is always values.size(), so count and list agree. Tests make a short reply by passing fewer
// values, not by giving a count that disagrees with the list.
inline Bytes doubleVectorAnswer(const std::vector<double>& values, int code = 0)
{
    pc::ProtoCommunicationDoubleVectorResponse m;
    m.set_num(static_cast<int>(values.size()));
    for (double v : values) m.add_value(v);
    m.mutable_errorinfo()->set_errorcode(code);
    m.mutable_errorinfo()->set_errormsg("");
    return serialize(m);
}

// Checks that the request's num field matches the number of values it holds before the values are
// returned.
inline std::vector<double> doubleVector(const Bytes& payload)
{
    auto m = parseAs<pc::ProtoCommunicationDoubleVector>(payload);
    EXPECT_EQ(m.num(), m.value_size());
    return std::vector<double>(m.value().begin(), m.value().end());
}

inline std::vector<int> intVector(const Bytes& payload)
{
    auto m = parseAs<pc::ProtoCommunicationIntVector>(payload);
    EXPECT_EQ(m.num(), m.value_size());
    return std::vector<int>(m.value().begin(), m.value().end());
}

// Fails the check if the union carries any Cartesian values, so a joint list can be compared with
// a plain vector.
inline std::vector<double> jointList(const pm::joint_cart_U& values)
{
    EXPECT_EQ(values.cartpara_size(), 0);
    return std::vector<double>(values.jointpara().begin(), values.jointpara().end());
}

inline std::vector<double> joints(const pm::ProtoRoadPoint& point)
{
    return std::vector<double>(point.jointpos().begin(), point.jointpos().end());
}

// Resets the process-wide settings that tests change.
inline void resetMotionSettings(ServiceInterface& robot)
{
    robot.robotServiceInitGlobalMoveProfile();
    // The profile init leaves the tool and the jerk ratio in place, so both are restored here on
    // their own.
    robot.robotServiceSetNoneToolKinematicsParam();
    robot.robotServiceSetJerkAccRatio(0.5);
    zr::CoordCalibrateByJointAngleAndTool base;
    ServiceInterface::initCoordCalibrateByJointAngleAndToolDataType(base);
    robot.robotServiceSetTeachCoordinateSystem(base);
    zr::MoveRelative none;
    ServiceInterface::initMoveRelativeDataType(none);
    robot.robotServiceSetMoveRelativeParam(none);
}

class MotionTest : public ::testing::Test {
protected:
    // The replies for types 0, 87 and 125 must be scripted before robotServiceLogin runs. The
    // frames cleared last are the login traffic, so sent and countSent see only the test's
    // requests.
    void SetUp() override
    {
        fake.respond(0, loginAnswer(0, kDh));
        fake.respond(87, generalData({}, {false}, 0));
        fake.respond(125, generalData({}, {false}, 0));
        ASSERT_EQ(robot.robotServiceLogin("127.0.0.1", fake.port(), "u", "p"), 0);
        resetMotionSettings(robot);
        fake.clearFrames();
    }
    // The settings are process-wide, so a second reset keeps one test's values from leaking into
    // the next.
    void TearDown() override { resetMotionSettings(robot); }

    // Accepts every move and jog request.
    void acceptMoves()
    {
        for (int type : {kMove, kTeachStart, kTeachStop}) fake.respond(type, commonResult(0));
    }

    // The one request of `type` sent since the last clear.
    Bytes sent(int type)
    {
        // Waits up to two seconds. If no request arrives, the test fails and an empty payload is
        // returned instead.
        auto frame = fake.waitForCommand(type, 2s);
        EXPECT_TRUE(frame.has_value()) << "no request " << type;
        return frame ? frame->payload : Bytes();
    }

    pm::RobotMove sentMove() { return parseAs<pm::RobotMove>(sent(kMove)); }

    // Unlike sent, this does not wait. It counts only the frames already recorded since the last
    // clear.
    int countSent(int type)
    {
        int n = 0;
        for (const auto& f : fake.frames()) n += f.commandType == type ? 1 : 0;
        return n;
    }

    ServiceInterface robot;
    FakeController fake;
};

}  // namespace motiontest

#endif  // ZARN_TEST_MOTION_FIXTURE_H
