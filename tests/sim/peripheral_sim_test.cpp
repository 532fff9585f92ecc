// The simulator's conveyor, force/torque sensor and seam-tracking store, seen
// through raw frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "robotcommon.pb.h"
#include "robotcommunication.pb.h"
#include "sensor.pb.h"
#include "sim_harness.h"
#include "sim_messages.h"

using namespace simtest;
namespace comm = zarn::robot::communication;
namespace common = zarn::robot::common;

namespace {

// Command codes sent as the frame type of each request; the tests check how the simulator answers
// each of them.
enum : int {
    kEncoderReset = 93, kConveyorStart = 94, kConveyorStop = 95, kConveyorDir = 96, kCameraCalib = 97,
    kConveyorVelc = 98, kCountsPerMetre = 99, kWindowUpstream = 100, kEncoderValue = 104, kAppendObject = 105,
    kMaxAcc = 107, kSetRecognition = 112, kGetRecognition = 113, kSetSeam = 116, kGetSeam = 117,
    kSensorData = 128, kCalibrate = 129, kEnablePlan = 130, kAttributes = 131, kZero = 132,
};

// Packs the values into an int-vector message with num set to their count, so {7, 0} gives num 2
// and the values 7 and 0.
std::string ints(const std::vector<int>& values)
{
    comm::ProtoCommunicationIntVector m;
    m.set_num(static_cast<int>(values.size()));
    for (int v : values)
        m.add_value(v);
    return m.SerializeAsString();
}

// The same packing for doubles; an empty list gives num 0 and no values, which is what the
// no-velocity case sends.
std::string doubles(const std::vector<double>& values)
{
    comm::ProtoCommunicationDoubleVector m;
    m.set_num(static_cast<int>(values.size()));
    for (double v : values)
        m.add_value(v);
    return m.SerializeAsString();
}

// gtest builds a new fixture for each test, so each test gets its own SimProcess and SimClient.
class PeripheralSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp skips the test body, so no test runs against a simulator that
        // never reported ready or a client that could not connect.
        ASSERT_TRUE(sim.ready()) << "simulator at " << simulatorPath() << " did not print its ready line";
        ASSERT_TRUE(client.connect(sim.port()));
    }

    // The common result's code of a request.
    int resultOf(int command, const std::string& payload = std::string())
    {
        std::string answer;
        if (!client.request(command, payload, answer)) {
            ADD_FAILURE() << "no answer to " << command;
            // -1 is a code that no test expects, so the caller's comparison fails as well.
            return -1;
        }
        return parsed<comm::ProtoRobotCommonResponse>(answer).errorcode();
    }

    // Reads an int-vector answer and checks that it reports error code 0 and that num matches the
    // number of values; an empty vector means there was no answer.
    std::vector<int> intAnswer(int command, const std::string& payload = std::string())
    {
        std::string answer;
        if (!client.request(command, payload, answer)) {
            ADD_FAILURE() << "no answer to " << command;
            return {};
        }
        auto m = parsed<comm::ProtoCommunicationIntVectorResponse>(answer);
        EXPECT_EQ(m.errorinfo().errorcode(), 0);
        EXPECT_EQ(m.num(), m.value_size());
        return std::vector<int>(m.value().begin(), m.value().end());
    }

    std::int64_t encoder()
    {
        const std::vector<int> v = intAnswer(kEncoderValue);
        // Exactly one value is the count; any other answer becomes INT64_MIN rather than a count.
        return v.size() == 1 ? v[0] : INT64_MIN;
    }

    // Reads one force/torque sample; when the answer holds none it returns an empty wrench, whose
    // zero axis counts make the callers' size ASSERTs fail.
    peripheral::ProtoWrench wrench()
    {
        std::string answer;
        EXPECT_TRUE(client.request(kSensorData, "", answer));
        auto m = parsed<peripheral::ProtoResponseWrench>(answer);
        EXPECT_EQ(m.errorinfo().errorcode(), 0);
        EXPECT_EQ(m.wrench_size(), 1);
        return m.wrench_size() > 0 ? m.wrench(0) : peripheral::ProtoWrench();
    }

    SimProcess sim;
    SimClient client;
};

