// The view served beyond loopback, reached from another machine: two network
// namespaces of the test's own, joined by a veth pair, hold the view with the
// simulator on one side and the caller on the other. Control without the
// access token is refused with 401 and changes nothing; with it, it works;
// the token stays out of the view's log. Needs root (CI runs as root).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include "view/view_harness.h"

using viewtest::eventually;
using viewtest::Millis;
using viewtest::ViewProcess;

namespace {

constexpr const char* kViewAddress = "10.231.0.1";
constexpr const char* kCallerAddress = "10.231.0.2";

// The namespaces, named after this process so that parallel runs do not
// meet; removed in the destructor, which runs on failed assertions too.
class NamespacePair {
public:
    NamespacePair() : view_("zv-view-" + std::to_string(::getpid())), caller_("zv-call-" + std::to_string(::getpid()))
    {
        const std::string v = " -n " + view_ + " ", c = " -n " + caller_ + " ";
        const std::string steps[] = {
            "ip netns add " + view_,
            "ip netns add " + caller_,
            "ip" + v + "link add zv0 type veth peer name zv1 netns " + caller_,
            "ip" + v + "addr add " + kViewAddress + "/30 dev zv0",
            "ip" + c + "addr add " + kCallerAddress + "/30 dev zv1",
            "ip" + v + "link set zv0 up",
            "ip" + c + "link set zv1 up",
            "ip" + v + "link set lo up",  // the view reaches the simulator on loopback
        };
        for (const std::string& step : steps) {
            if (std::system((step + " >/dev/null 2>&1").c_str()) != 0) {
                failed_ = step;
                return;
            }
        }
    }
    ~NamespacePair()
    {
        // Deleting a namespace takes its end of the veth pair with it.
        for (const std::string& name : {view_, caller_})
            if (std::system(("ip netns del " + name + " >/dev/null 2>&1").c_str()) != 0)
                std::fprintf(stderr, "note: could not delete network namespace %s\n", name.c_str());
    }
    NamespacePair(const NamespacePair&) = delete;
    NamespacePair& operator=(const NamespacePair&) = delete;

    // Empty when the pair is up, else the step that failed.
    const std::string& failed() const { return failed_; }

    // Runs `f` on a thread inside a namespace: sockets it opens and
    // processes it starts belong there.
    template <class F>
    bool inView(F&& f) const { return inNamespace(view_, f); }
    template <class F>
    bool inCaller(F&& f) const { return inNamespace(caller_, f); }

private:
    template <class F>
    static bool inNamespace(const std::string& name, F& f)
    {
        bool entered = false;
        std::thread thread([&] {
            const int fd = ::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
            entered = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
            if (fd >= 0)
                ::close(fd);
            if (entered)
                f();
        });
        thread.join();
        return entered;
    }

    std::string view_, caller_, failed_;
};

struct Answer {
    int status = -1;
    std::string body;
    httplib::Headers headers;
};

class RemoteAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root for network namespaces (CI runs as root)";
        net = std::make_unique<NamespacePair>();
        ASSERT_EQ(net->failed(), "") << "could not set up the namespaces";
    }

    void startView(std::vector<std::string> args)
    {
        args.insert(args.end(), {"--listen", std::string(kViewAddress) + ":0", "--poll-ms", "100"});
        ASSERT_TRUE(net->inView([&] { view = std::make_unique<ViewProcess>(args); }));
        ASSERT_TRUE(view->ready()) << view->errorLog();
        EXPECT_EQ(view->host(), kViewAddress);
        ASSERT_EQ(view->token().size(), 64u) << view->output();
    }

    // One request from the other machine.
    Answer request(const std::string& method, const std::string& path, const httplib::Headers& headers = {})
    {
        Answer answer;
        net->inCaller([&] {
            httplib::Client client(kViewAddress, view->port());
            client.set_connection_timeout(5, 0);
            client.set_read_timeout(5, 0);
            const auto res = method == "GET" ? client.Get(path, headers) : client.Post(path, headers, "", "text/plain");
            if (res) {
                answer.status = res->status;
                answer.body = res->body;
                answer.headers = res->headers;
            }
        });
        return answer;
    }

    nlohmann::json state()
    {
        const Answer a = request("GET", "/api/state");
        return a.status == 200 ? nlohmann::json::parse(a.body, nullptr, false) : nlohmann::json();
    }

    // The view's answer to a control request, or its status when refused.
    Answer control(const std::string& command, httplib::Headers headers)
    {
        headers.emplace("X-Zarn-View", "control");
        return request("POST", "/api/control/" + command, headers);
    }

    std::string cookieName() const { return "zarn_view_token_" + std::to_string(view->port()); }

    std::unique_ptr<NamespacePair> net;
    std::unique_ptr<ViewProcess> view;
};

std::string robotStateName(const nlohmann::json& s)
{
    return s.is_object() && s["status"]["robot"].is_object() ? s["status"]["robot"]["stateName"].get<std::string>()
                                                             : "";
}

double joint1(const nlohmann::json& s)
{
    return s.is_object() && s["state"]["joints"].is_array() ? s["state"]["joints"][0].get<double>() : -100;
}

