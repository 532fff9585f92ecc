// The page server in-process: the page and its scripts, the Host check, the
// control endpoint's guards and bodies, the stream and its bound, a prompt
// stop, and a port that is taken.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "http_server.h"
#include "json_http.h"
#include "live_state.h"
#include "state_feed.h"

namespace zr = zarn_robot_namespace;
using namespace zarnview;
using Millis = std::chrono::milliseconds;

namespace {

// A server on a free loopback port, with stand-ins for the three.js files.
class PageServerTest : public ::testing::Test {
protected:
    // Builds a server for one test in a fixed order: the feed is started, the server is
    // constructed with the options, feed, script bodies and handler, bind picks the port, then
    // start serves it. withControl chooses between a handler that records commands and an empty
    // one, which the read-only test expects to be answered with 403.
    void start(bool withControl)
    {
        // Port 0 lets bind choose a free port; bind returns the chosen one, and client() and the
        // Host checks use it through port.
        options.listenPort = 0;
        ThreeFiles three{"// three", "// orbit controls"};
        // Stays empty when withControl is false, and the server is then expected to refuse every
        // control request.
        ControlHandler handler;
        if (withControl) {
            // Records the command name taken from the path, for example "pause", and answers code
            // 0 with the text "Success."; ControlOnlyFromTheOwnPage checks both in the JSON reply.
            handler = [this](const std::string& command, std::string& text) {
                commands.push_back(command);
                text = "Success.";
                return 0;
            };
        }
        feed.start();
        server = std::make_unique<PageServer>(options, feed, three, handler);
        std::string error;
        port = server->bind(error);
        // A failed ASSERT in a helper returns only from the helper, but gtest still records the
        // failure for the test.
        ASSERT_GT(port, 0) << error;
        server->start();
    }
    // Stops the feed before the server; server is null when a test never reached start or
    // construction did not finish.
    void TearDown() override
    {
        feed.stop();
        if (server)
            server->stop();
    }

    // A fresh client for each call, with a 5 s read timeout so that a request with no answer fails
    // the test instead of blocking it.
    httplib::Client client() const
    {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(5, 0);
        return c;
    }

