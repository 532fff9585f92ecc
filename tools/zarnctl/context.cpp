/*
 * Lends a running command one lazily built library facade, the login state and the way results and
 * failures leave the program. robot() creates and configures the facade on first use without
 * connecting; login() and tryLogin() use it, and the destructor logs out only when a login
 * succeeded. reconnect() loops over tryLogin() with a growing pause until keepGoing() turns false.
 * check() and failure() turn a nonzero library code into a Failure carrying the library's text,
 * the controller's reason for a refusal and an exit status, while result() hands the command's
 * data and lines to Output.
 */
#include "context.h"

#include <algorithm>
#include <cstdio>

#include <arpa/inet.h>

namespace zarnctl {

namespace zr = zarn_robot_namespace;

namespace {

// Forwards library log lines to stderr with the numeric level; a null text prints as an empty
// message.
void printLibraryLog(zr::LOG_LEVEL level, const char* text, void*)
{
    std::fprintf(stderr, "zarnctl: [library %d] %s\n", static_cast<int>(level), text != nullptr ? text : "");
}

}  // namespace

Context::Context(const GlobalOptions& options, Output& out, Interrupts& interrupts, std::string command)
    : options_(options), out_(out), interrupts_(interrupts), command_(std::move(command))
{
}

// Logs out only after a successful login, so a facade that never connected, or whose login was
// refused and already closed, gets no second logout.
Context::~Context()
{
    if (robot_ && loggedIn_) robot_->robotServiceLogout();
}

bool plausibleHost(const std::string& host)
{
    if (host.empty()) return false;
    bool onlyDigitsAndDots = true;
    for (const char c : host) {
        const bool digitOrDot = (c >= '0' && c <= '9') || c == '.';
        const bool letterOrHyphen = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
        if (!digitOrDot && !letterOrHyphen) return false;
        onlyDigitsAndDots = onlyDigitsAndDots && digitOrDot;
    }
    in_addr address;
    return !onlyDigitsAndDots || ::inet_pton(AF_INET, host.c_str(), &address) == 1;
}

std::string Context::endpoint() const { return options_.host + ":" + std::to_string(options_.port); }

ServiceInterface& Context::robot()
{
    if (!robot_) {
        robot_ = std::make_unique<ServiceInterface>();
        // The library's few standard-output lines would land in the middle of
        // a progress line or of the JSON; with --verbose they appear with the log.
        robot_->robotServiceSetConsoleLinesToLog(true);
        if (options_.verbose) robot_->robotServiceRegisterLogPrintCallback(printLibraryLog, nullptr);
        // The liveness limit in whole milliseconds, rounded: 5.0 s gives 5000; the interval is a
        // fifth of it, held between 100 and 1000 ms, so 5000 gives 1000, 2000 gives 400 and 300
        // gives 100; a limit of 0 also passes 0 as the interval.
        const int limitMs = static_cast<int>(options_.livenessSeconds * 1000.0 + 0.5);
        // Questions every second (more often for short limits): a frozen
        // controller costs each one a 1.5 s time-out.
        const int intervalMs = std::max(100, std::min(1000, limitMs / 5));
        robot_->robotServiceSetLivenessCheck(limitMs > 0 ? intervalMs : 0, limitMs);
    }
    return *robot_;
}

int Context::tryLogin()
{
    const int code = robot().robotServiceLogin(options_.host.c_str(), options_.port, options_.user.c_str(),
                                                options_.password.c_str());
    // Recorded so the destructor logs out only a session that exists.
    loggedIn_ = code == 0;
    // A login refused after the connect leaves the connection open, and the
    // next attempt could not connect again.
    if (code != 0) robot().robotServiceLogout();
    return code;
}

void Context::login()
{
    const int code = tryLogin();
    if (code == 0) return;
    // The login's own status mapping replaces the generic one, so a send error on connecting also
    // exits with 3.
    Failure f = failure(code, "connect to " + endpoint());
    f.exitStatus = exitStatusForLogin(code);
    throw f;
}

void Context::logout()
{
    // Tested so that logging out never builds a facade just to close it.
    if (robot_) robot_->robotServiceLogout();
    loggedIn_ = false;
}

bool Context::connected()
{
    // Stays false unless the library sets it.
    bool status = false;
    robot().robotServiceGetConnectStatus(status);
    return status;
}

bool Context::reconnect(const std::function<bool()>& keepGoing, Waiter& waiter)
{
    // Starts from a clean logout so the first tryLogin() is not refused by a half-open connection.
    logout();
    double delay = 0.5;
    for (int attempt = 1; keepGoing(); ++attempt) {
        const int code = tryLogin();
        if (code == 0) {
            out_.note("reconnected to " + endpoint() + " (attempt " + std::to_string(attempt) + ")");
            return true;
        }
        char text[160];
        std::snprintf(text, sizeof text, "reconnect attempt %d failed: %d %s; next in %.1f s", attempt, code,
                      describe(code).c_str(), delay);
        out_.note(text);
        const auto until = Waiter::Clock::now() + std::chrono::milliseconds(static_cast<long>(delay * 1000));
        waiter.waitUntil(until, [&] { return !keepGoing(); });
        // Pauses run 0.5, 1, 2, 4, then 5 s for every further attempt; waitUntil returns early
        // once keepGoing() turns false, which ends the loop.
        delay = std::min(delay * 2, 5.0);
    }
    return false;
}

std::string Context::describe(int code)
{
    // An empty text from the library falls back to a fixed message so a Failure never has a blank
    // description.
    std::string text = robot().getErrDescByCode(static_cast<zr::RobotErrorCode>(code));
    if (text.empty()) text = "Unknown error code.";
    return text;
}

Failure Context::failure(int code, const std::string& step, const Json& partial)
{
    // The controller's last message is fetched only for these two refusal codes; every other code
    // carries an empty message.
    const bool refused = code == zr::ErrCode_ResponseHasError || code == zr::ErrCode_RealRobotNotExist;
    return failure(code, step, refused ? robot().robotServiceGetLastControllerMessage() : std::string(), partial);
}

Failure Context::failure(int code, const std::string& step, const std::string& controllerMessage, const Json& partial)
{
    Failure f;
    f.code = code;
    f.step = step;
    f.text = describe(code);
    f.controllerMessage = controllerMessage;
    if (code == zr::ErrCode_RequestTimeout) f.detail = "the controller at " + endpoint() + " stopped answering";
    f.exitStatus = exitStatusForCode(code);
    // Even a code of 0 yields a Failure that exits 1, so a thrown Failure never ends the program
    // with success.
    if (f.exitStatus == kExitOk) f.exitStatus = kExitFailed;
    f.partial = partial;
    return f;
}

void Context::check(int code, const std::string& step, const Json& partial)
{
    if (code != 0) throw failure(code, step, partial);
}

void Context::result(const Json& data, const std::vector<std::string>& lines) { out_.result(command_, data, lines); }

}  // namespace zarnctl