TEST_F(RemoteAccessTest, ControlNeedsTheTokenAndTheTokenStaysOutOfTheLog)
{
    std::unique_ptr<simtest::SimProcess> sim;
    ServiceInterface mover;
    int login = -1;
    ASSERT_TRUE(net->inView([&] {
        sim = std::make_unique<simtest::SimProcess>();
        if (sim->ready())
            login = mover.robotServiceLogin("127.0.0.1", sim->port(), "user", "123456");
    }));
    if (!sim->ready()) GTEST_SKIP() << "simulator not available at " << simtest::simulatorPath();
    ASSERT_EQ(login, 0);
    startView({"--port", std::to_string(sim->port()), "--allow-control"});
    const std::string token = view->token();

    // Another application moves the arm slowly; the view, read without a
    // token, follows it.
    ASSERT_EQ(viewtest::startSlowMove(mover, 0.15), 0);
    ASSERT_TRUE(eventually([&] { return robotStateName(state()) == "running"; }, Millis(15000)))
        << state().dump();

    // Without the right token nothing is done, whatever else is right.
    const double before = joint1(state());
    const httplib::Headers refused[] = {
        {},
        {{"Authorization", "Bearer " + std::string(64, '0')}},
        {{"Cookie", cookieName() + "=" + token.substr(0, 63)}},
        {{"Cookie", "zarn_view_token_1=" + token}},  // another view's cookie
        {{"Authorization", "Basic " + token}},
    };
    for (const auto& headers : refused) {
        const Answer a = control("pause", headers);
        EXPECT_EQ(a.status, 401) << a.body;
        EXPECT_NE(a.body.find("access token"), std::string::npos) << a.body;
        EXPECT_EQ(a.headers.count("WWW-Authenticate"), 1u);
    }
    // Not in later URLs either: the query opens only the page.
    EXPECT_EQ(control("stop?token=" + token, {}).status, 401);
    EXPECT_TRUE(eventually([&] { return joint1(state()) > before + 0.02; }, Millis(10000)))
        << "the arm must keep moving after refused requests";
    EXPECT_EQ(robotStateName(state()), "running");

    // The announced address: the token becomes a cookie and leaves the URL.
    const Answer landing = request("GET", "/?token=" + token);
    ASSERT_EQ(landing.status, 303);
    EXPECT_EQ(landing.headers.find("Location")->second, "/");
    const std::string cookie = landing.headers.find("Set-Cookie")->second;
    EXPECT_EQ(cookie.rfind(cookieName() + "=" + token + ";", 0), 0u) << cookie;
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
    EXPECT_EQ(request("GET", "/?token=" + token.substr(1)).status, 401);

    // With it, the cookie as the page sends it or the header as a script does.
    const httplib::Headers withCookie = {{"Cookie", "other=1; " + cookieName() + "=" + token}};
    Answer a = control("pause", withCookie);
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(nlohmann::json::parse(a.body)["code"], 0);
    ASSERT_TRUE(eventually([&] { return robotStateName(state()) == "paused"; }, Millis(10000)));
    a = control("continue", {{"Authorization", "Bearer " + token}});
    ASSERT_EQ(a.status, 200) << a.body;
    ASSERT_TRUE(eventually([&] { return robotStateName(state()) != "paused"; }, Millis(10000)));
    a = control("stop", withCookie);
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_TRUE(eventually([&] { return robotStateName(state()) == "stopped"; }, Millis(10000)));
    EXPECT_LT(joint1(state()), viewtest::kSlowMoveTarget1 - 0.05) << "stopped short of the target";
    // Still the view's own page only.
    EXPECT_EQ(request("POST", "/api/control/pause", {{"Cookie", cookieName() + "=" + token}}).status, 403);
    mover.robotServiceLogout();

    ASSERT_TRUE(view->stopCleanly(Millis(10000)));
    const std::string log = view->errorLog();
    EXPECT_NE(log.find("zarn-view: warning: serving control on 10.231.0.1"), std::string::npos) << log;
    EXPECT_NE(log.find("zarn-view: refused POST /api/control/pause from 10.231.0.2: no access token"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("zarn-view: refused POST /api/control/pause from 10.231.0.2: wrong access token"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("zarn-view: refused GET / from 10.231.0.2: wrong access token"), std::string::npos) << log;
    EXPECT_EQ(log.find(token), std::string::npos) << "the token appears in the log";
    EXPECT_EQ(log.find(token.substr(1)), std::string::npos) << "a wrong token, nearly the right one, in the log";
    // Printed once: in the announced address.
    EXPECT_EQ(view->output(),
              "zarn-view: serving http://10.231.0.1:" + std::to_string(view->port()) + "/?token=" + token + "\n");
}

TEST_F(RemoteAccessTest, ViewingNeedsTheTokenOnlyWhenAskedFor)
{
    // No controller: viewing and its refusals need none.
    startView({"--port", "1", "--token-for-viewing"});
    const std::string token = view->token();
    for (const char* path : {"/", "/app.js", "/api/state", "/api/stream", "/three/three.min.js", "/nothing"}) {
        const Answer a = request("GET", path);
        EXPECT_EQ(a.status, 401) << path;
        EXPECT_EQ(a.body.find(token), std::string::npos) << path;
    }
    const Answer landing = request("GET", "/?token=" + token);
    ASSERT_EQ(landing.status, 303);
    const httplib::Headers withCookie = {{"Cookie", cookieName() + "=" + token}};
    const Answer page = request("GET", "/", withCookie);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<title>zarn-view</title>"), std::string::npos);
    EXPECT_EQ(request("GET", "/api/state", {{"Authorization", "Bearer " + token}}).status, 200);
    // A token opens viewing, not control, when control was not allowed.
    EXPECT_EQ(control("pause", withCookie).status, 403);

    ASSERT_TRUE(view->stopCleanly(Millis(10000)));
    const std::string log = view->errorLog();
    EXPECT_NE(log.find("zarn-view: refused GET /api/stream from 10.231.0.2: no access token"), std::string::npos)
        << log;
    EXPECT_EQ(log.find(token), std::string::npos);
}

}  // namespace
