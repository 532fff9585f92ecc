// Application threads issuing mixed requests of every family at once while
// the controller streams pushes at 1 kHz and raises robot events, a ninth
// thread runs blocking moves and a tenth stops them: every answer reaches the
// caller that asked for it, exactly once, every move ends as arrived or
// stopped, and every push and event arrives once, in order.
//
// The controller derives each answer from its request (or numbers the answers
// of requests that carry nothing), so a misrouted, lost or duplicated answer
// shows. Counts: ZARN_STRESS_REQUESTS per thread (default 1,000 in the suite;
// scripts/soak.sh runs 10,000), a tenth of that in moves.
//
// Extending: a family adds its request kinds to requestKinds().
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <set>

#include "reliabilityrig.h"
#include "robotcommon.pb.h"
#include "robotcommunication.pb.h"

using namespace zarn_reliability;
namespace zt = zarn_test;

namespace {

const int kThreads = 8;
const int kCorrectedWaypoint = 118;
const int kJointStatus = 6;
const int kWorkMode = 34;
const int kOrpeError = 66;
const int kBoardAnalogInput = 48;
const int kTrackAppend = 71;
const int kConveyorEncoder = 104;
const int kMove = 22;
const int kSlowStop = 134;  // the slow stop that also raises the board event
const int kStopEvent = 1300;  // the controller ends a running move on a stop

int countFromEnv(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

// The controller's side: answers derived from the request, or numbered per type.
class StressController {
public:
    explicit StressController(FakeController& fake)
    {
        scriptLogin(fake);
        fake.respondWith(kCorrectedWaypoint, [](const zt::Frame& f) {
            auto request = zt::parseAs<zarn::robot::common::ProtoRoadPoint>(f.payload);
            zarn::robot::common::ProtoRoadPointResponse answer;
            *answer.mutable_waypoint() = request;
            for (int j = 0; j < answer.waypoint().jointpos_size(); ++j)
                answer.mutable_waypoint()->set_jointpos(j, request.jointpos(j) + 1000.0);
            auto* info = answer.add_errorinfo();
            info->set_errorcode(0);
            info->set_errormsg("");
            return zt::Replies{zt::Reply(kCorrectedWaypoint, zt::serialize(answer))};
        });
        fake.respondWith(kJointStatus, [this](const zt::Frame&) {
            return zt::Replies{zt::Reply(kJointStatus, zt::jointStatusMessage(6, m_jointStatusAnswers++))};
        });
        fake.respondWith(kWorkMode, [this](const zt::Frame&) {
            return zt::Replies{zt::Reply(kWorkMode, zt::generalData({m_workModeAnswers++}, {}, 0))};
        });
        // The parity of the values sent decides success (0) or "no real arm" (10024).
        fake.respondWith(kOrpeError, [](const zt::Frame& f) {
            auto request = zt::parseAs<zarn::robot::communication::protoSafeCommunicationParam>(f.payload);
            unsigned sum = 0;
            for (unsigned v : request.param()) sum += v;
            return zt::Replies{zt::Reply(kOrpeError, zt::commonResult(sum % 2 == 0 ? 0 : 4))};
        });
    }
    int jointStatusAnswers() const { return m_jointStatusAnswers.load(); }
    int workModeAnswers() const { return m_workModeAnswers.load(); }
    int analogAnswers() const { return m_analogAnswers.load(); }
    int encoderAnswers() const { return m_encoderAnswers.load(); }
    int moves() const { return m_moves.load(); }
    int stops() const { return m_stops.load(); }
    int arrivals() const { return m_arrivals.load(); }
    int stoppedMoves() const { return m_stoppedMoves.load(); }

    // Called about every millisecond: a move that has run its 4 ms arrives.
    // Arrival and stop decide under one lock, so each move ends exactly once.
    void tick(FakeController& fake)
    {
        std::lock_guard<std::mutex> lock(m_moveMutex);
        if (!m_moveRunning || Clock::now() < m_moveEnds) return;
        m_moveRunning = false;
        ++m_arrivals;
        fake.pushFrame(kEventPush, zt::robotEvent(zr::RobotEvent_atTrackTargetPos, 0, "arrived"));
    }

private:
    std::atomic<int> m_jointStatusAnswers{0};
    std::atomic<int> m_workModeAnswers{0};
    std::atomic<int> m_analogAnswers{0};
    std::atomic<int> m_encoderAnswers{0};
    std::atomic<int> m_moves{0};
    std::atomic<int> m_stops{0};
    std::atomic<int> m_arrivals{0};
    std::atomic<int> m_stoppedMoves{0};
    std::mutex m_moveMutex;
    bool m_moveRunning = false;
    Clock::time_point m_moveEnds;

public:
    // IO, peripheral and track requests, and the moves and stops.
    void scriptFamilies(FakeController& fake)
    {
        fake.respondWith(kBoardAnalogInput, [this](const zt::Frame&) {
            zarn::robot::communication::ProtoCommunicationRobotAnalogIOData m;
            m.set_type(0);
            auto* point = m.add_iodesc();
            point->set_addr(0);
            point->set_type(0);
            point->set_value(static_cast<float>(m_analogAnswers++));
            auto* info = m.add_errorinfo();
            info->set_errorcode(0);
            info->set_errormsg("");
            return zt::Replies{zt::Reply(kBoardAnalogInput, zt::serialize(m))};
        });
        fake.respondWith(kConveyorEncoder, [this](const zt::Frame&) {
            zarn::robot::communication::ProtoCommunicationIntVectorResponse m;
            m.set_num(1);
            m.add_value(m_encoderAnswers++);
            m.mutable_errorinfo()->set_errorcode(0);
            m.mutable_errorinfo()->set_errormsg("");
            return zt::Replies{zt::Reply(kConveyorEncoder, zt::serialize(m))};
        });
        // The first joint of the first waypoint decides: even accepted, odd "no real arm".
        fake.respondWith(kTrackAppend, [](const zt::Frame& f) {
            auto request = zt::parseAs<zarn::robot::common::RobotMove>(f.payload);
            const bool even = request.roadpointvector_size() > 0 &&
                              static_cast<long long>(request.roadpointvector(0).jointpos(0)) % 2 == 0;
            return zt::Replies{zt::Reply(kTrackAppend, zt::commonResult(even ? 0 : 4))};
        });
        // A move runs 4 ms (see tick) unless a stop ends it first. The stop's
        // events follow its answer; a stop with no move running only completes.
        fake.respondWith(kMove, [this](const zt::Frame&) {
            std::lock_guard<std::mutex> lock(m_moveMutex);
            ++m_moves;
            m_moveRunning = true;
            m_moveEnds = Clock::now() + 4ms;
            return zt::Replies{zt::Reply(kMove, zt::commonResult(0))};
        });
        fake.respondWith(kSlowStop, [this](const zt::Frame&) {
            std::lock_guard<std::mutex> lock(m_moveMutex);
            ++m_stops;
            zt::Replies replies{zt::Reply(kSlowStop, zt::moveControlAnswer(1))};
            if (m_moveRunning) {
                m_moveRunning = false;
                ++m_stoppedMoves;
                replies.push_back(zt::Reply(kEventPush, zt::robotEvent(kStopEvent, 0, "stopped")));
            }
            replies.push_back(zt::Reply(kEventPush, zt::robotEvent(zr::RobotEvent_moveControlDoneA, 0, "stop done")));
            return replies;
        });
    }
};

// What the application threads saw.
struct Tally {
    std::mutex mutex;
    std::multiset<int> jointStatusSeeds;
    std::multiset<int> workModes;
    std::multiset<int> analogValues;
    std::multiset<int> encoderValues;
    std::atomic<int> wrong{0};
    std::atomic<int> failed{0};
};

// One request kind: issues request number i of thread t and checks its answer.
typedef std::function<void(ServiceInterface&, int t, int i, Tally&)> RequestKind;

std::vector<RequestKind> requestKinds()
{
    return {
        // The answer echoes the request's joints plus 1000: it must be this thread's.
        [](ServiceInterface& robot, int t, int i, Tally& tally) {
            zr::wayPoint_S in;
            std::memset(&in, 0, sizeof(in));
            in.orientation.w = 1.0;
            for (int j = 0; j < 6; ++j) in.jointpos[j] = t * 100000.0 + i + j * 0.125;
            zr::wayPoint_S out = in;
            const int rc = robot.robotServiceGetCorrectedWaypoint(in, out);
            if (rc != 0) {
                ++tally.failed;
                return;
            }
            for (int j = 0; j < 6; ++j)
                if (out.jointpos[j] != in.jointpos[j] + 1000.0) ++tally.wrong;
        },
        [](ServiceInterface& robot, int, int, Tally& tally) {
            zr::JointStatus status[6];
            if (robot.robotServiceGetRobotJointStatus(status, 6) != 0) {
                ++tally.failed;
                return;
            }
            std::lock_guard<std::mutex> lock(tally.mutex);
            tally.jointStatusSeeds.insert(status[0].jointCurrentI / 16);
        },
        [](ServiceInterface& robot, int t, int i, Tally& tally) {
            unsigned char values[3] = {static_cast<unsigned char>(t), static_cast<unsigned char>(i & 0xff),
                                       static_cast<unsigned char>((i >> 8) & 0xff)};
            const int expected = (values[0] + values[1] + values[2]) % 2 == 0 ? 0 : 10024;
            const int rc = robot.robotServiceSetRobotOrpeError(values, 3);
            if (rc != expected) ++tally.wrong;
        },
        [](ServiceInterface& robot, int, int, Tally& tally) {
            zr::RobotWorkMode mode = zr::RobotModeSimulator;
            if (robot.robotServiceGetRobotWorkMode(mode) != 0) {
                ++tally.failed;
                return;
            }
            std::lock_guard<std::mutex> lock(tally.mutex);
            tally.workModes.insert(static_cast<int>(mode));
        },
        // IO: a board analog input by name, numbered by the controller.
        [](ServiceInterface& robot, int, int, Tally& tally) {
            double value = -1.0;
            if (robot.robotServiceGetBoardIOStatus(zr::BoardUserAnalogInput, "VI0", value) != 0) {
                ++tally.failed;
                return;
            }
            std::lock_guard<std::mutex> lock(tally.mutex);
            tally.analogValues.insert(static_cast<int>(value));
        },
        // Peripheral: the conveyor's encoder, numbered by the controller.
        [](ServiceInterface& robot, int, int, Tally& tally) {
            int value = -1;
            if (robot.robotServiceGetConveyorEncoderVal(value) != 0) {
                ++tally.failed;
                return;
            }
            std::lock_guard<std::mutex> lock(tally.mutex);
            tally.encoderValues.insert(value);
        },
        // Tracks: an offline-track upload whose first joint decides the controller's code.
        [](ServiceInterface& robot, int t, int i, Tally& tally) {
            std::vector<zr::wayPoint_S> points(3);
            for (std::size_t k = 0; k < points.size(); ++k) {
                std::memset(&points[k], 0, sizeof(points[k]));
                points[k].orientation.w = 1.0;
                for (int j = 0; j < 6; ++j) points[k].jointpos[j] = t * 100000.0 + i + static_cast<double>(k);
            }
            const int expected = (t * 100000 + i) % 2 == 0 ? 0 : 10024;
            if (robot.robotServiceOfflineTrackWaypointAppend(points) != expected) ++tally.wrong;
        },
    };
}

// True when `values` holds each of 0..count-1 exactly once.
bool eachOnce(const std::multiset<int>& values, int count)
{
    if (static_cast<int>(values.size()) != count) return false;
    int expected = 0;
    for (int v : values)
        if (v != expected++) return false;
    return true;
}

TEST(Stress, MixedRequestsFromEightThreadsWhilePushesAndEventsStream)
{
    const int perThread = countFromEnv("ZARN_STRESS_REQUESTS", 1000);
    const int moves = std::max(1, perThread / 10);
    FakeController fake;
    StressController controller(fake);
    controller.scriptFamilies(fake);
    ServiceInterface robot;
    CallbackRecorder seen;
    seen.attach(robot);
    ASSERT_EQ(robot.robotServiceLogin("127.0.0.1", fake.port(), "u", "p"), 0);

    // Pushes at 1 kHz, numbered; a robot event every 20th.
    std::atomic<bool> streaming{true};
    std::atomic<int> pushed{0};
    std::atomic<int> events{0};
    std::thread pusher([&] {
        auto next = Clock::now();
        while (streaming.load()) {
            const int n = pushed.load() + 1;
            if (!fake.sendRaw(endSpeedPush(n))) break;
            pushed.store(n);
            if (n % 20 == 0) {
                fake.pushFrame(kEventPush, zt::robotEvent(1500, events.load() + 1, "stress"));
                ++events;
            }
            controller.tick(fake);
            next += std::chrono::milliseconds(1);
            std::this_thread::sleep_until(next);
        }
    });

    Tally tally;
    const std::vector<RequestKind> kinds = requestKinds();
    std::vector<int> issuedPerKind(kinds.size(), 0);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < perThread; ++i) ++issuedPerKind[(t + i) % kinds.size()];
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) kinds[(t + i) % kinds.size()](robot, t, i, tally);
        });
    // The ninth thread: blocking moves, each ended by its arrival or by a stop.
    double home[6] = {0.0, -0.127, 1.288, -0.153, 1.571, 0.0};
    std::atomic<bool> moving{true};
    std::atomic<int> arrived{0}, stopped{0}, moveFailed{0}, stopsIssued{0}, stopFailed{0};
    std::thread mover([&] {
        for (int m = 0; m < moves; ++m) {
            const int rc = robot.robotServiceJointMove(home, true);
            if (rc == 0) {
                ++arrived;
            } else if (rc == 20000 + kStopEvent) {
                ++stopped;
            } else {
                ++moveFailed;
            }
        }
        moving.store(false);
    });
    // The tenth: stops, every few milliseconds while the moves run.
    std::thread stopper([&] {
        while (moving.load()) {
            ++stopsIssued;
            if (robot.robotMoveStop() != 0) ++stopFailed;
            // Alternately shorter and longer than a move: some stop a move, some arrive after one.
            std::this_thread::sleep_for(stopsIssued.load() % 2 == 0 ? 2ms : 7ms);
        }
    });
    for (auto& th : threads) th.join();
    mover.join();
    stopper.join();
    const auto took = Clock::now() - start;
    streaming.store(false);
    pusher.join();

    EXPECT_EQ(tally.failed.load(), 0);
    EXPECT_EQ(tally.wrong.load(), 0);
    EXPECT_EQ(controller.jointStatusAnswers(), issuedPerKind[1]);
    EXPECT_EQ(controller.workModeAnswers(), issuedPerKind[3]);
    EXPECT_TRUE(eachOnce(tally.jointStatusSeeds, issuedPerKind[1]));
    EXPECT_TRUE(eachOnce(tally.workModes, issuedPerKind[3]));
    EXPECT_EQ(controller.analogAnswers(), issuedPerKind[4]);
    EXPECT_EQ(controller.encoderAnswers(), issuedPerKind[5]);
    EXPECT_TRUE(eachOnce(tally.analogValues, issuedPerKind[4]));
    EXPECT_TRUE(eachOnce(tally.encoderValues, issuedPerKind[5]));

    // Every move ended, as arrived or as stopped; every stop was answered once.
    EXPECT_EQ(moveFailed.load(), 0);
    EXPECT_EQ(arrived.load() + stopped.load(), moves);
    EXPECT_EQ(controller.moves(), moves);
    EXPECT_EQ(arrived.load(), controller.arrivals());
    EXPECT_EQ(stopped.load(), controller.stoppedMoves());
    EXPECT_EQ(stopFailed.load(), 0);
    EXPECT_EQ(controller.stops(), stopsIssued.load());

    // Every push and every event arrived once, in order.
    ASSERT_TRUE(seen.waitForEndSpeeds(static_cast<std::size_t>(pushed.load()), 10s));
    const std::vector<double> speeds = seen.endSpeeds();
    ASSERT_EQ(speeds.size(), static_cast<std::size_t>(pushed.load()));
    for (std::size_t k = 0; k < speeds.size(); ++k) ASSERT_EQ(speeds[k], (k + 1) / 1000.0) << "push " << k;
    ASSERT_TRUE(seen.waitFor([&](const CallbackRecorder& r) { return r.countEvents(1500) == events.load(); }, 10s));
    const auto received = seen.events();
    int code = 0;
    for (const auto& e : received) {
        if (e.eventType == 1500) {
            EXPECT_EQ(e.eventCode, ++code);
        }
    }

    robot.robotServiceLogout();
    std::printf("[ figures  ] %d threads x %d requests in %.2f s (%.0f requests/s) with %d pushes and %d events;"
                " %d blocking moves (%d arrived, %d stopped) and %d stops\n",
                kThreads, perThread, std::chrono::duration<double>(took).count(),
                kThreads * perThread / std::chrono::duration<double>(took).count(), pushed.load(), events.load(),
                moves, arrived.load(), stopped.load(), stopsIssued.load());
}

}  // namespace
