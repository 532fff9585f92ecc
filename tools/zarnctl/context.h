// What a running command has at hand: the global options, the output, Ctrl-C,
// and the connection to the controller through the library's facade.
#ifndef ZARNCTL_CONTEXT_H
#define ZARNCTL_CONTEXT_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "failure.h"
#include "interrupts.h"
#include "output.h"
#include "serviceinterface.h"

namespace zarnctl {

// The documented defaults; ZARN_HOST, ZARN_PORT, ZARN_USER and ZARN_PASSWORD
// stand in for the options.
struct GlobalOptions {
    std::string host = "127.0.0.1";
    int port = 8899;
    std::string user = "user";
    std::string password = "123456";
    bool json = false;
    bool verbose = false;
    double livenessSeconds = 5.0;  // 0: blocking waits have no bound
};

// A dotted IPv4 address, or text that may be a host name (letters, digits,
// hyphens and dots, not all digits and dots).
bool plausibleHost(const std::string& host);

class Context {
public:
    Context(const GlobalOptions& options, Output& out, Interrupts& interrupts, std::string command);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    const GlobalOptions& options() const { return options_; }
    Output& out() { return out_; }
    Interrupts& interrupts() { return interrupts_; }
    const std::string& command() const { return command_; }
    std::string endpoint() const;

    // The facade; created on first use (no connection is made by that).
    ServiceInterface& robot();

    // Logs in; a controller that cannot be reached ends the command with
    // status 3, any other refusal with status 1.
    void login();
    // One login attempt, for reconnecting; its code.
    int tryLogin();
    void logout();
    bool connected();

    // Logs out, then logs in again with a bounded backoff (0.5 s doubling to
    // 5 s between attempts) until it succeeds or keepGoing() turns false;
    // true once logged in again.
    bool reconnect(const std::function<bool()>& keepGoing, Waiter& waiter);

    // Ends the command with a Failure when code is not 0.
    void check(int code, const std::string& step, const Json& partial = Json::object());
    // The controller's reason is that of this thread's last request, unless
    // given (a request made on another thread).
    Failure failure(int code, const std::string& step, const Json& partial = Json::object());
    Failure failure(int code, const std::string& step, const std::string& controllerMessage,
                    const Json& partial = Json::object());
    std::string describe(int code);

    void result(const Json& data, const std::vector<std::string>& lines);

private:
    const GlobalOptions& options_;
    Output& out_;
    Interrupts& interrupts_;
    std::string command_;
    std::unique_ptr<ServiceInterface> robot_;
    bool loggedIn_ = false;
};

}  // namespace zarnctl

#endif  // ZARNCTL_CONTEXT_H
