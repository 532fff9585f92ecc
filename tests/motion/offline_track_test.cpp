// Offline tracks against the scripted controller: the requests and their
// results, joint-angle files uploaded in batches of 2000 exactly as their
// lines say, and files that must not reach the controller at all.
#include <atomic>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "motion_fixture.h"
#include "tempfile.h"

using namespace motiontest;
using zarn_test::TempDir;
using zarn_test::TempFile;

namespace {

// Tests that the SDK's offline-track requests and its dynamic-identification requests behave
// correctly against a scripted fake controller. Each test scripts the replies with fake.respond or
// respondWith, calls one robot service, and then checks the return code, the recorded frames and
// the captured log lines. The helpers build identification replies and generated joint files in
// which every line is distinct, so batch contents can be matched line by line. Tests call
// clearFrames before counting sends, so that earlier requests are not counted.
enum : int {
    kAppend = 71, kClear = 72, kStartup = 73, kStop = 74, kCanbus = 77, kExcitation = 78, kIdentify = 79,
};

// Builds a serialized identification reply holding the given params and a single errorinfo entry
// with the given code. For example, params {4, 5} with code 0 is the success answer used below.
Bytes identifyAnswer(const std::vector<int>& params, int code = 0)
{
    pc::ProtoCommunicationDynIdentifyResults m;
    m.set_temp(0);
    for (int p : params) m.add_param(p);
    m.add_errorinfo()->set_errorcode(code);
    m.mutable_errorinfo(0)->set_errormsg("");
    return serialize(m);
}

// Joint angles of line n of the generated files: every line differs.
std::vector<double> lineJoints(int n) { return {n * 1e-4, -0.127, 1.288, -0.153, 1.571, -n * 1e-5}; }

std::string jointFile(int lines)
{
    std::ostringstream out;
    out.precision(17);
    for (int n = 0; n < lines; ++n) {
        const std::vector<double> q = lineJoints(n);
        out << q[0] << ',' << q[1] << ", " << q[2] << " ," << q[3] << ',' << q[4] << ',' << q[5] << '\n';
    }
    return out.str();
}

class OfflineTrackTest : public MotionTest {
protected:
    // Decodes every recorded append frame in recording order, so index b is the b-th batch sent.
    std::vector<pm::RobotMove> sentAppends()
    {
        std::vector<pm::RobotMove> out;
        for (const Frame& f : fake.frames())
            if (f.commandType == kAppend) out.push_back(parseAs<pm::RobotMove>(f.payload));
        return out;
    }