TEST_F(PeripheralSim, EncoderCountsWhileTheBeltRuns)
{
    // 0.5 m/s at 20000 counts per metre gives 0.5 × 20000 = 10000 counts per second.
    ASSERT_EQ(resultOf(kConveyorVelc, doubles({0.5})), 0);
    ASSERT_EQ(resultOf(kCountsPerMetre, ints({20000})), 0);
    ASSERT_EQ(resultOf(kEncoderReset), 0);
    EXPECT_EQ(encoder(), 0);

    // 10000 counts per second while running.
    const auto started = Clock::now();
    ASSERT_EQ(resultOf(kConveyorStart), 0);
    std::this_thread::sleep_for(Millis(200));
    // After the 200 ms sleep about 2000 counts are due; the floor of 1500 leaves room for start-up
    // delay.
    const std::int64_t first = encoder();
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    EXPECT_GE(first, 1500);
    // elapsed is measured from before the start command, so the belt cannot have run longer than
    // that; the +1 absorbs rounding.
    EXPECT_LE(first, 10000 * elapsed + 1);
    std::this_thread::sleep_for(Millis(100));
    EXPECT_GT(encoder(), first);

    // Stopped, it holds its count.
    ASSERT_EQ(resultOf(kConveyorStop), 0);
    const std::int64_t held = encoder();
    std::this_thread::sleep_for(Millis(100));
    EXPECT_EQ(encoder(), held);

    // Backwards, it counts down.
    ASSERT_EQ(resultOf(kConveyorDir, ints({-1})), 0);
    ASSERT_EQ(resultOf(kConveyorStart), 0);
    std::this_thread::sleep_for(Millis(100));
    // Started with direction -1 from the held count, the reading must end below it.
    EXPECT_LT(encoder(), held);
    ASSERT_EQ(resultOf(kConveyorStop), 0);
    ASSERT_EQ(resultOf(kEncoderReset), 0);
    EXPECT_EQ(encoder(), 0);
}

TEST_F(PeripheralSim, CountsPerMetreAreTheUnsignedPatternAndTheCounterWraps)
{
    // 4000000000 counts per metre arrive as -294967296 and still count up.
    ASSERT_EQ(resultOf(kCountsPerMetre, ints({-294967296})), 0);
    // At 0.01 m/s for 20 ms the expected count is about 4e9 × 0.01 × 0.02 = 800000, so a positive
    // reading shows the setting was taken as unsigned.
    ASSERT_EQ(resultOf(kConveyorVelc, doubles({0.01})), 0);
    ASSERT_EQ(resultOf(kEncoderReset), 0);
    ASSERT_EQ(resultOf(kConveyorStart), 0);
    std::this_thread::sleep_for(Millis(20));
    ASSERT_EQ(resultOf(kConveyorStop), 0);
    EXPECT_GT(encoder(), 0);

    // At 1 m/s the count passes 2^31 after 0.54 s: the reading is the low 32
    // bits of the whole count, which lies between the two times measured.
    ASSERT_EQ(resultOf(kConveyorVelc, doubles({1.0})), 0);
    ASSERT_EQ(resultOf(kEncoderReset), 0);
    // The timestamps bracket the start and stop commands, so the belt's true running time lies
    // between beforeStop - afterStart and afterStop - beforeStart.
    const auto beforeStart = Clock::now();
    ASSERT_EQ(resultOf(kConveyorStart), 0);
    const auto afterStart = Clock::now();
    std::this_thread::sleep_for(Millis(700));
    const auto beforeStop = Clock::now();
    ASSERT_EQ(resultOf(kConveyorStop), 0);
    const auto afterStop = Clock::now();
    // At 4e9 counts per second, about 0.7 s of running gives roughly 2.8e9, which is past 2^31 =
    // 2147483648.
    const double low = 4e9 * std::chrono::duration<double>(beforeStop - afterStart).count();
    const double high = 4e9 * std::chrono::duration<double>(afterStop - beforeStart).count();
    // Keeps only the low 32 bits as unsigned: a count of 2.8e9 arrives as a negative int and
    // becomes 2.8e9 again here.
    const double reading = static_cast<std::uint32_t>(static_cast<std::int32_t>(encoder()));
    bool consistent = false;
    // Tries the reading plus each multiple of 2^32 up to the upper bound; the check passes if any
    // candidate reaches the lower bound.
    for (double whole = reading; whole <= high + 1; whole += 4294967296.0)
        consistent = consistent || whole >= low - 1;
    EXPECT_TRUE(consistent) << "reading " << reading << " is no count between " << low << " and " << high;
}

