// fk and ik, computed locally by the library with the robot model the
// controller reports at login, or with --offline the built-in model of robot
// type 0 and no connection at all.
#include <memory>

#include "commands.h"
#include "format.h"
#include "numbers.h"

namespace zarnctl {

namespace zr = zarn_robot_namespace;

namespace {

// Filled by CLI11 while the command line is parsed and read only later, when the command's handler
// runs.
struct KinematicsOptions {
    bool offline = false;
    bool degrees = false;
};

// Binds --offline and --deg of one subcommand to the given options. The options object must
// outlive parsing, so callers keep it in a shared_ptr that the handler lambda captures.
void addCommonFlags(CLI::App* cmd, KinematicsOptions& options)
{
    cmd->add_flag("--offline", options.offline, "no login: the built-in model of robot type 0");
    cmd->add_flag("--deg", options.degrees, "angles given in degrees instead of radians");
}

// Written into both the text and the JSON output, so each result names the model that produced its
// numbers.
std::string modelName(const KinematicsOptions& options)
{
    return options.offline ? "built-in robot type 0" : "reported by the controller";
}

void addFk(CLI::App& app, Registry& registry)
{
    CLI::App* cmd = app.add_subcommand("fk", "forward kinematics: flange pose of six joint angles");
    // The handler runs after addFk has returned, so the parse targets live in shared_ptrs that the
    // lambda captures by value.
    auto options = std::make_shared<KinematicsOptions>();
    auto joints = std::make_shared<std::vector<std::string>>();
    // Kept as text so that parseJoints can check the count and apply the --deg setting itself.
    cmd->add_option("Q", *joints, "six joint angles Q1..Q6 (rad, or deg with --deg)")->required()->type_name("NUM");
    addCommonFlags(cmd, *options);
    Registry::example(cmd, "  zarnctl fk --offline 0 -0.127 1.288 -0.153 1.571 0\n"
                           "  zarnctl fk --deg 0 -10 90 0 90 0");
    registry.on(cmd, [options, joints](Context& ctx) {
        // Parsed before any login, so a malformed angle is reported without contacting the
        // controller.
        const std::array<double, 6> q = parseJoints(*joints, options->degrees);
        // With --offline no login is made, and ctx.robot() is used as it stands.
        if (!options->offline) ctx.login();
        zr::wayPoint_S flange{};
        ServiceInterface& robot = ctx.robot();
        // The 6 is the length of q. The resulting flange pose is written into flange.
        ctx.check(robot.robotServiceRobotFk(q.data(), 6, flange), "forward kinematics");
        std::vector<std::string> lines = jointsLines("joint angles", q.data());
        // The pose lines come after the joint lines, so the text reads as the input followed by
        // the result.
        for (const auto& line : poseLines(robot, "flange pose (base frame)", flange)) lines.push_back(line);
        lines.push_back("model: " + modelName(*options));
        ctx.result(Json{{"model", modelName(*options)}, {"joints", jointsJson(q.data())}, {"flange", poseJson(robot, flange)}},
                   lines);
        return kExitOk;
    });
}

void addIk(CLI::App& app, Registry& registry)
{
    CLI::App* cmd = app.add_subcommand("ik", "inverse kinematics: joint angles that reach a flange pose");
    auto options = std::make_shared<KinematicsOptions>();
    auto pose = std::make_shared<std::vector<std::string>>();
    auto ref = std::make_shared<std::vector<std::string>>();
    // Switches from the one solution nearest the reference to every solution the library returns.
    auto all = std::make_shared<bool>(false);
    cmd->add_option("POSE", *pose, "X Y Z (m) ROLL PITCH YAW (rad, or deg with --deg) of the flange in the base frame")
        ->required()
        ->type_name("NUM");
    // expected(6) makes CLI11 take exactly six values after --ref. When the flag is absent, ref
    // stays empty, and that is how haveRef is decided.
    cmd->add_option("--ref", *ref, "reference joints Q1..Q6: the solution nearest to them is chosen\n"
                                   "(default: the current joints, or all zero with --offline)")
        ->expected(6)
        ->type_name("NUM");
    cmd->add_flag("--all", *all, "list every solution instead of the nearest one");
    addCommonFlags(cmd, *options);
    Registry::example(cmd, "  zarnctl ik --offline 0.5259 -0.1215 0.4678 3.1388 0 1.5708\n"
                           "  zarnctl ik 0.4 -0.12 0.5 180 0 90 --deg --all");
    registry.on(cmd, [options, pose, ref, all](Context& ctx) {
        const PoseInput target = parsePose(*pose, options->degrees);
        // Zero-initialised, so with --offline and no --ref the reference is the all-zero joint set
        // that the help text promises.
        std::array<double, 6> reference{};
        const bool haveRef = !ref->empty();
        if (haveRef) reference = parseJoints(*ref, options->degrees, "--ref");
        ServiceInterface& robot = ctx.robot();
        if (!options->offline) {
            ctx.login();
            // Online without --ref, the arm's current joint angles become the reference, so the
            // chosen solution is the one nearest to where the arm is now.
            if (!haveRef) {
                zr::JointParam current{};
                ctx.check(robot.robotServiceGetJointAngleInfo(current), "read joint angles");
                // Only the first six entries of jointPos are taken.
                std::copy(current.jointPos, current.jointPos + 6, reference.begin());
            }
        }
        const zr::Pos position{target.x, target.y, target.z};
        // The library's IK takes the orientation as a quaternion, so the roll, pitch, yaw input is
        // converted first.
        zr::Ori orientation{1, 0, 0, 0};
        ctx.check(robot.RPYToQuaternion(zr::Rpy{target.roll, target.pitch, target.yaw}, orientation),
                  "convert roll, pitch, yaw");
        Json data{{"model", modelName(*options)}};
        std::vector<std::string> lines;
        if (*all) {
            std::vector<zr::wayPoint_S> solutions;
            // This overload, without a reference, fills a list of solutions instead of choosing
            // one.
            ctx.check(robot.robotServiceRobotIk(position, orientation, solutions), "inverse kinematics");
            // An empty list is reported as an inverse kinematics failure even when the call itself
            // returned success, so --all never prints an empty result.
            if (solutions.empty()) throw ctx.failure(zr::ErrCode_InverseKinFailed, "inverse kinematics");
            Json list = Json::array();
            for (std::size_t i = 0; i < solutions.size(); ++i) {
                list.push_back(jointsJson(solutions[i].jointpos));
                // The text numbers solutions from 1. The JSON array keeps the library's order.
                lines.push_back("solution " + std::to_string(i + 1) + ": " + jointsInline(solutions[i].jointpos));
            }
            data["solutions"] = list;
        } else {
            zr::wayPoint_S solved{};
            // This overload takes the reference and returns a single solution.
            ctx.check(robot.robotServiceRobotIk(reference.data(), position, orientation, solved), "inverse kinematics");
            data["joints"] = jointsJson(solved.jointpos);
            // Echoing the reference shows which joints the choice was measured against: --ref, the
            // current joints, or zeros.
            data["reference"] = jointsJson(reference.data());
            lines = jointsLines("joint angles (nearest to the reference)", solved.jointpos);
        }
        lines.push_back("model: " + modelName(*options));
        ctx.result(data, lines);
        return kExitOk;
    });
}

}  // namespace

// Registers fk and then ik on the top-level app. Each of them registers its own handler with the
// registry.
void addKinematicsCommands(CLI::App& app, Registry& registry)
{
    addFk(app, registry);
    addIk(app, registry);
}

}  // namespace zarnctl
