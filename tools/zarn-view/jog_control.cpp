/*
 * Runs hold-to-run jogging. start scales the controller's global speed and acceleration limits by
 * the request's fraction, sets the teach frame and starts teach jogging. keepAlive moves the
 * dead-man deadline forward for the jog's holder, and a watchdog thread calls stop when that
 * deadline passes or the link drops. mutex_ guards the jog's state (active_, holder_, deadline_,
 * lastEnd_), while sendMutex_ lets only one teach start or stop reach the controller at a time;
 * both are always taken in that order.
 */
#include "jog_control.h"

#include <algorithm>
#include <cstdio>

#include "program.h"

namespace zr = zarn_robot_namespace;

namespace zarnview {

namespace {

using Clock = std::chrono::steady_clock;

// The watchdog wakes at least this often, so a jog ends at most about 20 ms after its deadline
// passes.
constexpr std::chrono::milliseconds kWatchPeriod{20};
// A jog reaches its speed, and comes to rest, in a tenth of a second (within
// the library's ranges of the accelerations).
constexpr double kAccPerSpeed = 10.0;
using zarnprogram::kAngleAccMax;
using zarnprogram::kJointAccMax;
using zarnprogram::kLineAccMax;

// coordType 0 is base, 1 tool and 2 user. The tool offset has an identity orientation, and the
// three user postures are copied whatever the frame.
zr::CoordCalibrateByJointAngleAndTool frameOf(const JogRequest& request, const std::array<double, 3>& tool)
{
    zr::CoordCalibrateByJointAngleAndTool frame{};
    frame.coordType = request.frame == JogFrame::Base ? 0 : request.frame == JogFrame::Tool ? 1 : 2;
    frame.toolDesc.toolInEndPosition = zr::Pos{tool[0], tool[1], tool[2]};
    frame.toolDesc.toolInEndOrientation = zr::Ori{1, 0, 0, 0};
    for (std::size_t p = 0; p < 3; ++p)
        for (std::size_t j = 0; j < 6; ++j) frame.jointAngleArray[p].jointPos[j] = request.userPoints[p][j];
    return frame;
}

}  // namespace

// The limits read here count as 100 % for every later jog. Only joint 0's limit is kept, and start
// applies it to all six joints. The watchdog starts last, after the fields it reads are set.
JogControl::JogControl(ControllerLink& link, const double tool[3], std::chrono::milliseconds deadMan)
    : link_(link), tool_{tool[0], tool[1], tool[2]}, deadMan_(deadMan)
{
    ServiceInterface& robot = link_.facade();
    zr::JointVelcAccParam joint{};
    robot.robotServiceGetGlobalMoveJointMaxVelc(joint);
    jointSpeed_ = joint.jointPara[0];
    robot.robotServiceGetGlobalMoveEndMaxLineVelc(lineSpeed_);
    robot.robotServiceGetGlobalMoveEndMaxAngleVelc(angleSpeed_);
    watchdog_ = std::thread([this] { watch(); });
}

// The watchdog is joined before the final stop, so only this thread can still end the jog; stop
// sends a teach stop only if a jog is still active.
JogControl::~JogControl()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    watchdog_.join();
    stop("zarn-view stopped");
}

int JogControl::start(const JogRequest& request, const std::string& holder)
{
    // A speed of 0 or below becomes 1 %, and above 1 becomes 100 %. With speed 0.25 and a joint
    // limit of 2.0, each joint gets 0.5 and an acceleration of min(kJointAccMax, 5.0).
    const double f = std::clamp(request.speed, 0.01, 1.0);
    const zr::CoordCalibrateByJointAngleAndTool frame = frameOf(request, tool_);
    std::lock_guard<std::mutex> send(sendMutex_);
    {
        // Active before the request, so that a stop waits for it; the dead-man
        // time runs from the controller's answer, as the page's keep-alives do.
        std::lock_guard<std::mutex> lock(mutex_);
        active_ = true;
        holder_ = holder;
        deadline_ = Clock::time_point::max();
    }
    // The settings go out in order, and the first non-zero code ends the chain. Teach start is
    // sent only after every limit and the frame were accepted; limits set before a failure stay
    // set.
    const int code = link_.withSession([&](ServiceInterface& robot) {
        zr::JointVelcAccParam v{}, a{};
        for (int i = 0; i < 6; ++i) {
            v.jointPara[i] = f * jointSpeed_;
            a.jointPara[i] = std::min(kJointAccMax, v.jointPara[i] * kAccPerSpeed);
        }
        int rc = robot.robotServiceSetGlobalMoveJointMaxVelc(v);
        if (rc == 0) rc = robot.robotServiceSetGlobalMoveJointMaxAcc(a);
        if (rc == 0) rc = robot.robotServiceSetGlobalMoveEndMaxLineVelc(f * lineSpeed_);
        if (rc == 0) rc = robot.robotServiceSetGlobalMoveEndMaxLineAcc(std::min(kLineAccMax, f * lineSpeed_ * kAccPerSpeed));
        if (rc == 0) rc = robot.robotServiceSetGlobalMoveEndMaxAngleVelc(f * angleSpeed_);
        if (rc == 0)
            rc = robot.robotServiceSetGlobalMoveEndMaxAngleAcc(std::min(kAngleAccMax, f * angleSpeed_ * kAccPerSpeed));
        if (rc == 0) rc = robot.robotServiceSetTeachCoordinateSystem(frame);
        if (rc == 0) rc = robot.robotServiceTeachStart(static_cast<zr::teach_mode>(request.mode), request.positive);
        return rc;
    });
    std::lock_guard<std::mutex> lock(mutex_);
    // After a refusal keepAlive returns false and stop sends nothing.
    if (code != 0) {
        active_ = false;
        lastEnd_ = "refused";
    } else {
        deadline_ = Clock::now() + deadMan_;
    }
    return code;
}

bool JogControl::keepAlive(const std::string& holder)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the holder that started the jog can keep it alive.
    if (!active_ || holder_ != holder) return false;
    deadline_ = Clock::now() + deadMan_;
    return true;
}

// Clearing active_ under the lock means that of the page, the watchdog and the destructor, only
// the first stop sends a teach stop; the rest return 0. Taking sendMutex_ first makes a stop that
// arrives during start wait for the controller's answer.
int JogControl::stop(const std::string& why)
{
    std::lock_guard<std::mutex> send(sendMutex_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!active_) return 0;
        active_ = false;
        lastEnd_ = why;
    }
    return sendStop();
}

int JogControl::sendStop()
{
    return link_.withSession([](ServiceInterface& robot) { return robot.robotServiceTeachStop(); });
}

bool JogControl::active() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return active_;
}

std::string JogControl::lastEnd() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lastEnd_;
}

void JogControl::watch()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        // This returns on a notify, on the timeout or spuriously; the loop checks stopping_ again
        // in each case.
        wake_.wait_for(lock, kWatchPeriod);
        if (stopping_ || !active_) continue;
        std::string why;
        // A lost link is checked before the deadline, so its reason is the one logged.
        if (!link_.linkUp())
            why = "controller link lost";
        else if (Clock::now() > deadline_)
            why = "no keep-alive for " + std::to_string(deadMan_.count()) + " ms";
        if (why.empty()) continue;
        // stop takes sendMutex_ and then mutex_, and start holds sendMutex_ while it waits for
        // mutex_. Keeping mutex_ locked here would deadlock against a start that is running.
        lock.unlock();
        const int code = stop(why);
        std::fprintf(stderr, "zarn-view: jog stopped: %s (teach stop: %d)\n", why.c_str(), code);
        lock.lock();
    }
}

}  // namespace zarnview