TEST_F(PeripheralSim, ConveyorSettingsOutOfRangeAreRefused)
{
    // Each case must be refused with result code 2; SCOPED_TRACE adds the case name to any
    // failure.
    const struct {
        const char* name;
        int command;
        std::string payload;
    } cases[] = {
        {"direction 0", kConveyorDir, ints({0})},
        {"two directions", kConveyorDir, ints({1, 1})},
        {"negative velocity", kConveyorVelc, doubles({-0.1})},
        {"no velocity", kConveyorVelc, doubles({})},
        {"velocity not a number", kConveyorVelc, doubles({std::nan("")})},
        {"zero counts per metre", kCountsPerMetre, ints({0})},
        {"negative window", kWindowUpstream, doubles({-1})},
        {"infinite acceleration", kMaxAcc, doubles({HUGE_VAL})},
        {"not a message", kConveyorVelc, std::string("\xff\xff", 2)},
        {"camera calibration without its pose", kCameraCalib, std::string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resultOf(c.command, c.payload), 2);
    }
}

TEST_F(PeripheralSim, ObjectQueueIsBoundedAndEmptiedByAnEncoderReset)
{
    // The same serialized object is appended for every entry: x 0.5, z 0.1 and the identity
    // orientation (w 1).
    common::ProtoConveyorTrackValuePoint point;
    point.mutable_position()->set_x(0.5);
    point.mutable_position()->set_y(0);
    point.mutable_position()->set_z(0.1);
    point.mutable_ori()->set_w(1);
    point.mutable_ori()->set_x(0);
    point.mutable_ori()->set_y(0);
    point.mutable_ori()->set_z(0);
    point.set_timestamp(1000);
    const std::string payload = point.SerializeAsString();
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(resultOf(kAppendObject, payload), 0) << "object " << i;
    // The 1025th append gets code 3, so the queue holds at most 1024 objects.
    EXPECT_EQ(resultOf(kAppendObject, payload), 3);
    ASSERT_EQ(resultOf(kEncoderReset), 0);
    // After the encoder reset the queue accepts an object again.
    EXPECT_EQ(resultOf(kAppendObject, payload), 0);
}

TEST_F(PeripheralSim, SensorCarriesItsLoadUntilZeroedThenOnlyNoise)
{
    const peripheral::ProtoWrench loaded = wrench();
    ASSERT_EQ(loaded.force_size(), 3);
    ASSERT_EQ(loaded.torque_size(), 3);
    // Before zeroing, the force magnitude must exceed 4, so the reading carries a load and not
    // just noise.
    EXPECT_GT(std::hypot(loaded.force(0), loaded.force(1), loaded.force(2)), 4.0);

    // After kZero, each of 20 readings must stay within 0.05 on every force axis and 0.005 on
    // every torque axis; the 1e-12 allows for rounding at the limit.
    ASSERT_EQ(resultOf(kZero), 0);
    bool varies = false;
    double previous = 0;
    for (int i = 0; i < 20; ++i) {
        const peripheral::ProtoWrench w = wrench();
        ASSERT_EQ(w.force_size(), 3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(std::fabs(w.force(k)), 0.05 + 1e-12);
            EXPECT_LE(std::fabs(w.torque(k)), 0.005 + 1e-12);
        }
        // The noise check needs force(0) to differ between two consecutive readings at least once;
        // the first reading has nothing before it, hence i > 0.
        varies = varies || (i > 0 && w.force(0) != previous);
        previous = w.force(0);
    }
    EXPECT_TRUE(varies) << "the sensor reads without noise";
}

