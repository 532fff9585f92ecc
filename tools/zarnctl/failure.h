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
    kExitUnreachable = 3,  // the controller cannot be reached, or the connection was lost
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
    int exitStatus = kExitFailed;
    Json partial = Json::object();  // what was read before the failure
};

// 0 for success, 3 for a controller out of reach (connect failed or
// connection lost), 1 for every other failure.
int exitStatusForCode(int code);
// The same for a login, where a controller that never answers is also out of reach.
int exitStatusForLogin(int code);

// Text for the codes a blocking move returns beyond the library's table
// (20000 + the ending event, 21301); empty for others.
std::string moveEndText(int code);

}  // namespace zarnctl

#endif  // ZARNCTL_FAILURE_H
