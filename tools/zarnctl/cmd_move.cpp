// move joint/line/rel, pause, continue, stop, fast-stop.
#include <cmath>
#include <memory>

#include "blockingmove.h"
#include "commands.h"
#include "format.h"
#include "moveprogress.h"
#include "numbers.h"

namespace zarnctl {

namespace zr = zarn_robot_namespace;

namespace {

// The library's ranges of the global limits; checked here so that a bad
// value is a usage error before anything is sent.
constexpr double kJointSpeedMax = 8.726820792896847;   // rad/s
// With --deg, the usage error shows the joint speed maximum converted back to degrees:
// 8.726820792896847 × kDegPerRad prints as 500.0100.
constexpr double kJointAccMax = 167.55178272438084;    // rad/s^2
// The end-speed and end-acceleration limits are always compared with a scale of 1.0: --deg never
// applies to them.
constexpr double kLineSpeedMax = 5.01;                 // m/s
constexpr double kLineAccMax = 80.01;                  // m/s^2

// speed and acc stay as text so that limitValue can tell "not given" (empty) apart from a number
// and apply the unit scale.
struct MoveOptions {
    bool noWait = false;
    bool degrees = false;
    std::string speed;
    std::string acc;
};

// joint only selects the unit wording of the help text. All three moves get the same three flags.
void addMoveFlags(CLI::App* cmd, MoveOptions& options, bool joint)
{
    cmd->add_flag("--no-wait", options.noWait, "return once the controller has accepted the move");
    cmd->add_option("--speed", options.speed,
                    joint ? "joint speed limit for this move, rad/s (deg/s with --deg), up to 8.7268 rad/s"
                          : "end speed limit for this move, m/s, up to 5.01");
    cmd->add_option("--acc", options.acc,
                    joint ? "joint acceleration limit for this move, rad/s^2 (deg/s^2 with --deg), up to 167.55"
                          : "end acceleration limit for this move, m/s^2, up to 80.01");
}

// A limit given on the command line, in the library's unit; 0 when not given.
double limitValue(const std::string& text, const std::string& what, double max, double scale)
{
    // An empty string maps to 0, which LimitScope treats as "leave this limit as it is".
    if (text.empty()) return 0;
    // Example: with --deg, "--speed 30" gives 30 / kDegPerRad ≈ 0.5236 rad/s, which is within the
    // joint maximum.
    const double value = parseNumber(text, what) * scale;
    // The range is open at zero and closed at the maximum. Both 0 and negative values are refused,
    // and the message shows the maximum in the user's own unit.
    if (value <= 0 || value > max)
        throw UsageError(what + ": " + text + " is out of range (0, " + fixed(max / scale, 4) + "]");
    return value;
}

// Sets the global limits for the one move and puts the previous ones back.
class LimitScope {
public:
    // All four current global limits are read before any of them changes, so the destructor can
    // write back the values that were in force before this move.
    LimitScope(Context& ctx, bool joint, double speed, double acc) : ctx_(ctx)
    {
        ServiceInterface& robot = ctx.robot();
        robot.robotServiceGetGlobalMoveJointMaxVelc(oldJointSpeed_);
        robot.robotServiceGetGlobalMoveJointMaxAcc(oldJointAcc_);
        robot.robotServiceGetGlobalMoveEndMaxLineVelc(oldLineSpeed_);
        robot.robotServiceGetGlobalMoveEndMaxLineAcc(oldLineAcc_);
        // A joint move touches only the joint limits. line and rel touch only the end limits.
        if (joint) {
            zr::JointVelcAccParam v{};
            if (speed > 0) {
                // The single value given on the command line is applied to every joint in
                // jointPara.
                for (double& x : v.jointPara) x = speed;
                ctx.check(robot.robotServiceSetGlobalMoveJointMaxVelc(v), "set the joint speed limit");
            }
            if (acc > 0) {
                // v is reused: the speed values already sent are overwritten by the acceleration
                // before the acceleration is set.
                for (double& x : v.jointPara) x = acc;
                ctx.check(robot.robotServiceSetGlobalMoveJointMaxAcc(v), "set the joint acceleration limit");
            }
        } else {
            if (speed > 0) ctx.check(robot.robotServiceSetGlobalMoveEndMaxLineVelc(speed), "set the end speed limit");
            if (acc > 0) ctx.check(robot.robotServiceSetGlobalMoveEndMaxLineAcc(acc), "set the end acceleration limit");
        }
    }
    // All four saved limits are written back, including those left unchanged. Because the scope
    // object lives in the handler, this happens on a normal return and also when an exception
    // unwinds through it. The return codes of the writes are not checked.
    ~LimitScope()
    {
        ServiceInterface& robot = ctx_.robot();
        robot.robotServiceSetGlobalMoveJointMaxVelc(oldJointSpeed_);
        robot.robotServiceSetGlobalMoveJointMaxAcc(oldJointAcc_);
        robot.robotServiceSetGlobalMoveEndMaxLineVelc(oldLineSpeed_);
        robot.robotServiceSetGlobalMoveEndMaxLineAcc(oldLineAcc_);
    }
    // A copy would write the saved limits back a second time when it was destroyed.
    LimitScope(const LimitScope&) = delete;
    LimitScope& operator=(const LimitScope&) = delete;

private:
    // A reference to the context, so a LimitScope must not outlive the Context it was built with.
    Context& ctx_;
    zr::JointVelcAccParam oldJointSpeed_{}, oldJointAcc_{};
    double oldLineSpeed_ = 0, oldLineAcc_ = 0;
};

// Runs a move blocking (with progress and Ctrl-C) or not, and reports it.
int execute(Context& ctx, const MoveOptions& options, const Joints& start, const Joints* target,
            const std::function<int(bool block)>& move)
{
    // The command name is used as the step label both in messages and in the failure check of the
    // move call.
    const std::string& step = ctx.command();
    // With --no-wait the move is called with block false. There is no progress line and no final
    // joint read, and the target, if known, is only echoed.
    if (options.noWait) {
        ctx.check(move(false), step);
        Json data{{"waited", false}};
        if (target != nullptr) data["target"] = jointsJson(target->data());
        ctx.result(data, {step + ": accepted by the controller"});
        return kExitOk;
    }
    BlockingMove blocking(ctx);
    std::unique_ptr<JointProgress> progress;
    // A progress line needs a known target. rel passes nullptr when its estimate failed, and the
    // move then runs without one.
    if (target != nullptr) {
        progress = std::make_unique<JointProgress>(ctx, start, *target);
        // The callback dereferences progress through a reference. progress is reset right after
        // run returns, so the callback must not be called after that point.
        blocking.showProgress([&progress, &step] { return progress->line(step); });
    }
    const int status = blocking.run(step, [&move] { return move(true); });
    progress.reset();
    // The final joints are read back from the controller rather than copied from the target, so
    // the output shows where the arm actually stopped.
    const Joints reached = currentJoints(ctx);
    std::vector<std::string> lines{step + ": arrived"};
    for (const auto& line : jointsLines("joint angles", reached.data())) lines.push_back(line);
    ctx.result(Json{{"waited", true}, {"joints", jointsJson(reached.data())}}, lines);
    // The status of the blocking run becomes the command's exit status.
    return status;
}

void addJoint(CLI::App* move, Registry& registry)
{
    CLI::App* cmd = move->add_subcommand("joint", "joint move to six joint angles");
    auto options = std::make_shared<MoveOptions>();
    auto joints = std::make_shared<std::vector<std::string>>();
    cmd->add_option("Q", *joints, "six joint angles Q1..Q6 (rad, or deg with --deg)")->required()->type_name("NUM");
    cmd->add_flag("--deg", options->degrees, "angles (and --speed, --acc) in degrees");
    addMoveFlags(cmd, *options, true);
    Registry::example(cmd, "  zarnctl move joint 0 -0.26 1.74 0.43 1.57 0 --speed 0.5\n"
                           "  zarnctl move joint --deg 0 -15 100 25 90 0 --no-wait");
    registry.on(cmd, [options, joints](Context& ctx) {
        const Joints target = parseJoints(*joints, options->degrees);
        // Only joint moves scale their limits by --deg. For example, "--deg --acc 90" gives 90 /
        // kDegPerRad ≈ 1.5708 rad/s².
        const double scale = options->degrees ? 1.0 / kDegPerRad : 1.0;
        const double speed = limitValue(options->speed, "--speed", kJointSpeedMax, scale);
        const double acc = limitValue(options->acc, "--acc", kJointAccMax, scale);
        // Login comes after all parsing and range checks, so usage errors need no connection.
        ctx.login();
        // The start is read before the limits change, and the progress line measures from it.
        const Joints start = currentJoints(ctx);
        // Lives until the handler returns, so the previous limits are restored only after execute,
        // including after the blocking wait.
        LimitScope limits(ctx, true, speed, acc);
        // A separate copy is handed to the library call, while target is kept for the progress
        // line and the output.
        Joints q = target;
        return execute(ctx, *options, start, &target,
                       [&ctx, &q](bool block) { return ctx.robot().robotServiceJointMove(q.data(), block); });
    });
}

void addLine(CLI::App* move, Registry& registry)
{
    CLI::App* cmd = move->add_subcommand("line", "linear move of the flange to joint angles or to a pose");
    auto options = std::make_shared<MoveOptions>();
    auto joints = std::make_shared<std::vector<std::string>>();
    auto pose = std::make_shared<std::vector<std::string>>();
    CLI::Option* byJoints = cmd->add_option("--joints", *joints, "target joint angles Q1..Q6")->expected(6)->type_name("NUM");
    CLI::Option* byPose = cmd->add_option("--pose", *pose,
                                          "target flange pose X Y Z (m) ROLL PITCH YAW, solved by inverse kinematics\n"
                                          "from the current joints")
                              ->expected(6)
                              ->type_name("NUM");
    // CLI11 refuses --joints together with --pose. The case where neither is given is caught in
    // the handler.
    byJoints->excludes(byPose);
    cmd->add_flag("--deg", options->degrees, "angles in degrees");
    addMoveFlags(cmd, *options, false);
    Registry::example(cmd, "  zarnctl move line --pose 0.45 -0.12 0.40 3.1416 0 1.5708 --speed 0.1\n"
                           "  zarnctl move line --joints 0 -0.26 1.74 0.43 1.57 0");
    registry.on(cmd, [options, joints, pose](Context& ctx) {
        // Because of the exclusion, equal emptiness can only mean that neither target was given.
        if (joints->empty() == pose->empty()) throw UsageError("give the target with --joints or with --pose");
        Joints target{};
        PoseInput wanted{};
        if (!joints->empty()) target = parseJoints(*joints, options->degrees, "--joints");
        // Here --deg affects only the angles of the target, never the limits, which use a scale of
        // 1.0.
        if (!pose->empty()) wanted = parsePose(*pose, options->degrees);
        const double speed = limitValue(options->speed, "--speed", kLineSpeedMax, 1.0);
        const double acc = limitValue(options->acc, "--acc", kLineAccMax, 1.0);
        ctx.login();
        ServiceInterface& robot = ctx.robot();
        const Joints start = currentJoints(ctx);
        if (!pose->empty()) {
            zr::Ori orientation{1, 0, 0, 0};
            ctx.check(robot.RPYToQuaternion(zr::Rpy{wanted.roll, wanted.pitch, wanted.yaw}, orientation),
                      "convert roll, pitch, yaw");
            zr::wayPoint_S solved{};
            // The current joints serve as the IK reference, so the pose becomes the solution that
            // the library picks relative to where the arm starts.
            ctx.check(robot.robotServiceRobotIk(start.data(), zr::Pos{wanted.x, wanted.y, wanted.z}, orientation, solved),
                      "solve the pose by inverse kinematics");
            // The solved joints become the target, so the move, the progress line and the output
            // all use this one solution.
            for (std::size_t i = 0; i < 6; ++i) target[i] = solved.jointpos[i];
        }
        // Only the end limits are set, because this is a linear move.
        LimitScope limits(ctx, false, speed, acc);
        Joints q = target;
        return execute(ctx, *options, start, &target,
                       [&robot, &q](bool block) { return robot.robotServiceLineMove(q.data(), block); });
    });
}

// Target joints of a relative move, for the progress line only: the
// controller's move itself is computed by the library.
bool relativeTarget(ServiceInterface& robot, const Joints& start, const double d[3], bool endFrame, Joints& target)
{
    // The flange pose at start comes from FK. The offset is added to that pose and IK solves it
    // back to joints near start. Any nonzero library code returns false, and target is written
    // only on success.
    zr::wayPoint_S now{};
    if (robot.robotServiceRobotFk(start.data(), 6, now) != 0) return false;
    double offset[3] = {d[0], d[1], d[2]};
    // The 3×3 matrix is the rotation matrix of the unit quaternion (w, x, y, z), and multiplying d
    // by it expresses an offset given in the flange frame in the base frame. Example: with w=0,
    // x=1, y=z=0 (a turn of 180° about X), the matrix is diag(1, −1, −1), so d=(0, 0, 0.05)
    // becomes (0, 0, −0.05).
    if (endFrame) {  // rotate into the base frame by the flange orientation
        const zr::Ori& q = now.orientation;
        const double r[3][3] = {{1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y - q.w * q.z), 2 * (q.x * q.z + q.w * q.y)},
                                {2 * (q.x * q.y + q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z - q.w * q.x)},
                                {2 * (q.x * q.z - q.w * q.y), 2 * (q.y * q.z + q.w * q.x), 1 - 2 * (q.x * q.x + q.y * q.y)}};
        for (int i = 0; i < 3; ++i) offset[i] = r[i][0] * d[0] + r[i][1] * d[1] + r[i][2] * d[2];
    }
    // Only the position is shifted. The FK orientation is passed to IK unchanged, matching
    // "keeping the orientation".
    const zr::Pos position{now.cartPos.x + offset[0], now.cartPos.y + offset[1], now.cartPos.z + offset[2]};
    zr::wayPoint_S solved{};
    if (robot.robotServiceRobotIk(start.data(), position, now.orientation, solved) != 0) return false;
    for (std::size_t i = 0; i < 6; ++i) target[i] = solved.jointpos[i];
    return true;
}

void addRel(CLI::App* move, Registry& registry)
{
    CLI::App* cmd = move->add_subcommand("rel", "linear move by an offset, keeping the orientation");
    auto options = std::make_shared<MoveOptions>();
    auto offset = std::make_shared<std::vector<std::string>>();
    // "base" is the default, and capture_default_str shows it in the help.
    auto frame = std::make_shared<std::string>("base");
    cmd->add_option("OFFSET", *offset, "DX DY DZ in metres")->required()->type_name("NUM");
    cmd->add_option("--frame", *frame, "frame of the offset: base or end (the flange)")
        ->check(CLI::IsMember({"base", "end"}))
        ->capture_default_str();
    addMoveFlags(cmd, *options, false);
    Registry::example(cmd, "  zarnctl move rel 0 0 0.05\n  zarnctl move rel 0.02 0 0 --frame end --speed 0.05");
    registry.on(cmd, [options, offset, frame](Context& ctx) {
        // Exactly three numbers are required.
        const std::vector<double> d = parseNumbers(*offset, 3, "offset (DX DY DZ)");
        for (std::size_t i = 0; i < 3; ++i)
            if (std::fabs(d[i]) > 2.0) throw UsageError("offset: " + (*offset)[i] + " m is out of range [-2, 2] (metres)");
        const double speed = limitValue(options->speed, "--speed", kLineSpeedMax, 1.0);
        const double acc = limitValue(options->acc, "--acc", kLineAccMax, 1.0);
        const bool endFrame = *frame == "end";
        ctx.login();
        ServiceInterface& robot = ctx.robot();
        const Joints start = currentJoints(ctx);
        Joints target{};
        // A failure here is not an error: the move still runs, without a progress line.
        const bool known = relativeTarget(robot, start, d.data(), endFrame, target);
        zr::CoordCalibrateByJointAngleAndTool coord{};
        // The frame choice is passed as coordType: 1 for end, 0 for base.
        coord.coordType = endFrame ? 1 : 0;
        coord.toolDesc.toolInEndOrientation = zr::Ori{1, 0, 0, 0};
        zr::MoveRelative relative{};
        relative.ena = true;
        // The offsets are narrowed to float when stored in relativePosition.
        for (std::size_t i = 0; i < 3; ++i) relative.relativePosition[i] = static_cast<float>(d[i]);
        // The orientation part of the relative move is {1, 0, 0, 0}, so only the position offset
        // is requested.
        relative.relativeOri = zr::Ori{1, 0, 0, 0};
        LimitScope limits(ctx, false, speed, acc);
        // The controller's move is computed from coord and relative. target only feeds the
        // progress line.
        return execute(ctx, *options, start, known ? &target : nullptr, [&robot, &coord, &relative](bool block) {
            return robot.robotMoveLineToTargetPositionByRelative(coord, relative, block);
        });
    });
}

}  // namespace

