// status, startup, shutdown, power, brake release, handshake.
#include <memory>

#include "commands.h"
#include "format.h"

namespace zarnctl {

namespace zr = zarn_robot_namespace;

namespace {

// Implements the status, startup, shutdown, power, brake release and handshake commands. The name
// functions turn library state codes into text, with "unknown" for any other value. StatusReport
// reads state, work mode, diagnosis, joints and flange pose in turn, keeps the first failing read,
// goes on reading, and then throws that failure with everything gathered attached, or reports
// success. The shutdown, power, brake and handshake commands go through runSimple: log in, make
// one library call, check its code and print a done line. addStateCommands registers all six
// subcommands with the CLI and the registry.
const char* stateName(int state)
{
    switch (state) {
    case zr::RobotStopped: return "stopped";
    case zr::RobotRunning: return "running";
    case zr::RobotPaused: return "paused";
    case zr::RobotResumed: return "resumed";
    default: return "unknown";
    }
}

const char* workModeName(int mode)
{
    switch (mode) {
    case zr::RobotModeSimulator: return "simulator";
    case zr::RobotModeReal: return "real";
    default: return "unknown";
    }
}

const char* serviceStateName(int state)
{
    switch (state) {
    case zr::ROBOT_SERVICE_READY: return "ready";
    case zr::ROBOT_SERVICE_STARTING: return "starting";
    case zr::ROBOT_SERVICE_WORKING: return "working";
    case zr::ROBOT_SERVICE_CLOSING: return "closing";
    case zr::ROBOT_SERVICE_CLOSED: return "closed";
    case zr::ROBOT_SETVICE_FAULT_POWER: return "fault-power";
    case zr::ROBOT_SETVICE_FAULT_BRAKE: return "fault-brake";
    case zr::ROBOT_SETVICE_FAULT_NO_ROBOT: return "fault-no-robot";
    default: return "unknown";
    }
}

// Gives the {"code", "name"} object used for each decoded state in the JSON output.
Json named(int code, const char* name) { return Json{{"code", code}, {"name", name}}; }

// Collects the parts of `status`; the first failing read is reported after
// everything readable has been gathered.
class StatusReport {
public:
    explicit StatusReport(Context& ctx) : ctx_(ctx) {}

    // Returns whether the step succeeded; only the first nonzero code becomes the reported
    // failure, so later failures never replace it.
    bool ok(int code, const std::string& step)
    {
        if (code != 0 && !failed_) {
            first_ = ctx_.failure(code, step);
            failed_ = true;
        }
        return code == 0;
    }

    // Expects a prior login; connected is recorded as true because the reads below run over that
    // session.
    void run()
    {
        ServiceInterface& robot = ctx_.robot();
        data_["connection"] = {{"host", ctx_.options().host}, {"port", ctx_.options().port}, {"connected", true}};
        lines_.push_back("connection   " + ctx_.endpoint() + ", connected");

        // The default is only a starting value; state is reported only when the read returns 0.
        zr::RobotState state = zr::RobotStopped;
        if (ok(robot.robotServiceGetRobotCurrentState(state), "read robot state")) {
            data_["robot_state"] = named(state, stateName(state));
            lines_.push_back("robot state  " + std::string(stateName(state)));
        }
        zr::RobotWorkMode mode = zr::RobotModeSimulator;
        if (ok(robot.robotServiceGetRobotWorkMode(mode), "read work mode")) {
            data_["work_mode"] = named(mode, workModeName(mode));
            lines_.push_back("work mode    " + std::string(workModeName(mode)));
        }
        // These run even after an earlier read failed, so the report holds everything readable.
        diagnosis(robot);
        joints(robot);
        if (failed_) {
            // The failure carries the data gathered so far as its partial result.
            first_.partial = data_;
            throw first_;
        }
        ctx_.result(data_, lines_);
    }

private:
    void diagnosis(ServiceInterface& robot)
    {
        zr::RobotDiagnosis d{};
        // A failed diagnosis read leaves that section out and lets the report continue.
        if (!ok(robot.robotServiceGetRobotDiagnosisInfo(d), "read diagnosis")) return;
        // Copies: the record is byte-packed.
        const bool power = d.armPowerStatus, brakesHold = d.brakeStuats, collision = d.robotCollision;
        const double voltage = d.armPowerVoltage, current = d.armPowerCurrent;
        const int temperature = d.contorllerTemp;
        data_["diagnosis"] = {{"power", power},           {"voltage_v", voltage},   {"current_a", current},
                              {"temperature_c", temperature}, {"brakes_engaged", brakesHold}, {"collision", collision}};
        lines_.push_back("diagnosis    power " + std::string(power ? "on" : "off") + ", " + fixed(voltage, 1) + " V " +
                         fixed(current, 2) + " A, controller " + std::to_string(temperature) + " degC, brakes " +
                         (brakesHold ? "engaged" : "released") + ", collision " + (collision ? "yes" : "no"));
    }

    void joints(ServiceInterface& robot)
    {
        zr::JointParam joints{};
        // The flange pose is computed from the six joint angles just read, so a failed joint read
        // skips both sections.
        if (!ok(robot.robotServiceGetJointAngleInfo(joints), "read joint angles")) return;
        data_["joints"] = jointsJson(joints.jointPos);
        for (const auto& line : jointsLines("joint angles", joints.jointPos)) lines_.push_back(line);
        zr::wayPoint_S flange{};
        // Forward kinematics over 6 joints; its failure leaves the joint section in place.
        if (!ok(robot.robotServiceRobotFk(joints.jointPos, 6, flange), "compute flange pose")) return;
        data_["flange"] = poseJson(robot, flange);
        for (const auto& line : poseLines(robot, "flange pose (base frame)", flange)) lines_.push_back(line);
    }

