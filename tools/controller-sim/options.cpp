/*
 * Parses the command line into Options, checking each value and reporting the first bad argument
 * as an error string. Arguments are read left to right. A later repetition of a single-valued
 * option overwrites the earlier one, while each --set-input adds one more setting.
 */
#include "options.h"

#include <cerrno>
#include <cstdlib>

namespace zarnsim {

namespace {

// Accepts only decimal text within [low, high], leaving out untouched on failure. For example
// "8899" gives 8899, while "88x" and "70000" with high 65535 both fail.
bool parseInt(const std::string& text, long low, long high, int& out)
{
    // strtol on empty text stops at the start with *end equal to '\0', so without this check ""
    // would parse as 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol sets errno only on error, so it is reset first to detect ERANGE from this call alone.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high)
        return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

const char* usageText()
{
    return "usage: zarn-controller-sim [options]\n"
           "Simulated robot-arm controller for the zarn robot controller library.\n"
           "\n"
           "  --host ADDR         IPv4 address to listen on (default 127.0.0.1)\n"
           "  --port N            TCP port (default 8899; 0 picks a free port)\n"
           "  --robot-type N      robot type 0-9 reported at login (default 0)\n"
           "  --push-hz N         rate of real-time pushes, 1-1000 per second (default 200)\n"
           "  --set-input N=V     fix a board or tool input: digital 0 or 1, analog in volts\n"
           "                      (repeatable; e.g. CI00=1 for online mode, VI1=2.5)\n"
           "  --log-level LEVEL   error, warning, info or debug (default info)\n"
           "  --help              show this text\n"
           "\n"
           "Prints one line \"zarn-controller-sim: listening on ADDR:PORT\" on standard\n"
           "output when ready; logs go to standard error. SIGINT or SIGTERM stop it.\n";
}

bool parseOptions(int argc, char** argv, Options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::string value;
        bool hasValue = false;
        // Accepts both "--port=8899" and "--port 8899". The split happens only for arguments
        // starting with "--", so "-h=x" stays whole and is rejected as an unknown option.
        const std::size_t eq = name.find('=');
        if (name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        // Help only sets a flag and parsing continues, so a later bad argument still fails the
        // call. "--help=x" also counts as help because its value is dropped.
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (name != "--host" && name != "--port" && name != "--robot-type" && name != "--push-hz" &&
            name != "--log-level" && name != "--set-input") {
            error = "unknown option: " + name;
            return false;
        }
        // Without "=", the next argument is taken as the value whatever it looks like, so "--host
        // --port" sets the host to "--port".
        if (!hasValue) {
            if (i + 1 >= argc) {
                error = "missing value for " + name;
                return false;
            }
            value = argv[++i];
        }
        bool ok = true;
        if (name == "--host") {
            // The host is stored before it is checked. An empty host fails with the generic
            // message below, and listen rejects anything that is not an IPv4 address.
            options.config.host = value;
            ok = !value.empty();
        } else if (name == "--port") {
            ok = parseInt(value, 0, 65535, options.config.port);
        } else if (name == "--robot-type") {
            ok = parseInt(value, 0, 9, options.config.robotType);
        } else if (name == "--push-hz") {
            ok = parseInt(value, 1, 1000, options.config.pushHz);
        } else if (name == "--set-input") {
            InputSetting setting;
            // parseInputSetting writes its own error text, so this returns at once instead of
            // using the generic message.
            if (!IoHardware::parseInputSetting(value, setting, error))
                return false;
            options.config.inputs.push_back(setting);
        } else {
            // The only name left at this point is --log-level.
            ok = parseLogLevel(value, options.logLevel);
        }
        if (!ok) {
            error = "invalid value for " + name + ": " + value;
            return false;
        }
    }
    return true;
}

}  // namespace zarnsim
