/*
 * Turns the command line into an Options record and checks each value as it is read. parseOptions
 * walks argv once and splits "--name=value". Flags that take no value are set by OR-ing, and every
 * other option goes through a small validator (parseInt, parseDouble, parseIpv4, parseTool or
 * parseListen). Apart from --trail-seconds, each validator writes its output only when the whole
 * text is accepted, so a rejected value leaves that option unchanged. isLoopbackHost and
 * parseListen are exported for use beyond the command line.
 */
#include "options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include <arpa/inet.h>

#ifndef ZARN_VIEW_THREE_DIR
// A build can replace this default by defining the macro, and usageText prints whichever value was
// compiled in.
#define ZARN_VIEW_THREE_DIR "/usr/share/javascript/three"
#endif

namespace zarnview {

namespace {

// Reads text in base 10 and accepts it only if every character is consumed and the value lies in
// [low, high] inclusive. The range is checked on the long before narrowing, so the cast cannot
// overflow while the bounds fit an int. For example, "8080" gives 8080, while "80x" and "70000"
// are both rejected.
bool parseInt(const std::string& text, long low, long high, int& out)
{
    // strtol consumes nothing from an empty string but still leaves end on the terminator, so
    // without this check "" would be read as 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    // Cleared first so that an ERANGE left by an earlier call is not taken as this call's
    // overflow.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high)
        return false;
    out = static_cast<int>(value);
    return true;
}

// strtod accepts "inf" and "nan", so the isfinite test is what rejects them, and overflow is
// caught through errno. Like parseInt, this needs the full text to be consumed and leaves out
// untouched on failure.
bool parseDouble(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

bool parseIpv4(const std::string& text, std::string& host)
{
    const std::string address = text == "localhost" ? "127.0.0.1" : text;
    in_addr parsed{};
    if (::inet_pton(AF_INET, address.c_str(), &parsed) != 1)
        return false;
    host = address;
    return true;
}

// "x,y,z" in metres.
bool parseTool(const std::string& text, double tool[3])
{
    // Values are parsed into a local array first, so tool is left untouched unless all three parts
    // are good.
    double values[3];
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = text.find(',', start);
        const bool last = i == 2;
        // Enforces exactly two commas: the first two parts must end at a comma and the last must
        // not. "1,2" fails on its second part, and "1,2,3,4" fails on its third.
        if (last != (comma == std::string::npos))
            return false;
        const std::string part = text.substr(start, last ? std::string::npos : comma - start);
        // Each coordinate is limited to 10 m in magnitude.
        if (!parseDouble(part, values[i]) || std::fabs(values[i]) > 10.0)
            return false;
        // After the last part, comma is npos and this wraps to 0, but the loop ends and the value
        // is never read.
        start = comma + 1;
    }
    for (int i = 0; i < 3; ++i)
        tool[i] = values[i];
    return true;
}

// parseOptions rejects any name not in this list as unknown before it reaches its value branches,
// so a new valued option must be added both here and there.
bool takesValue(const std::string& name)
{
    return name == "--host" || name == "--port" || name == "--user" || name == "--password" ||
           name == "--listen" || name == "--tool" || name == "--max-rate" || name == "--poll-ms" ||
           name == "--trail-seconds" || name == "--three-dir" || name == "--token-file" ||
           name == "--program";
}

}  // namespace

bool isLoopbackHost(const std::string& host)
{
    in_addr parsed{};
    if (::inet_pton(AF_INET, host.c_str(), &parsed) != 1)
        return false;
    return (ntohl(parsed.s_addr) >> 24) == 127;
}

bool parseListen(const std::string& text, std::string& host, int& port)
{
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        int onlyPort = 0;
        if (parseInt(text, 0, 65535, onlyPort)) {
            port = onlyPort;
            return true;
        }
        return parseIpv4(text, host);
    }
    std::string newHost;
    int newPort = 0;
    if (!parseIpv4(text.substr(0, colon), newHost) || !parseInt(text.substr(colon + 1), 0, 65535, newPort))
        return false;
    host = newHost;
    port = newPort;
    return true;
}

