// Pose-file tracks against the scripted controller: poses by inverse
// kinematics, the smoothing and the split where the path turns back, the
// segments run as MoveP tracks, the progress mapped back to pose indices, and
// files that cannot be run.
#include <cmath>
#include <mutex>

#include "motion/posetrackshaping.h"
#include "motion_fixture.h"
#include "posefiles.h"
#include "tempfile.h"

using namespace motiontest;
using zarn_test::TempDir;
using zarn_test::TempFile;
using Offsets = std::vector<std::array<double, 3>>;

namespace {

// Command type under which the scripted controller pushes MoveP step numbers after a track move's
// answer; scriptMoves sends one push of this type for each entry of `steps`.
enum : int { kProgress = 133 };

// Default tool for the fixture: the service's own initialised tool description, which the tests
// take as no tool. PosesAreFlangeWaypointsOfTheToolPoses replaces it with a real offset and
// rotation.
zr::ToolInEndDesc noTool()
{
    zr::ToolInEndDesc tool;
    ServiceInterface::initToolInEndDescDataType(tool);
    return tool;
}

// Along x: 0 -> 10 mm in 20 steps, then back to 0 (41 poses, reversal after pose 20).
Offsets outAndBack()
{
    // Only the first line keeps its start pose (last argument true). That gives 21 poses, 0 to 10
    // mm. The second line adds 20 more without repeating the 10 mm pose, so the file has 41 poses
    // and the tip is pose 20.
    Offsets o;
    zarn_test::appendLine(o, {0, 0, 0}, {10, 0, 0}, 20, true);
    zarn_test::appendLine(o, {10, 0, 0}, {0, 0, 0}, 20, false);
    return o;
}

// Poses 0-10 forward, 11-13 back, 14-20 forward: splits 0, 10, 13, 20.
Offsets shortBackStep()
{
    // Every step here is 0.5 mm: 11 poses out to 5 mm, 3 back to 3.5 mm, then 7 out to 7 mm, 21 in
    // all. The turns come at pose 10 (5 mm) and pose 13 (3.5 mm).
    Offsets o;
    zarn_test::appendLine(o, {0, 0, 0}, {5, 0, 0}, 10, true);
    zarn_test::appendLine(o, {5, 0, 0}, {3.5, 0, 0}, 3, false);
    zarn_test::appendLine(o, {3.5, 0, 0}, {7, 0, 0}, 7, false);
    return o;
}

// Collects the pose indices that the SDK reports through the MoveP step callback. The callback and
// the test body both take the mutex, so indices appended off the test's thread can be read
// afterwards.
struct Progress {
    std::mutex mutex;
    std::vector<int> indices;
    // Static with a `void*` so it fits the plain callback signature. `self` must be the Progress
    // that was registered together with this function.
    static void onStep(int index, void* self)
    {
        auto* p = static_cast<Progress*>(self);
        std::lock_guard<std::mutex> lock(p->mutex);
        p->indices.push_back(index);
    }
};

class PoseFileTrackTest : public MotionTest {
protected:
    void SetUp() override
    {
        MotionTest::SetUp();
        // `start` is the joint posture handed to every file call as the start of the track. The
        // last case of FileThatCannotBeReadEmptiesTheGlobalList passes nullptr instead and fails
        // before reading.
        std::copy(kHome, kHome + 6, start);
        // The tool pose at kHome, which every generated file is offset from. A test that changes
        // `tool` must recompute it, as PosesAreFlangeWaypointsOfTheToolPoses does.
        home = zarn_test::toolPoseAt(robot, kHome, tool);
    }
    void TearDown() override
    {
        // Unregistered before the base teardown: a Progress lives on the test body's stack and is
        // gone by now, so later pushes must not reach it.
        robot.robotServiceRegisterMovepStepNumNotifyCallback(nullptr, nullptr);
        MotionTest::TearDown();
    }

    // Returns the text of a pose file, not a path: one pose per offset, given in mm from `home`.
    // TempFile writes it to disk.
    std::string file(const Offsets& offsets) { return zarn_test::posePath(home, offsets); }

