// The teach pendant's server side against the simulator: a jog lives only as
// long as it is kept alive, or the controller link is up; one page holds
// control, another is refused until it takes over; malformed control bodies
// are answered with 400 and a reason; the program is checked when loaded.
#include <gtest/gtest.h>

#include <cmath>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "controller_link.h"
#include "http_server.h"
#include "live_state.h"
#include "pendant.h"
#include "state_feed.h"
#include "view_harness.h"

namespace zr = zarn_robot_namespace;
using namespace zarnview;
using viewtest::eventually;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

namespace {

// The view's parts in-process against a simulator whose arm another
// application has started up.
class PendantTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp skips the test body but TearDown still runs, so its null checks on
        // server and link are needed.
        if (!sim->ready()) GTEST_SKIP() << "simulator not available at " << simtest::simulatorPath();
        options.controllerPort = sim->port();
        options.listenPort = 0;
        options.allowControl = true;
        // The link writes what it reads from the controller into live, and the feed later reads
        // from there.
        link = std::make_unique<ControllerLink>(options, live);
        link->start();
        // Waits up to 15 s for the link before a second session, other, logs in and starts the
        // arm, independent of the view.
        ASSERT_TRUE(eventually([&] { return link->linkUp(); }, Millis(15000)));
        ASSERT_EQ(other.robotServiceLogin("127.0.0.1", sim->port(), "user", "123456"), 0);
        zr::ToolDynamicsParam tool;
        ServiceInterface::initToolDynamicsParamDataType(tool);
        zr::ROBOT_SERVICE_STATE result;
        ASSERT_EQ(other.rootServiceRobotStartup(tool, 6, true, true, 1000, result, true), 0);
        const double noTool[3] = {0, 0, 0};
        // Three zero values mean no tool offset for jogging.
        jog = std::make_unique<JogControl>(*link, noTool);
        program = std::make_unique<ProgramControl>(*link, live);
    }
    // The server stops first, so no request reaches the pendant during teardown; program and jog
    // are destroyed before the link stops because both were built on *link.
    void TearDown() override
    {
        if (server) server->stop();
        feed.stop();
        program.reset();
        jog.reset();
        other.robotServiceLogout();
        if (link) link->stop();
    }

    // Reads through the separate session, not through the view's link. q is zeroed, so a failed
    // read records a failure and returns 0.
    double joint(int index)
    {
        zr::JointParam q{};
        EXPECT_EQ(other.robotServiceGetJointAngleInfo(q), 0);
        return q.jointPos[index];
    }
    // The arm has come to rest: two reads 100 ms apart agree.
    bool atRest()
    {
        // Checks only joint 0, with a tolerance of 1e-9 rad between two reads.
        const double a = joint(0);
        std::this_thread::sleep_for(Millis(100));
        return std::fabs(joint(0) - a) < 1e-9;
    }

    // The pendant is attached before bind and start, so the very first request can already reach
    // it; the handler given here ignores commands and always returns 0.
    void serve()
    {
        server = std::make_unique<PageServer>(options, feed, ThreeFiles{"//", "//"},
                                              [](const std::string&, std::string&) { return 0; });
        pendant = std::make_unique<Pendant>(Pendant{owner, *jog, *program});
        server->attachPendant(pendant.get());
        std::string error;
        port = server->bind(error);
        ASSERT_GT(port, 0) << error;
        feed.start();
        server->start();
    }
    // Adds the X-Zarn-View header so the requests pass the control guard, and uses a 10 s read
    // timeout.
    httplib::Result post(const std::string& path, const std::string& body)
    {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(10, 0);
        return c.Post(("/api/control/" + path).c_str(), {{"X-Zarn-View", "control"}}, body, "application/json");
    }

    // A pointer, so LostControllerLinkEndsTheJog can destroy the simulator in the middle of the
    // test.
    std::unique_ptr<simtest::SimProcess> sim = std::make_unique<simtest::SimProcess>();
    Options options;
    LiveState live;
    StateFeed feed{live, PageConfig{}};
    std::unique_ptr<ControllerLink> link;
    ServiceInterface other;
    std::unique_ptr<JogControl> jog;
    std::unique_ptr<ProgramControl> program;
    // Holds which client id controls the pendant; claim and take change it.
    ControlOwner owner;
    std::unique_ptr<Pendant> pendant;
    std::unique_ptr<PageServer> server;
    int port = -1;
};

