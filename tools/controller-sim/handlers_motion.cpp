// Moves, teach jogging and the motion settings the controller keeps.
#include <vector>

#include "arm_messages.h"
#include "exchange.h"
#include "handlers.h"
#include "log.h"
#include "motion_model.h"
#include "motion_planner.h"
#include "robotmovecondition.pb.h"

namespace zarnsim {

namespace {

namespace comm = zarn::robot::communication;
namespace common = zarn::robot::common;
namespace mc = zarn::robot::movecondition;

PlanContext planContext(Exchange& ex)
{
    // The plan context is taken from one snapshot of the arm at request time: its DH parameters
    // and safety state, plus the current joint range and motion settings.
    const ArmState arm = ex.arm().snapshot();
    return PlanContext{arm.dh, ex.context().motionSettings.jointRange(), arm.safety, ex.context().motionSettings};
}

// Answers a request the motion model took or refused: a refusal of the plan
// with its own code, one of the model (busy arm) as not allowed.
MotionModel::Answer answerFor(Exchange& ex, const Refusal& planRefusal)
{
    // A refusal filled in by planning takes precedence over the motion model's text. An empty
    // model text with no plan refusal means success.
    return [&ex, &planRefusal](const std::string& refusal) {
        if (planRefusal.set())
            ex.replyResult(planRefusal.code, planRefusal.text);
        else if (!refusal.empty())
            ex.replyResult(result::NotAllowed, refusal);
        else
            ex.replyResult(result::Ok, "");
    };
}

void move(Exchange& ex)
{
    common::RobotMove request;
    if (!ex.parse(request))
        return;
    const PlanContext context = planContext(ex);
    Refusal refusal;
    const common::RobotMoveProfile& profile = request.move_profile();
    // Joint-mode tracking is solved here before the model is involved, so an unreachable target is
    // refused without touching the running motion.
    if (profile.movemode() == mc::MODEJ && profile.submovemode() == mc::TRACKING) {
        Joints target;
        JointLimits limits;
        if (!followTarget(request, context, target, limits, refusal)) {
            ex.replyResult(refusal.code, refusal.text);
            return;
        }
        ex.context().motion.follow(target, limits, answerFor(ex, refusal));
        return;
    }
    // The planner runs inside startMove against the model's current joints. It records any refusal
    // in `refusal`, which answerFor then reports with its own code.
    ex.context().motion.startMove(
        [&](const Joints& current, std::string&) { return planMove(request, current, context, refusal); },
        answerFor(ex, refusal));
}

void teachStart(Exchange& ex)
{
    common::RobotTeachMove request;
    if (!ex.parse(request))
        return;
    const PlanContext context = planContext(ex);
    Refusal refusal;
    JogAxis axis;
    // An axis that cannot be jogged is refused before the model is asked to move.
    if (!jogAxis(request, context, axis, refusal)) {
        ex.replyResult(refusal.code, refusal.text);
        return;
    }
    // The jog is bounded by the joint range taken into the plan context.
    ex.context().motion.startJog(axis, context.range, answerFor(ex, refusal));
}

void teachStop(Exchange& ex)
{
    // Stopping a jog is always answered Ok once the model calls back.
    ex.context().motion.stopJog([&ex] { ex.replyResult(result::Ok, ""); });
}

void enterCanbusMode(Exchange& ex)
{
    ex.context().motionSettings.setCanbusMode(true);
    ex.replyResult(result::Ok, "");
}

void leaveCanbusMode(Exchange& ex)
{
    ex.context().motionSettings.setCanbusMode(false);
    ex.replyResult(result::Ok, "");
}

// Positions streamed in CAN-bus mode: the arm takes the last one at once.
void posDataToCanbus(Exchange& ex)
{
    common::RobotMove request;
    if (!ex.parse(request))
        return;
    // The mode and arm checks come before any waypoint is read, and every waypoint is then
    // checked. One bad point rejects the whole batch, and nothing is placed.
    if (!ex.context().motionSettings.canbusMode()) {
        ex.replyResult(result::NotAllowed, "not in CAN-bus position mode");
        return;
    }
    if (!ex.arm().canMove()) {
        ex.replyResult(result::NotAllowed, "arm is not powered or its brakes are closed");
        return;
    }
    const JointRange range = ex.context().motionSettings.jointRange();
    Joints last{};
    for (const common::ProtoRoadPoint& point : request.roadpointvector()) {
        if (!jointsOf(point, last)) {
            ex.replyResult(result::BadRequest, "waypoint needs six joint angles");
            return;
        }
        if (!range.contains(last)) {
            ex.replyResult(result::NotAllowed, "position outside the joint ranges");
            return;
        }
    }
    // An empty list is answered Ok without moving. It is still refused when the simulator is not
    // in CAN-bus mode or the arm cannot move.
    if (request.roadpointvector_size() == 0) {
        ex.replyResult(result::Ok, "");
        return;
    }
    // Only the last validated position is placed; the earlier waypoints serve as checks only.
    ex.context().motion.place(last, [&ex](const std::string& refusal) {
        if (refusal.empty())
            ex.replyResult(result::Ok, "");
        else
            ex.replyResult(result::NotAllowed, refusal);
    });
}

// Double lists of a given length.
bool parseDoubles(Exchange& ex, std::size_t count, std::vector<double>& values)
{
    comm::ProtoCommunicationDoubleVector request;
    if (!ex.parse(request))
        return false;
    // The count must match exactly; both shorter and longer lists are refused.
    if (static_cast<std::size_t>(request.value_size()) != count) {
        ex.replyResult(result::BadRequest, "expected " + std::to_string(count) + " values");
        return false;
    }
    values.assign(request.value().begin(), request.value().end());
    return true;
}

void answerDoubles(Exchange& ex, const std::vector<double>& values)
{
    comm::ProtoCommunicationDoubleVectorResponse answer;
    // `num` always equals the number of values that follow.
    answer.set_num(static_cast<int>(values.size()));
    for (double v : values)
        answer.add_value(v);
    setOk(answer.mutable_errorinfo());
    ex.reply(answer);
}

void setWeave(Exchange& ex)
{
    std::vector<double> values;
    if (!parseDoubles(ex, MotionSettings::kWeaveValues, values))
        return;
    // Weave values are stored as given; only their count is checked.
    ex.context().motionSettings.setWeave(values);
    ex.replyResult(result::Ok, "");
}

void setJointRange(Exchange& ex)
{
    std::vector<double> values;
    if (!parseDoubles(ex, MotionSettings::kJointRangeValues, values))
        return;
    // setJointRange returns false when any lower limit is not below its upper limit, and the
    // request is then refused as BadRequest.
    if (!ex.context().motionSettings.setJointRange(values)) {
        ex.replyResult(result::BadRequest, "each lower joint limit must lie below its upper one");
        return;
    }
    ex.replyResult(result::Ok, "");
}

void getJointRange(Exchange& ex)
{
    answerDoubles(ex, ex.context().motionSettings.jointRangeValues());
}

// `On` is fixed when the template is instantiated, which gives the two table entries, one to enter
// reduced mode and one to leave it.
template <bool On>
void reducedMode(Exchange& ex)
{
    ex.context().motionSettings.setReducedMode(On);
    ex.replyResult(result::Ok, "");
}

void setRegulateSpeedConfig(Exchange& ex)
{
    std::vector<double> values;
    if (!parseDoubles(ex, MotionSettings::kRegulateSpeedValues, values))
        return;
    ex.context().motionSettings.setRegulateSpeedConfig(values);
    ex.replyResult(result::Ok, "");
}

void getRegulateSpeedConfig(Exchange& ex)
{
    answerDoubles(ex, ex.context().motionSettings.regulateSpeedConfig());
}

void enableRegulateSpeed(Exchange& ex)
{
    comm::ProtoCommunicationIntVector request;
    if (!ex.parse(request))
        return;
    if (request.value_size() != 1) {
        ex.replyResult(result::BadRequest, "expected one value");
        return;
    }
    // Any nonzero value enables speed regulation, and only 0 disables it.
    ex.context().motionSettings.setRegulateSpeedEnabled(request.value(0) != 0);
    ex.replyResult(result::Ok, "");
}

}  // namespace

void addMotionHandlers(DispatchTable& table)
{
    table.add(cmd::RobotMove, move);
    table.add(cmd::TeachMoveStart, teachStart);
    table.add(cmd::TeachMoveStop, teachStop);
    table.add(cmd::EnterTcp2CanbusMode, enterCanbusMode);
    table.add(cmd::LeaveTcp2CanbusMode, leaveCanbusMode);
    table.add(cmd::SetRobotPosData2Canbus, posDataToCanbus);
    table.add(cmd::SetWeaveMoveParameters, setWeave);
    table.add(cmd::SetJointRangeOfMotion, setJointRange);
    table.add(cmd::GetJointRangeOfMotion, getJointRange);
    table.add(cmd::EnterReduceMode, reducedMode<true>);
    table.add(cmd::ExitReduceMode, reducedMode<false>);
    table.add(cmd::SetRegulateSpeedModeConfig, setRegulateSpeedConfig);
    table.add(cmd::GetRegulateSpeedModeConfig, getRegulateSpeedConfig);
    table.add(cmd::EnableRegulateSpeedMode, enableRegulateSpeed);
}

}  // namespace zarnsim
