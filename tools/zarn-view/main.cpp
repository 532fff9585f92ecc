// zarn-view: a live 3D view of the arm in the browser. It logs in through the
// library like any application and serves a page that follows the arm.
#include <csignal>
#include <memory>
#include <cstdio>
#include <string>

#include <pthread.h>

#include "access_rule.h"
#include "access_token.h"
#include "controller_link.h"
#include "http_server.h"
#include "live_state.h"
#include "options.h"
#include "pendant.h"
#include "state_feed.h"

namespace {

// SIGINT and SIGTERM are blocked in every thread, the main thread included
// (threads inherit the mask set before any of them starts), and the main
// thread takes them with sigwait(): no handler runs on an arbitrary thread,
// and no thread blocked where a sanitizer defers signals (accept(), for one)
// can hold a stop back.
sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

bool blockSignals()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    const sigset_t stop = stopSignals();
    return ::sigaction(SIGPIPE, &ignore, nullptr) == 0 && ::pthread_sigmask(SIG_BLOCK, &stop, nullptr) == 0;
}

void waitForStopSignal()
{
    const sigset_t stop = stopSignals();
    int signal = 0;
    while (::sigwait(&stop, &signal) != 0) {
    }
}

zarnview::ControlHandler controlHandler(zarnview::ControllerLink& link)
{
    using zarnview::MoveCommand;
    return [&link](const std::string& command, std::string& text) {
        const MoveCommand move = command == "pause"      ? MoveCommand::Pause
                                 : command == "continue" ? MoveCommand::Continue
                                                         : MoveCommand::Stop;
        const int code = link.moveControl(move);
        text = link.resultText(code);
        return code;
    };
}

// Beyond loopback, with control or when asked to, the view needs an access
// token: the one in --token-file, else a new one.
bool settleToken(zarnview::Options& options, std::string& error)
{
    if (!zarnview::tokenNeeded(zarnview::accessPolicy(options)))
        return true;
    if (!options.tokenFile.empty())
        return zarnview::readTokenFile(options.tokenFile, options.accessToken, error);
    options.accessToken = zarnview::makeAccessToken();
    if (options.accessToken.empty())
        error = "cannot make an access token: the system's random generator failed";
    return !options.accessToken.empty();
}

void warnBeyondLoopback(const zarnview::Options& options)
{
    if (zarnview::isLoopbackHost(options.listenHost))
        return;
    if (options.allowControl)
        std::fprintf(stderr,
                     "zarn-view: warning: serving control on %s, beyond this machine: whoever has the address "
                     "with its token can move, pause and stop the arm; an SSH tunnel to a view on loopback is safer "
                     "(see docs/zarn-view.md)\n",
                     options.listenHost.c_str());
    else
        std::fprintf(stderr, "zarn-view: warning: serving on %s, beyond this machine: whoever reaches it sees the arm%s\n",
                     options.listenHost.c_str(), options.tokenForViewing ? " with the address's token" : "");
}

bool loadProgram(zarnview::ProgramControl& program, const std::string& path)
{
    std::string error;
    try {
        if (program.load(zarnprogram::programToJson(zarnprogram::loadProgramFile(path)), error)) return true;
    } catch (const zarnprogram::ProgramError& e) {
        error = e.what();
    }
    std::fprintf(stderr, "zarn-view: --program %s: %s\n", path.c_str(), error.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace zarnview;

    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "zarn-view: %s\n%s", error.c_str(), usageText());
        return 2;
    }
    if (options.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (!settleToken(options, error)) {
        std::fprintf(stderr, "zarn-view: %s\n", error.c_str());
        return 1;
    }
    ThreeFiles three;
    if (!loadThreeFiles(options.threeDir, three, error)) {
        std::fprintf(stderr, "zarn-view: %s\n", error.c_str());
        return 1;
    }
    if (!blockSignals()) {
        std::perror("zarn-view: signal setup");
        return 1;
    }

    PageConfig config;
    config.allowControl = options.allowControl;
    for (int i = 0; i < 3; ++i)
        config.tool[i] = options.tool[i];
    config.trailSeconds = options.trailSeconds;
    config.maxRate = options.maxRate;

    LiveState live;
    live.setController(options.controllerHost + ":" + std::to_string(options.controllerPort));
    StateFeed feed(live, config);
    ControllerLink link(options, live);
    PageServer server(options, feed, std::move(three), options.allowControl ? controlHandler(link) : ControlHandler());

    // The teach pendant, only with --allow-control.
    std::unique_ptr<ControlOwner> owner;
    std::unique_ptr<JogControl> jog;
    std::unique_ptr<ProgramControl> program;
    std::unique_ptr<Pendant> pendant;
    if (options.allowControl) {
        owner = std::make_unique<ControlOwner>();
        jog = std::make_unique<JogControl>(link, options.tool);
        program = std::make_unique<ProgramControl>(link, live);
        if (!options.programFile.empty() && !loadProgram(*program, options.programFile))
            return 2;
        pendant.reset(new Pendant{*owner, *jog, *program});
        server.attachPendant(pendant.get());
    }

    const int port = server.bind(error);
    if (port < 0) {
        std::fprintf(stderr, "zarn-view: %s\n", error.c_str());
        return 1;
    }
    warnBeyondLoopback(options);
    feed.start();
    server.start();
    link.start();
    // The only place the token is ever printed.
    std::printf("zarn-view: serving http://%s:%d/%s%s\n", options.listenHost.c_str(), port,
                options.accessToken.empty() ? "" : "?token=", options.accessToken.c_str());
    std::fflush(stdout);

    waitForStopSignal();
    // The arm at rest while the link is still there.
    if (pendant) {
        program->stop();
        jog->stop("zarn-view stopped");
    }
    // The link first, so that no callback writes while the rest goes down;
    // then the feed, which releases every streamed page; then the server.
    link.stop();
    feed.stop();
    server.stop();
    return 0;
}
