// How a command ends when it does not succeed, and the exit statuses of zarnctl.
#ifndef ZARNCTL_FAILURE_H
#define ZARNCTL_FAILURE_H

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace zarnctl {

using Json = nlohmann::ordered_json;

enum ExitStatus : int {
    kExitOk = 0,
    kExitFailed = 1,       // the operation failed (the library's code and text)
    kExitUsage = 2,        // bad command line or input; nothing was sent
    kExitUnreachable = 3,  // the controller cannot be reached, stopped answering, or the connection was lost
    kExitInterrupted = 130 // Ctrl-C ended a blocking move, after the arm was stopped
};

// Bad input, found before anything is sent to the controller.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An operation that the library (or the controller) reported as failed.
struct Failure {
    int code = 0;
    std::string step;     // what was attempted, e.g. "read joint angles"
    std::string text;     // the library's text for the code
    std::string controllerMessage;  // the controller's own reason for a refusal, if it gave one
    std::string detail;   // what the code means here, e.g. who stopped answering
    bool interrupted = false;       // ended by Ctrl-C after a stop the controller accepted
    int exitStatus = kExitFailed;
    Json partial = Json::object();  // what was read before the failure
};

// 0 for success, 3 for a controller out of reach (connect failed, no
// answer, or connection lost), 1 for every other failure.
int exitStatusForCode(int code);
// The same for a login, where a controller that never answers is also out of reach.
int exitStatusForLogin(int code);

}  // namespace zarnctl

#endif  // ZARNCTL_FAILURE_H
