/*
 * Turns move, follow and teach requests into motions or jog axes, and refuses with a result code
 * and text at the first check that fails. planMove reads the profile's offset and then dispatches
 * on the move mode. Joint moves go straight to a joint trajectory. Line moves and tracks build a
 * list of tool frames that starts at the current tool frame, and walk solves inverse kinematics
 * along that list before cartesianMotion builds the trajectory. As a result, only paths that stay
 * reachable, in range and free of joint jumps become motions. Limits come from the profile and are
 * capped through the shared MotionSettings while reduced mode is on.
 */
#include "motion_planner.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "commands.h"
#include "robotmovecondition.pb.h"

namespace zarnsim {

namespace {

namespace common = zarn::robot::common;
namespace mc = zarn::robot::movecondition;

constexpr double kPi = 3.14159265358979323846;
// Resolution at which a Cartesian path is checked for reachability.
constexpr double kCheckStep = 0.002;            // m
constexpr double kCheckTurn = kPi / 180.0;      // rad
constexpr std::size_t kCheckBudget = 4000;      // inverse kinematics solutions at most
constexpr double kLargestJointStep = 0.2;       // rad between checks: more means a flip
constexpr double kSameJoints = 1e-3;            // rad
constexpr int kSplineSamples = 16;              // per segment
constexpr std::size_t kSampleBudget = 20000;    // curve samples at most

// The relative offset marks an absolute flange target by adding 6 to its w.
constexpr double kAbsoluteMarker = 5.0;

Refusal refuse(int code, const std::string& text)
{
    return Refusal{code, text};
}

// The position comes from the first entry of the position list, else from the first three values
// of the position vector, else it is the origin. The rotation always comes from the waypoint's w,
// x, y, z orientation.
KDL::Frame frameOf(const common::ProtoRoadPoint& point)
{
    KDL::Vector p(0, 0, 0);
    const common::cartesianPos_U& cart = point.cartpos();
    if (cart.position_size() > 0) {
        p = KDL::Vector(cart.position(0).x(), cart.position(0).y(), cart.position(0).z());
    } else if (cart.positionvector_size() >= 3) {
        p = KDL::Vector(cart.positionvector(0), cart.positionvector(1), cart.positionvector(2));
    }
    const common::Ori& o = point.orientation();
    return KDL::Frame(rotationOf(o.w(), o.x(), o.y(), o.z()), p);
}

// The tool pose relative to the flange, or identity when tool tracking is off, in which case
// Cartesian paths describe the flange itself.
KDL::Frame toolOf(const common::RobotMoveProfile& profile)
{
    if (!profile.tooltrack()) return KDL::Frame::Identity();
    const common::Pos& p = profile.toolinendposition();
    const common::Ori& o = profile.toolinendorientation();
    return KDL::Frame(rotationOf(o.w(), o.x(), o.y(), o.z()), KDL::Vector(p.x(), p.y(), p.z()));
}

// The profile's offset as a transform applied to every target flange frame.
struct Offset {
    bool enabled = false;
    // Set when the offset's w carried the absolute marker.
    bool absolute = false;
    KDL::Frame transform;
    // An absolute offset replaces the target outright. A relative one is premultiplied, so it acts
    // in the base frame rather than in the target's own frame.
    KDL::Frame apply(const KDL::Frame& target) const
    {
        if (!enabled) return target;
        return absolute ? transform : transform * target;
    }
};

// Stays disabled unless the offset is enabled and has exactly three position values.
// Quaternion-vector entries override the orientation entry one by one, so a four-value vector wins
// outright. A w at or above 5 marks an absolute target, and 6 is then taken off it: w = 7 means
// absolute with w = 1.
Offset offsetOf(const common::RobotMoveProfile& profile)
{
    Offset offset;
    const common::relativeMove_t& r = profile.relativemove();
    if (!r.ena() || r.relativeposition_size() != 3) return offset;
    double q[4] = {1, 0, 0, 0};
    const common::cartesianOri_U& o = r.relativeorientation();
    if (o.orientation_size() > 0) {
        q[0] = o.orientation(0).w();
        q[1] = o.orientation(0).x();
        q[2] = o.orientation(0).y();
        q[3] = o.orientation(0).z();
    }
    for (int i = 0; i < std::min(4, o.quaternionvector_size()); ++i) q[i] = o.quaternionvector(i);
    offset.enabled = true;
    offset.absolute = q[0] >= kAbsoluteMarker;
    if (offset.absolute) q[0] -= 6.0;
    offset.transform = KDL::Frame(rotationOf(q[0], q[1], q[2], q[3]),
                                  KDL::Vector(r.relativeposition(0), r.relativeposition(1), r.relativeposition(2)));
    return offset;
}

// Requires at least six entries whatever `count` is, but tests only the first `count` entries for
// being positive and finite. A NaN fails the > 0 test.
bool sixPositive(const common::joint_cart_U& values, std::size_t count)
{
    if (values.jointpara_size() < 6) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!(values.jointpara(static_cast<int>(i)) > 0) || !std::isfinite(values.jointpara(static_cast<int>(i))))
            return false;
    return true;
}

// The joint limits are the first six velocity and acceleration entries. Reduced mode may lower the
// velocities, and the linear cap that capSpeeds also computes is discarded.
bool jointLimitsOf(const common::RobotMoveProfile& profile, const PlanContext& context, JointLimits& limits,
                   Refusal& refusal)
{
    if (!sixPositive(profile.maxvelc(), 6) || !sixPositive(profile.maxacc(), 6)) {
        refusal = refuse(result::BadRequest, "profile needs six positive joint velocity and acceleration limits");
        return false;
    }
    for (int i = 0; i < 6; ++i) {
        limits.velocity[i] = profile.maxvelc().jointpara(i);
        limits.acceleration[i] = profile.maxacc().jointpara(i);
    }
    double unusedLinear = 0;
    context.settings.capSpeeds(context.safety, limits, unusedLinear);
    return true;
}

// The first two entries are the linear and the angular limit. Joint velocities of 1e9 are passed
// only so capSpeeds has limits to work on. Of its output only the linear velocity is kept, so
// reduced mode caps linear speed and leaves the angular speed and both accelerations as given.
bool cartesianLimitsOf(const common::RobotMoveProfile& profile, const PlanContext& context, CartesianLimits& limits,
                       Refusal& refusal)
{
    if (!sixPositive(profile.maxvelc(), 2) || !sixPositive(profile.maxacc(), 2)) {
        refusal = refuse(result::BadRequest, "profile needs positive end linear and angular limits");
        return false;
    }
    limits.linearVelocity = profile.maxvelc().jointpara(0);
    limits.angularVelocity = profile.maxvelc().jointpara(1);
    limits.linearAcceleration = profile.maxacc().jointpara(0);
    limits.angularAcceleration = profile.maxacc().jointpara(1);
    JointLimits unusedJoints{};
    unusedJoints.velocity.fill(1e9);
    context.settings.capSpeeds(context.safety, unusedJoints, limits.linearVelocity);
    return true;
}

bool inRange(const Joints& q, const PlanContext& context, Refusal& refusal)
{
    if (context.range.contains(q)) return true;
    refusal = refuse(result::NotAllowed, "target outside the joint ranges");
    return false;
}

// Joints of every waypoint: as given, or solved for the offset target.
bool targetJoints(const common::RobotMove& request, const Offset& offset, const ArmKinematics& kinematics,
                  std::vector<Joints>& out, Refusal& refusal)
{
    // Every waypoint needs six finite joint angles even when an offset is set, because those
    // angles seed the inverse-kinematics solution. One entry is pushed per waypoint, in order, so
    // callers may index the first one after success.
    for (const common::ProtoRoadPoint& point : request.roadpointvector()) {
        Joints q;
        if (!jointsOf(point, q)) {
            refusal = refuse(result::BadRequest, "waypoint needs six joint angles");
            return false;
        }
        if (offset.enabled && !kinematics.solve(offset.apply(frameOf(point)), q, q)) {
            refusal = refuse(result::NotAllowed, "target with the relative offset cannot be reached");
            return false;
        }
        out.push_back(q);
    }
    return true;
}

// Walks the tool frames from `start` solving the joints on the way; the
// joints at the end in `end`. Refused where a frame cannot be reached, leaves
// the joint ranges or needs a jump of the joints.
bool walk(const std::vector<KDL::Frame>& tcp, const KDL::Frame& tool, const Joints& start, const PlanContext& context,
          Joints& end, Refusal& refusal)
{
    // steps[k] counts the checks for segment k (index 0 is unused). It is the least count that
    // keeps each step within 2 mm and 1 degree, and at least one. A 10 mm straight segment gives
    // ceil(10 / 2) = 5.
    std::vector<int> steps(tcp.size(), 0);
    std::size_t total = 0;
    for (std::size_t k = 1; k < tcp.size(); ++k) {
        KDL::Vector axis;
        const double length = (tcp[k].p - tcp[k - 1].p).Norm();
        const double angle = (tcp[k - 1].M.Inverse() * tcp[k].M).GetRotAngle(axis);
        steps[k] = std::max(1, static_cast<int>(std::ceil(std::max(length / kCheckStep, angle / kCheckTurn))));
        total += static_cast<std::size_t>(steps[k]);
    }
    // A long path is checked at a coarser step, never beyond the budget.
    const double thin = total > kCheckBudget ? static_cast<double>(kCheckBudget) / static_cast<double>(total) : 1.0;
    // Each tool frame times the tool's inverse gives the flange frame that inverse kinematics
    // needs.
    const KDL::Frame toolInverse = tool.Inverse();
    ArmKinematics kinematics(context.dh);
    // Each solution seeds the next, so the walk follows one arm configuration onward from the
    // current joints.
    Joints q = start;
    for (std::size_t k = 1; k < tcp.size(); ++k) {
        // With 5000 steps in total, thin is 0.8 and a 5-step segment is checked 4 times. The ceil
        // and max keep at least one check per segment, so the last frame of every segment is
        // solved.
        const int n = std::max(1, static_cast<int>(std::ceil(steps[k] * thin)));
        for (int j = 1; j <= n; ++j) {
            Joints next;
            const KDL::Frame flange = interpolate(tcp[k - 1], tcp[k], static_cast<double>(j) / n) * toolInverse;
            if (!kinematics.solve(flange, q, next)) {
                refusal = refuse(result::NotAllowed, "path leaves the reachable workspace");
                return false;
            }
            if (!context.range.contains(next)) {
                refusal = refuse(result::NotAllowed, "path leaves the joint ranges");
                return false;
            }
            for (int i = 0; i < 6; ++i) {
                // The jump test applies only to an unthinned walk. After thinning, steps exceed
                // the 2 mm / 1 degree resolution and the 0.2 rad limit is not applied.
                if (std::abs(next[i] - q[i]) > kLargestJointStep && thin == 1.0) {
                    refusal = refuse(result::NotAllowed, "path passes a singularity");
                    return false;
                }
            }
            q = next;
        }
    }
    // Holds the joints solved for the last frame of tcp. On any refusal, end is left untouched.
    end = q;
    return true;
}

// True when every joint differs by at most 1e-3 rad.
bool sameJoints(const Joints& a, const Joints& b)
{
    for (int i = 0; i < 6; ++i)
        if (std::abs(a[i] - b[i]) > kSameJoints) return false;
    return true;
}

// A Cartesian path through `tcp` (which starts at the current tool frame);
// the last waypoint's joints become the end when the path arrives at them.
std::unique_ptr<Motion> cartesianMotion(const std::vector<KDL::Frame>& tcp, const KDL::Frame& tool,
                                        const Joints& current, const Joints* lastJoints,
                                        const common::RobotMoveProfile& profile, const PlanContext& context,
                                        Refusal& refusal)
{
    // Limits are checked before the walk, so a malformed profile is refused without solving any
    // kinematics.
    CartesianLimits limits;
    if (!cartesianLimitsOf(profile, context, limits, refusal)) return nullptr;
    Joints end;
    if (!walk(tcp, tool, current, context, end, refusal)) return nullptr;
    // When the last waypoint's joints are known, the walk must land within 1e-3 rad of them. Those
    // joints then replace the solved end exactly, so the trajectory ends on the requested
    // configuration.
    if (lastJoints != nullptr) {
        if (!sameJoints(end, *lastJoints)) {
            refusal = refuse(result::NotAllowed, "the target's joints lie in another configuration than the path reaches");
            return nullptr;
        }
        end = *lastJoints;
    }
    return std::make_unique<PathMotion>(makeCartesianTrajectory(tcp, tool, limits, context.dh, end));
}

// Returns at most 16 samples per segment, fewer when 20000 in total would be exceeded. For
// example, 3 segments get 16, 2000 get 10, and more than 20000 get 1.
int samplesPerSegment(std::size_t segments)
{
    if (segments == 0) return 1;
    return static_cast<int>(std::clamp<std::size_t>(kSampleBudget / segments, 1, kSplineSamples));
}

// Arcs through consecutive triples; a point left over is reached on a line.
bool arcs(const std::vector<KDL::Frame>& points, int turns, std::vector<KDL::Frame>& out)
{
    // A positive turn count draws circles through the first three points only, and any further
    // points are ignored.
    if (turns > 0) return circleThrough(points[0], points[1], points[2], turns, out);
    // Otherwise arcs run through triples that share end points, 0-1-2 and then 2-3-4, and each
    // arc's first frame is skipped because it repeats the previous end. With four points, arc
    // 0-1-2 is followed by a line to point 3; with five, there are two arcs and nothing left over.
    std::size_t k = 0;
    while (k + 2 < points.size()) {
        std::vector<KDL::Frame> arc;
        if (!circleThrough(points[k], points[k + 1], points[k + 2], 0, arc)) return false;
        out.insert(out.end(), arc.begin() + 1, arc.end());
        k += 2;
    }
    if (k + 1 < points.size()) out.push_back(points.back());
    return true;
}

std::unique_ptr<Motion> planTrack(const common::RobotMove& request, const Joints& current, const PlanContext& context,
                                  const Offset& offset, Refusal& refusal)
{
    const common::RobotMoveProfile& profile = request.move_profile();
    // A track needs at least two waypoints. Every waypoint's joints are resolved and range-checked
    // up front, even for Cartesian kinds.
    if (request.roadpointvector_size() < 2) {
        refusal = refuse(result::BadRequest, "a track needs at least two waypoints");
        return nullptr;
    }
    ArmKinematics kinematics(context.dh);
    std::vector<Joints> joints;
    if (!targetJoints(request, offset, kinematics, joints, refusal)) return nullptr;
    for (const Joints& q : joints)
        if (!inRange(q, context, refusal)) return nullptr;

    const int kind = profile.submovemode();
    // For joint kinds, a Catmull-Rom curve runs from the current joints through every target. Such
    // a curve can bulge past its waypoints, so every sample is range-checked, not only the
    // targets.
    if (kind == mc::JIONT_CUBICSPLINE || kind == mc::JOINT_UBSPLINEINTP || kind == mc::JOINT_GNUBSPLINEINTP) {
        JointLimits limits;
        if (!jointLimitsOf(profile, context, limits, refusal)) return nullptr;
        std::vector<Joints> points{current};
        points.insert(points.end(), joints.begin(), joints.end());
        const std::vector<Joints> samples = catmullRom(points, samplesPerSegment(points.size() - 1));
        for (const Joints& q : samples)
            if (!context.range.contains(q)) {
                refusal = refuse(result::NotAllowed, "track leaves the joint ranges");
                return nullptr;
            }
        return std::make_unique<PathMotion>(makeJointTrajectory(samples, limits));
    }

    // For Cartesian kinds, each waypoint frame is offset as a flange target and then carried to
    // the tool point. The path starts at the current tool frame, found by forward kinematics.
    const KDL::Frame tool = toolOf(profile);
    std::vector<KDL::Frame> points;
    for (const common::ProtoRoadPoint& point : request.roadpointvector())
        points.push_back(offset.apply(frameOf(point)) * tool);
    std::vector<KDL::Frame> tcp{kinematics.flange(current) * tool};
    if (kind == mc::ARC_CIR) {
        if (points.size() < 3) {
            refusal = refuse(result::BadRequest, "an arc needs three waypoints");
            return nullptr;
        }
        // A negative blend radius forces at least one full circle. Otherwise the loop count is
        // floored at 0, and 0 means arcs through consecutive triples.
        const int turns = profile.blendradius() < 0 ? std::max(1, profile.circularlooptimes())
                                                    : std::max(0, profile.circularlooptimes());
        // The first waypoint follows the current frame, so the path runs straight to where the
        // arcs begin.
        tcp.push_back(points[0]);
        if (!arcs(points, turns, tcp)) {
            refusal = refuse(result::NotAllowed, "arc waypoints lie on one line");
            return nullptr;
        }
    } else {
        // Other Cartesian kinds get one smooth curve through the current tool frame and every
        // waypoint, sampled into tool frames.
        std::vector<KDL::Frame> through{tcp.front()};
        through.insert(through.end(), points.begin(), points.end());
        tcp = catmullRom(through, samplesPerSegment(through.size() - 1));
    }
    // The path must end on the last waypoint's joints only when there is no offset, since an
    // offset shifts the target away from those joints. Arc paths are never matched against
    // waypoint joints.
    const Joints* last = offset.enabled ? nullptr : &joints.back();
    return cartesianMotion(tcp, tool, current, kind == mc::ARC_CIR ? nullptr : last, profile, context, refusal);
}

}  // namespace

