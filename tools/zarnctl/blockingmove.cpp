#include "blockingmove.h"

#include <chrono>
#include <memory>
#include <thread>
#include <unistd.h>

#include "moveprogress.h"

namespace zarnctl {

namespace zr = zarn_robot_namespace;

namespace {

using Clock = Waiter::Clock;
using std::chrono::milliseconds;

constexpr milliseconds kTick{100};
// A stop is repeated this often while the move has not ended: a Ctrl-C that
// came before the controller accepted the move must still stop it.
constexpr milliseconds kStopRepeat{1000};
constexpr int kStopsBeforeFast = 3;
// After this long without an ending the move is left to the controller and
// zarnctl says so, instead of hanging on.
constexpr milliseconds kGiveUp{15000};

}  // namespace

BlockingMove::BlockingMove(Context& ctx)
    : ctx_(ctx), stop_([](ServiceInterface& robot) { return robot.rootServiceRobotMoveControl(zr::RobotMoveSlowStop); })
{
}

void BlockingMove::setStop(std::string name, Call stop)
{
    stopName_ = std::move(name);
    stop_ = std::move(stop);
}

bool BlockingMove::sendStop(bool fast)
{
    ServiceInterface& robot = ctx_.robot();
    const int code = fast ? robot.robotMoveFastStop() : stop_(robot);
    const std::string name = fast ? std::string("fast stop") : stopName_;
    if (code == 0)
        ctx_.out().note(name + " sent");
    else
        ctx_.out().note(name + " failed: " + std::to_string(code) + " " + ctx_.describe(code) +
                        " (the arm may still be moving)");
    return code == 0;
}

int BlockingMove::run(const std::string& step, const std::function<int()>& move)
{
    Waiter waiter(ctx_.interrupts());
    const bool showProgress = progress_ && ctx_.out().terminal() && !ctx_.out().json();
    std::unique_ptr<PauseWatch> pause;
    if (showProgress) pause = std::make_unique<PauseWatch>(ctx_);

    bool done = false;  // under waiter.mutex()
    int code = 0;
    std::string controllerMessage;  // kept per thread by the library: read on the mover's
    std::thread mover([&] {
        const int result = move();
        std::string message = ctx_.robot().robotServiceGetLastControllerMessage();
        {
            std::lock_guard<std::mutex> lock(waiter.mutex());
            code = result;
            controllerMessage = std::move(message);
            done = true;
        }
        waiter.notify();
    });

    int stops = 0;
    int stopsAccepted = 0;
    Clock::time_point lastStop{}, firstInterrupt{};
    while (!waiter.waitUntil(Clock::now() + kTick, [&done] { return done; })) {
        const int interrupts = waiter.interrupts();
        const auto now = Clock::now();
        if (interrupts > 0) {
            if (stops == 0) firstInterrupt = now;
            if (stops == 0 || now - lastStop >= kStopRepeat) {
                if (sendStop(interrupts > 1 || stops >= kStopsBeforeFast)) ++stopsAccepted;
                ++stops;
                lastStop = Clock::now();
            }
            if (now - firstInterrupt >= kGiveUp) {
                ctx_.out().note("the move has not ended " + std::to_string(kGiveUp.count() / 1000) +
                                " s after the stop; check the arm");
                ::_exit(kExitFailed);  // the mover is still blocked in the library
            }
        }
        if (tick_) tick_();
        if (showProgress) ctx_.out().progress(progress_() + (pause->paused() ? "  paused" : ""));
    }
    mover.join();
    if (tick_) tick_();
    ctx_.out().endProgress();

    if (code == 0) return kExitOk;
    Failure f = ctx_.failure(code, step, controllerMessage);
    if (stops > 0) f.partial["interrupted"] = true;
    // Only a stop the controller took makes the ending a deliberate one; a
    // move that ended otherwise (the controller went silent) is a failure.
    if (stopsAccepted > 0 && code != zr::ErrCode_RequestTimeout && code != zr::ErrCode_SocketDisconnect) {
        f.interrupted = true;
        f.exitStatus = kExitInterrupted;
    }
    throw f;
}

}  // namespace zarnctl