    Context& ctx_;
    Json data_ = Json::object();
    std::vector<std::string> lines_;
    // Holds the failure of the first failing step; meaningful only when failed_ is true.
    Failure first_;
    bool failed_ = false;
};

// Logs in, makes one library call, turns a nonzero code into a failure named by step, and prints
// done on success.
int runSimple(Context& ctx, const std::string& step, const std::function<int(ServiceInterface&)>& call,
              const std::string& done)
{
    ctx.login();
    ctx.check(call(ctx.robot()), step);
    ctx.result(Json::object(), {done});
    return kExitOk;
}

void addStatus(CLI::App& app, Registry& registry)
{
    CLI::App* cmd = app.add_subcommand("status", "connection, robot state, work mode, diagnosis, joints and flange pose");
    Registry::example(cmd, "  zarnctl status\n  zarnctl --host 192.168.1.10 status --json");
    registry.on(cmd, [](Context& ctx) {
        ctx.login();
        // A temporary report is enough; run either prints the result or throws.
        StatusReport(ctx).run();
        return kExitOk;
    });
}

void addStartup(CLI::App& app, Registry& registry)
{
    CLI::App* cmd = app.add_subcommand("startup", "start the arm up (power, brakes) and wait for the result");
    // Held in a shared_ptr so the option's storage outlives this function and stays valid for the
    // handler lambda; the default is 6.
    auto collisionClass = std::make_shared<int>(6);
    cmd->add_option("--collision-class", *collisionClass, "collision class 0-10")
        ->check(CLI::Range(0, 10))
        ->capture_default_str();
    Registry::example(cmd, "  zarnctl startup --collision-class 6");
    registry.on(cmd, [collisionClass](Context& ctx) {
        ctx.login();
        zr::ToolDynamicsParam tool;
        ServiceInterface::initToolDynamicsParamDataType(tool);
        zr::ROBOT_SERVICE_STATE state = zr::ROBOT_SERVICE_READY;
        const int code = ctx.robot().rootServiceRobotStartup(tool, static_cast<unsigned char>(*collisionClass), true,
                                                             true, 1000, state, true);
        // A nonzero return code fails first, before the resulting state is looked at.
        ctx.check(code, "start-up");
        Json data{{"result", named(state, serviceStateName(state))}};
        // A call that returns 0 but leaves the arm in any state other than working is still a
        // failure, reported with that state's code and name.
        if (state != zr::ROBOT_SERVICE_WORKING) {
            Failure f = ctx.failure(zr::ErrCode_Failed, "start-up", data);
            f.text = "Start-up ended in state " + std::to_string(state) + " (" + serviceStateName(state) + ").";
            throw f;
        }
        ctx.result(data, {"start-up done: " + std::string(serviceStateName(state))});
        return kExitOk;
    });
}

void addShutdown(CLI::App& app, Registry& registry)
{
    CLI::App* cmd = app.add_subcommand("shutdown", "shut the arm down and wait until it is done");
    Registry::example(cmd, "  zarnctl shutdown");
    registry.on(cmd, [](Context& ctx) {
        return runSimple(ctx, "shutdown", [](ServiceInterface& r) { return r.robotServiceRobotShutdown(true); },
                         "shutdown done");
    });
}

void addPower(CLI::App& app, Registry& registry)
{
    CLI::App* cmd = app.add_subcommand("power", "switch the arm's power on or off");
    auto state = std::make_shared<std::string>();
    // Only "on" and "off" pass the check, so on is false exactly for "off".
    cmd->add_option("STATE", *state, "on or off")->required()->check(CLI::IsMember({"on", "off"}));
    Registry::example(cmd, "  zarnctl power on");
    registry.on(cmd, [state](Context& ctx) {
        const bool on = *state == "on";
        return runSimple(ctx, "power " + *state, [on](ServiceInterface& r) { return r.robotServicePowerControl(on); },
                         std::string("power ") + (on ? "on" : "off"));
    });
}

void addBrake(CLI::App& app, Registry& registry)
{
    CLI::App* brake = app.add_subcommand("brake", "brakes of the arm");
    // Exactly one subcommand is required, so "brake" alone is a usage error.
    brake->require_subcommand(1);
    CLI::App* release = brake->add_subcommand("release", "release the brakes (the arm must be powered)");
    Registry::example(release, "  zarnctl brake release");
    registry.on(release, [](Context& ctx) {
        return runSimple(ctx, "brake release", [](ServiceInterface& r) { return r.robotServiceReleaseBrake(); },
                         "brakes released");
    });
}

void addHandshake(CLI::App& app, Registry& registry)
{
    CLI::App* cmd = app.add_subcommand("handshake", "handshake with the controller and wait for its verdict");
    Registry::example(cmd, "  zarnctl handshake");
    registry.on(cmd, [](Context& ctx) {
        return runSimple(ctx, "handshake", [](ServiceInterface& r) { return r.robotServiceRobotHandShake(true); },
                         "handshake succeeded");
    });
}

}  // namespace

// Registration order sets the order the subcommands are added to the app.
void addStateCommands(CLI::App& app, Registry& registry)
{
    addStatus(app, registry);
    addStartup(app, registry);
    addShutdown(app, registry);
    addPower(app, registry);
    addBrake(app, registry);
    addHandshake(app, registry);
}

}  // namespace zarnctl
