// fk and ik: offline with the built-in model, and online with the model the
// controller reports at login.
#include <gtest/gtest.h>

#include <cmath>

#include "zarnctl_harness.h"

using namespace ctltest;

namespace {

// Each number is printed with 17 significant digits, so the double passes through text to the next
// command unchanged.
std::vector<std::string> numbers(const Json& array)
{
    std::vector<std::string> out;
    for (const auto& v : array) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", v.get<double>());
        out.push_back(text);
    }
    return out;
}

// fk gives the flange pose of each posture; ik of that pose, with the posture as reference, must
// return the same joints to within 1e-5 rad.
TEST(ZarnctlKinematics, ForwardThenInverseRoundTripsOffline)
{
    const std::vector<std::vector<std::string>> postures = {
        {"0", "-0.127", "1.288", "-0.153", "1.571", "0"},
        {"0.3", "0.2", "1.1", "-0.4", "1.2", "0.5"},
        {"-1.2", "-0.6", "0.9", "0.7", "-1.0", "2.0"},
    };
    for (const auto& q : postures) {
        std::vector<std::string> fkArgs{"--json", "fk", "--offline"};
        fkArgs.insert(fkArgs.end(), q.begin(), q.end());
        const Result fk = zarnctl(fkArgs);
        ASSERT_EQ(fk.status, 0) << fk.err;
        const Json pose = fk.json()["flange"];

        std::vector<std::string> ikArgs{"--json", "ik", "--offline"};
        for (const auto& v : numbers(pose["position_m"])) ikArgs.push_back(v);
        for (const auto& v : numbers(pose["rpy_rad"])) ikArgs.push_back(v);
        ikArgs.push_back("--ref");
        ikArgs.insert(ikArgs.end(), q.begin(), q.end());
        const Result ik = zarnctl(ikArgs);
        ASSERT_EQ(ik.status, 0) << ik.err;
        const Json joints = ik.json()["joints"]["rad"];
        for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(joints[i].get<double>(), std::stod(q[i]), 1e-5) << q[0];
    }
}

TEST(ZarnctlKinematics, DegreesAndAllSolutions)
{
    const Result fk = zarnctl({"--json", "fk", "--offline", "--deg", "0", "0", "0", "0", "90", "0"});
    ASSERT_EQ(fk.status, 0) << fk.err;
    const Json p = fk.json()["flange"]["position_m"];
    // With joint 5 at 90° and all else at zero, the built-in model puts the flange here.
    EXPECT_NEAR(p[0].get<double>(), 0.094, 1e-9);  // the built-in model of robot type 0
    EXPECT_NEAR(p[1].get<double>(), -0.1215, 1e-9);
    EXPECT_NEAR(p[2].get<double>(), 0.985, 1e-9);

    // Asking for all solutions of one pose must give at least two postures.
    const Result all = zarnctl({"--json", "ik", "--offline", "--all", "0.5", "-0.12", "0.47", "3.14", "0", "1.57"});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_GE(all.json()["solutions"].size(), 2u);

    // Out of reach: the library's code, exit status 1.
    const Result far = zarnctl({"--json", "ik", "--offline", "3", "0", "0", "0", "0", "0"});
    EXPECT_EQ(far.status, 1);
    EXPECT_EQ(far.json()["code"], 10012);
}

TEST(ZarnctlKinematics, OnlineUsesTheControllersModel)
{
    Simulator sim({"--robot-type", "3"});
    ASSERT_TRUE(sim.ready());
    const Result online = zarnctl(sim.at({"--json", "fk", "0", "0", "0", "0", "0", "0"}));
    ASSERT_EQ(online.status, 0) << online.err;
    // Robot type 3: d1 + a2 + a3 + d5 = 0.1395 + 0.229 + 0.2015 + 0.08955.
    EXPECT_NEAR(online.json()["flange"]["position_m"][2].get<double>(), 0.65955, 1e-6);
    const Result offline = zarnctl(sim.at({"--json", "fk", "--offline", "0", "0", "0", "0", "0", "0"}));
    EXPECT_NEAR(offline.json()["flange"]["position_m"][2].get<double>(), 0.985, 1e-9);
}

}  // namespace
