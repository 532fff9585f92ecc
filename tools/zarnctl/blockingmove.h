// One blocking move, run so that it is never left unattended: on a terminal a
// progress line shows the fraction of the joint-space distance covered (from
// the joint-angle pushes), and Ctrl-C sends a slow stop, repeated until the
// move has ended (a second Ctrl-C, or a stop that does not take, escalates to
// a fast stop) before zarnctl exits with status 130.
#ifndef ZARNCTL_BLOCKINGMOVE_H
#define ZARNCTL_BLOCKINGMOVE_H

#include <array>
#include <functional>
#include <mutex>

#include "context.h"

namespace zarnctl {

class BlockingMove {
public:
    using Joints = std::array<double, 6>;

    // `target` empty: no progress line (the target is not known beforehand).
    BlockingMove(Context& ctx, const Joints& start, const Joints* target);

    // Runs `move` (the library's blocking call) on a thread of its own and
    // returns the exit status: 0 when the move arrived, 130 when Ctrl-C
    // stopped it; any other ending is thrown as a Failure.
    int run(const std::string& step, const std::function<int()>& move);

private:
    static void onWaypoint(const zarn_robot_namespace::wayPoint_S* waypoint, void* self);
    double fraction();
    void sendStop(bool fast);

    Context& ctx_;
    Joints start_;
    Joints target_;
    bool haveTarget_;
    std::mutex mutex_;
    Joints latest_;
};

}  // namespace zarnctl

#endif  // ZARNCTL_BLOCKINGMOVE_H