std::string calibrationRequest(double mass, const std::vector<double>& centroid)
{
    // Gravity seen by the sensor in three tilted poses.
    const double g = 9.81;
    // Each direction is a unit vector (0.6² + 0.8² = 1), so every force has magnitude mass × g.
    const std::vector<std::vector<double>> down = {{0, 0, -1}, {0, -0.6, -0.8}, {0.8, 0, -0.6}};
    peripheral::ProtoFtSensorCalibParam m;
    for (int p = 0; p < 3; ++p) {
        common::ProtoJointAngle* a = m.add_jointangle();
        a->set_joint1(0);
        // Joints 2 and 5 change with the pose (0, 0.1, 0.2 and 0, 0.2, 0.4), so the three poses
        // differ.
        a->set_joint2(0.1 * p);
        a->set_joint3(0);
        a->set_joint4(0);
        a->set_joint5(0.2 * p);
        a->set_joint6(0);
        // For mass 1.2 and centroid (0.01, -0.02, 0.08), the first pose gives force (0, 0,
        // -11.772) and torque (0.23544, 0.11772, 0).
        std::vector<double> f(3);
        for (int i = 0; i < 3; ++i)
            f[i] = mass * g * down[p][i];
        peripheral::ProtoWrench* w = m.add_wrenchlist();
        for (double v : f)
            w->add_force(v);
        // torque = centroid × force
        w->add_torque(centroid[1] * f[2] - centroid[2] * f[1]);
        w->add_torque(centroid[2] * f[0] - centroid[0] * f[2]);
        w->add_torque(centroid[0] * f[1] - centroid[1] * f[0]);
    }
    return m.SerializeAsString();
}

TEST_F(PeripheralSim, CalibrationFindsMassAndCentroid)
{
    std::string answer;
    ASSERT_TRUE(client.request(kCalibrate, calibrationRequest(1.2, {0.01, -0.02, 0.08}), answer));
    auto m = parsed<peripheral::ProtoResponseFtSensorCalibResult>(answer);
    EXPECT_EQ(m.errorinfo().errorcode(), 0);
    ASSERT_EQ(m.ftsensorcalibresult_size(), 1);
    const auto& r = m.ftsensorcalibresult(0);
    // The readings are built exactly from the mass and the centroid, so both must come back within
    // 1e-9.
    EXPECT_NEAR(r.mass(), 1.2, 1e-9);
    ASSERT_EQ(r.centroid_size(), 3);
    EXPECT_NEAR(r.centroid(0), 0.01, 1e-9);
    EXPECT_NEAR(r.centroid(1), -0.02, 1e-9);
    EXPECT_NEAR(r.centroid(2), 0.08, 1e-9);
    EXPECT_EQ(r.angle_size(), 2);
    EXPECT_EQ(r.wrench().force_size(), 3);

    // No load: nothing to calibrate from.
    EXPECT_EQ(resultOf(kCalibrate, calibrationRequest(0, {0, 0, 0})), 3);
    // Two poses only.
    peripheral::ProtoFtSensorCalibParam two = parsed<peripheral::ProtoFtSensorCalibParam>(
        calibrationRequest(1, {0, 0, 0.1}));
    // The last pose is removed from both lists so their lengths stay equal; code 2 then comes from
    // having only two poses.
    two.mutable_jointangle()->RemoveLast();
    two.mutable_wrenchlist()->RemoveLast();
    EXPECT_EQ(resultOf(kCalibrate, two.SerializeAsString()), 2);
}

TEST_F(PeripheralSim, ForceControlSwitchAndAttributes)
{
    EXPECT_EQ(resultOf(kEnablePlan, ints({1})), 0);
    EXPECT_EQ(resultOf(kEnablePlan, ints({0})), 0);
    // Only 0 and 1 are accepted; 2 is refused.
    EXPECT_EQ(resultOf(kEnablePlan, ints({2})), 2);
    // The first value 5 or 1 is accepted, while 6, 1.5, 1e300 and a list one value short are each
    // refused.
    EXPECT_EQ(resultOf(kAttributes, doubles({5, 1, 2, 3, 4, 5, 6})), 0);
    EXPECT_EQ(resultOf(kAttributes, doubles({1, 1, 2, 3, 4, 5, 6})), 0);
    EXPECT_EQ(resultOf(kAttributes, doubles({6, 1, 2, 3, 4, 5, 6})), 2);
    EXPECT_EQ(resultOf(kAttributes, doubles({1.5, 1, 2, 3, 4, 5, 6})), 2);
    EXPECT_EQ(resultOf(kAttributes, doubles({1e300, 1, 2, 3, 4, 5, 6})), 2);
    EXPECT_EQ(resultOf(kAttributes, doubles({1, 1, 2, 3, 4, 5})), 2);
}