    // Joint moves are accepted and end at once; track moves are answered,
    // followed by the progress pushes `steps` and the arrival event. A move
    // whose number (from 1) is `refuse` is refused instead.
    void scriptMoves(std::vector<int> steps = {}, int refuse = 0)
    {
        fake.respondWith(kMove, [this, steps, refuse](const Frame& frame) {
            // m_moves keeps counting across calls to scriptMoves. Tests that script again set it
            // back to 0 first, or `refuse` would never match.
            const int number = ++m_moves;
            // A refused move gets only the error answer, with no progress and no arrival event.
            if (number == refuse) return Replies{Reply(kMove, commonResult(1))};
            Replies replies{Reply(kMove, commonResult(0))};
            // Only mode-3 moves, the tracks, get progress pushes. The joint move to the first pose
            // gets the answer and the arrival only.
            if (parseAs<pm::RobotMove>(frame.payload).move_profile().movemode() == 3)
                for (int step : steps) replies.push_back(Reply(kProgress, generalData({step})));
            // The arrival is delayed 5 ms behind the pushes, so every step number is delivered
            // before the move counts as finished.
            replies.push_back(Reply(kEvent, robotEvent(22, 0, "arrived"), 5ms));
            return replies;
        });
    }

    // Decodes every move frame the fake has received since the last clearFrames, in sending order,
    // and keeps those with the given move mode.
    std::vector<pm::RobotMove> sentMoves(int moveMode)
    {
        std::vector<pm::RobotMove> out;
        for (const Frame& f : fake.frames()) {
            if (f.commandType != kMove) continue;
            pm::RobotMove m = parseAs<pm::RobotMove>(f.payload);
            if (m.move_profile().movemode() == moveMode) out.push_back(m);
        }
        return out;
    }

    // Seeds the global waypoint list with three entries. A test can then tell whether a file call
    // emptied the list, kept it or replaced it.
    void fillGlobalList()
    {
        robot.robotServiceClearGlobalWayPointVector();
        for (int i = 0; i < 3; ++i) robot.robotServiceAddGlobalWayPoint(kHome);
    }
    std::size_t globalListSize()
    {
        std::vector<zr::wayPoint_S> points;
        robot.robotServiceGetGlobalWayPointVector(points);
        return points.size();
    }

    zr::ToolInEndDesc tool = noTool();
    double start[6];
    zarn_test::ToolPose home{};
    // Atomic because the respondWith lambda increments it while the test body may reset it between
    // runs.
    std::atomic<int> m_moves{0};
    // Captures the SDK's log lines. Here levelOf is expected to give 0 for progress lines and 3
    // for failures.
    LogCapture log;
};

TEST_F(PoseFileTrackTest, PosesAreFlangeWaypointsOfTheToolPoses)
{
    tool.toolInEndPosition = {0.01, -0.02, 0.15};
    tool.toolInEndOrientation = {0.9659258262890683, 0, 0.25881904510252074, 0};  // 30 degrees about y
    // Recomputed with the new tool so the file's offsets are taken around the tool tip, not the
    // flange.
    home = zarn_test::toolPoseAt(robot, kHome, tool);
    Offsets offsets;
    // Ten steps with the start pose kept give 11 poses, the count in the expected log line.
    zarn_test::appendLine(offsets, {0, 0, 0}, {20, -10, 5}, 10, true);
    TempFile track(file(offsets));
    std::vector<ServiceInterface::FlangeAndToolInfo> points;
    ASSERT_EQ(robot.HandlePosesFromFile(track.c_str(), start, tool, points), 0);
    EXPECT_EQ(log.levelOf("waypoint count:11"), 0);
    ASSERT_EQ(points.size(), offsets.size());
    const double* previous = kHome;
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        const zr::wayPoint_S& flange = points[i].flangeWaypoint;
        // The joints reach the flange pose, and the flange with the tool the file's pose.
        const zr::wayPoint_S reached = fk(flange.jointpos);
        EXPECT_NEAR(reached.cartPos.x, flange.cartPos.x, 1e-9);
        EXPECT_NEAR(reached.cartPos.z, flange.cartPos.z, 1e-9);
        zr::Pos toolPosition;
        zr::Ori toolOrientation;
        // Putting the tool back on the flange must give the file's pose: home plus the offset,
        // converted from mm to m.
        robot.baseToBaseAdditionalTool(flange.cartPos, flange.orientation, tool, toolPosition, toolOrientation);
        EXPECT_NEAR(toolPosition.x, home.position.x + offsets[i][0] / 1000.0, 1e-7);
        EXPECT_NEAR(toolPosition.y, home.position.y + offsets[i][1] / 1000.0, 1e-7);
        EXPECT_NEAR(toolPosition.z, home.position.z + offsets[i][2] / 1000.0, 1e-7);
        EXPECT_NEAR(points[i].toolPosition.y, home.position.y + offsets[i][1] / 1000.0, 1e-9);
        // Each solution is the one nearest the previous pose's.
        for (int j = 0; j < 6; ++j) EXPECT_NEAR(flange.jointpos[j], previous[j], 0.05);
        previous = flange.jointpos;
    }
}