TEST_F(PendantTest, JogRunsWhileKeptAliveAndStopsWithoutKeepAlive)
{
    JogRequest request;
    request.mode = 1;
    request.speed = 0.5;
    const double start = joint(0);
    // The jog is tied to client id "page"; keep-alives from any other id return false and do not
    // extend it.
    ASSERT_EQ(jog->start(request, "page"), 0);
    // Kept alive for three dead-man times: it runs on throughout.
    const auto until = Clock::now() + 3 * JogControl::kDeadMan;
    while (Clock::now() < until) {
        ASSERT_TRUE(jog->keepAlive("page"));
        EXPECT_FALSE(jog->keepAlive("another page"));
        std::this_thread::sleep_for(Millis(100));
    }
    EXPECT_TRUE(jog->active());
    // Over three dead-man times the kept-alive jog must have moved joint 0 by more than 0.05 rad.
    EXPECT_GT(joint(0), start + 0.05);

    // Left alone, the watchdog stops it after the dead-man time, not before.
    const auto lastAlive = Clock::now();
    // The last keep-alive; the watchdog must end the jog no earlier than kDeadMan after it and
    // less than 250 ms past that.
    ASSERT_TRUE(jog->keepAlive("page"));
    ASSERT_TRUE(eventually([&] { return !jog->active(); }, Millis(2000)));
    const auto stoppedAfter = std::chrono::duration_cast<Millis>(Clock::now() - lastAlive);
    EXPECT_GE(stoppedAfter, JogControl::kDeadMan);
    EXPECT_LT(stoppedAfter, JogControl::kDeadMan + Millis(250));
    EXPECT_EQ(jog->lastEnd(), "no keep-alive for 300 ms");
    EXPECT_TRUE(eventually([&] { return atRest(); }, Millis(2000)));
    // After the end, keep-alives for the old jog are refused.
    EXPECT_FALSE(jog->keepAlive("page"));
}

TEST_F(PendantTest, LostControllerLinkEndsTheJog)
{
    JogRequest request;
    request.mode = 7;  // X in the base frame
    ASSERT_EQ(jog->start(request, "page"), 0);
    // Keep-alives go on inside the poll, so the jog can end only through loss of the link, not
    // through the dead-man watchdog.
    other.robotServiceLogout();
    sim.reset();  // the controller goes away
    EXPECT_TRUE(eventually([&] { jog->keepAlive("page"); return !jog->active(); }, Millis(5000)));
    EXPECT_EQ(jog->lastEnd(), "controller link lost");
}

TEST_F(PendantTest, OnePageHoldsControlAndAnotherTakesOver)
{
    serve();
    // Malformed bodies: 400, with what is wrong, and nothing happens.
    const struct {
        const char* path;
        const char* body;
        const char* error;
    } bad[] = {
        {"claim", "", "the request needs a JSON object as its body"},
        {"claim", "{\"client\": ", "the body is not valid JSON"},
        {"claim", "[1]", "the body must be a JSON object"},
        {"claim", "{}", "\"client\""},
        {"jog/start", "{\"client\":\"a\",\"axis\":\"J7\",\"direction\":\"+\",\"speed\":0.5}", "\"axis\""},
        {"jog/start", "{\"client\":\"a\",\"axis\":\"J1\",\"direction\":\"up\",\"speed\":0.5}", "\"direction\""},
        {"jog/start", "{\"client\":\"a\",\"axis\":\"J1\",\"direction\":\"+\",\"speed\":2}", "\"speed\""},
        {"run", "{\"client\":\"a\",\"mode\":\"fly\"}", "\"mode\""},
        {"program", "{\"client\":\"a\"}", "\"program\" is missing"},
    };
    // Each malformed body gets 400 and an error naming the faulty field, for example axis J7,
    // direction "up" or speed 2; none of them starts a jog.
    for (const auto& b : bad) {
        const auto res = post(b.path, b.body);
        ASSERT_TRUE(res) << b.path;
        EXPECT_EQ(res->status, 400) << b.path << " " << b.body;
        EXPECT_NE(Json::parse(res->body)["error"].get<std::string>().find(b.error), std::string::npos) << res->body;
    }
    EXPECT_FALSE(jog->active());

    // Page a claimed first; page b is refused and told who holds control.
    auto res = post("claim", R"({"client":"a"})");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // The holder is a; b gets 409, and the reply names the holder's address.
    res = post("jog/start", R"({"client":"b","axis":"J1","direction":"+","speed":0.5})");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 409);
    EXPECT_NE(res->body.find("control is held by the page at 127.0.0.1"), std::string::npos) << res->body;
    EXPECT_FALSE(jog->active());

    // a jogs; b takes over, which ends a's jog, and now a is refused.
    res = post("jog/start", R"({"client":"a","axis":"J1","direction":"+","speed":0.5})");
    ASSERT_TRUE(res);
    EXPECT_EQ(Json::parse(res->body)["code"], 0) << res->body;
    EXPECT_TRUE(jog->active());
    // Taking over as b ends a's running jog with the reason "control taken over", and a's
    // keep-alive then gets 409.
    res = post("take", R"({"client":"b"})");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(Json::parse(res->body)["holder"]["you"], true);
    EXPECT_FALSE(jog->active());
    EXPECT_EQ(jog->lastEnd(), "control taken over");
    EXPECT_EQ(post("jog/alive", R"({"client":"a"})")->status, 409);
    // Any page may stop.
    EXPECT_EQ(post("run/stop", R"({"client":"a"})")->status, 200);

    httplib::Client c("127.0.0.1", port);
    // The client query decides "you": a is no longer the holder, but it still sees the holder's
    // address.
    const auto status = c.Get("/api/pendant?client=a");
    ASSERT_TRUE(status);
    const Json s = Json::parse(status->body);
    EXPECT_EQ(s["holder"]["you"], false);
    EXPECT_EQ(s["holder"]["address"], "127.0.0.1");
}