    // Collects the SDK's log lines. levelOf reports the level of a given line: 3 is expected for
    // the failures below and 0 for the wait success.
    LogCapture log;
};

// Every request of the family, with each way the controller can answer.
TEST_F(OfflineTrackTest, RequestsAndTheirResults)
{
    // A mutable copy of kHome, captured by reference by the CAN-bus row.
    double q[6];
    std::copy(kHome, kHome + 6, q);
    std::vector<int> identified;
    struct Row {
        const char* name;
        int command;
        std::function<int()> call;
    };
    // Each row pairs one request with the command code that the fake answers and that countSent
    // counts.
    const Row rows[] = {
        {"append", kAppend, [&] { return robot.robotServiceOfflineTrackWaypointAppend({fk(kHome), fk(kHome)}); }},
        {"clear", kClear, [&] { return robot.robotServiceOfflineTrackWaypointClear(); }},
        {"start", kStartup, [&] { return robot.robotServiceOfflineTrackMoveStartup(false); }},
        {"stop", kStop, [&] { return robot.robotServiceOfflineTrackMoveStop(); }},
        {"CAN-bus position", kCanbus, [&] { return robot.robotServiceSetRobotPosData2Canbus(q); }},
        {"excitation", kExcitation,
         [&] { return robot.startupOfflineExcitTrajService("excite.traj", zr::Dyn_identify_traj_robot, 3, false); }},
        {"identification", kIdentify, [&] { return robot.getDynIdentifyResultsService(identified); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Only identification reads data back, and its reply is a different message type, so the
        // answers are built per row.
        const bool reads = row.command == kIdentify;
        // The controller codes 0, 1 and 4 must map to the results 0, ErrCode_ResponseHasError and
        // ErrCode_RealRobotNotExist respectively.
        const struct {
            Bytes answer;
            int result;
        } answers[] = {
            {reads ? identifyAnswer({4, 5}) : commonResult(0), 0},
            {reads ? identifyAnswer({}, 1) : commonResult(1), zr::ErrCode_ResponseHasError},
            {reads ? identifyAnswer({}, 4) : commonResult(4), zr::ErrCode_RealRobotNotExist},
        };
        for (const auto& a : answers) {
            // Seeding {9} shows that a failed read leaves the output untouched, while a success
            // replaces it with exactly {4, 5} instead of appending.
            identified = {9};
            fake.respond(row.command, a.answer);
            // Clearing the frames before each call makes countSent equal to 1 only if this call
            // sent exactly one frame.
            fake.clearFrames();
            EXPECT_EQ(row.call(), a.result);
            EXPECT_EQ(countSent(row.command), 1);
            if (reads) {
                EXPECT_EQ(identified, a.result == 0 ? std::vector<int>({4, 5}) : std::vector<int>({9}));
            }
        }
    }
    // Bytes that do not parse must give ErrCode_CreateRequestFailed, log an error at level 3 and
    // leave the output vector as it was.
    fake.respond(kIdentify, Bytes("\xff\xff\xff"));  // not a message
    identified = {9};
    EXPECT_EQ(robot.getDynIdentifyResultsService(identified), zr::ErrCode_CreateRequestFailed);
    EXPECT_EQ(log.levelOf("sdk log: Resolve DynIdentify response failed."), 3);
    EXPECT_EQ(identified, std::vector<int>({9}));
}

TEST_F(OfflineTrackTest, WhatTheRequestsCarry)
{
    acceptMoves();
    for (int type : {kAppend, kCanbus, kExcitation}) fake.respond(type, commonResult(0));

    const std::vector<zr::wayPoint_S> points = {fk(kHome), fk(kHome)};
    ASSERT_EQ(robot.robotServiceOfflineTrackWaypointAppend(points), 0);
    const pm::RobotMove append = parseAs<pm::RobotMove>(sent(kAppend));
    // The test requires the append's move profile to carry mode 0, a zero tool-orientation w and a
    // zero joint speed limit.
    EXPECT_EQ(append.move_profile().movemode(), 0);
    EXPECT_EQ(append.move_profile().toolinendorientation().w(), 0);
    EXPECT_EQ(append.move_profile().maxvelc().jointpara(0), 0);
    ASSERT_EQ(append.roadpointvector_size(), 2);
    EXPECT_EQ(joints(append.roadpointvector(1)), std::vector<double>(kHome, kHome + 6));

    // The CAN-bus request carries one road point: the given joint angles, plus a Cartesian
    // position matching forward kinematics. A null array must be refused with ErrCode_ParamError.
    double q[6] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    ASSERT_EQ(robot.robotServiceSetRobotPosData2Canbus(q), 0);
    const pm::RobotMove canbus = parseAs<pm::RobotMove>(sent(kCanbus));
    ASSERT_EQ(canbus.roadpointvector_size(), 1);
    EXPECT_EQ(joints(canbus.roadpointvector(0)), std::vector<double>(q, q + 6));
    EXPECT_NEAR(canbus.roadpointvector(0).cartpos().position(0).x(), fk(q).cartPos.x, 1e-12);
    EXPECT_EQ(robot.robotServiceSetRobotPosData2Canbus(nullptr), zr::ErrCode_ParamError);

    // Dyn_identify_traj_tool is expected on the wire as type 2, and the subtype passes through
    // unchanged even when it is negative.
    ASSERT_EQ(robot.startupOfflineExcitTrajService("excite.traj", zr::Dyn_identify_traj_tool, -4, false), 0);
    const auto excitation = parseAs<pc::ProtoCommunicationOfflineExcitTraj>(sent(kExcitation));
    EXPECT_EQ(excitation.trackfile(), "excite.traj");
    EXPECT_EQ(excitation.type(), 2);
    EXPECT_EQ(excitation.subtype(), -4);

    // Frames are cleared first, so a count of zero proves that the null file name sent nothing.
    fake.clearFrames();
    EXPECT_EQ(robot.startupOfflineExcitTrajService(nullptr, zr::Dyn_identify_traj_tool, 0, false),
              zr::ErrCode_ParamError);
    EXPECT_EQ(countSent(kExcitation), 0);
}

// More than 5000 points never reach the controller.
TEST_F(OfflineTrackTest, AppendFromMemoryIsBounded)
{
    // The limit is inclusive: 5001 points are refused before anything is sent, while 5000 points
    // go out as one frame, so appends from memory are not split into batches.
    fake.respond(kAppend, commonResult(0));
    EXPECT_EQ(robot.robotServiceOfflineTrackWaypointAppend(std::vector<zr::wayPoint_S>(5001, fk(kHome))),
              zr::ErrCode_ParamError);
    EXPECT_EQ(countSent(kAppend), 0);
    EXPECT_EQ(robot.robotServiceOfflineTrackWaypointAppend(std::vector<zr::wayPoint_S>(5000, fk(kHome))), 0);
    ASSERT_EQ(countSent(kAppend), 1);
    EXPECT_EQ(sentAppends()[0].roadpointvector_size(), 5000);
}

// Both starts wait like a move when asked to: the track's end is event 22.
TEST_F(OfflineTrackTest, BlockingStartsWaitForTheEnd)
{
    // Each start is answered at once and then, 50 ms later, with event 22. A blocking call must
    // wait for that event before returning 0.
    for (int type : {kStartup, kExcitation})
        fake.respondWith(type, [type](const Frame&) {
            return Replies{Reply(type, commonResult(0)), Reply(kEvent, robotEvent(22, 0, "done"), 50ms)};
        });
    EXPECT_EQ(robot.robotServiceOfflineTrackMoveStartup(true), 0);
    EXPECT_EQ(log.levelOf("sdk log: Success wait for the signal to arrive target positon."), 0);
    EXPECT_EQ(robot.startupOfflineExcitTrajService("excite.traj", zr::Dyn_identify_traj_robot, 0, true), 0);

    // When the event that arrives is 1300 instead of 22, the blocking start must return 21300.
    fake.respondWith(kStartup, [](const Frame&) {
        return Replies{Reply(kStartup, commonResult(0)), Reply(kEvent, robotEvent(1300, 0, "stopped"), 50ms)};
    });
    EXPECT_EQ(robot.robotServiceOfflineTrackMoveStartup(true), 21300);
}

TEST_F(OfflineTrackTest, JointFileGoesInBatchesOf2000InFileOrder)
{
    fake.respond(kAppend, commonResult(0));
    // 4500 lines must arrive as batches of 2000, 2000 and 500.
    TempFile file(jointFile(4500));
    ASSERT_EQ(robot.robotServiceOfflineTrackWaypointAppend(file.c_str()), 0);
    const std::vector<pm::RobotMove> appends = sentAppends();
    ASSERT_EQ(appends.size(), 3u);
    int line = 0;
    for (std::size_t b = 0; b < appends.size(); ++b) {
        EXPECT_EQ(appends[b].roadpointvector_size(), b < 2 ? 2000 : 500);
        EXPECT_EQ(appends[b].move_profile().movemode(), 0);
        for (const pm::ProtoRoadPoint& point : appends[b].roadpointvector()) {
            const std::vector<double> q = lineJoints(line++);
            ASSERT_EQ(joints(point), q) << "line " << line;
        }
    }
    // Position and orientation come from forward kinematics of the angles.
    const std::vector<double> last = lineJoints(4499);
    const zr::wayPoint_S expected = fk(last.data());
    const pm::ProtoRoadPoint& point = appends[2].roadpointvector(499);
    EXPECT_NEAR(point.cartpos().position(0).x(), expected.cartPos.x, 1e-12);
    EXPECT_NEAR(point.orientation().w(), expected.orientation.w, 1e-12);

    fake.clearFrames();
    // Exactly 2000 lines must give one frame, with no empty trailing batch.
    TempFile exact(jointFile(2000));
    ASSERT_EQ(robot.robotServiceOfflineTrackWaypointAppend(exact.c_str()), 0);
    EXPECT_EQ(countSent(kAppend), 1);
}

TEST_F(OfflineTrackTest, ShortAndBlankLines)
{
    fake.respond(kAppend, commonResult(0));
    // A line with fewer than six values is padded with zeros and a blank line still counts as a
    // point. A semicolon surrounded by spaces, followed by a CRLF ending, is also accepted.
    TempFile file("0.1,0.2,0.3\n\n0.4 ; 0.5\r\n");
    ASSERT_EQ(robot.robotServiceOfflineTrackWaypointAppend(file.c_str()), 0);
    const pm::RobotMove append = parseAs<pm::RobotMove>(sent(kAppend));
    ASSERT_EQ(append.roadpointvector_size(), 3);
    EXPECT_EQ(joints(append.roadpointvector(0)), std::vector<double>({0.1, 0.2, 0.3, 0, 0, 0}));
    EXPECT_EQ(joints(append.roadpointvector(1)), std::vector<double>(6, 0.0));
    EXPECT_EQ(joints(append.roadpointvector(2)), std::vector<double>({0.4, 0.5, 0, 0, 0, 0}));
}

// A file that cannot be read as a whole sends nothing at all.
TEST_F(OfflineTrackTest, BadFilesSendNothing)
{
    fake.respond(kAppend, commonResult(0));
    TempDir dir;
    const std::string good = jointFile(2500);
    TempFile megabyteLine(good + std::string(1 << 20, '0') + "\n");
    TempFile notANumber(good + "0.1,zero,0.3\n");
    TempFile nan(good + "0.1,nan\n");
    TempFile infinite(good + "inf\n");
    // Spaces alone do not separate values.
    TempFile blanks(good + "0.1 0.2 0.3\n");
    TempFile empty("");
    struct Case {
        const char* name;
        const char* path;
        int result;
        const char* line;
    };
    // A null path, a missing path and a directory all count as "not exist". A path that opens but
    // cannot be read instead gives ErrCode_Failed, as does a file with no lines.
    const Case cases[] = {
        {"null path", nullptr, zr::ErrCode_ParamError, "sdk log: file not exist."},
        {"missing file", "/nonexistent/track.txt", zr::ErrCode_ParamError, "sdk log: file not exist."},
        {"directory", dir.c_str(), zr::ErrCode_ParamError, "sdk log: file not exist."},
        {"unreadable", "/proc/self/mem", zr::ErrCode_Failed, "sdk log: offline track file could not be read."},
        {"line of a megabyte", megabyteLine.c_str(), zr::ErrCode_ParamError,
         "sdk log: offline track file line 2501 is longer than 65536 bytes."},
        {"not a number", notANumber.c_str(), zr::ErrCode_ParamError,
         "sdk log: offline track file line 2501: a value is not a number."},
        {"nan", nan.c_str(), zr::ErrCode_ParamError, "sdk log: offline track file line 2501: a value is not finite."},
        {"infinite", infinite.c_str(), zr::ErrCode_ParamError,
         "sdk log: offline track file line 2501: a value is not finite."},
        {"blank separators", blanks.c_str(), zr::ErrCode_ParamError,
         "sdk log: offline track file line 2501: values need one separator such as a comma."},
        {"empty", empty.c_str(), zr::ErrCode_Failed, "sdk log: offline track file holds no waypoints."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        fake.clearFrames();
        EXPECT_EQ(robot.robotServiceOfflineTrackWaypointAppend(c.path), c.result);
        EXPECT_EQ(log.levelOf(c.line), 3);
        EXPECT_EQ(countSent(kAppend), 0);
    }
}

// The file is read once: a named pipe delivers its lines a single time. A
// second opening of the pipe finds only an empty writer (which ends a reader
// that comes back for more), so a second pass would upload nothing.
TEST_F(OfflineTrackTest, JointFileIsReadOnce)
{
    fake.respond(kAppend, commonResult(0));
    TempDir dir;
    const std::string fifo = std::string(dir.c_str()) + "/track.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        const std::string content = jointFile(4500);
        bool written = false;
        // Opening for writing without a reader fails at once: poll until the
        // library opens the pipe, for as long as the upload runs.
        while (!done) {
            // Opening a FIFO for writing with O_NONBLOCK fails while there is no reader, so the
            // loop retries every millisecond until the library opens the pipe.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) {
                std::this_thread::sleep_for(1ms);
                continue;
            }
            ::fcntl(fd, F_SETFL, 0);
            // The written flag keeps every later opening empty; the close then gives that reader
            // end-of-file at once.
            for (std::size_t at = 0; !written && at < content.size();) {
                const ssize_t n = ::write(fd, content.data() + at, content.size() - at);
                if (n <= 0) break;
                at += static_cast<std::size_t>(n);
            }
            written = true;
            ::close(fd);
        }
    });
    // Succeeding with three full batches shows the content was taken from the first and only real
    // pass over the pipe.
    EXPECT_EQ(robot.robotServiceOfflineTrackWaypointAppend(fifo.c_str()), 0);
    // done is set only after the call returns, so the writer keeps serving any reopening that
    // happens during the upload.
    done = true;
    writer.join();
    ::unlink(fifo.c_str());
    const std::vector<pm::RobotMove> appends = sentAppends();
    ASSERT_EQ(appends.size(), 3u);
    EXPECT_EQ(appends[2].roadpointvector_size(), 500);
    EXPECT_EQ(joints(appends[2].roadpointvector(499)), lineJoints(4499));
}

// A refused batch ends the upload: no later batch is sent.
TEST_F(OfflineTrackTest, RefusedBatchStopsTheUpload)
{
    int answered = 0;
    // The second batch is answered with code 1; every other batch is answered with 0.
    fake.respondWith(kAppend, [&answered](const Frame&) {
        return Replies{Reply(kAppend, commonResult(++answered == 2 ? 1 : 0))};
    });
    TempFile file(jointFile(4500));
    EXPECT_EQ(robot.robotServiceOfflineTrackWaypointAppend(file.c_str()), zr::ErrCode_ResponseHasError);
    // A count of two means the third batch of the 4500 lines was never sent after the refusal.
    EXPECT_EQ(countSent(kAppend), 2);
}

// A million lines: every point goes out, in order, 2000 at a time.
TEST_F(OfflineTrackTest, MillionLineFile)
{
    std::mutex mutex;
    std::vector<int> sizes;
    std::vector<double> firsts;
    // The handler guards its vectors with the mutex, and the test body locks the same mutex before
    // reading them.
    fake.respondWith(kAppend, [&](const Frame& frame) {
        const pm::RobotMove move = parseAs<pm::RobotMove>(frame.payload);
        {
            std::lock_guard<std::mutex> lock(mutex);
            sizes.push_back(move.roadpointvector_size());
            firsts.push_back(move.roadpointvector(0).jointpos(0));
        }
        // Clearing inside the handler keeps 500 batches of 2000 points from piling up in the
        // recording.
        fake.clearFrames();  // keeps the recording small
        return Replies{Reply(kAppend, commonResult(0))};
    });
    std::string content;
    // Each line is at most about 28 bytes, so about 30 MiB holds all million lines without
    // reallocating.
    content.reserve(30u << 20);
    char line[64];
    for (int n = 0; n < 1000000; ++n) {
        // The first joint is the line number, so the first point of batch b must be 2000 × b.
        const int length = std::snprintf(line, sizeof line, "%d,0.5,-0.25,0,1.5,0\n", n);
        content.append(line, static_cast<std::size_t>(length));
    }
    TempFile file(content);
    // Releases the buffer now that the file holds the content.
    content.clear();
    content.shrink_to_fit();
    ASSERT_EQ(robot.robotServiceOfflineTrackWaypointAppend(file.c_str()), 0);
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(sizes.size(), 500u);
    for (std::size_t b = 0; b < sizes.size(); ++b) {
        EXPECT_EQ(sizes[b], 2000);
        // Integers up to a million are exact as doubles, so an exact comparison is valid here.
        EXPECT_EQ(firsts[b], 2000.0 * static_cast<double>(b));
    }
}

}  // namespace