TEST_F(PoseFileTrackTest, JointsAreSmoothedAndPosesRecomputed)
{
    Offsets offsets;
    zarn_test::appendLine(offsets, {0, 0, 0}, {30, 0, 0}, 6, true);
    // Seven poses along x, then six along y: a right-angle corner at 30 mm, 13 poses in all.
    zarn_test::appendLine(offsets, {30, 0, 0}, {30, 30, 0}, 6, false);
    TempFile track(file(offsets));
    std::vector<ServiceInterface::FlangeAndToolInfo> raw, smoothed;
    std::vector<int> split;
    ASSERT_EQ(robot.HandlePosesFromFile(track.c_str(), start, tool, raw), 0);
    ASSERT_EQ(robot.sorvikRoadPointHandle(track.c_str(), start, tool, smoothed, split), 0);
    ASSERT_EQ(smoothed.size(), raw.size());
    // The file's joints went through the filter pinned below.
    std::vector<ServiceInterface::FlangeAndToolInfo> filtered = raw;
    // The same filter on a copy of the raw solutions must match bit for bit (EXPECT_EQ), so
    // sorvikRoadPointHandle does nothing else to the joints.
    smoothPoseTrackJoints(filtered);
    for (std::size_t k = 0; k < raw.size(); ++k)
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(smoothed[k].flangeWaypoint.jointpos[j], filtered[k].flangeWaypoint.jointpos[j]);
    // After filtering, each flange pose is rebuilt by forward kinematics from the smoothed joints.
    // The tool position is still the file's own.
    for (std::size_t k = 0; k < smoothed.size(); ++k) {
        const zr::wayPoint_S pose = fk(smoothed[k].flangeWaypoint.jointpos);
        EXPECT_EQ(smoothed[k].flangeWaypoint.cartPos.x, pose.cartPos.x);
        EXPECT_EQ(smoothed[k].flangeWaypoint.orientation.w, pose.orientation.w);
        EXPECT_EQ(smoothed[k].toolPosition.x, raw[k].toolPosition.x);
    }
    // One and two poses pass unchanged.
    for (int n : {1, 2}) {
        TempFile small(file(Offsets(offsets.begin(), offsets.begin() + n)));
        ASSERT_EQ(robot.sorvikRoadPointHandle(small.c_str(), start, tool, smoothed, split), 0);
        ASSERT_EQ(smoothed.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(split, (std::vector<int>{0, n - 1}));
        EXPECT_EQ(smoothed.back().flangeWaypoint.jointpos[0], raw[static_cast<std::size_t>(n) - 1].flangeWaypoint.jointpos[0]);
    }
}

// The filter's response to a step from 0.5 to 1.5 at the third pose, worked
// out apart from the library from the coefficients b = 0.06499642878770828,
// 0.12999285757541656, 0.06499642878770828 and a = 1.1871877908706665,
// -0.4471734975544501: the first two poses pass, then the output overshoots
// once and settles. Joint j carries the step scaled by j + 1.
TEST(PoseTrackSmoothing, StepResponseOfTheLowPass)
{
    // The input steps at pose 2, so the filter's first two outputs simply repeat 0.5.
    const double step[10] = {0.5, 0.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5};
    // Each output from pose 2 on is b0·x[k] + b1·x[k-1] + b2·x[k-2] + a1·y[k-1] + a2·y[k-2]. For
    // pose 2: 0.065·1.5 + 0.13·0.5 + 0.065·0.5 + 1.187·0.5 − 0.447·0.5 ≈ 0.565. The b and a
    // coefficients sum to 1, so the output settles at 1.5 after peaking near 1.567 at pose 8.
    const double expected[10] = {0.5,
                                 0.5,
                                 0.564996433021233,
                                 0.7721522623296004,
                                 1.054016880197222,
                                 1.2960085164774728,
                                 1.4572556455534889,
                                 1.540474022131117,
                                 1.5671644201006192,
                                 1.5616378821884702};
    std::vector<zr::FlangeAndToolInfo> poses(10);
    for (std::size_t k = 0; k < poses.size(); ++k)
        for (int j = 0; j < 6; ++j) poses[k].flangeWaypoint.jointpos[j] = step[k] * (j + 1);
    smoothPoseTrackJoints(poses);
    for (std::size_t k = 0; k < poses.size(); ++k)
        for (int j = 0; j < 6; ++j)
            EXPECT_NEAR(poses[k].flangeWaypoint.jointpos[j], expected[k] * (j + 1), 1e-14) << "pose " << k;
}

TEST_F(PoseFileTrackTest, SplitWhereThePathTurnsBack)
{
    std::vector<ServiceInterface::FlangeAndToolInfo> points;
    std::vector<int> split;
    TempFile reversal(file(outAndBack()));
    ASSERT_EQ(robot.sorvikRoadPointHandle(reversal.c_str(), start, tool, points, split), 0);
    // The split runs from the first pose, through the tip (pose 20), to the last pose.
    EXPECT_EQ(split, (std::vector<int>{0, 20, 40}));
    EXPECT_EQ(log.levelOf("movep split indx: 20"), 0);

    Offsets corner;
    zarn_test::appendLine(corner, {0, 0, 0}, {10, 0, 0}, 20, true);
    zarn_test::appendLine(corner, {10, 0, 0}, {10, 10, 0}, 20, false);
    TempFile turn(file(corner));
    ASSERT_EQ(robot.sorvikRoadPointHandle(turn.c_str(), start, tool, points, split), 0);
    // A right-angle turn does not split the track; only a move back against the path's direction
    // does.
    EXPECT_EQ(split, (std::vector<int>{0, 40}));

    // Moves of at most 1e-5 m give no direction: a pause in place splits nothing,
    // and the reversal is found against the last pose that moved.
    Offsets pause;
    zarn_test::appendLine(pause, {0, 0, 0}, {5, 0, 0}, 10, true);
    // Each of these moves is 0.005 mm (5e-6 m) or zero, below the 1e-5 m limit. Poses 11 to 13
    // therefore carry no direction.
    for (int k = 0; k < 3; ++k) pause.push_back({5.005, 0, 0});
    zarn_test::appendLine(pause, {5, 0, 0}, {2, 0, 0}, 6, false);
    TempFile still(file(pause));
    ASSERT_EQ(robot.sorvikRoadPointHandle(still.c_str(), start, tool, points, split), 0);
    // Poses 14 to 19 run back to 2 mm. The reversal is found against the forward motion of poses 0
    // to 10, and the split falls on pose 13, the last pause pose before the track turns back.
    EXPECT_EQ(split, (std::vector<int>{0, 13, 19}));
}

TEST_F(PoseFileTrackTest, SegmentsRunAsMovePTracksAndShortOnesAreSkipped)
{
    Progress progress;
    robot.robotServiceRegisterMovepStepNumNotifyCallback(&Progress::onStep, &progress);
    // Set before the run so the test can see it restored afterwards, even though the tracks carry
    // their own radius.
    ASSERT_EQ(robot.robotServiceSetGlobalBlendRadius(0.01f), 0);
    // Each track move gets progress pushes 3 and 50.
    scriptMoves({3, 50});
    TempFile track(file(shortBackStep()));
    ASSERT_EQ(robot.moveSorvikTrack(track.c_str(), start, tool), 0);

    // First a blocking joint move to the first pose, then the two long segments.
    const std::vector<pm::RobotMove> joint = sentMoves(1), tracks = sentMoves(3);
    ASSERT_EQ(joint.size(), 1u);
    ASSERT_EQ(tracks.size(), 2u);
    // Segment 0 to 10 holds 11 poses and segment 13 to 20 holds 8. The 4-pose segment 10 to 13
    // sends no track at all.
    EXPECT_EQ(tracks[0].roadpointvector_size(), 11);
    EXPECT_EQ(tracks[1].roadpointvector_size(), 8);
    std::vector<ServiceInterface::FlangeAndToolInfo> poses;
    std::vector<int> split;
    ASSERT_EQ(robot.sorvikRoadPointHandle(track.c_str(), start, tool, poses, split), 0);
    EXPECT_EQ(split, (std::vector<int>{0, 10, 13, 20}));
    EXPECT_EQ(joints(joint[0].roadpointvector(0)),
              std::vector<double>(poses[0].flangeWaypoint.jointpos, poses[0].flangeWaypoint.jointpos + 6));
    // The second track starts at pose 13, where the skipped segment ends.
    EXPECT_EQ(joints(tracks[1].roadpointvector(0)),
              std::vector<double>(poses[13].flangeWaypoint.jointpos, poses[13].flangeWaypoint.jointpos + 6));
    for (const pm::RobotMove& t : tracks) {
        EXPECT_EQ(t.move_profile().submovemode(), zr::CARTESIAN_MOVEP);
        // Every track carries a blend radius of 0.0003 whatever the global radius is.
        EXPECT_EQ(t.move_profile().blendradius(), 0.0003f);
    }
    // The log line gives 21 poses and 4 split entries.
    EXPECT_EQ(log.levelOf("track point count:21  4"), 0);
    EXPECT_EQ(log.levelOf("waypoint range:0  10"), 0);
    EXPECT_EQ(log.levelOf("waypoint range:13  20"), 0);
    EXPECT_FALSE(log.contains("waypoint range:10  13"));

    // Step 3 is the point under key 5: pose s + 4 of each segment; a step
    // the table does not list repeats it.
    {
        std::lock_guard<std::mutex> lock(progress.mutex);
        // Push 3 maps to 4 in the first segment (0 + 4) and 17 in the second (13 + 4). Push 50
        // repeats the value before it.
        EXPECT_EQ(progress.indices, (std::vector<int>{4, 4, 17, 17}));
    }
    // The application's blend radius is back; the list holds the last segment.
    EXPECT_EQ(robot.robotServiceGetGlobalBlendRadius(), 0.01f);
    // Eight entries: the poses of the segment run last.
    EXPECT_EQ(globalListSize(), 8u);
}

TEST_F(PoseFileTrackTest, PreparedTrackRunsWithoutMovingToItsStart)
{
    scriptMoves();
    TempFile track(file(shortBackStep()));
    zr::wayPoint_S first;
    // This overload prepares the track and gives back only its first pose, which must match pose 0
    // of the full handling.
    ASSERT_EQ(robot.sorvikRoadPointHandle(track.c_str(), start, tool, first), 0);
    EXPECT_EQ(log.levelOf("track point count:21  4"), 0);
    std::vector<ServiceInterface::FlangeAndToolInfo> poses;
    std::vector<int> split;
    ASSERT_EQ(robot.sorvikRoadPointHandle(track.c_str(), start, tool, poses, split), 0);
    EXPECT_EQ(std::vector<double>(first.jointpos, first.jointpos + 6),
              std::vector<double>(poses[0].flangeWaypoint.jointpos, poses[0].flangeWaypoint.jointpos + 6));

    ASSERT_EQ(robot.robotServiceSetGlobalBlendRadius(0.02f), 0);
    // The prepared form sends no joint move to the first pose; only the two tracks go out.
    ASSERT_EQ(robot.moveSorvikTrack(), 0);
    EXPECT_EQ(sentMoves(1).size(), 0u);
    ASSERT_EQ(sentMoves(3).size(), 2u);
    EXPECT_EQ(sentMoves(3)[0].move_profile().blendradius(), 0.0003f);
    // The global radius set before the run is restored even though the tracks used 0.0003.
    EXPECT_EQ(robot.robotServiceGetGlobalBlendRadius(), 0.02f);

    // Run once, then forgotten.
    fake.clearFrames();
    EXPECT_EQ(robot.moveSorvikTrack(), zr::ErrCode_ParamError);
    EXPECT_EQ(log.levelOf("sdk log: no pose-file track prepared."), 3);
    EXPECT_EQ(countSent(kMove), 0);
}

TEST_F(PoseFileTrackTest, RefusedMovesStopTheRun)
{
    TempFile track(file(shortBackStep()));
    ASSERT_EQ(robot.robotServiceSetGlobalBlendRadius(0.01f), 0);

    scriptMoves({}, 1);  // the move to the first pose
    // The refused joint move ends the run at once, so no track follows.
    EXPECT_EQ(robot.moveSorvikTrack(track.c_str(), start, tool), zr::ErrCode_ResponseHasError);
    EXPECT_EQ(log.levelOf("运动至轨迹第一个点失败 ret=10023"), 0);
    EXPECT_EQ(sentMoves(3).size(), 0u);

    // Counter and frames are reset so the refusal number and the frame counts apply to this run
    // only.
    m_moves = 0;
    fake.clearFrames();
    scriptMoves({}, 2);  // the first segment
    EXPECT_EQ(robot.moveSorvikTrack(track.c_str(), start, tool), zr::ErrCode_ResponseHasError);
    EXPECT_EQ(log.levelOf("轨迹运动失败 ret=10023"), 0);
    // The refused first track was sent and counted, and the second was never sent.
    EXPECT_EQ(sentMoves(3).size(), 1u);
    // The global blend radius is restored on this failure path as well.
    EXPECT_EQ(robot.robotServiceGetGlobalBlendRadius(), 0.01f);

    // The prepared form forgets its track also when a segment fails.
    m_moves = 0;
    fake.clearFrames();
    // With no joint move in the prepared form, move 1 is the first track.
    scriptMoves({}, 1);
    zr::wayPoint_S first;
    ASSERT_EQ(robot.sorvikRoadPointHandle(track.c_str(), start, tool, first), 0);
    EXPECT_EQ(robot.moveSorvikTrack(), zr::ErrCode_ResponseHasError);
    EXPECT_EQ(robot.robotServiceGetGlobalBlendRadius(), 0.01f);
    // After the failed run nothing stays prepared.
    EXPECT_EQ(robot.moveSorvikTrack(), zr::ErrCode_ParamError);
}

TEST_F(PoseFileTrackTest, FileWithoutPosesRunsNothing)
{
    scriptMoves();
    TempFile empty("");
    // `points` and `split` start out non-empty so the checks show that each call clears them.
    std::vector<ServiceInterface::FlangeAndToolInfo> points(2);
    std::vector<int> split{1};
    fillGlobalList();
    // An empty file is not an error for HandlePosesFromFile. It returns 0 with no poses and
    // empties the global list.
    EXPECT_EQ(robot.HandlePosesFromFile(empty.c_str(), start, tool, points), 0);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(globalListSize(), 0u);

    // sorvikRoadPointHandle, by contrast, refuses a file without poses.
    EXPECT_EQ(robot.sorvikRoadPointHandle(empty.c_str(), start, tool, points, split), zr::ErrCode_ParamError);
    EXPECT_EQ(log.levelOf("sdk log: track file holds no poses, path=" + empty.path()), 3);
    EXPECT_TRUE(split.empty());
    zr::wayPoint_S first;
    EXPECT_EQ(robot.sorvikRoadPointHandle(empty.c_str(), start, tool, first), zr::ErrCode_ParamError);
    // Nothing is prepared, because the first-pose form failed just before.
    EXPECT_EQ(robot.moveSorvikTrack(), zr::ErrCode_ParamError);
    EXPECT_EQ(robot.moveSorvikTrack(empty.c_str(), start, tool), zr::ErrCode_ParamError);
    EXPECT_EQ(countSent(kMove), 0);
}

TEST_F(PoseFileTrackTest, FileThatCannotBeReadEmptiesTheGlobalList)
{
    const std::string good = zarn_test::poseLine(home, {0, 0, 0});
    TempDir dir;
    TempFile fiveFields(good + "100 200 300 0 90\n");
    // Replaces the first character of an otherwise valid second pose with 'x'.
    TempFile notANumber(good + zarn_test::poseLine(home, {1, 0, 0}).replace(0, 1, "x"));
    TempFile nan(good + "nan 200 300 0 90 0\n");
    TempFile infinite(good + "100 200 300 0 inf 0\n");
    // One line of 1 MiB, beyond the 65536-byte limit in the expected message.
    TempFile megabyteLine(good + std::string(1 << 20, '1') + "\n");
    // Five metres from home, out of reach, so inverse kinematics fails.
    TempFile unreachable(good + zarn_test::poseLine(home, {5000, 0, 0}));
    struct Case {
        const char* name;
        const char* path;
        int result;
        std::string line;
        std::size_t posesKept;
        bool printsFailure;
    };
    const Case cases[] = {
        {"null path", nullptr, zr::ErrCode_ParamError, "sdk log: track file was not found, path=(null)", 0, false},
        {"missing file", "/nonexistent/poses.txt", zr::ErrCode_ParamError,
         "sdk log: track file was not found, path=/nonexistent/poses.txt", 0, false},
        {"directory", dir.c_str(), zr::ErrCode_ParamError, std::string("sdk log: track file was not found, path=") + dir.c_str(),
         0, false},
        {"unreadable", "/proc/self/mem", zr::ErrCode_Failed, "sdk log: track file could not be read after line 0.", 0,
         false},
        {"five fields", fiveFields.c_str(), zr::ErrCode_Failed, "sdk log: track file line 2 is not a pose.", 1, true},
        {"not a number", notANumber.c_str(), zr::ErrCode_Failed, "sdk log: track file line 2 is not a pose.", 1, true},
        {"nan", nan.c_str(), zr::ErrCode_Failed, "sdk log: track file line 2 is not a pose.", 1, true},
        {"infinite", infinite.c_str(), zr::ErrCode_Failed, "sdk log: track file line 2 is not a pose.", 1, true},
        {"line of a megabyte", megabyteLine.c_str(), zr::ErrCode_Failed,
         "sdk log: track file line 2 is longer than 65536 bytes.", 1, false},
        {"out of reach", unreachable.c_str(), zr::ErrCode_InverseKinFailed, "sdk log: Ik failed. waypoint index:2", 1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        fillGlobalList();
        // Five entries going in, so the size check shows what the call left behind.
        std::vector<ServiceInterface::FlangeAndToolInfo> points(5);
        testing::internal::CaptureStdout();
        EXPECT_EQ(robot.HandlePosesFromFile(c.path, start, tool, points), c.result);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.levelOf(c.line), 3);
        EXPECT_EQ(points.size(), c.posesKept);
        // Every failure, whether the file was opened or not, empties the global list.
        EXPECT_EQ(globalListSize(), 0u);
        // Only lines that fail to parse also print to stdout.
        EXPECT_EQ(out, c.printsFailure ? "StringToPositionAndRpy failed.\n" : "");

        // Preloaded so the check shows that each failure clears the split.
        std::vector<int> split{7};
        testing::internal::CaptureStdout();
        EXPECT_EQ(robot.sorvikRoadPointHandle(c.path, start, tool, points, split), c.result);
        // Captured only to keep the parse message out of the test output.
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.levelOf("Process waypoint file Failed"), 3);
        EXPECT_TRUE(split.empty());
    }

    // Without a start posture nothing is read and nothing is emptied.
    fillGlobalList();
    std::vector<ServiceInterface::FlangeAndToolInfo> points(5);
    // With no start posture, the forward kinematics step fails before the file is opened.
    EXPECT_EQ(robot.HandlePosesFromFile(fiveFields.c_str(), nullptr, tool, points), zr::ErrCode_ParamError);
    EXPECT_EQ(log.levelOf("sdk log: robot fk failed"), 3);
    // The output and the global list keep their contents.
    EXPECT_EQ(points.size(), 5u);
    EXPECT_EQ(globalListSize(), 3u);
}

}  // namespace