void addMoveCommands(CLI::App& app, Registry& registry)
{
    CLI::App* move = app.add_subcommand("move", "moves: joint, line, relative (blocking unless --no-wait)");
    // "move" alone is refused: one of joint, line or rel must follow.
    move->require_subcommand(1);
    addJoint(move, registry);
    addLine(move, registry);
    addRel(move, registry);

    // pause, continue and stop are top-level commands rather than children of move. Each one wraps
    // a single move-control call with a different mode.
    addOneCallCommand(&app, registry, "pause", "pause the running move",
               [](ServiceInterface& r) { return r.rootServiceRobotMoveControl(zr::RobotMovePause); }, "paused");
    addOneCallCommand(&app, registry, "continue", "continue a paused move",
               [](ServiceInterface& r) { return r.rootServiceRobotMoveControl(zr::RobotMoveContinue); }, "continued");
    addOneCallCommand(&app, registry, "stop", "slow stop: ramp the move down and end it",
               [](ServiceInterface& r) { return r.rootServiceRobotMoveControl(zr::RobotMoveSlowStop); }, "stopped");
    // Fast stop uses its own library call instead of the move-control modes used above.
    addOneCallCommand(&app, registry, "fast-stop", "fast stop: end the move at once",
               [](ServiceInterface& r) { return r.robotMoveFastStop(); }, "stopped (fast)");
}

}  // namespace zarnctl