// Stops at the first non-finite angle, and the entries before it have already been written into
// joints.
bool jointsOf(const common::ProtoRoadPoint& point, Joints& joints)
{
    if (point.jointpos_size() != 6) return false;
    for (int i = 0; i < 6; ++i) {
        joints[i] = point.jointpos(i);
        if (!std::isfinite(joints[i])) return false;
    }
    return true;
}

std::unique_ptr<Motion> planMove(const common::RobotMove& request, const Joints& current, const PlanContext& context,
                                 Refusal& refusal)
{
    const common::RobotMoveProfile& profile = request.move_profile();
    const Offset offset = offsetOf(profile);
    // Tracks do their own waypoint-count check.
    if (profile.movemode() == mc::MODEP) return planTrack(request, current, context, offset, refusal);
    if (request.roadpointvector_size() < 1) {
        refusal = refuse(result::BadRequest, "a move needs a waypoint");
        return nullptr;
    }
    ArmKinematics kinematics(context.dh);
    const common::ProtoRoadPoint& point = request.roadpointvector(0);

    if (profile.movemode() == mc::MODEJ) {
        JointLimits limits;
        std::vector<Joints> target;
        // Checks limits, then target joints, then range, and the first failure sets the refusal.
        // Every waypoint must carry valid joints, but only the first becomes the target.
        if (!jointLimitsOf(profile, context, limits, refusal) ||
            !targetJoints(request, offset, kinematics, target, refusal) || !inRange(target[0], context, refusal))
            return nullptr;
        return std::make_unique<PathMotion>(makeJointTrajectory({current, target[0]}, limits));
    }
    if (profile.movemode() != mc::MODEL) {
        refusal = refuse(result::BadRequest, "move mode must be joint, line or track");
        return nullptr;
    }

    const KDL::Frame tool = toolOf(profile);
    const KDL::Frame start = kinematics.flange(current) * tool;
    // Teach mode ROT_Y makes the line move a pure rotation. The base-frame axis-angle is
    // premultiplied onto the current orientation while the tool point stays in place.
    if (profile.teachmode() == mc::ROT_Y) {
        // A turn: the angle in w, the base-frame axis in x, y, z.
        const common::Ori& o = point.orientation();
        KDL::Vector axis(o.x(), o.y(), o.z());
        // Normalize returns the length from before scaling, so a near-zero axis has no usable
        // direction.
        if (axis.Normalize() < 1e-12) {
            refusal = refuse(result::BadRequest, "rotation axis is zero");
            return nullptr;
        }
        const KDL::Frame end(KDL::Rotation::Rot2(axis, o.w()) * start.M, start.p);
        return cartesianMotion({start, end}, tool, current, nullptr, profile, context, refusal);
    }
    // Waypoint joints are optional for a line. When they are present and no offset shifts the
    // frame, they are range-checked and the line must arrive at that configuration.
    Joints waypointJoints;
    const bool hasJoints = jointsOf(point, waypointJoints);
    const KDL::Frame end = offset.apply(frameOf(point)) * tool;
    const bool endsAtJoints = hasJoints && !offset.enabled;
    if (endsAtJoints && !inRange(waypointJoints, context, refusal)) return nullptr;
    return cartesianMotion({start, end}, tool, current, endsAtJoints ? &waypointJoints : nullptr, profile, context,
                           refusal);
}

