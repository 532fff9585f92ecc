#pragma once

#include <string>

namespace zarnview {

struct Options {
    std::string controllerHost = "127.0.0.1";
    int controllerPort = 8899;
    std::string user = "user";
    std::string password = "123456";
    std::string listenHost = "127.0.0.1";  // loopback unless asked otherwise
    int listenPort = 8080;                   // 0 picks a free port
    bool allowControl = false;
    std::string tokenFile;        // --token-file: the access token, instead of a new one
    bool tokenForViewing = false; // beyond loopback, viewing needs the token too
    std::string accessToken;      // made at start or read from tokenFile; empty when none is needed
    double tool[3] = {0, 0, 0};   // tool point in the flange frame, metres
    int maxRate = 60;             // page updates per second, 1-60
    int pollMs = 250;             // state, diagnosis and IO queries
    double trailSeconds = 5;      // how long the tool point's path stays drawn
    std::string threeDir;         // where three.min.js and OrbitControls.js live
    std::string programFile;      // the pendant's program at start (needs allowControl)
    bool verbose = false;         // library log lines of warning level and above
    bool help = false;
};

// Accepts "--name value" and "--name=value". False with `error` set on an
// unknown option or a value out of range.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

// "ADDR:PORT", "ADDR" (port kept) or "PORT" (address kept); IPv4 dotted
// quads and "localhost" only.
bool parseListen(const std::string& text, std::string& host, int& port);

bool isLoopbackHost(const std::string& host);

const char* usageText();

}  // namespace zarnview