    Options options;
    LiveState live;
    // The feed reads the same LiveState that the tests write to, so a setJoints call reaches the
    // stream as a new state frame.
    StateFeed feed{live, PageConfig{}};
    std::unique_ptr<PageServer> server;
    int port = -1;
    // Commands received by the recording handler, in the order they arrived; refused requests
    // never add to it.
    std::vector<std::string> commands;
};

// Opens a stream on a raw socket and leaves it open; -1 on failure.
int openRawStream(int port)
{
    // A raw socket keeps the stream open without a reader, so each one occupies a subscriber slot
    // until it is closed.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    // A minimal request whose Host names loopback with the server's own port, so it passes the
    // Host check; the reply is never read.
    const std::string request = "GET /api/stream HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE; a short send also
    // counts as a failure.
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST_F(PageServerTest, ServesThePageItsScriptsAndThreeJs)
{
    start(false);
    auto c = client();
    const auto page = c.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<title>zarn-view</title>"), std::string::npos);
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'self'"), std::string::npos);
    for (const char* path : {"/app.js", "/scene.js", "/panels.js", "/style.css"}) {
        const auto res = c.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << path;
        EXPECT_FALSE(res->body.empty()) << path;
    }
    // The body must match the ThreeFiles text given in start exactly, so this file is served from
    // memory.
    const auto three = c.Get("/three/three.min.js");
    ASSERT_TRUE(three);
    EXPECT_EQ(three->body, "// three");
    const auto missing = c.Get("/nothing.js");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST_F(PageServerTest, AnswersOnlyLoopbackHostNames)
{
    start(false);
    const std::string port = std::to_string(this->port);
    // Accepted Host values are the loopback address, localhost or bracketed IPv6 loopback, each
    // with the server's own port.
    for (const std::string& host : {"127.0.0.1:" + port, "localhost:" + port, "[::1]:" + port}) {
        auto c = client();
        const auto res = c.Get("/api/state", {{"Host", host}});
        ASSERT_TRUE(res) << host;
        EXPECT_EQ(res->status, 200) << host;
    }
    // Refused Host values: a foreign name, loopback with a different port, and localhost with no
    // port. Each connection still succeeds and is answered with 403.
    for (const std::string& host : {"attacker.example:" + port, std::string("127.0.0.1:1"), std::string("localhost")}) {
        auto c = client();
        const auto res = c.Get("/api/state", {{"Host", host}});
        ASSERT_TRUE(res) << host;
        EXPECT_EQ(res->status, 403) << host;
    }
}

TEST_F(PageServerTest, ReadOnlyViewRefusesControl)
{
    start(false);
    auto c = client();
    const auto res = c.Post("/api/control/pause", {{"X-Zarn-View", "control"}}, "", "text/plain");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 403);
    EXPECT_TRUE(commands.empty());
}

TEST_F(PageServerTest, ControlOnlyFromTheOwnPage)
{
    start(true);
    const std::string self = "http://127.0.0.1:" + std::to_string(port);
    struct Case {
        httplib::Headers headers;
        const char* path;
        int status;
    };
    // The cases show that the X-Zarn-View header is required, that an Origin, when present, must
    // be the server's own, that an unknown command gives 404 after the guards pass, and that a
    // missing Origin is accepted.
    const Case cases[] = {
        {{}, "/api/control/pause", 403},
        {{{"X-Zarn-View", "control"}, {"Origin", "http://attacker.example"}}, "/api/control/stop", 403},
        {{{"X-Zarn-View", "control"}}, "/api/control/launch", 404},
        {{{"X-Zarn-View", "control"}, {"Origin", self}}, "/api/control/pause", 200},
        {{{"X-Zarn-View", "control"}}, "/api/control/stop", 200},
    };
    for (const Case& k : cases) {
        auto c = client();
        const auto res = c.Post(k.path, k.headers, "", "text/plain");
        ASSERT_TRUE(res) << k.path;
        EXPECT_EQ(res->status, k.status) << k.path;
        if (k.status == 200) {
            const auto body = nlohmann::json::parse(res->body);
            EXPECT_EQ(body["code"], 0);
            EXPECT_EQ(body["text"], "Success.");
        }
    }
    // Only the two accepted cases reach the handler, and they arrive in order; guarded and unknown
    // requests never call it.
    EXPECT_EQ(commands, (std::vector<std::string>{"pause", "stop"}));
    // Moves cannot be started from the page: no such endpoint.
    auto c = client();
    // A GET on a control path gives 404, so control commands are reached only by POST.
    const auto get = c.Get("/api/control/pause");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 404);
}

TEST(ViewControlBody, MissingOrMalformedBodiesAnswer400SayingWhy)
{
    struct Case {
        const char* body;
        const char* errorPart;  // null: accepted
    };
    // Empty and whitespace-only bodies count as missing; a parse error names its position; arrays
    // and numbers are named by their JSON type; an empty object is accepted.
    const Case cases[] = {
        {"", "needs a JSON object as its body"},
        {" \r\n", "needs a JSON object as its body"},
        {"{\"speed\": 0.5", "not valid JSON: parse error at line 1, column"},
        {"speed=0.5", "not valid JSON"},
        {"[0.5]", "must be a JSON object, not array"},
        {"0.5", "must be a JSON object, not number"},
        {"{\"speed\": 0.5}", nullptr},
        {"{}", nullptr},
    };
    for (const Case& k : cases) {
        httplib::Request req;
        req.body = k.body;
        httplib::Response res;
        nlohmann::json body;
        // Returns true and fills body for a JSON object; otherwise it fills res with 400 and a
        // JSON error text.
        const bool accepted = readJsonBody(req, res, body);
        EXPECT_EQ(accepted, k.errorPart == nullptr) << k.body;
        if (accepted) {
            EXPECT_TRUE(body.is_object()) << k.body;
            continue;
        }
        EXPECT_EQ(res.status, 400) << k.body;
        EXPECT_EQ(res.get_header_value("Content-Type"), "application/json");
        const auto answer = nlohmann::json::parse(res.body);
        EXPECT_NE(answer["error"].get<std::string>().find(k.errorPart), std::string::npos) << answer.dump();
    }
}

TEST_F(PageServerTest, RefusesAPortThatIsTaken)
{
    start(false);
    Options same = options;
    same.listenPort = port;
    // A second server on the same port must fail its bind with -1 and a readable reason, while the
    // first keeps serving.
    PageServer second(same, feed, ThreeFiles{}, ControlHandler());
    std::string error;
    EXPECT_EQ(second.bind(error), -1);
    EXPECT_NE(error.find("cannot listen on 127.0.0.1:" + std::to_string(port) + ": the port is in use"),
              std::string::npos)
        << error;
    // The first still answers every request.
    for (int i = 0; i < 4; ++i) {
        auto c = client();
        const auto res = c.Get("/api/state");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
    }
}

TEST_F(PageServerTest, StreamsEveryPartFirstThenNewFrames)
{
    start(false);
    auto c = client();
    std::string received;
    bool sawJoints = false;
    // Joints change 200 ms after the stream opens, so the initial parts are sent first and the new
    // joints arrive as a later state frame.
    std::thread controller([&] {
        std::this_thread::sleep_for(Millis(200));
        zr::wayPoint_S w{};
        // Joint 2 at 1.25 shows up in the stream as "joints":[0.0,0.0,1.25; w = 1 makes the
        // orientation a unit quaternion.
        w.jointpos[2] = 1.25;
        w.orientation.w = 1;
        live.setJoints(w);
    });
    c.Get("/api/stream", [&](const char* data, std::size_t length) {
        received.append(data, length);
        sawJoints = received.find("\"joints\":[0.0,0.0,1.25") != std::string::npos;
        // Returning false ends the read, either once the joints are seen or after 1u << 20 =
        // 1048576 bytes, which bounds the buffer.
        return !sawJoints && received.size() < (1u << 20);
    });
    controller.join();
    for (const char* part : {"event: model\n", "event: events\n", "event: status\n", "event: state\n"})
        EXPECT_NE(received.find(part), std::string::npos) << part;
    EXPECT_TRUE(sawJoints);
    // A result of 0 from rfind at position 0 means the stream opens with its retry line.
    EXPECT_EQ(received.rfind("retry: 1000\n", 0), 0u);
}

TEST_F(PageServerTest, BoundsTheStreamsAndStopsWithStreamsOpen)
{
    start(false);
    std::vector<int> streams;
    for (int i = 0; i < StateFeed::kMaxSubscribers; ++i) {
        const int fd = openRawStream(port);
        ASSERT_GE(fd, 0);
        streams.push_back(fd);
    }
    // Every bound stream has been taken by a server thread before the next one asks.
    std::this_thread::sleep_for(Millis(500));
    auto c = client();
    const auto refused = c.Get("/api/stream");
    ASSERT_TRUE(refused);
    // One stream beyond kMaxSubscribers is answered with 503 instead of waiting for a free slot.
    EXPECT_EQ(refused->status, 503);
    const auto page = c.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200) << "plain requests still find a thread";

    const auto before = std::chrono::steady_clock::now();
    // Stop is timed while every raw stream is still open; the sockets are closed only afterwards.
    feed.stop();
    server->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, Millis(8000));
    for (int fd : streams)
        ::close(fd);
}

}  // namespace