// Uses the same checks in the same order as a joint move, without building a trajectory. Every
// waypoint is resolved, but the first one is the target.
bool followTarget(const common::RobotMove& request, const PlanContext& context, Joints& target, JointLimits& limits,
                  Refusal& refusal)
{
    if (request.roadpointvector_size() < 1) {
        refusal = refuse(result::BadRequest, "a move needs a waypoint");
        return false;
    }
    ArmKinematics kinematics(context.dh);
    std::vector<Joints> targets;
    if (!jointLimitsOf(request.move_profile(), context, limits, refusal) ||
        !targetJoints(request, offsetOf(request.move_profile()), kinematics, targets, refusal) ||
        !inRange(targets[0], context, refusal))
        return false;
    target = targets[0];
    return true;
}

namespace {

// User frame from three tool points: the first axis along P2 - P1, the
// second towards P3 in their plane, the third completing a right-handed
// frame. Methods 0 to 2 name the axes as 3, 5 and 7 but are made orthogonal.
bool userFrame(const KDL::Vector& p1, const KDL::Vector& p2, const KDL::Vector& p3, int method, KDL::Rotation& out)
{
    // kFirst and kSecond say which axes e1 and e2 become, and the third axis takes the remaining
    // index. For example, method 0 sets x to e1 and y to e2.
    static const int kFirst[9] = {0, 1, 2, 0, 0, 1, 1, 2, 2};
    static const int kSecond[9] = {1, 2, 0, 1, 2, 2, 0, 0, 1};
    if (method < 0 || method > 8) return false;
    KDL::Vector e1 = p2 - p1;
    KDL::Vector e2 = p3 - p1;
    if (e1.Normalize() < 1e-9) return false;
    // Removing e2's component along e1 makes it orthogonal to e1. This fails when P3 lies on the
    // line through P1 and P2, just as e1 fails when P1 and P2 coincide.
    e2 = e2 - KDL::dot(e2, e1) * e1;
    if (e2.Normalize() < 1e-9) return false;
    KDL::Vector axes[3];
    const int first = kFirst[method], second = kSecond[method], third = 3 - first - second;
    axes[first] = e1;
    axes[second] = e2;
    // The third axis is the cross product of the next two in cyclic order, which keeps the frame
    // right-handed whichever pair was given. For example, method 4 gives y = z × x.
    axes[third] = axes[(third + 1) % 3] * axes[(third + 2) % 3];
    out = KDL::Rotation(axes[0], axes[1], axes[2]);
    return true;
}

}  // namespace

