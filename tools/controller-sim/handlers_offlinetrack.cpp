// Offline tracks (71-74) and the dynamics-identification trajectory (78, 79).
// Both run as joint paths at the default profile's joint limits, end with
// event 22 and are ended early by 74 (event 1300).
#include <chrono>
#include <memory>
#include <vector>

#include "arm_messages.h"
#include "exchange.h"
#include "handlers.h"
#include "motion_model.h"
#include "motion_planner.h"
#include "offline.h"

namespace zarnsim {

namespace {

namespace comm = zarn::robot::communication;
namespace common = zarn::robot::common;

// Starts every joint at kOfflineJointLimit for velocity and acceleration, then passes them to the
// motion settings' capSpeeds with the arm's current safety snapshot; the linear speed that call
// also fills is discarded.
JointLimits offlineLimits(Exchange& ex)
{
    JointLimits limits;
    limits.velocity.fill(kOfflineJointLimit);
    limits.acceleration.fill(kOfflineJointLimit);
    double unusedLinear = 0;
    ex.context().motionSettings.capSpeeds(ex.arm().snapshot().safety, limits, unusedLinear);
    return limits;
}

// Turns the motion model's refusal into the reply: empty gives Ok with no text, anything else
// gives NotAllowed carrying the refusal; the lambda holds ex by reference.
MotionModel::Answer answerStart(Exchange& ex)
{
    return [&ex](const std::string& refusal) {
        if (refusal.empty())
            ex.replyResult(result::Ok, "");
        else
            ex.replyResult(result::NotAllowed, refusal);
    };
}

void append(Exchange& ex)
{
    common::RobotMove request;
    if (!ex.parse(request))
        return;
    // Waypoints are converted in order, and the first one jointsOf rejects answers BadRequest and
    // returns, so nothing of a bad request reaches the store.
    std::vector<Joints> points(static_cast<std::size_t>(request.roadpointvector_size()));
    for (int i = 0; i < request.roadpointvector_size(); ++i) {
        if (!jointsOf(request.roadpointvector(i), points[static_cast<std::size_t>(i)])) {
            ex.replyResult(result::BadRequest, "waypoint needs six finite joint angles");
            return;
        }
    }
    // The store refuses an append it cannot take, and the reply quotes its kMaxPoints limit.
    if (!ex.context().offline.track.append(points)) {
        ex.replyResult(result::NotAllowed,
                       "offline track full: at most " + std::to_string(OfflineTrackStore::kMaxPoints) + " points");
        return;
    }
    ex.replyResult(result::Ok, "");
}

void clear(Exchange& ex)
{
    ex.context().offline.track.clear();
    ex.replyResult(result::Ok, "");
}

// From where the arm stands through every uploaded point.
void startup(Exchange& ex)
{
    // A copy of the stored points, so the planner can prepend to it without changing the uploaded
    // track.
    std::vector<Joints> points = ex.context().offline.track.points();
    if (points.empty()) {
        ex.replyResult(result::NotAllowed, "no offline track uploaded");
        return;
    }
    const JointRange range = ex.context().motionSettings.jointRange();
    // Only uploaded points are checked against the joint ranges, because the start point the
    // planner prepends is where the arm already stands; three uploaded points give a four-point
    // trajectory, current joints first.
    for (const Joints& q : points) {
        if (!range.contains(q)) {
            ex.replyResult(result::NotAllowed, "offline track leaves the joint ranges");
            return;
        }
    }
    const JointLimits limits = offlineLimits(ex);
    ex.context().motion.startOffline(
        [&points, &limits](const Joints& current, std::string&) {
            points.insert(points.begin(), current);
            return std::make_unique<PathMotion>(makeJointTrajectory(points, limits));
        },
        answerStart(ex));
}

void stop(Exchange& ex)
{
    // The reply goes out before the event, and this handler pushes MotionStopped itself, with no
    // delay, only when stopOffline reports the motion ended at once.
    ex.context().motion.stopOffline([&ex](bool endedAtOnce) {
        ex.replyResult(result::Ok, "");
        if (endedAtOnce)
            ex.eventAfter(std::chrono::milliseconds(0), event::MotionStopped, 0, eventText(event::MotionStopped));
    });
}

void startExcitation(Exchange& ex)
{
    comm::ProtoCommunicationOfflineExcitTraj request;
    if (!ex.parse(request))
        return;
    // The file name only has to be non-empty here; the points come from
    // DynIdentification::excitation.
    if (request.trackfile().empty()) {
        ex.replyResult(result::BadRequest, "no trajectory file named");
        return;
    }
    if (request.type() != DynIdentification::kRobot && request.type() != DynIdentification::kTool) {
        ex.replyResult(result::BadRequest, "trajectory type must be 1 (robot) or 2 (tool)");
        return;
    }
    const JointRange range = ex.context().motionSettings.jointRange();
    const JointLimits limits = offlineLimits(ex);
    // Results are computed from the arm snapshot at request time but stored only through
    // onArrival, when the excitation path reaches its end, so a run ended early never calls store.
    const std::vector<int> results = DynIdentification::identify(request.type(), ex.arm().snapshot());
    DynIdentification& identification = ex.context().offline.identification;
    ex.context().motion.startOffline(
        [&](const Joints& current, std::string& refusal) -> std::unique_ptr<Motion> {
            std::vector<Joints> points;
            // The excitation is built from the joints the motion model passes in; if it leaves the
            // range, the refusal is set and answerStart turns it into NotAllowed.
            if (!DynIdentification::excitation(current, range, points)) {
                refusal = "excitation trajectory leaves the joint ranges";
                return nullptr;
            }
            auto motion = std::make_unique<PathMotion>(makeJointTrajectory(points, limits));
            motion->onArrival([&identification, results] { identification.store(results); });
            return motion;
        },
        answerStart(ex));
}

// Refused in its own message: a common result would parse as one too (its
// text as a list of integers) and read as a success without error entry.
void identificationResults(Exchange& ex)
{
    std::vector<int> values;
    comm::ProtoCommunicationDynIdentifyResults answer;
    answer.set_temp(0);
    // Both answers carry exactly one errorinfo entry: NotAllowed with no params when results are
    // missing, otherwise the params followed by an Ok entry.
    if (!ex.context().offline.identification.results(values)) {
        comm::ProtoRobotCommonResponse* error = answer.add_errorinfo();
        error->set_errorcode(result::NotAllowed);
        error->set_errormsg("no excitation trajectory has run to its end");
        ex.reply(answer);
        return;
    }
    for (int v : values)
        answer.add_param(v);
    setOk(answer.add_errorinfo());
    ex.reply(answer);
}

}  // namespace

void addOfflineTrackHandlers(DispatchTable& table)
{
    table.add(cmd::OfflineTrackWaypointAppend, append);
    table.add(cmd::OfflineTrackWaypointClear, clear);
    table.add(cmd::OfflineTrackMoveStartup, startup);
    table.add(cmd::OfflineTrackMoveStop, stop);
    table.add(cmd::StartupOfflineExcitTraj, startExcitation);
    table.add(cmd::GetDynIdentifyResults, identificationResults);
}

}  // namespace zarnsim
