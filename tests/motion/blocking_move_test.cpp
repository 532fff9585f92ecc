// How a blocking move ends: by the event the controller pushes after
// accepting it, or by a failed request.
#include <atomic>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "motion_fixture.h"

using namespace motiontest;

namespace {

// answer replies to the move request with a result code. event pushes an event frame after the
// `after` delay, and the cases below use that delay to place events before or behind the answer.
Reply answer(int code = 0) { return Reply(kMove, commonResult(code)); }
Reply event(int type, std::chrono::milliseconds after = 30ms) { return Reply(kEvent, robotEvent(type, 0, "e"), after); }

class BlockingMoveTest : public MotionTest {
protected:
    // Runs a blocking joint move. A move that has not ended after a few
    // seconds is ended by closing the connection and reported as hung.
    std::optional<int> blockingJointMove()
    {
        // The move runs on its own thread so the test can give up after five seconds instead of
        // hanging.
        auto result = std::async(std::launch::async, [this] {
            double q[6];
            std::copy(kHome, kHome + 6, q);
            return robot.robotServiceJointMove(q, true);
        });
        if (result.wait_for(5s) == std::future_status::ready) return result.get();
        // Closing the connection is expected to release the stuck call, and get() then waits for
        // that thread before nullopt reports the hang.
        fake.closeClient();
        result.get();
        return std::nullopt;
    }

