// Controller state and control operations.
#include <memory>
#include <vector>

#include "binding.h"
#include "blocking.h"

namespace zr = zarn_robot_namespace;

namespace zarnpy {

namespace {
// Start-up, shutdown and handshake move nothing: Ctrl-C only ends the wait.
constexpr StopOnInterrupt kNoStop = StopOnInterrupt::Nothing;
}  // namespace

void bindController(SiClass& c)
{
    // isBlock is used twice: mayBlock decides from it whether to wait, and the lambda, which
    // captures it by value, passes it to the handshake itself. With isBlock False, both see false.
    c.def("robotServiceRobotHandShake", [](PyServiceInterface& s, bool isBlock) {
        return mayBlock(s, isBlock, kNoStop, [isBlock](ServiceInterface& si) { return si.robotServiceRobotHandShake(isBlock); });
    }, py::arg("isBlock"));
    c.def(
        "rootServiceRobotStartup",
        [](PyServiceInterface& s, const zr::ToolDynamicsParam& tool, unsigned char collisionClass, bool readPose,
           bool staticCollisionDetect, int maxAcc, bool wait) {
            // result starts as ROBOT_SERVICE_READY, so that value comes back whenever startup
            // leaves it unwritten. The shared_ptr copy inside the lambda keeps the record alive
            // for as long as the lambda exists.
            auto result = std::make_shared<zr::ROBOT_SERVICE_STATE>(zr::ROBOT_SERVICE_READY);
            // The [=] capture copies tool, the referenced ToolDynamicsParam, into the lambda along
            // with the scalar arguments. The lambda therefore does not depend on this frame's
            // parameters.
            const int code = mayBlock(s, wait, kNoStop, [=](ServiceInterface& si) {
                return si.rootServiceRobotStartup(tool, collisionClass, readPose, staticCollisionDetect, maxAcc, *result, wait);
            });
            // The dereference happens after mayBlock returns, so the value reported is whatever
            // the startup call wrote, or the initial READY.
            return codeAnd(code, *result);
        },
        py::arg("toolDynamicsParam"), py::arg("collisionClass"), py::arg("readPose"), py::arg("staticCollisionDetect"),
        py::arg("maxAcc"), py::arg("wait"), "Returns (code, result); result stays ROBOT_SERVICE_READY without wait.");
    c.def("robotServiceRobotShutdown", [](PyServiceInterface& s, bool wait) {
        // wait works like isBlock in the handshake: it is both mayBlock's choice and the argument
        // to robotServiceRobotShutdown.
        return mayBlock(s, wait, kNoStop, [wait](ServiceInterface& si) { return si.robotServiceRobotShutdown(wait); });
    }, py::arg("wait"));
    c.def("rootServiceRobotControl", [](PyServiceInterface& s, zr::RobotControlCommand command) {
        return ZR_CALL(s, rootServiceRobotControl(command));
    }, py::arg("command"));
    c.def("robotServicePowerControl", [](PyServiceInterface& s, bool value) {
        return ZR_CALL(s, robotServicePowerControl(value));
    }, py::arg("value"));
    c.def("robotServiceReleaseBrake", [](PyServiceInterface& s) { return ZR_CALL(s, robotServiceReleaseBrake()); });
    c.def("robotServiceCollisionRecover", [](PyServiceInterface& s) { return ZR_CALL(s, robotServiceCollisionRecover()); });
    c.def("robotServiceGetRobotWorkMode", [](PyServiceInterface& s) {
        // readRecord hands the lambda an output of the type named in the template argument. Each
        // getter in this file only names the service method that fills it.
        return readRecord<zr::RobotWorkMode>(s, [](ServiceInterface& si, zr::RobotWorkMode& o) { return si.robotServiceGetRobotWorkMode(o); });
    });
    c.def("robotServiceSetRobotWorkMode", [](PyServiceInterface& s, zr::RobotWorkMode mode) {
        return ZR_CALL(s, robotServiceSetRobotWorkMode(mode));
    }, py::arg("mode"));
    c.def("robotServiceGetRobotCurrentState", [](PyServiceInterface& s) {
        return readRecord<zr::RobotState>(s, [](ServiceInterface& si, zr::RobotState& o) { return si.robotServiceGetRobotCurrentState(o); });
    });
    c.def("robotServiceGetRobotDiagnosisInfo", [](PyServiceInterface& s) {
        return readRecord<zr::RobotDiagnosis>(s, [](ServiceInterface& si, zr::RobotDiagnosis& o) { return si.robotServiceGetRobotDiagnosisInfo(o); });
    });
    c.def("robotServiceGetIsRealRobotExist", [](PyServiceInterface& s) {
        // The bool instantiation is used for yes/no queries, just as the struct instantiations are
        // used for records.
        return readRecord<bool>(s, [](ServiceInterface& si, bool& o) { return si.robotServiceGetIsRealRobotExist(o); });
    });
    c.def("robotServiceGetRobotDevInfoService", [](PyServiceInterface& s) {
        return readRecord<zr::RobotDevInfo>(s, [](ServiceInterface& si, zr::RobotDevInfo& o) { return si.robotServiceGetRobotDevInfoService(o); });
    });
    c.def("robotServiceGetRobotGravityComponent", [](PyServiceInterface& s) {
        return readRecord<zr::RobotGravityComponent>(
            s, [](ServiceInterface& si, zr::RobotGravityComponent& o) { return si.robotServiceGetRobotGravityComponent(o); });
    });
    c.def(
        "robotServiceGetRobotJointStatus",
        [](PyServiceInterface& s, int count) {
            // Rejected before the vector is built, because static_cast<std::size_t> of a negative
            // int wraps to a huge size. For example, -1 becomes SIZE_MAX, and the vector would try
            // to allocate that many JointStatus.
            if (count < 0) throw py::value_error("count must not be negative");
            // Holds count value-initialised JointStatus, and the same count goes to the service as
            // the capacity behind out.data(). With the default of 6, six entries are returned.
            // With 0 the list is empty.
            std::vector<zr::JointStatus> out(static_cast<std::size_t>(count));
            const int code = ZR_CALL(s, robotServiceGetRobotJointStatus(out.data(), count));
            return codeAnd(code, out);
        },
        py::arg("count") = 6, "Returns (code, [JointStatus] * count).");
    c.def("robotServiceGetJointAngleInfo", [](PyServiceInterface& s) {
        return readRecord<zr::JointParam>(s, [](ServiceInterface& si, zr::JointParam& o) { return si.robotServiceGetJointAngleInfo(o); });
    });
    c.def(
        "robotServiceGetCorrectedWaypoint",
        [](PyServiceInterface& s, const zr::wayPoint_S& wayPoint) {
            return readRecord<zr::wayPoint_S>(
                s, [&](ServiceInterface& si, zr::wayPoint_S& o) { return si.robotServiceGetCorrectedWaypoint(wayPoint, o); });
        },
        py::arg("wayPoint"));
    c.def("robotServiceSetRobotAtOriginPose", [](PyServiceInterface& s) { return ZR_CALL(s, robotServiceSetRobotAtOriginPose()); });
    c.def("robotServiceGetRobotSafetyConfig", [](PyServiceInterface& s) {
        return readRecord<zr::RobotSafetyConfig>(
            s, [](ServiceInterface& si, zr::RobotSafetyConfig& o) { return si.robotServiceGetRobotSafetyConfig(o); });
    });
    c.def("robotServiceSetRobotSafetyConfig", [](PyServiceInterface& s, const zr::RobotSafetyConfig& config) {
        // Reads the configuration back until it matches: longer than one request.
        return blockingCall(s, kNoStop, [config](ServiceInterface& si) { return si.robotServiceSetRobotSafetyConfig(config); });
    }, py::arg("safetyConfig"));
    c.def("robotServiceGetOrpeSafetyStatus", [](PyServiceInterface& s) {
        return readRecord<zr::OrpeSafetyStatus>(
            s, [](ServiceInterface& si, zr::OrpeSafetyStatus& o) { return si.robotServiceGetOrpeSafetyStatus(o); });
    });
    c.def("robotServiceSetRobotOrpePause", [](PyServiceInterface& s, unsigned char data) {
        // data is an unsigned char, so pybind11 accepts only a Python int that fits 0 to 255. The
        // same holds for the single-byte methods that follow.
        return ZR_CALL(s, robotServiceSetRobotOrpePause(data));
    }, py::arg("data"));
    c.def("robotServiceSetRobotOrpeStop", [](PyServiceInterface& s, unsigned char data) {
        return ZR_CALL(s, robotServiceSetRobotOrpeStop(data));
    }, py::arg("data"));
    c.def(
        "robotServiceSetRobotOrpeError",
        [](PyServiceInterface& s, std::vector<unsigned char> data) {
            // The Python sequence is copied into a vector, and its pointer and size are passed as
            // one buffer. The size is narrowed to int, and an empty sequence sends a length of 0.
            return ZR_CALL(s, robotServiceSetRobotOrpeError(data.data(), static_cast<int>(data.size())));
        },
        py::arg("data"), "data: a sequence of byte values; its length is the C++ len.");
    c.def("robotServiceClearSystemEmergencyStop", [](PyServiceInterface& s, unsigned char data) {
        return ZR_CALL(s, robotServiceClearSystemEmergencyStop(data));
    }, py::arg("data"));
    c.def("robotServiceClearReducedModeError", [](PyServiceInterface& s, unsigned char data) {
        return ZR_CALL(s, robotServiceClearReducedModeError(data));
    }, py::arg("data"));
    c.def("robotServiceRobotSafetyguardResetSucc", [](PyServiceInterface& s, unsigned char data) {
        return ZR_CALL(s, robotServiceRobotSafetyguardResetSucc(data));
    }, py::arg("data"));
    // Project start and stop take no arguments and return only the code.
    c.def("robotServiceSetRobotProjectStartup", [](PyServiceInterface& s) { return ZR_CALL(s, robotServiceSetRobotProjectStartup()); });
    c.def("robotServiceSetRobotProjectStop", [](PyServiceInterface& s) { return ZR_CALL(s, robotServiceSetRobotProjectStop()); });
    c.def("robotServiceGetMacCommunicationStatus", [](PyServiceInterface& s) {
        // The answer comes back through readRecord<bool> like the other yes/no queries.
        return readRecord<bool>(s, [](ServiceInterface& si, bool& o) { return si.robotServiceGetMacCommunicationStatus(o); });
    });
}

}  // namespace zarnpy
