#include "http_server.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "page_assets.h"

namespace zarnview {

namespace {

// Each streamed page holds a server thread; the rest serve plain requests.
constexpr int kServerThreads = StateFeed::kMaxSubscribers + 8;
// A stream that has nothing to say still writes a comment this often, so a
// page that went away is noticed.
constexpr std::chrono::milliseconds kKeepAlive{10000};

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

void sendJson(httplib::Response& res, int status, const nlohmann::json& body)
{
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

// What one streamed page has been sent so far.
struct StreamProgress {
    bool started = false;
    std::uint64_t frame = 0;
    std::uint64_t model = 0;
    std::uint64_t events = 0;
    std::uint64_t status = 0;
};

}  // namespace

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
    : options_(options), feed_(feed), three_(std::move(three)), control_(std::move(control)),
      server_(std::make_unique<httplib::Server>())
{
    server_->new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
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
    if (options_.listenPort == 0) {
        port_ = server_->bind_to_any_port(options_.listenHost);
    } else {
        port_ = server_->bind_to_port(options_.listenHost, options_.listenPort) ? options_.listenPort : -1;
    }
    if (port_ <= 0) {
        error = "cannot listen on " + options_.listenHost + ":" + std::to_string(options_.listenPort);
        port_ = -1;
    }
    return port_;
}

void PageServer::start()
{
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

void PageServer::stop()
{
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
    if (colon != std::string::npos && host.find(']', colon) == std::string::npos) {
        name = host.substr(0, colon);
        port = host.substr(colon + 1);
    }
    const bool loopbackName = name == "localhost" || name == "[::1]" || isLoopbackHost(name);
    const bool portMatches = port.empty() ? port_ == 80 : port == std::to_string(port_);
    return loopbackName && portMatches;
}

bool PageServer::admitControl(const httplib::Request& req, httplib::Response& res) const
{
    if (!control_) {
        sendJson(res, 403, {{"error", "the view is read-only; start zarn-view with --allow-control"}});
        return false;
    }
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

    server_->set_pre_routing_handler([this](const Request& req, Response& res) {
        if (hostAllowed(req.get_header_value("Host")))
            return httplib::Server::HandlerResponse::Unhandled;
        res.status = 403;
        res.set_content("unexpected Host header\n", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });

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
        const auto parse = [](const std::shared_ptr<const std::string>& text) {
            return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        };
        sendJson(res, 200, {{"model", parse(frame.model)},
                            {"events", parse(frame.events)},
                            {"status", parse(frame.status)},
                            {"state", parse(frame.state)}});
    });

    server_->Get("/api/stream", [this](const Request&, Response& res) {
        if (!feed_.addSubscriber()) {
            sendJson(res, 503, {{"error", "too many pages are watching"}});
            return;
        }
        auto progress = std::make_shared<StreamProgress>();
        res.set_header("Cache-Control", "no-store");
        res.set_chunked_content_provider(
            "text/event-stream",
            [this, progress](std::size_t, httplib::DataSink& sink) {
                FeedFrame frame;
                std::string out;
                if (!progress->started) {
                    progress->started = true;
                    frame = feed_.latest();
                    out = "retry: 1000\n\n";
                } else if (!feed_.waitNewer(progress->frame, frame, kKeepAlive)) {
                    return !feed_.stopped() && sink.write(": keep-alive\n\n", 14);
                }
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
                return sink.write(out.data(), out.size());
            },
            [this](bool) { feed_.removeSubscriber(); });
    });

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
