// The force/torque sensor read and the tool/sensor calibration, which the
// facade does not offer, through the service against the simulator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "../sim/sim_harness.h"
#include "communication/robotcontrolservices.h"
#include "peripheral/forcecontrol.h"

namespace zr = zarn_robot_namespace;

namespace {

// Runs against a real simulator process and skips each test when none is available. Members are
// built in declaration order, so sim and link exist before force is given the link.
class SimulatorForceSensor : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!sim.ready()) GTEST_SKIP() << "simulator not available at " << simtest::simulatorPath();
        zr::RobotType type = zr::RobotType_0;
        zr::RobotDhPara dh{};
        ASSERT_EQ(link.loginService("127.0.0.1", sim.port(), "user", "123456", type, dh), 0);
    }
    // Logs out before the members are destroyed, while link is still valid.
    void TearDown() override { link.logoutService(); }

    simtest::SimProcess sim;
    RobotControlServices link;
    ForceControl force{&link};
};

double forceMagnitude(const WrenchParam& w)
{
    // The Euclidean length of the force vector; torque is not included.
    return std::sqrt(w.force[0] * w.force[0] + w.force[1] * w.force[1] + w.force[2] * w.force[2]);
}

TEST_F(SimulatorForceSensor, CalibrationZeroRemovesTheLoad)
{
    WrenchParam loaded;
    ASSERT_EQ(force.getForceSensorData(loaded), 0);
    // The simulated tool load must show as more than 4 N before zeroing, or the zero check would
    // prove nothing.
    EXPECT_GT(forceMagnitude(loaded), 4.0);

    ASSERT_EQ(force.forceControlCalibrationZero(), 0);
    // Five reads in a row must stay near zero, so the zero holds beyond the first sample.
    for (int i = 0; i < 5; ++i) {
        WrenchParam zeroed;
        ASSERT_EQ(force.getForceSensorData(zeroed), 0);
        EXPECT_LT(forceMagnitude(zeroed), 0.1);
        for (double t : zeroed.torque) EXPECT_LT(std::fabs(t), 0.01);
    }
}

TEST_F(SimulatorForceSensor, CalibrationFromThreeTiltedPosesGivesMassAndCentroid)
{
    // A 2 kg tool whose centre sits 8 cm out along the flange axis.
    const double g = 9.81, mass = 2.0, c[3] = {0, 0, 0.08};
    // Each row is a unit gravity direction; for example 0.6² + 0.8² = 1. Every force therefore has
    // length 2 × 9.81 = 19.62 N.
    const double down[3][3] = {{0, 0, -1}, {0, -0.6, -0.8}, {0.8, 0, -0.6}};
    zr::JointParam poses[3];
    WrenchParam wrenches[3];
    for (int p = 0; p < 3; ++p) {
        for (int j = 0; j < 6; ++j) poses[p].jointPos[j] = 0.2 * p;
        double* f = wrenches[p].force;
        for (int i = 0; i < 3; ++i) f[i] = mass * g * down[p][i];
        // Torque is c × f. In the second pose f = (0, -11.772, -15.696), so the x torque is -0.08
        // × -11.772 = 0.94176.
        wrenches[p].torque[0] = c[1] * f[2] - c[2] * f[1];
        wrenches[p].torque[1] = c[2] * f[0] - c[0] * f[2];
        wrenches[p].torque[2] = c[0] * f[1] - c[1] * f[0];
    }
    FtSensorCalResult result;
    std::memset(&result, 0, sizeof(result));
    ASSERT_EQ(force.CalibToolAndSensor(poses, wrenches, result), 0);
    EXPECT_NEAR(result.mass, mass, 1e-6);
    EXPECT_NEAR(result.centroid[0], 0, 1e-6);
    EXPECT_NEAR(result.centroid[2], 0.08, 1e-6);

    // Without load there is nothing to calibrate: the refusal is not a result.
    std::memset(wrenches, 0, sizeof(wrenches));
    // 42 marks the mass so that any write by the refused call would show.
    result.mass = 42;
    EXPECT_EQ(force.CalibToolAndSensor(poses, wrenches, result), 10010);
    EXPECT_EQ(result.mass, 42);
}

}  // namespace
