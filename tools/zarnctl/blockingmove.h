// One blocking move, run so that it is never left unattended: Ctrl-C (or
// SIGTERM) sends a stop, repeated every second until the move has ended (a
// second Ctrl-C, or three stops that do not take, escalate to a fast stop),
// and zarnctl then exits with status 130. On a terminal a progress line is
// redrawn while the move runs.
#ifndef ZARNCTL_BLOCKINGMOVE_H
#define ZARNCTL_BLOCKINGMOVE_H

#include <functional>
#include <string>

#include "context.h"

namespace zarnctl {

class BlockingMove {
public:
    using Call = std::function<int(ServiceInterface&)>;

    explicit BlockingMove(Context& ctx);

    // The progress line, asked for every 100 ms (terminal and human output only).
    void showProgress(std::function<std::string()> line) { progress_ = std::move(line); }
    // Asked every 100 ms while the move runs, and once after it ended, in
    // every output mode: for results that come in pieces (progress items).
    void everyTick(std::function<void()> tick) { tick_ = std::move(tick); }
    // What Ctrl-C sends first; a slow stop unless set.
    void setStop(std::string name, Call stop);

    // Runs `move` (the library's blocking call) on a thread of its own and
    // returns the exit status: 0 when the move arrived; any other ending is
    // thrown as a Failure, marked interrupted (status 130) when a stop sent
    // after Ctrl-C ended it.
    int run(const std::string& step, const std::function<int()>& move);

private:
    // True when the controller accepted the stop.
    bool sendStop(bool fast);

    Context& ctx_;
    std::function<std::string()> progress_;
    std::function<void()> tick_;
    std::string stopName_ = "slow stop";
    Call stop_;
};

}  // namespace zarnctl

#endif  // ZARNCTL_BLOCKINGMOVE_H