TEST_F(PeripheralSim, RecognitionBlocksAreKeptPerKind)
{
    // A block is kind, count, then count byte values: kind 7 and count 6, followed by bytes that
    // include both ends of 0..255.
    std::vector<int> block{7, 6, 0, 1, 127, 128, 200, 255};
    ASSERT_EQ(resultOf(kSetRecognition, ints(block)), 0);
    ASSERT_EQ(resultOf(kSetRecognition, ints({8, 1, 42})), 0);
    EXPECT_EQ(intAnswer(kGetRecognition, ints({7})), block);
    EXPECT_EQ(intAnswer(kGetRecognition, ints({8})), std::vector<int>({8, 1, 42}));
    // Kind 9 was never set, so it comes back as the kind with a count of 0.
    EXPECT_EQ(intAnswer(kGetRecognition, ints({9})), std::vector<int>({9, 0}));

    // Overwritten as a whole.
    ASSERT_EQ(resultOf(kSetRecognition, ints({7, 0})), 0);
    EXPECT_EQ(intAnswer(kGetRecognition, ints({7})), std::vector<int>({7, 0}));

    // Each block must be refused with code 2: the count must equal the number of bytes, and kind,
    // count and bytes must each lie in 0..255.
    const struct {
        const char* name;
        std::vector<int> values;
    } refused[] = {
        {"count larger than the bytes", {7, 3, 1, 2}},
        {"count smaller than the bytes", {7, 1, 1, 2}},
        {"byte above 255", {7, 1, 256}},
        {"negative byte", {7, 1, -1}},
        {"kind above 255", {256, 0}},
        {"count above 255", {7, 256}},
        {"kind only", {7}},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(resultOf(kSetRecognition, ints(r.values)), 2);
    }
    EXPECT_EQ(resultOf(kGetRecognition, ints({-1})), 2);
    // Kind 8 still holds its block after all the refused writes.
    EXPECT_EQ(intAnswer(kGetRecognition, ints({8})), std::vector<int>({8, 1, 42}));
}

TEST_F(PeripheralSim, SeamTrackingIsReturnedAsWritten)
{
    std::string answer;
    ASSERT_TRUE(client.request(kGetSeam, "", answer));
    auto initial = parsed<common::ProtoSeamTrackResponse_t>(answer);
    EXPECT_EQ(initial.errorinfo().errorcode(), 0);
    EXPECT_EQ(initial.seamtrack().trackenable(), 0);

    // The initial answer is used as the base, so the written message keeps every field the
    // simulator sent.
    common::ProtoSeamTrack_t seam = initial.seamtrack();
    seam.set_trackenable(1);
    seam.set_timeinterval(12);
    // mutable_position(0) indexes an element that already exists, so this step relies on the
    // initial answer holding a position.
    seam.mutable_nextroadpoint()->mutable_cartpos()->mutable_position(0)->set_x(0.75);
    seam.set_maxvel(0.3);
    seam.set_parachanged(1);
    ASSERT_EQ(resultOf(kSetSeam, seam.SerializeAsString()), 0);
    ASSERT_TRUE(client.request(kGetSeam, "", answer));
    // Comparing the serialized bytes checks every field at once, not only the five that changed.
    EXPECT_EQ(parsed<common::ProtoSeamTrackResponse_t>(answer).seamtrack().SerializeAsString(),
              seam.SerializeAsString());

    EXPECT_EQ(resultOf(kSetSeam, std::string("\x08\x01", 2)), 2);  // required fields missing
}

}  // namespace