bool jogAxis(const common::RobotTeachMove& request, const PlanContext& context, JogAxis& axis, Refusal& refusal)
{
    const common::RobotMoveProfile& profile = request.move_profile();
    const int mode = profile.teachmode();
    // Modes up to JOINT6 jog one joint. The rest are indexed from MOV_X: indices 0 to 2 move along
    // an axis, and 3 and up turn about one.
    if (mode < mc::JOINT1 || mode > mc::ROT_Z) {
        refusal = refuse(result::BadRequest, "teach mode must name a joint or an axis");
        return false;
    }
    // A loop count of exactly 1 jogs in the positive direction; any other value, including 0, jogs
    // in the negative direction.
    axis.direction = profile.circularlooptimes() == 1 ? 1.0 : -1.0;
    axis.tool = toolOf(profile);
    if (mode <= mc::JOINT6) {
        JointLimits limits;
        if (!jointLimitsOf(profile, context, limits, refusal)) return false;
        axis.joint = true;
        axis.index = mode - mc::JOINT1;
        axis.speed = limits.velocity[axis.index];
        axis.acceleration = limits.acceleration[axis.index];
        return true;
    }
    CartesianLimits limits;
    if (!cartesianLimitsOf(profile, context, limits, refusal)) return false;
    axis.joint = false;
    axis.index = mode - mc::MOV_X;
    const bool turn = axis.index >= 3;
    axis.speed = turn ? limits.angularVelocity : limits.linearVelocity;
    axis.acceleration = turn ? limits.angularAcceleration : limits.linearAcceleration;
    axis.frame = KDL::Rotation::Identity();
    // System 1 moves along the tool's own axes, and system 0 keeps the identity base frame. System
    // 2 replaces the frame with one built from the teach points.
    axis.toolFrame = request.coordinatesystemtype() == 1;
    if (request.coordinatesystemtype() == 2) {
        // The calibration tool defaults to identity when none is described. The frame is defined
        // by each teach point's tool position, not by its flange position.
        const KDL::Frame frameTool = request.toolinenddesc_size() > 0
                                         ? KDL::Frame(rotationOf(request.toolinenddesc(0).toolinendorientation().w(),
                                                                 request.toolinenddesc(0).toolinendorientation().x(),
                                                                 request.toolinenddesc(0).toolinendorientation().y(),
                                                                 request.toolinenddesc(0).toolinendorientation().z()),
                                                      KDL::Vector(request.toolinenddesc(0).toolinendposition().x(),
                                                                  request.toolinenddesc(0).toolinendposition().y(),
                                                                  request.toolinenddesc(0).toolinendposition().z()))
                                         : KDL::Frame::Identity();
        // Needs three teach points and a method.
        if (request.calibrateroadpointvector_size() < 3 || request.calibratemathod_size() < 1 ||
            !userFrame((frameOf(request.calibrateroadpointvector(0)) * frameTool).p,
                       (frameOf(request.calibrateroadpointvector(1)) * frameTool).p,
                       (frameOf(request.calibrateroadpointvector(2)) * frameTool).p, request.calibratemathod(0),
                       axis.frame)) {
            refusal = refuse(result::BadRequest, "user frame cannot be built from the teach points");
            return false;
        }
    } else if (request.coordinatesystemtype() != 0 && request.coordinatesystemtype() != 1) {
        refusal = refuse(result::BadRequest, "coordinate system must be 0 (base), 1 (tool) or 2 (user)");
        return false;
    }
    return true;
}

}  // namespace zarnsim