    // Lives for the whole fixture, so tests that run several moves clear it between them.
    LogCapture log;
};

TEST_F(BlockingMoveTest, EndingEventDecidesTheResult)
{
    struct Case {
        const char* name;
        Replies replies;
        int result;
        const char* line;  // logged with its level
        int level;
    };
    // Event 22 ends a move with 0. Interrupting events return 20000 plus their type when the type
    // is below 1000 and 20000 plus the type above it: 8 gives 20008, 1250 gives 21250 and 1300
    // gives 21300. Arrival logs at level 0 and interruptions at level 3.
    const Case cases[] = {
        {"arrival", {answer(), event(22)}, 0, "sdk log: Success wait for the signal to arrive target positon.", 0},
        {"arrival before the answer", {event(22, 0ms), answer()}, 0,
         "sdk log: atTrackTargetPos singal before the response appears", 0},
        {"controller event", {answer(), event(1250)}, 21250,
         "sdk log: Motion is interrupted by controller event. function return:21250 eventType=1250", 3},
        {"collision", {answer(), event(8)}, 20008, "sdk log: Motion interrupted by collision.", 3},
        {"hardware event", {answer(), event(2500)}, 22500,
         "sdk log: Motion is interrupted by hardware event. function return:22500 eventType=2500", 3},
        {"stop", {answer(), event(1300)}, 21300, "sdk log: Motion is interrupted by stop the event. function return:21300",
         3},
        {"controller abnormal", {answer(), event(26)}, 20026, "sdk log: Motion interrupted by controller abnormal .", 3},
        {"event 2123 does not end the move", {answer(), event(2123), event(22, 100ms)}, 0,
         "sdk log: Success wait for the signal to arrive target positon.", 0},
        {"events that overtake the answer are dropped", {event(1300, 0ms), event(2500, 0ms), answer(), event(22)}, 0,
         "sdk log: Success wait for the signal to arrive target positon.", 0},
        {"an event right behind the answer ends the move", {answer(), event(1300, 0ms)}, 21300,
         "sdk log: Motion is interrupted by stop the event. function return:21300", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // A local copy is captured by value, so every move request in the case gets the same
        // replies.
        const Replies replies = c.replies;
        fake.respondWith(kMove, [replies](const Frame&) { return replies; });
        const std::optional<int> result = blockingJointMove();
        ASSERT_TRUE(result.has_value()) << "the move never ended";
        EXPECT_EQ(*result, c.result);
        EXPECT_EQ(log.levelOf(c.line), c.level);
        EXPECT_TRUE(log.contains("sdk log: User blocking call motion interface."));
        EXPECT_TRUE(log.contains("sdk log: User call motion interface finish."));
    }
}

TEST_F(BlockingMoveTest, LostConnectionEndsTheWait)
{
    fake.respond(kMove, commonResult(0));
    auto mover = std::async(std::launch::async, [this] { return blockingJointMove(); });
    // The fake must have seen the move request, and the 50 ms pause gives the call time to reach
    // its wait, before the connection closes.
    ASSERT_TRUE(fake.waitForCommand(kMove, 2s).has_value());
    std::this_thread::sleep_for(50ms);
    fake.closeClient();
    EXPECT_EQ(mover.get(), std::optional<int>(zr::ErrCode_SocketDisconnect));
    EXPECT_EQ(log.levelOf("sdk log: Network connection has been disconnected."), 3);
}

TEST_F(BlockingMoveTest, FailedRequestEndsAtOnceWithoutWaiting)
{
    // Code 1 is expected to return ErrCode_ResponseHasError, and the log line gives its value as
    // ret=10023.
    fake.respond(kMove, commonResult(1));
    EXPECT_EQ(blockingJointMove(), std::optional<int>(zr::ErrCode_ResponseHasError));
    EXPECT_EQ(log.levelOf("sdk log: Move interface call, function-sendRequestCheckResponseResult return false. "
                          "ret=10023"),
              3);
    EXPECT_EQ(log.levelOf("sdk log: robotMoveInterface return false, because server return false."), 3);

    fake.respond(kMove, commonResult(4));
    EXPECT_EQ(blockingJointMove(), std::optional<int>(zr::ErrCode_RealRobotNotExist));

    // After logout the call must fail with SocketDisconnect without sending anything.
    robot.robotServiceLogout();
    fake.clearFrames();
    EXPECT_EQ(blockingJointMove(), std::optional<int>(zr::ErrCode_SocketDisconnect));
    EXPECT_EQ(countSent(kMove), 0);
}

TEST_F(BlockingMoveTest, NonBlockingMoveReturnsOnceAccepted)
{
    fake.respond(kMove, commonResult(0));
    double q[6];
    std::copy(kHome, kHome + 6, q);
    EXPECT_EQ(robot.robotServiceJointMove(q, false), 0);
    EXPECT_EQ(log.levelOf("sdk log: User non-blocking call motion interface."), 0);
    EXPECT_FALSE(log.contains("sdk log: User blocking call motion interface."));
}

TEST_F(BlockingMoveTest, ProfileThatCannotBeEncodedIsNotSent)
{
    acceptMoves();
    robot.robotServiceClearGlobalWayPointVector();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(robot.robotServiceAddGlobalWayPoint(kHome), 0);
    // Three waypoints pass the count check, so the failure comes from the cast value 55 as a track
    // type; it is refused with no move request sent.
    EXPECT_EQ(robot.robotServiceTrackMove(static_cast<zr::move_track>(55), true),
              zr::ErrCode_MotionCreateRequestError);
    EXPECT_EQ(log.levelOf("sdk log: Create move request failed."), 3);
    EXPECT_EQ(countSent(kMove), 0);
}

TEST_F(BlockingMoveTest, TrackMoveNeedsThreePoints)
{
    acceptMoves();
    robot.robotServiceClearGlobalWayPointVector();
    for (int i = 0; i < 2; ++i) ASSERT_EQ(robot.robotServiceAddGlobalWayPoint(kHome), 0);
    // Two waypoints fall one short of the required three.
    EXPECT_EQ(robot.robotServiceTrackMove(zr::CARTESIAN_MOVEP, true), zr::ErrCode_WaypointVectorLengthError);
    EXPECT_EQ(log.levelOf("sdk log: Number of waypoints less than 3."), 3);
    EXPECT_EQ(countSent(kMove), 0);
}

// A stop issued on another thread ends the blocking move through the stop
// event the controller pushes.
TEST_F(BlockingMoveTest, StopFromAnotherThreadEndsTheBlockingMove)
{
    fake.respond(kMove, commonResult(0));
    fake.respondWith(kSlowStopWithBoardEvent, [](const Frame&) {
        // The stop command is answered, then event 1300 follows after 20 ms and event 6 at once;
        // the mover is expected to end with 21300 from the 1300 event.
        return Replies{Reply(kSlowStopWithBoardEvent, moveControlAnswer(1)), event(1300, 20ms), event(6, 0ms)};
    });
    auto mover = std::async(std::launch::async, [this] { return blockingJointMove(); });
    ASSERT_TRUE(fake.waitForCommand(kMove, 2s).has_value());
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(robot.robotMoveStop(), 0);
    EXPECT_EQ(mover.get(), std::optional<int>(21300));
    EXPECT_EQ(log.levelOf("sdk log: user ready call move slow stop and board event."), 0);
}

TEST_F(BlockingMoveTest, LogoutOfAnotherThreadEndsTheWait)
{
    // The arrival event can no longer come: the move ends as after a lost
    // connection, and the application sees no event 27 (a logout is no loss).
    std::atomic<int> disconnectEvents{0};
    // The counter travels through the void pointer. The callback is unregistered at the end so it
    // never points at this test's local counter afterwards.
    robot.robotServiceRegisterRobotEventInfoCallback(
        [](const zr::RobotEventInfo* e, void* n) {
            if (e->eventType == zr::RobotEvent_socketDisconnected) ++*static_cast<std::atomic<int>*>(n);
        },
        &disconnectEvents);
    fake.respond(kMove, commonResult(0));
    auto mover = std::async(std::launch::async, [this] { return blockingJointMove(); });
    ASSERT_TRUE(fake.waitForCommand(kMove, 2s).has_value());
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(robot.robotServiceLogout(), 0);
    EXPECT_EQ(mover.get(), std::optional<int>(zr::ErrCode_SocketDisconnect));
    EXPECT_EQ(disconnectEvents.load(), 0);
    robot.robotServiceRegisterRobotEventInfoCallback(nullptr, nullptr);
}

// Each queued ending event ends one blocking move: with two threads blocked
// at once, the first event ends one of them and the second the other.
TEST_F(BlockingMoveTest, EachEndingEventEndsOneOfTwoBlockedMoves)
{
    fake.respond(kMove, commonResult(0));
    const std::string answered = "sdk log: Successfully waited for a robotMove response from the server.";
    auto startMove = [this] {
        return std::async(std::launch::async, [this] {
            double q[6];
            std::copy(kHome, kHome + 6, q);
            return robot.robotServiceJointMove(q, true);
        });
    };
    auto first = startMove();
    // Waiting for each move's answered line before starting the next guarantees both calls are
    // waiting for an event; clearing in between keeps the second wait from matching the first
    // line.
    ASSERT_TRUE(log.waitFor(answered, 5s));
    log.clear();
    auto second = startMove();
    ASSERT_TRUE(log.waitFor(answered, 5s));

    ASSERT_TRUE(fake.pushFrame(kEvent, robotEvent(22, 0, "arrived")));
    // Exactly one move ends; which one is up to the scheduler.
    std::future<int>* ended = nullptr;
    // Polls for about five seconds, waiting 10 ms on the first future and only checking the
    // second.
    for (int i = 0; i < 500 && ended == nullptr; ++i) {
        if (first.wait_for(10ms) == std::future_status::ready) ended = &first;
        else if (second.wait_for(0ms) == std::future_status::ready) ended = &second;
    }
    ASSERT_NE(ended, nullptr) << "no move ended";
    std::future<int>& other = ended == &first ? second : first;
    EXPECT_EQ(ended->get(), 0);
    // The other move must still be blocked 300 ms later, which shows one event ends one move.
    EXPECT_EQ(other.wait_for(300ms), std::future_status::timeout) << "one event ended both moves";

    ASSERT_TRUE(fake.pushFrame(kEvent, robotEvent(1300, 0, "stopped")));
    ASSERT_EQ(other.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(other.get(), 21300);
}

// A lost connection ends every blocking move, not only the one that takes event 27.
TEST_F(BlockingMoveTest, LostConnectionEndsEveryBlockedMove)
{
    fake.respond(kMove, commonResult(0));
    const std::string answered = "sdk log: Successfully waited for a robotMove response from the server.";
    std::vector<std::future<int>> moves;
    // The log is cleared before each start so waitFor matches the answer to the move just started.
    for (int i = 0; i < 2; ++i) {
        log.clear();
        moves.push_back(std::async(std::launch::async, [this] {
            double q[6];
            std::copy(kHome, kHome + 6, q);
            return robot.robotServiceJointMove(q, true);
        }));
        ASSERT_TRUE(log.waitFor(answered, 5s));
    }
    fake.closeClient();
    for (auto& move : moves) {
        if (move.wait_for(5s) != std::future_status::ready) {
            ADD_FAILURE() << "a blocked move outlived the connection";
            // Logging out gives the stuck move a way to end so the test does not hang.
            robot.robotServiceLogout();  // queues one more ending event, so the test ends
        }
        EXPECT_EQ(move.get(), zr::ErrCode_SocketDisconnect);
    }
}

// The liveness check ends a move whose controller answers nothing, and leaves
// alone a long quiet move whose controller still answers its questions.
TEST_F(BlockingMoveTest, LivenessCheckEndsAMoveOnlyWhenTheControllerIsSilent)
{
    // Turns on the liveness check; the log line below shows a 600 ms limit.
    ASSERT_EQ(robot.robotServiceSetLivenessCheck(100, 600), 0);
    fake.respond(kMove, commonResult(0));
    const auto start = std::chrono::steady_clock::now();
    // Only the move request is answered, so the controller falls silent; the move must end with
    // RequestTimeout well before blockingJointMove's five-second fallback.
    EXPECT_EQ(blockingJointMove(), std::optional<int>(zr::ErrCode_RequestTimeout));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
    EXPECT_EQ(log.levelOf("sdk log: Controller 127.0.0.1:" + std::to_string(fake.port()) +
                          " stopped answering for more than 600 ms, move wait ended."),
              3);

    fake.clearFrames();
    // With command 115 answered, the recorded frames are the move request plus the questions the
    // library keeps asking.
    fake.respond(115, commonResult(0));
    auto mover = std::async(std::launch::async, [this] { return blockingJointMove(); });
    // The move request and ten answered questions: well past the limit.
    ASSERT_TRUE(fake.waitForFrames(11, 10s));
    // Still waiting after the quiet period, so answered questions keep the move alive.
    EXPECT_EQ(mover.wait_for(0ms), std::future_status::timeout);
    ASSERT_TRUE(fake.pushFrame(kEvent, robotEvent(22, 0, "arrived")));
    EXPECT_EQ(mover.get(), std::optional<int>(0));
    // Switches the check off again so later tests run without it.
    robot.robotServiceSetLivenessCheck(0, 0);
}

}  // namespace
