/*
 * Serves the view's web page, the three.js files, a state snapshot, a server-sent event stream and
 * the control buttons over cpp-httplib. Every request first passes screen in the pre-routing
 * handler: the Host check, the token-in-URL exchange for a cookie, and the view access decision.
 * Control routes skip that last check and go through admitControl, which adds the token rule for
 * control and a same-origin header check. The event stream tracks, per page, which change counters
 * of the StateFeed it has sent, so unchanged sections are not resent. bind must precede start, and
 * stop joins the listening thread.
 */
#include "http_server.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <sys/socket.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "access_token.h"
#include "json_http.h"
#include "page_assets.h"

namespace zarnview {

namespace {

// Each streamed page holds a server thread; the rest serve plain requests.
constexpr int kServerThreads = StateFeed::kMaxSubscribers + 8;
// A stream that has nothing to say still writes a comment this often, so a
// page that went away is noticed.
constexpr std::chrono::milliseconds kKeepAlive{10000};

// An empty file counts as unreadable, like a missing one.
bool readFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return !out.empty();
}

std::string sseMessage(const char* event, const std::string& data)
{
    std::string out;
    out.reserve(data.size() + 32);
    out.append("event: ").append(event).append("\ndata: ").append(data).append("\n\n");
    return out;
}

// Only SO_REUSEADDR, so that a restart finds its port free at once; the
// library's default adds SO_REUSEPORT, which would let a second view share
// the port and take half of the requests.
void listenerOptions(int socket)
{
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// A request's path as it may appear in the log: printable, bounded, and
// without the token should a caller have put it there.
std::string loggablePath(std::string path, const std::string& token)
{
    // An empty token is skipped, since find("") would match at every position and never end the
    // loop; every other occurrence is replaced.
    if (!token.empty())
        for (std::size_t at; (at = path.find(token)) != std::string::npos;)
            path.replace(at, token.size(), "<token>");
    // Keeps at most 120 characters, marking a cut with "...".
    if (path.size() > 120)
        path = path.substr(0, 120) + "...";
    // Control characters and every byte outside printable ASCII become '?', whether char is signed
    // or not.
    for (char& c : path)
        if (c < 0x20 || c > 0x7e)
            c = '?';
    return path;
}

bool underControl(const std::string& path)
{
    // rfind with position 0 tests only for a prefix.
    return path.rfind("/api/control/", 0) == 0;
}

// What one streamed page has been sent so far.
struct StreamProgress {
    // The frame number and the change counters last sent to this page; a section goes out again
    // only when its counter has grown past these.
    bool started = false;
    std::uint64_t frame = 0;
    std::uint64_t model = 0;
    std::uint64_t events = 0;
    std::uint64_t status = 0;
};

}  // namespace

// Both files must be readable and non-empty; the first one missing is named in `error`.
bool loadThreeFiles(const std::string& dir, ThreeFiles& files, std::string& error)
{
    const std::string three = dir + "/three.min.js";
    const std::string controls = dir + "/examples/js/controls/OrbitControls.js";
    if (!readFile(three, files.three)) {
        error = "cannot read " + three + " (install libjs-three, or name its directory with --three-dir)";
        return false;
    }
    if (!readFile(controls, files.orbitControls)) {
        error = "cannot read " + controls + " (install libjs-three, or name its directory with --three-dir)";
        return false;
    }
    return true;
}

PageServer::PageServer(const Options& options, StateFeed& feed, ThreeFiles three, ControlHandler control)
    : options_(options), policy_(accessPolicy(options)), feed_(feed), three_(std::move(three)),
      control_(std::move(control)), server_(std::make_unique<httplib::Server>())
{
    // Control is allowed by the handler given, whatever the options say.
    policy_.allowControl = static_cast<bool>(control_);
    // Replaces the library's default socket options with SO_REUSEADDR alone.
    server_->set_socket_options(listenerOptions);
    // A pool bigger than the subscriber limit, so streams held open cannot take every thread from
    // plain requests.
    server_->new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    // Idle keep-alive connections are closed after 2 seconds.
    server_->set_keep_alive_timeout(2);
    server_->set_default_headers({
        // The page loads nothing from elsewhere, and nothing elsewhere may frame it.
        {"Content-Security-Policy",
         "default-src 'self'; img-src 'self' data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
    });
    addRoutes();
}

PageServer::~PageServer()
{
    stop();
}

int PageServer::bind(std::string& error)
{
    // errno is cleared first and read right after binding, so a stale or later value is not
    // reported as the cause.
    errno = 0;
    if (options_.listenPort == 0) {
        // Port 0 lets the system choose; the chosen port is kept in port_, which the Host check
        // and the cookie name use.
        port_ = server_->bind_to_any_port(options_.listenHost);
    } else {
        port_ = server_->bind_to_port(options_.listenHost, options_.listenPort) ? options_.listenPort : -1;
    }
    const int cause = errno;
    if (port_ <= 0) {
        error = "cannot listen on " + options_.listenHost + ":" + std::to_string(options_.listenPort);
        if (cause == EADDRINUSE)
            error += ": the port is in use (another program, perhaps another zarn-view, serves it)";
        else if (cause != 0)
            error += std::string(": ") + std::strerror(cause);
        // -1 on any failure, so callers test for a negative port.
        port_ = -1;
    }
    return port_;
}

void PageServer::start()
{
    // listen_after_bind only serves a socket that bind has already opened.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

void PageServer::stop()
{
    // stop makes listen_after_bind return, so the join below cannot wait forever.
    if (server_)
        server_->stop();
    if (thread_.joinable())
        thread_.join();
}

bool PageServer::hostAllowed(const std::string& host) const
{
    // Served beyond loopback on request: any name may reach it then.
    if (!isLoopbackHost(options_.listenHost))
        return true;
    // On loopback only loopback names: a page of another site that rebinds
    // its own name to 127.0.0.1 must not read the arm's state.
    std::string name = host;
    std::string port;
    const std::size_t colon = host.rfind(':');
    // A colon followed by ']' lies inside an IPv6 literal: "[::1]" has no port, while "[::1]:8080"
    // splits into "[::1]" and "8080".
    if (colon != std::string::npos && host.find(']', colon) == std::string::npos) {
        name = host.substr(0, colon);
        port = host.substr(colon + 1);
    }
    const bool loopbackName = name == "localhost" || name == "[::1]" || isLoopbackHost(name);
    // No port in Host means the default 80. Example: with port_ 8080, "localhost:8080" passes,
    // while "localhost" and "example.org:8080" are refused.
    const bool portMatches = port.empty() ? port_ == 80 : port == std::to_string(port_);
    return loopbackName && portMatches;
}

TokenShown PageServer::tokenShown(const httplib::Request& req) const
{
    std::string given;
    const std::string authorization = req.get_header_value("Authorization");
    // A Bearer header wins; the cookie is consulted only when it is absent.
    if (authorization.rfind("Bearer ", 0) == 0) {
        given = authorization.substr(7);
    } else {
        const std::string name = tokenCookie() + "=";
        // The leading "; " lets the first cookie match the same "; name=" pattern as the others.
        const std::string cookies = "; " + req.get_header_value("Cookie");
        const std::size_t at = cookies.find("; " + name);
        if (at == std::string::npos)
            return TokenShown::None;
        const std::size_t start = at + 2 + name.size();
        // With no ';' after the value, find gives npos and substr takes the rest of the header.
        given = cookies.substr(start, cookies.find(';', start) - start);
    }
    return sameToken(given, options_.accessToken) ? TokenShown::Right : TokenShown::Wrong;
}

std::string PageServer::tokenCookie() const
{
    // Cookies are kept per host, not per port: one name per view.
    return "zarn_view_token_" + std::to_string(port_);
}

// Writes the refusal into `res` and returns false, or returns true for Granted; token refusals are
// logged with the token scrubbed from the path.
bool PageServer::admitted(Access access, const httplib::Request& req, httplib::Response& res) const
{
    if (access == Access::Granted)
        return true;
    std::string why;
    if (access == Access::ReadOnly) {
        why = "the view is read-only; start zarn-view with --allow-control";
        res.status = 403;
    } else {
        const bool missing = access == Access::NeedsToken;
        std::fprintf(stderr, "zarn-view: refused %s %s from %s: %s\n", req.method.c_str(),
                     loggablePath(req.path, options_.accessToken).c_str(), req.remote_addr.c_str(),
                     missing ? "no access token" : "wrong access token");
        why = std::string(missing ? "this view needs its access token" : "wrong access token") +
              ": open the address zarn-view printed at start (http://ADDRESS:PORT/?token=...), or send "
              "\"Authorization: Bearer TOKEN\"";
        res.status = 401;
        res.set_header("WWW-Authenticate", "Bearer realm=\"zarn-view\"");
    }
    // API paths get a JSON error body, others plain text, with the status set above.
    if (req.path.rfind("/api/", 0) == 0)
        sendJson(res, res.status, {{"error", why}});
    else
        res.set_content(why + "\n", "text/plain");
    return false;
}

bool PageServer::screen(const httplib::Request& req, httplib::Response& res) const
{
    if (!hostAllowed(req.get_header_value("Host"))) {
        res.status = 403;
        res.set_content("unexpected Host header\n", "text/plain");
        return true;
    }
    // The announced address: the token becomes a cookie and leaves the URL,
    // so that it is not in the history, in bookmarks or in later requests.
    if (tokenNeeded(policy_) && req.has_param("token") && (req.path == "/" || req.path == "/index.html")) {
        if (!sameToken(req.get_param_value("token"), options_.accessToken)) {
            admitted(Access::WrongToken, req, res);
            return true;
        }
        // 303 sends the browser back to "/" with a GET; the HttpOnly cookie keeps page scripts
        // from reading the token, and SameSite=Strict keeps other sites' requests from carrying
        // it.
        res.status = 303;
        res.set_header("Location", "/");
        res.set_header("Cache-Control", "no-store");
        res.set_header("Set-Cookie", tokenCookie() + "=" + options_.accessToken + "; Path=/; HttpOnly; SameSite=Strict");
        return true;
    }
    // Control requests are screened by their gate.
    return !underControl(req.path) && !admitted(decideAccess(policy_, RequestKind::View, tokenShown(req)), req, res);
}

bool PageServer::admitControl(const httplib::Request& req, httplib::Response& res) const
{
    // The token rule for control comes first, so a read-only view answers 403 before the header
    // check.
    if (!admitted(decideAccess(policy_, RequestKind::Control, tokenShown(req)), req, res))
        return false;
    // A custom header cannot be sent across origins without a preflight,
    // which is never granted: other sites' pages cannot press the buttons.
    const std::string origin = req.get_header_value("Origin");
    if (req.get_header_value("X-Zarn-View") != "control" ||
        (!origin.empty() && origin != "http://" + req.get_header_value("Host"))) {
        sendJson(res, 403, {{"error", "control requests come from the view's own page"}});
        return false;
    }
    return true;
}

void PageServer::addRoutes()
{
    using httplib::Request;
    using httplib::Response;

    // Handled stops routing with the response screen wrote; Unhandled lets the routes below run.
    server_->set_pre_routing_handler([this](const Request& req, Response& res) {
        return screen(req, res) ? httplib::Server::HandlerResponse::Handled
                                : httplib::Server::HandlerResponse::Unhandled;
    });

    // The pattern admits only "/", the page's file names and lower-case script names; a matching
    // name with no asset still gets 404.
    server_->Get(R"(/|/index\.html|/style\.css|/[a-z]+\.js)", [](const Request& req, Response& res) {
        const PageAsset* asset = findPageAsset(req.path == "/" ? "/index.html" : req.path);
        if (!asset) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            return;
        }
        res.set_header("Cache-Control", "no-cache");
        res.set_content(reinterpret_cast<const char*>(asset->data), asset->size, asset->contentType);
    });
    // The three.js files are read once at start and cached by the browser for an hour.
    server_->Get("/three/three.min.js", [this](const Request&, Response& res) {
        res.set_header("Cache-Control", "max-age=3600");
        res.set_content(three_.three, "text/javascript");
    });
    server_->Get("/three/OrbitControls.js", [this](const Request&, Response& res) {
        res.set_header("Cache-Control", "max-age=3600");
        res.set_content(three_.orbitControls, "text/javascript");
    });

    // The latest frame at once, for scripts and tests.
    server_->Get("/api/state", [this](const Request&, Response& res) {
        const FeedFrame frame = feed_.latest();
        // Parsing with exceptions off turns bad text into a discarded value instead of throwing,
        // and a missing section becomes JSON null.
        const auto parse = [](const std::shared_ptr<const std::string>& text) {
            return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        };
        sendJson(res, 200, {{"model", parse(frame.model)},
                            {"events", parse(frame.events)},
                            {"status", parse(frame.status)},
                            {"state", parse(frame.state)}});
    });

    server_->Get("/api/stream", [this](const Request&, Response& res) {
        // A page past the subscriber limit gets 503 and no stream; addSubscriber here is paired
        // with removeSubscriber in the done callback below.
        if (!feed_.addSubscriber()) {
            sendJson(res, 503, {{"error", "too many pages are watching"}});
            return;
        }
        // Shared so that every call of the provider, for this one page, sees the same progress.
        auto progress = std::make_shared<StreamProgress>();
        res.set_header("Cache-Control", "no-store");
        res.set_chunked_content_provider(
            "text/event-stream",
            [this, progress](std::size_t, httplib::DataSink& sink) {
                FeedFrame frame;
                std::string out;
                // The first call sends the latest frame whole, after "retry: 1000", which tells
                // the browser to reconnect after 1000 ms.
                if (!progress->started) {
                    progress->started = true;
                    frame = feed_.latest();
                    out = "retry: 1000\n\n";
                } else if (!feed_.waitNewer(progress->frame, frame, kKeepAlive)) {
                    // No newer frame within kKeepAlive: 14 is the length of the comment line;
                    // returning false ends the stream when the feed has stopped or the write
                    // fails.
                    return !feed_.stopped() && sink.write(": keep-alive\n\n", 14);
                }
                // Example: a page that got model counter 3 is sent the model again only when
                // modelChanged exceeds 3; the state is sent with every frame.
                if (frame.model && frame.modelChanged > progress->model)
                    out += sseMessage("model", *frame.model);
                if (frame.events && frame.eventsChanged > progress->events)
                    out += sseMessage("events", *frame.events);
                if (frame.status && frame.statusChanged > progress->status)
                    out += sseMessage("status", *frame.status);
                if (frame.state)
                    out += sseMessage("state", *frame.state);
                progress->frame = frame.frame;
                progress->model = frame.modelChanged;
                progress->events = frame.eventsChanged;
                progress->status = frame.statusChanged;
                // A failed write, as to a page that went away, returns false and ends the stream.
                return sink.write(out.data(), out.size());
            },
            [this](bool) { feed_.removeSubscriber(); });
    });

    // The captured command is checked by admitControl before the handler runs; the controller's
    // result travels as code and text in a 200 reply, even when the code is non-zero.
    server_->Post(R"(/api/control/(pause|continue|stop))", [this](const Request& req, Response& res) {
        const std::string command = req.matches[1];
        if (!admitControl(req, res))
            return;
        std::string text;
        const int code = control_(command, text);
        sendJson(res, 200, {{"command", command}, {"code", code}, {"text", text}});
    });
    addPendantRoutes();
}

}  // namespace zarnview
