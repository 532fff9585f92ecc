#pragma once

#include <memory>
#include <string>

#include "arm.h"
#include "motion_settings.h"
#include "motions.h"
#include "robotcommon.pb.h"

namespace zarnsim {

// What a plan may use besides the request.
struct PlanContext {
    DhLengths dh;
    JointRange range;
    SafetyConfig safety;
    const MotionSettings& settings;
};

// Why a request is refused: the common result's code and text.
struct Refusal {
    int code = 0;
    std::string text;
    bool set() const { return code != 0; }
};

// The motion of a move request (command 22) from the current joints:
// - joint move: all joints arrive together, within the joint limits;
// - line move: a straight line of the tool point, the orientation turning
//   evenly, within the end limits (teach mode 11: a turn about an axis
//   through the tool point, angle and axis in the waypoint's orientation);
// - track: through every waypoint (Cartesian kinds by a smooth curve or
//   arcs, joint kinds by a joint-space curve).
// The profile's relative offset moves every target. Null with `refusal` set
// when the request is malformed, a target lies outside the joint ranges or
// the path cannot be reached.
std::unique_ptr<Motion> planMove(const zarn::robot::common::RobotMove& request, const Joints& current,
                                 const PlanContext& context, Refusal& refusal);

// Target and limits of a follow-mode move (joint move of kind TRACKING).
bool followTarget(const zarn::robot::common::RobotMove& request, const PlanContext& context, Joints& target,
                  JointLimits& limits, Refusal& refusal);

// The axis a teach request jogs.
bool jogAxis(const zarn::robot::common::RobotTeachMove& request, const PlanContext& context, JogAxis& axis,
             Refusal& refusal);

// Six joint angles of a waypoint; false unless exactly six are given.
bool jointsOf(const zarn::robot::common::ProtoRoadPoint& point, Joints& joints);

}  // namespace zarnsim
