// Login, connection, error texts, the log callback, push switches and callbacks.
#include <memory>

#include "binding.h"
#include "blocking.h"
#include "logbridge.h"

namespace zr = zarn_robot_namespace;

namespace zarnpy {

namespace {

// Checks that cb is None or callable before it reaches the session, so a wrong object raises
// TypeError when it is registered rather than later when a push arrives. The five register methods
// below share this helper and differ only in their Channel.
void registerCallback(PyServiceInterface& s, Channel channel, py::object cb, py::object arg)
{
    if (!cb.is_none() && !PyCallable_Check(cb.ptr())) throw py::type_error("the callback must be callable or None");
    // Both Python objects are moved into the session and None is passed on unchanged.
    // CallStyle::WithArg pairs the stored arg with the callback, matching the cb(..., arg) shapes
    // in the docstrings below.
    s.setCallback(channel, std::move(cb), std::move(arg), CallStyle::WithArg);
}

}  // namespace

// Adds the connection methods to the class object c. In every lambda the first parameter s is the
// Python-side instance the method was called on.
void bindConnection(SiClass& c)
{
    c.def(
        "robotServiceLogin",
        [](PyServiceInterface& s, const std::string& host, int port, const std::string& user, const std::string& password) {
            // Resolving a name or connecting to a host that does not answer may
            // take long: Ctrl-C ends the wait.
            struct Outputs {
                // These defaults are what Python gets back for any output the login call leaves
                // unwritten, for example when the connection fails.
                zr::RobotType type = zr::RobotType_0;
                zr::RobotDhPara dh{};
            };
            // The outputs live on the heap behind a shared_ptr, and the lambda holds a copy of
            // that pointer. They therefore stay alive as long as any copy of the lambda does, not
            // only while this frame exists.
            auto out = std::make_shared<Outputs>();
            const int code = blockingCall(s, StopOnInterrupt::Nothing, [=](ServiceInterface& si) {
                // The [=] capture copies host, user and password into the lambda, so each c_str()
                // points into the lambda's own strings rather than into this frame's arguments.
                return si.robotServiceLogin(host.c_str(), port, user.c_str(), password.c_str(), out->type, out->dh);
            });
            // The outputs are read after blockingCall returns and are paired with its code.
            return codeAnd(code, out->type, out->dh);
        },
        py::arg("host"), py::arg("port"), py::arg("userName"), py::arg("password"),
        "Connect and log in. Returns (code, robotType, dhPara).");
    c.def("robotServiceLogout", [](PyServiceInterface& s) { return ZR_CALL(s, robotServiceLogout()); });
    c.def(
        "robotServiceGetConnectStatus",
        [](PyServiceInterface& s) {
            // Starts false so that an unwritten status reads as not connected.
            bool status = false;
            const int code = ZR_LOCAL(s, robotServiceGetConnectStatus(status));
            return codeAnd(code, status);
        },
        "Returns (1 when connected else 0, status) as the C++ operation does.");
    c.def("robotServiceGetJoint6Rotate360EnableFlag", [](PyServiceInterface& s) {
        bool enable = false;
        // Uses ZR_CALL, while the status query above uses ZR_LOCAL.
        const int code = ZR_CALL(s, robotServiceGetJoint6Rotate360EnableFlag(enable));
        return codeAnd(code, enable);
    });

    c.def(
        "getErrDescByCode",
        [](PyServiceInterface& s, int code) {
            // Any Python int is cast to RobotErrorCode with no range check here, so a value
            // outside the table still reaches getErrDescByCode.
            return ZR_LOCAL(s, getErrDescByCode(static_cast<zr::RobotErrorCode>(code)));
        },
        py::arg("code"), "The text of a code; empty for a code outside the table.");
    c.def(
        "robotServiceSetLivenessCheck",
        [](PyServiceInterface& s, int intervalMs, int silenceLimitMs) {
            // Both values are passed on unchanged, with no bounds checked here. Per the docstring,
            // 0 for silenceLimitMs turns the check off.
            return ZR_LOCAL(s, robotServiceSetLivenessCheck(intervalMs, silenceLimitMs));
        },
        py::arg("intervalMs"), py::arg("silenceLimitMs"),
        "End blocking waits with 10007 once the controller answered nothing for silenceLimitMs (0: never); "
        "it is asked something cheap every intervalMs meanwhile.");
    c.def(
        "robotServiceSetConsoleLinesToLog",
        [](PyServiceInterface& s, bool toLog) { return ZR_LOCAL(s, robotServiceSetConsoleLinesToLog(toLog)); },
        py::arg("toLog"), "Process-wide: the library's few standard-output lines go to its log instead (True).");
    c.def(
        "robotServiceGetLastControllerMessage",
        [](PyServiceInterface& s) {
            // session() is called and its result is discarded. controllerMessage() takes no
            // session argument, so the text it returns is not read from s.
            s.session();
            return controllerMessage();
        },
        "The controller's own text of the calling thread's last request when the controller refused it; "
        "empty otherwise. A blocking call counts for the thread that made it.");
    c.def(
        "robotServiceRegisterLogPrintCallback",
        [](PyServiceInterface& s, py::object cb, py::object arg) {
            s.session();
            if (!cb.is_none() && !PyCallable_Check(cb.ptr())) throw py::type_error("the callback must be callable or None");
            // The handler goes to the LogBridge::instance() object, not to s, so it is not tied to
            // this ServiceInterface.
            LogBridge::instance().setHandler(std::move(cb), std::move(arg));
            // The return value is a constant 0. A wrong cb never gets this far because it raises
            // TypeError above.
            return 0;
        },
        py::arg("cb"), py::arg("arg") = py::none(),
        "cb(level, text, arg) for every library log line, called on the dispatcher of log lines (process-wide, "
        "like the library's sink); None stops it.");

    // The three push switches forward enable unchanged. The register methods below take a callback
    // instead.
    c.def("robotServiceSetRealTimeJointStatusPush", [](PyServiceInterface& s, bool enable) {
        return ZR_CALL(s, robotServiceSetRealTimeJointStatusPush(enable));
    }, py::arg("enable"));
    c.def("robotServiceSetRealTimeRoadPointPush", [](PyServiceInterface& s, bool enable) {
        return ZR_CALL(s, robotServiceSetRealTimeRoadPointPush(enable));
    }, py::arg("enable"));
    c.def("robotServiceSetRealTimeEndSpeedPush", [](PyServiceInterface& s, bool enable) {
        return ZR_CALL(s, robotServiceSetRealTimeEndSpeedPush(enable));
    }, py::arg("enable"));
    c.def(
        "robotServiceRegisterRealTimeJointStatusCallback",
        [](PyServiceInterface& s, py::object cb, py::object arg) {
            registerCallback(s, Channel::JointStatus, std::move(cb), std::move(arg));
            // Always 0 once registerCallback returns; a non-callable cb has already raised
            // TypeError.
            return 0;
        },
        py::arg("cb"), py::arg("arg") = py::none(),
        "cb(statuses, count, arg) per joint-status push; switches the push on (off for None).");
    c.def(
        "robotServiceRegisterRealTimeRoadPointCallback",
        [](PyServiceInterface& s, py::object cb, py::object arg) {
            registerCallback(s, Channel::Waypoint, std::move(cb), std::move(arg));
            return 0;
        },
        py::arg("cb"), py::arg("arg") = py::none(), "cb(waypoint, arg) per joint-angle push; switches the push on (off for None).");
    c.def(
        "robotServiceRegisterRealTimeEndSpeedCallback",
        [](PyServiceInterface& s, py::object cb, py::object arg) {
            registerCallback(s, Channel::EndSpeed, std::move(cb), std::move(arg));
            return 0;
        },
        py::arg("cb"), py::arg("arg") = py::none(), "cb(speed, arg) per end-speed push; switches the push on (off for None).");
    c.def(
        "robotServiceRegisterRobotEventInfoCallback",
        [](PyServiceInterface& s, py::object cb, py::object arg) {
            registerCallback(s, Channel::Event, std::move(cb), std::move(arg));
            return 0;
        },
        py::arg("cb"), py::arg("arg") = py::none(), "cb(event, arg) per robot event.");
    c.def(
        "robotServiceRegisterMovepStepNumNotifyCallback",
        [](PyServiceInterface& s, py::object cb, py::object arg) {
            registerCallback(s, Channel::MovepStep, std::move(cb), std::move(arg));
            return 0;
        },
        py::arg("cb"), py::arg("arg") = py::none(), "cb(index, arg) per MoveP progress step.");
}

}  // namespace zarnpy
