#include "blockingmove.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <unistd.h>

namespace zarnctl {

namespace zr = zarn_robot_namespace;

namespace {

using Clock = Waiter::Clock;
using std::chrono::milliseconds;

constexpr milliseconds kTick{100};
// A stop is repeated this often while the move has not ended: a Ctrl-C that
// came before the controller accepted the move must still stop it.
constexpr milliseconds kStopRepeat{1000};
constexpr int kSlowStopsBeforeFast = 3;
// After this long without an ending the move is left to the controller and
// zarnctl says so, instead of hanging on.
constexpr milliseconds kGiveUp{15000};

double distance(const BlockingMove::Joints& a, const BlockingMove::Joints& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < 6; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum);
}

std::string bar(double fraction)
{
    const int width = 24;
    const int filled = static_cast<int>(std::lround(fraction * width));
    return "[" + std::string(static_cast<std::size_t>(filled), '#') + std::string(static_cast<std::size_t>(width - filled), '.') + "]";
}

}  // namespace

BlockingMove::BlockingMove(Context& ctx, const Joints& start, const Joints* target)
    : ctx_(ctx), start_(start), target_(target != nullptr ? *target : start), haveTarget_(target != nullptr),
      latest_(start)
{
}

void BlockingMove::onWaypoint(const zr::wayPoint_S* waypoint, void* self)
{
    auto* move = static_cast<BlockingMove*>(self);
    std::lock_guard<std::mutex> lock(move->mutex_);
    for (std::size_t i = 0; i < 6; ++i) move->latest_[i] = waypoint->jointpos[i];
}

double BlockingMove::fraction()
{
    Joints now;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        now = latest_;
    }
    const double total = distance(start_, target_);
    if (total < 1e-9) return 1.0;
    const double left = distance(now, target_);
    return std::min(1.0, std::max(0.0, 1.0 - left / total));
}

void BlockingMove::sendStop(bool fast)
{
    ServiceInterface& robot = ctx_.robot();
    const int code = fast ? robot.robotMoveFastStop() : robot.rootServiceRobotMoveControl(zr::RobotMoveSlowStop);
    ctx_.out().note(std::string(fast ? "fast" : "slow") + " stop sent" +
                    (code == 0 ? "" : ": " + std::to_string(code) + " " + ctx_.describe(code)));
}

int BlockingMove::run(const std::string& step, const std::function<int()>& move)
{
    ServiceInterface& robot = ctx_.robot();
    Waiter waiter(ctx_.interrupts());
    const bool showProgress = haveTarget_ && ctx_.out().terminal() && !ctx_.out().json();
    if (showProgress) robot.robotServiceRegisterRealTimeRoadPointCallback(&BlockingMove::onWaypoint, this);

    bool done = false;  // under waiter.mutex()
    int code = 0;
    std::thread mover([&] {
        const int result = move();
        {
            std::lock_guard<std::mutex> lock(waiter.mutex());
            code = result;
            done = true;
        }
        waiter.notify();
    });

    int stops = 0;
    Clock::time_point lastStop{}, firstInterrupt{};
    while (!waiter.waitUntil(Clock::now() + kTick, [&done] { return done; })) {
        const int interrupts = waiter.interrupts();
        const auto now = Clock::now();
        if (interrupts > 0) {
            if (stops == 0) firstInterrupt = now;
            if (stops == 0 || now - lastStop >= kStopRepeat) {
                sendStop(interrupts > 1 || stops >= kSlowStopsBeforeFast);
                ++stops;
                lastStop = Clock::now();
            }
            if (now - firstInterrupt >= kGiveUp) {
                ctx_.out().note("the move has not ended " + std::to_string(kGiveUp.count() / 1000) +
                                " s after the stop; check the arm");
                ::_exit(kExitFailed);  // the mover is still blocked in the library
            }
        }
        if (showProgress) ctx_.out().progress(step + "  " + bar(fraction()) + " " + std::to_string(std::lround(fraction() * 100)) + "%");
    }
    mover.join();
    if (showProgress) robot.robotServiceRegisterRealTimeRoadPointCallback(nullptr, nullptr);
    ctx_.out().endProgress();

    if (code == 0) return kExitOk;
    Failure f = ctx_.failure(code, step);
    if (stops > 0) {
        f.step = step + " (stopped after Ctrl-C)";
        f.partial["interrupted"] = true;
        f.exitStatus = kExitInterrupted;
    }
    throw f;
}

}  // namespace zarnctl
