#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "access_rule.h"
#include "options.h"
#include "state_feed.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace zarnview {

struct Pendant;

// The three.js files the page loads, read once at start.
struct ThreeFiles {
    std::string three;
    std::string orbitControls;
};
bool loadThreeFiles(const std::string& dir, ThreeFiles& files, std::string& error);

// Runs a page command ("pause", "continue", "stop"); the library's code and
// its text.
using ControlHandler = std::function<int(const std::string& command, std::string& text)>;

// Serves the page, the three.js files, the state as JSON and the live stream
// (Server-Sent Events). Only the control handler changes anything, and it is
// reachable only when given.
class PageServer {
public:
    PageServer(const Options& options, StateFeed& feed, ThreeFiles three, ControlHandler control);
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    // Binds the listening socket; the port (a free one for port 0), or -1.
    int bind(std::string& error);
    // The teach pendant's jogging, program and control holder (with
    // --allow-control); before start().
    void attachPendant(Pendant* pendant);
    void start();
    void stop();

private:
    void addRoutes();
    void addPendantRoutes();  // pendant_routes.cpp
    bool hostAllowed(const std::string& host) const;
    // Before any route: the Host check, the announced address's token, and
    // the token for viewing where one is asked for. True when it answered.
    bool screen(const httplib::Request& req, httplib::Response& res) const;
    // The one gate of every request that changes anything (everything under
    // /api/control/): control allowed, the access token beyond loopback, the
    // view's own page. Answers the refusal itself and returns false.
    bool admitControl(const httplib::Request& req, httplib::Response& res) const;
    // Answers a refusal (401s are logged with the caller's address) and
    // returns false; true when granted.
    bool admitted(Access access, const httplib::Request& req, httplib::Response& res) const;
    TokenShown tokenShown(const httplib::Request& req) const;
    std::string tokenCookie() const;

    const Options options_;
    AccessPolicy policy_;
    StateFeed& feed_;
    const ThreeFiles three_;
    const ControlHandler control_;
    Pendant* pendant_ = nullptr;
    std::unique_ptr<httplib::Server> server_;
    int port_ = -1;
    std::thread thread_;
};

}  // namespace zarnview
