// The teach pendant's requests: who holds control, jogging, the program and
// its runs. Every request that changes anything passes admitControl() first
// and then the holder check; stops are taken from any page.
#include <cstdio>
#include <functional>
#include <map>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "http_server.h"
#include "json_http.h"
#include "pendant.h"

namespace zarnview {

namespace {

using Json = nlohmann::json;

// Maps the page's axis names to the numbers passed as JogRequest.mode: joints J1-J6 become 1-6,
// and X through RZ become 7-12.
const std::map<std::string, int> kAxes = {
    {"J1", 1}, {"J2", 2}, {"J3", 3}, {"J4", 4},  {"J5", 5},  {"J6", 6},
    {"X", 7},  {"Y", 8},  {"Z", 9},  {"RX", 10}, {"RY", 11}, {"RZ", 12},
};

// What one control request carries, and where it answers.
struct Call {
    // The request and response are borrowed for a single handler call. body and client are filled
    // in by readBody, and address is the peer's remote address.
    const httplib::Request& req;
    httplib::Response& res;
    Pendant& pendant;
    Json body;
    std::string client;
    std::string address;
};

// %.8s prints only the first eight characters of the page id.
void log(const Call& c, const std::string& action, const std::string& outcome)
{
    std::fprintf(stderr, "zarn-view: control from %s (page %.8s): %s: %s\n", c.address.c_str(), c.client.c_str(),
                 action.c_str(), outcome.c_str());
}

// The library's answer to a request that reached the controller, with the
// controller's reason when it refused.
void answerCode(Call& c, const std::string& action, int code)
{
    // A controller refusal still gets HTTP 200, with "ok" false and the code in the body. A
    // nonzero code gets the controller's text, while code 0 gives ok true and an empty text.
    const std::string text = code == 0 ? std::string() : c.pendant.program.describe(code);
    log(c, action, std::to_string(code) + (text.empty() ? "" : " " + text));
    sendJson(c.res, 200, {{"ok", code == 0}, {"code", code}, {"text", text}});
}

// Used for refusals decided here before the controller is asked, so the HTTP status itself carries
// the refusal.
void refuse(Call& c, const std::string& action, int status, const std::string& why)
{
    log(c, action, "refused: " + why);
    sendJson(c.res, status, {{"ok", false}, {"error", why}});
}

// "you" is true only when the asking page's id matches the holder's, which is how a page tells
// whether it holds control.
Json holderJson(const ControlOwner::Holder& h, const std::string& client)
{
    return {{"address", h.address}, {"since", h.sinceMs}, {"you", h.client == client}};
}

// Checks axis, direction, frame and speed in turn (each failure is a 400), then refuses with 409
// while a program runs. Only after that does it build the request and pass it to the jog.
void jogStart(Call& c)
{
    const Json& b = c.body;
    // A missing axis, a non-string axis or an unknown axis name all lead to kAxes.end().
    const auto axis = b.contains("axis") && b["axis"].is_string() ? kAxes.find(b["axis"].get<std::string>()) : kAxes.end();
    if (axis == kAxes.end()) return refuse(c, "jog start", 400, "\"axis\" must be one of J1-J6, X, Y, Z, RX, RY, RZ");
    if (!b.contains("direction") || (b["direction"] != "+" && b["direction"] != "-"))
        return refuse(c, "jog start", 400, "\"direction\" must be \"+\" or \"-\"");
    // A request with no "frame" jogs in the base frame.
    const std::string frame = b.value("frame", "base");
    if (frame != "base" && frame != "tool" && frame != "user")
        return refuse(c, "jog start", 400, "\"frame\" must be base, tool or user");
    // Speed must lie in (0, 1]: 0 is refused and 1 is allowed.
    if (!b.contains("speed") || !b["speed"].is_number() || !(b["speed"].get<double>() > 0) || b["speed"].get<double>() > 1)
        return refuse(c, "jog start", 400, "\"speed\" must be a fraction in (0, 1]");
    if (c.pendant.program.running()) return refuse(c, "jog start", 409, "a program is running");
    JogRequest request;
    request.mode = axis->second;
    request.positive = b["direction"] == "+";
    request.speed = b["speed"].get<double>();
    request.frame = frame == "tool" ? JogFrame::Tool : frame == "user" ? JogFrame::User : JogFrame::Base;
    if (request.frame == JogFrame::User) {
        // The user frame is taught by the program's first three move targets.
        const Json program = c.pendant.program.programJson()["program"];
        // Takes the first three steps that carry joints, in program order, and ignores any later
        // ones. For example, a program of a joint move, a wait and two line moves yields three
        // points.
        std::size_t found = 0;
        for (const Json& step : program["steps"])
            if (found < 3 && step.contains("joints")) request.userPoints[found++] = step["joints"].get<std::array<double, 6>>();
        if (found < 3) return refuse(c, "jog start", 409, "the user frame needs three move steps in the program");
    }
    // The log shows speed as a rounded percentage: 0.5 prints as 50 % and 0.333 as 33 %.
    const std::string action = "jog start " + axis->first + b["direction"].get<std::string>() + " (" + frame + ", " +
                               std::to_string(static_cast<int>(request.speed * 100 + 0.5)) + " %)";
    const int code = c.pendant.jog.start(request, c.client);
    answerCode(c, action, code);
}

void loadProgram(Call& c)
{
    // A program that fails to load leaves the current one in place and is answered with 400 and
    // the loader's error text.
    if (!c.body.contains("program")) return refuse(c, "program load", 400, "\"program\" is missing");
    std::string error;
    if (!c.pendant.program.load(c.body["program"], error)) return refuse(c, "program load", 400, error);
    // The step count in the log comes from the request body, and a program without "steps" logs 0.
    log(c, "program load", std::to_string(c.body["program"].value("steps", Json::array()).size()) + " steps");
    // The answer is the loaded program as ProgramControl returns it, with its new version and
    // computed targets.
    sendJson(c.res, 200, c.pendant.program.programJson());
}

void startRun(Call& c)
{
    static const std::map<std::string, RunMode> modes = {
        {"step", RunMode::Step}, {"run", RunMode::Run}, {"loop", RunMode::Loop}};
    const auto mode = modes.find(c.body.value("mode", ""));
    if (mode == modes.end()) return refuse(c, "run", 400, "\"mode\" must be step, run or loop");
    // "from" is optional, but when present it must be a non-negative integer.
    if (c.body.contains("from") && (!c.body["from"].is_number_integer() || c.body["from"].get<long long>() < 0))
        return refuse(c, "run", 400, "\"from\" must be a step index (0-based)");
    // Refuses a run during a jog, just as jogStart refuses a jog during a run.
    if (c.pendant.jog.active()) return refuse(c, "run " + mode->first, 409, "the arm is jogging");
    // This read comes after validation, so the value is already known to be a non-negative integer
    // or absent, in which case it is 0.
    const std::size_t from = c.body.value("from", static_cast<std::size_t>(0));
    std::string error;
    if (!c.pendant.program.start(mode->second, from, error)) return refuse(c, "run " + mode->first, 409, error);
    // Logged 1-based, so from 0 prints as "from step 1".
    log(c, "run " + mode->first, "from step " + std::to_string(from + 1));
    sendJson(c.res, 200, {{"ok", true}});
}

// Actions of the page that holds control.
const std::map<std::string, std::function<void(Call&)>> kHeldActions = {
    {"release", [](Call& c) {
         // A jog is stopped along with the release so that it does not keep running after its page
         // gives up control.
         c.pendant.owner.release(c.client);
         c.pendant.jog.stop("control released");
         log(c, "release", "done");
         sendJson(c.res, 200, {{"ok", true}});
     }},
    {"jog/start", jogStart},
    {"jog/alive", [](Call& c) {
         // When keepAlive reports no jog, lastEnd gives the page the reason the jog ended.
         const bool jogging = c.pendant.jog.keepAlive(c.client);
         sendJson(c.res, 200, {{"jogging", jogging}, {"lastEnd", jogging ? "" : c.pendant.jog.lastEnd()}});
     }},
    {"program", loadProgram},
    {"run", startRun},
    {"run/pause", [](Call& c) {
         const int code = c.pendant.program.pause();
         answerCode(c, "run pause", code);
     }},
    {"run/continue", [](Call& c) {
         const int code = c.pendant.program.resume();
         answerCode(c, "run continue", code);
     }},
};

// Stops: from any page that may control, holder or not.
const std::map<std::string, std::function<void(Call&)>> kStopActions = {
    {"jog/stop", [](Call& c) {
         // Reached without the holder check, so any admitted page with a valid body can stop a jog
         // or a run.
         const int code = c.pendant.jog.stop("released");
         answerCode(c, "jog stop", code);
     }},
    {"run/stop", [](Call& c) {
         const int code = c.pendant.program.stop();
         answerCode(c, "run stop", code);
     }},
};

// A control request's body: a JSON object naming the page ("client").
bool readBody(Call& c, const std::string& action)
{
    // readJsonBody has already written the refusal, and its "error" text is parsed back out of the
    // response only for the log line.
    if (!readJsonBody(c.req, c.res, c.body)) {
        log(c, action, "refused: " + Json::parse(c.res.body, nullptr, false).value("error", std::string()));
        return false;
    }
    // The page id must be a string of 1 to 64 characters.
    if (!c.body.contains("client") || !c.body["client"].is_string() || c.body["client"].get<std::string>().empty() ||
        c.body["client"].get<std::string>().size() > 64) {
        refuse(c, action, 400, "\"client\" (the page's id, 1 to 64 characters) is missing");
        return false;
    }
    c.client = c.body["client"].get<std::string>();
    return true;
}

}  // namespace

// Until a pendant is attached, pendant_ stays null and every route answers as a read-only view.
void PageServer::attachPendant(Pendant* pendant)
{
    pendant_ = pendant;
}

void PageServer::addPendantRoutes()
{
    using httplib::Request;
    using httplib::Response;

    // Read-only: who holds control, the jog and the run; asked by every page
    // a few times a second, which also tells the view the page is still there.
    server_->Get("/api/pendant", [this](const Request& req, Response& res) {
        // Without a pendant, pages learn only that control is off.
        if (!pendant_) return sendJson(res, 200, {{"control", false}});
        const std::string client = req.get_param_value("client");
        // A request with no client id reads the status without being recorded as a present page.
        if (!client.empty()) pendant_->owner.seen(client);
        ControlOwner::Holder holder;
        const bool held = pendant_->owner.holder(holder);
        sendJson(res, 200, {{"control", true},
                          {"holder", held ? holderJson(holder, client) : Json()},
                          {"jog", {{"active", pendant_->jog.active()}, {"lastEnd", pendant_->jog.lastEnd()}}},
                          {"run", pendant_->program.statusJson()},
                          {"programVersion", pendant_->program.version()},
                          {"deadManMs", JogControl::kDeadMan.count()}});
    });
    server_->Get("/api/program", [this](const Request&, Response& res) {
        if (!pendant_) return sendJson(res, 404, {{"error", "no pendant: start zarn-view with --allow-control"}});
        sendJson(res, 200, pendant_->program.programJson());
    });

    // Order of checks: admitControl, then read-only, then the body, then stops (which skip the
    // holder check), then take (which forces ownership before the claim), and finally claim as the
    // holder check for every other action.
    server_->Post(R"(/api/control/(claim|take|release|jog/start|jog/alive|jog/stop|program|run|run/pause|run/continue|run/stop))",
                  [this](const Request& req, Response& res) {
                      const std::string action = req.matches[1];
                      if (!admitControl(req, res)) return;
                      if (!pendant_) return sendJson(res, 403, {{"error", "the view is read-only"}});
                      Call c{req, res, *pendant_, Json(), std::string(), req.remote_addr};
                      if (!readBody(c, action)) return;
                      const auto stopAction = kStopActions.find(action);
                      if (stopAction != kStopActions.end()) return stopAction->second(c);
                      if (action == "take") {
                          const std::string previous = pendant_->owner.takeOver(c.client, c.address);
                          // The jog is stopped only when a different page held control, so taking
                          // over from yourself leaves your own jog running.
                          if (!previous.empty() && previous != c.client) pendant_->jog.stop("control taken over");
                          log(c, "take control", previous.empty() || previous == c.client
                                                     ? "taken"
                                                     : "taken over from page " + previous.substr(0, 8));
                      }
                      ControlOwner::Holder holder;
                      // When the claim fails, holder describes the current holder, and its address
                      // goes into the 409.
                      if (!pendant_->owner.claim(c.client, c.address, holder)) {
                          return refuse(c, action, 409,
                                        "control is held by the page at " + holder.address + "; take it over first");
                      }
                      const auto held = kHeldActions.find(action);
                      // "claim" and "take" have no entry in kHeldActions, so after a successful
                      // claim they fall through to the plain holder answer.
                      if (held != kHeldActions.end()) return held->second(c);
                      if (action == "claim") log(c, "claim control", "held");
                      sendJson(res, 200, {{"ok", true}, {"holder", holderJson(holder, c.client)}});
                  });
}

}  // namespace zarnview