TEST_F(PendantTest, ProgramIsCheckedAgainstTheControllersRangesAndRuns)
{
    serve();
    ASSERT_EQ(post("claim", R"({"client":"a"})")->status, 200);
    Json p = {{"format", "zarn-program"}, {"version", 1}, {"name", "t"},
              {"steps", {{{"name", "far"}, {"kind", "joint"}, {"joints", {0, 3.1, 0, 0, 0, 0}}}}}};
    auto res = post("program", Json{{"client", "a"}, {"program", p}}.dump());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    // Steps are numbered from 1 and joints by their index plus 1; the quotes are escaped in the
    // JSON body, which is why the search text holds backslashes.
    EXPECT_NE(res->body.find("step 1 \\\"far\\\": joint 2 at 3.1 rad is outside the controller's range"),
              std::string::npos)
        << res->body;

    p["steps"] = {{{"name", "a"}, {"kind", "joint"}, {"joints", {0.2, -0.2, 1.4, 0, 1.5, 0}}, {"speed", 1.0}},
                  {{"name", "b"}, {"kind", "line"}, {"joints", {0.3, -0.1, 1.5, 0.1, 1.4, 0.1}}, {"speed", 0.2}}};
    res = post("program", Json{{"client", "a"}, {"program", p}}.dump());
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    // The line move's target is where the library's kinematics puts it.
    const Json loaded = Json::parse(res->body);
    const Json target = loaded["program"]["steps"][1]["target"];
    // The line step's returned target must equal the joints it was given, within 1e-6 rad.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(target[i].get<double>(), p["steps"][1]["joints"][i].get<double>(), 1e-6);

    res = post("run", R"({"client":"a","mode":"run","from":0})");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    // While one run is active, a second start gets 409.
    EXPECT_EQ(post("run", R"({"client":"a","mode":"run"})")->status, 409);  // one run at a time
    ASSERT_TRUE(eventually([&] { return !program->running(); }, Millis(30000)));
    EXPECT_EQ(program->statusJson()["state"], "done") << program->statusJson();
    // The run ends at the last step, so joint 0 settles at 0.3.
    EXPECT_NEAR(joint(0), 0.3, 1e-4);
}

TEST_F(PendantTest, PauseHoldsARunAndContinueFinishesIt)
{
    Json p = {{"format", "zarn-program"}, {"version", 1},
              {"steps", {{{"name", "slow"}, {"kind", "joint"}, {"joints", {1.2, -0.2, 1.4, 0, 1.5, 0}}, {"speed", 0.3}},
                         {{"name", "wait"}, {"kind", "wait"}, {"seconds", 0.2}}}}};
    std::string error;
    ASSERT_TRUE(program->load(p, error)) << error;
    ASSERT_TRUE(program->start(RunMode::Run, 0, error)) << error;
    // Pauses once joint 0 has passed 0.2 on its way to 1.2; held below 1.1 shows the pause stopped
    // the move partway.
    ASSERT_TRUE(eventually([&] { return joint(0) > 0.2; }, Millis(10000)));
    ASSERT_EQ(program->pause(), 0);
    EXPECT_EQ(program->statusJson()["state"], "paused");
    ASSERT_TRUE(eventually([&] { return atRest(); }, Millis(5000)));
    const double held = joint(0);
    EXPECT_LT(held, 1.1);
    // running() stays true while paused; only the end of the run clears it.
    EXPECT_TRUE(program->running());
    ASSERT_EQ(program->resume(), 0);
    ASSERT_TRUE(eventually([&] { return !program->running(); }, Millis(30000)));
    EXPECT_EQ(program->statusJson()["state"], "done") << program->statusJson();
    EXPECT_NEAR(joint(0), 1.2, 1e-4);

    // Stopped under way: the run ends as stopped, short of its target.
    p["steps"][0]["joints"][0] = 0.0;
    ASSERT_TRUE(program->load(p, error)) << error;
    ASSERT_TRUE(program->start(RunMode::Loop, 0, error)) << error;
    ASSERT_TRUE(eventually([&] { return joint(0) < 1.0; }, Millis(10000)));
    program->stop();
    ASSERT_TRUE(eventually([&] { return !program->running(); }, Millis(10000)));
    const Json s = program->statusJson();
    EXPECT_EQ(s["state"], "stopped") << s;
    EXPECT_EQ(s["message"], "step 1 \"slow\": stopped") << s;
    // Joint 0 stays above 0.1, short of its target of 0.
    EXPECT_GT(joint(0), 0.1);
}

}  // namespace
