// Messages the simulator suites build and read with the generated classes.
#ifndef ZARN_TESTS_SIM_MESSAGES_H
#define ZARN_TESTS_SIM_MESSAGES_H

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "robotcommon.pb.h"
#include "robotcommunication.pb.h"
#include "sim_harness.h"

namespace simtest {

template <class M>
M parsed(const std::string& bytes)
{
    M m;
    EXPECT_TRUE(m.ParseFromString(bytes)) << "answer does not parse as " << m.GetTypeName();
    return m;
}

struct StartupSettings {
    float toolZ = 0;
    float payload = 0;
    bool readPose = false;
    bool collisionDetect = false;
    int maxAcc = 0;
};

// A start-up request with the same tool in both halves of the TCP record.
inline std::string startupPayload(const StartupSettings& s = {}, float toolX = 0, float toolY = 0)
{
    namespace comm = zarn::robot::communication;
    comm::ProtoCommunicationRobotStartupProfile p;
    for (comm::TcpParam* half : {p.mutable_tcpparam()->mutable_paramautorun(),
                                 p.mutable_tcpparam()->mutable_parammanual()}) {
        half->set_positionx(toolX);
        half->set_positiony(toolY);
        half->set_positionz(s.toolZ);
        half->set_payload(s.payload);
    }
    p.set_readpose(s.readPose);
    p.set_staticcollisiondetect(s.collisionDetect);
    p.set_collisionclass(6);
    p.set_maxacc(s.maxAcc);
    return p.SerializeAsString();
}

using Joints = std::array<double, 6>;

// The arm's joint angles as the simulator answers them.
inline Joints readJoints(SimClient& client)
{
    const int kJointAngle = 10;
    std::string answer;
    EXPECT_TRUE(client.request(kJointAngle, "", answer));
    const auto a = parsed<zarn::robot::common::ProtoJointAngleResponse>(answer).jointangle();
    return {a.joint1(), a.joint2(), a.joint3(), a.joint4(), a.joint5(), a.joint6()};
}

// Whether events read until `type` came to it (and not to the time-out).
inline bool endedWith(const std::vector<int>& seen, int type)
{
    return !seen.empty() && seen.back() == type;
}

}  // namespace simtest

#endif  // ZARN_TESTS_SIM_MESSAGES_H