// The default three-dir is spliced into the text through string-literal concatenation.
const char* usageText()
{
    return "usage: zarn-view [options]\n"
           "Live 3D view of a robot arm in the browser, through the zarn robot controller library.\n"
           "\n"
           "  --host ADDR          controller address (default 127.0.0.1)\n"
           "  --port N             controller port (default 8899)\n"
           "  --user NAME          login user name (default user)\n"
           "  --password TEXT      login password (default 123456)\n"
           "  --listen ADDR:PORT   where the page is served (default 127.0.0.1:8080; PORT 0\n"
           "                       picks a free port). Only loopback unless another address\n"
           "                       is given here.\n"
           "  --allow-control      make the page a teach pendant: pause, continue and stop,\n"
           "                       hold-to-run jogging, a program of steps and its runs\n"
           "                       (one controlling page at a time). Beyond loopback,\n"
           "                       control then needs the access token that the\n"
           "                       announced address carries (http://ADDR:PORT/?token=...)\n"
           "  --program FILE       the pendant's program at start (JSON, as the page saves it;\n"
           "                       needs --allow-control)\n"
           "  --token-file FILE    take the access token from FILE (at least 32 characters of\n"
           "                       A-Z a-z 0-9 - . _ ~; refused unless only its owner may read\n"
           "                       it) instead of making a new one at each start\n"
           "  --token-for-viewing  beyond loopback, viewing needs the access token too\n"
           "  --tool X,Y,Z         tool point in the flange frame, metres (default 0,0,0)\n"
           "  --max-rate N         page updates per second, 1-60 (default 60)\n"
           "  --poll-ms N          period of state, diagnosis and IO queries, 50-10000 (default 250)\n"
           "  --trail-seconds S    how long the tool point's path stays drawn, 0-60 (default 5)\n"
           "  --three-dir DIR      directory of three.min.js (default " ZARN_VIEW_THREE_DIR ")\n"
           "  --verbose            print the library's warnings and errors\n"
           "  --help               show this text\n"
           "\n"
           "Prints one line \"zarn-view: serving http://ADDR:PORT/\" on standard output when\n"
           "the page is served (with \"?token=...\" when one is needed; the token appears\n"
           "nowhere else); the controller link and refused requests are reported on\n"
           "standard error. A port in use ends the view with status 1. The view\n"
           "keeps trying to reach the controller and reconnects when it comes back.\n"
           "SIGINT or SIGTERM stop it.\n";
}

// threeDir is set before the loop so that a --three-dir given later overwrites it. When a valued
// option is repeated, the last one wins.
bool parseOptions(int argc, char** argv, Options& options, std::string& error)
{
    options.threeDir = ZARN_VIEW_THREE_DIR;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::string value;
        bool hasValue = false;
        const std::size_t eq = name.find('=');
        // Only names starting with "--" are split at "=", so "-h=1" stays a single name and is
        // reported as unknown.
        if (name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        if (name == "--help" || name == "-h" || name == "--allow-control" || name == "--verbose" ||
            name == "--token-for-viewing") {
            if (hasValue) {
                error = name + " takes no value";
                return false;
            }
            // Flags are OR-ed, so repeating one keeps it on and nothing on the command line can
            // turn it off again.
            options.help = options.help || name == "--help" || name == "-h";
            options.allowControl = options.allowControl || name == "--allow-control";
            options.verbose = options.verbose || name == "--verbose";
            options.tokenForViewing = options.tokenForViewing || name == "--token-for-viewing";
            continue;
        }
        if (!takesValue(name)) {
            error = "unknown option: " + name;
            return false;
        }
        // A separated value is always the next argument, even if that argument looks like an
        // option: "--user --verbose" sets the user to "--verbose".
        if (!hasValue) {
            if (i + 1 >= argc) {
                error = "missing value for " + name;
                return false;
            }
            value = argv[++i];
        }
        bool ok = true;
        // takesValue admitted only the listed names, so the final else is --three-dir.
        // --token-file, --program and --three-dir refuse an empty value, while --user and
        // --password accept one.
        if (name == "--host")
            ok = parseIpv4(value, options.controllerHost);
        else if (name == "--port")
            ok = parseInt(value, 1, 65535, options.controllerPort);
        else if (name == "--user")
            options.user = value;
        else if (name == "--password")
            options.password = value;
        else if (name == "--listen")
            ok = parseListen(value, options.listenHost, options.listenPort);
        else if (name == "--token-file")
            ok = !(options.tokenFile = value).empty();
        else if (name == "--tool")
            ok = parseTool(value, options.tool);
        else if (name == "--max-rate")
            ok = parseInt(value, 1, 60, options.maxRate);
        else if (name == "--poll-ms")
            ok = parseInt(value, 50, 10000, options.pollMs);
        else if (name == "--trail-seconds")
            ok = parseDouble(value, options.trailSeconds) && options.trailSeconds >= 0 && options.trailSeconds <= 60;
        else if (name == "--program")
            ok = !(options.programFile = value).empty();
        else
            ok = !(options.threeDir = value).empty();
        if (!ok) {
            error = "invalid value for " + name + ": " + value;
            return false;
        }
    }
    // This check runs after the loop, so --program and --allow-control may appear in either order.
    if (!options.programFile.empty() && !options.allowControl) {
        error = "--program needs --allow-control";
        return false;
    }
    return true;
}

}  // namespace zarnview
