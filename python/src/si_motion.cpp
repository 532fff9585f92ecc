// Moves with their blocking waits, move control, the small motion commands,
// relative and target-position moves.
#include <memory>
#include <vector>

#include "binding.h"
#include "blocking.h"

namespace zr = zarn_robot_namespace;

namespace zarnpy {

namespace {

// Ctrl-C during a blocking move stops the arm first.
constexpr StopOnInterrupt kStop = StopOnInterrupt::SlowStop;

using WaypointMove = int (ServiceInterface::*)(zr::wayPoint_S&, bool);
using JointsMove = int (ServiceInterface::*)(double*, bool);
using ProfileMove = int (ServiceInterface::*)(zr::MoveProfile_t&, double*, bool);

// A move to a wayPoint_S (written back, as the C++ call may change it) or to
// six joint angles; plus the form with the caller's profile.
void move(SiClass& c, const char* name, WaypointMove toWaypoint, JointsMove toJoints, ProfileMove withProfile)
{
    // Registers the two-argument form. A Python call with target and isBlock resolves to it, while
    // the profile form registered next under the same name needs three arguments.
    c.def(
        name,
        [toWaypoint, toJoints](PyServiceInterface& s, py::handle target, bool isBlock) {
            // The waypoint check comes first. Any other object goes to joints(), which turns it
            // into the six-angle array that the joint overload takes.
            if (py::isinstance<zr::wayPoint_S>(target)) {
                // The waypoint is copied into shared storage. The closure holds one owner and this
                // scope holds the other, so after mayBlock returns, the record the C++ call may
                // have changed is still reachable here.
                auto wp = std::make_shared<zr::wayPoint_S>(target.cast<zr::wayPoint_S>());
                // The closure captures only copies and the shared pointer, never the Python
                // handle. mayBlock decides from isBlock whether to wait, and uses kStop on
                // interrupt.
                const int code = mayBlock(s, isBlock, kStop, [wp, toWaypoint, isBlock](ServiceInterface& si) {
                    return (si.*toWaypoint)(*wp, isBlock);
                });
                // Assigns through a reference cast into the caller's own wayPoint_S, after the
                // call has returned. The caller therefore sees the updated waypoint in place
                // rather than as a second return value.
                target.cast<zr::wayPoint_S&>() = *wp;
                return code;
            }
            // The closure is mutable because captured members are otherwise const. data() on a
            // const std::array yields const double*, which cannot bind to the double* that
            // JointsMove requires.
            return mayBlock(s, isBlock, kStop, [angles = joints(target, "target"), toJoints, isBlock](ServiceInterface& si) mutable {
                return (si.*toJoints)(angles.data(), isBlock);
            });
        },
        py::arg("target"), py::arg("isBlock"),
        "target: a wayPoint_S or six joint angles. isBlock waits (GIL released; Ctrl-C stops the arm) until the "
        "move ended.");
    // The three-argument form takes the profile by value. Because the closure is mutable, its copy
    // can bind to the non-const MoveProfile_t& that the C++ overload wants.
    c.def(
        name,
        [withProfile](PyServiceInterface& s, zr::MoveProfile_t profile, py::handle jointAngle, bool isBlock) {
            return mayBlock(s, isBlock, kStop,
                            [profile, angles = joints(jointAngle), withProfile, isBlock](ServiceInterface& si) mutable {
                                return (si.*withProfile)(profile, angles.data(), isBlock);
                            });
        },
        py::arg("moveProfile"), py::arg("jointAngle"), py::arg("isBlock"),
        "With the caller's profile; the global settings and offset are not used.");
}

using RelativeMove = int (ServiceInterface::*)(const zr::CoordCalibrateByJointAngleAndTool&, const zr::MoveRelative&, bool);
using TargetMove = int (ServiceInterface::*)(const zr::CoordCalibrateByJointAngleAndTool&, const zr::Pos&,
                                             const zr::ToolInEndDesc&, bool);

// Binds a relative move. The coordinate system and the relative offset are copied into the
// closure, so the work handed to mayBlock carries its own inputs.
void relativeMove(SiClass& c, const char* name, RelativeMove fn)
{
    c.def(
        name,
        [fn](PyServiceInterface& s, const zr::CoordCalibrateByJointAngleAndTool& coord, const zr::MoveRelative& relative,
             bool isBlock) {
            // Captures by value, like every closure given to mayBlock in this file, instead of the
            // [&] captures used with facadeCall and localCall.
            return mayBlock(s, isBlock, kStop, [fn, coord, relative, isBlock](ServiceInterface& si) {
                return (si.*fn)(coord, relative, isBlock);
            });
        },
        py::arg("coordSystem"), py::arg("relativeMove"), py::arg("isBlock"));
}

// Same pattern as relativeMove, with a target position and a tool description. All four inputs are
// copied into the closure.
void targetMove(SiClass& c, const char* name, TargetMove fn)
{
    c.def(
        name,
        [fn](PyServiceInterface& s, const zr::CoordCalibrateByJointAngleAndTool& coord, const zr::Pos& position,
             const zr::ToolInEndDesc& tool, bool isBlock) {
            return mayBlock(s, isBlock, kStop, [fn, coord, position, tool, isBlock](ServiceInterface& si) {
                return (si.*fn)(coord, position, tool, isBlock);
            });
        },
        py::arg("userCoord"), py::arg("toolEndPosition"), py::arg("toolInEndDesc"), py::arg("isBlock"));
}

}  // namespace

void bindMotion(SiClass& c)
{
    // The same member name is passed three times. Each parameter type (WaypointMove, JointsMove,
    // ProfileMove) selects a different C++ overload of that name.
    move(c, "robotServiceJointMove", &ServiceInterface::robotServiceJointMove, &ServiceInterface::robotServiceJointMove,
         &ServiceInterface::robotServiceJointMove);
    move(c, "robotServiceLineMove", &ServiceInterface::robotServiceLineMove, &ServiceInterface::robotServiceLineMove,
         &ServiceInterface::robotServiceLineMove);
    // Follow-mode moves take no isBlock, so this is a plain ZR_CALL with nothing to wait on and no
    // stop on interrupt.
    c.def("robotServiceFollowModeJointMove", [](PyServiceInterface& s, py::handle jointAngle) {
        auto angles = joints(jointAngle);
        return ZR_CALL(s, robotServiceFollowModeJointMove(angles.data()));
    }, py::arg("jointAngle"));
    c.def("robotServiceTrackMove", [](PyServiceInterface& s, zr::move_track mode, bool isBlock) {
        // Track moves go through mayBlock with kStop, so blocking and Ctrl-C handling match the
        // point moves above.
        return mayBlock(s, isBlock, kStop, [mode, isBlock](ServiceInterface& si) { return si.robotServiceTrackMove(mode, isBlock); });
    }, py::arg("subMoveMode"), py::arg("isBlock"));
    c.def("robotServiceTeachStart", [](PyServiceInterface& s, zr::teach_mode mode, bool direction) {
        return ZR_CALL(s, robotServiceTeachStart(mode, direction));
    }, py::arg("mode"), py::arg("direction"));
    c.def("robotServiceTeachStop", [](PyServiceInterface& s) { return ZR_CALL(s, robotServiceTeachStop()); });
    c.def("rootServiceRobotMoveControl", [](PyServiceInterface& s, zr::RobotMoveControlCommand cmd) {
        return ZR_CALL(s, rootServiceRobotMoveControl(cmd));
    }, py::arg("cmd"));
    c.def("robotMoveFastStop", [](PyServiceInterface& s) { return ZR_CALL(s, robotMoveFastStop()); });
    c.def("robotMoveStop", [](PyServiceInterface& s) { return ZR_CALL(s, robotMoveStop()); });
    c.def("robotServiceEnterTcp2CanbusMode", [](PyServiceInterface& s) { return ZR_CALL(s, robotServiceEnterTcp2CanbusMode()); });
    c.def("robotServiceLeaveTcp2CanbusMode", [](PyServiceInterface& s) { return ZR_CALL(s, robotServiceLeaveTcp2CanbusMode()); });
    // This is the waypoint-list form. The six-joint-angle form of the same Python name is
    // registered in bindTracks, and pybind11 picks between them by argument type.
    c.def("robotServiceSetRobotPosData2Canbus", [](PyServiceInterface& s, const std::vector<zr::wayPoint_S>& wps) {
        return ZR_CALL(s, robotServiceSetRobotPosData2Canbus(wps));
    }, py::arg("wayPointVector"));
    c.def("robotServiceEnterRobotReduceMode", [](PyServiceInterface& s) { return ZR_CALL(s, robotServiceEnterRobotReduceMode()); },
          "True when the request FAILED, False on success (as in C++).");
    c.def("robotServiceExitRobotReduceMode", [](PyServiceInterface& s) { return ZR_CALL(s, robotServiceExitRobotReduceMode()); },
          "True when the request FAILED, False on success (as in C++).");
    c.def("robotServiceSetWeaveMoveParameters", [](PyServiceInterface& s, const zr::WeaveMove& weave) {
        return ZR_CALL(s, robotServiceSetWeaveMoveParameters(weave));
    }, py::arg("weaveMove"));
    c.def("robotServiceSetJointRangeOfMotion", [](PyServiceInterface& s, const zr::JointRangeOfMotion& range) {
        return ZR_CALL(s, robotServiceSetJointRangeOfMotion(range));
    }, py::arg("rangeOfMotion"));
    // readRecord supplies the out-parameter; the lambda only forwards it to the C++ getter.
    c.def("robotServiceGetJointRangeOfMotion", [](PyServiceInterface& s) {
        return readRecord<zr::JointRangeOfMotion>(
            s, [](ServiceInterface& si, zr::JointRangeOfMotion& o) { return si.robotServiceGetJointRangeOfMotion(o); });
    });

    c.def("robotServiceGetCurrentWaypointInfo", [](PyServiceInterface& s) {
        return readRecord<zr::wayPoint_S>(s, [](ServiceInterface& si, zr::wayPoint_S& o) { return si.robotServiceGetCurrentWaypointInfo(o); });
    });
    relativeMove(c, "robotMoveLineToTargetPositionByRelative", &ServiceInterface::robotMoveLineToTargetPositionByRelative);
    relativeMove(c, "robotMoveJointToTargetPositionByRelative", &ServiceInterface::robotMoveJointToTargetPositionByRelative);
    c.def(
        "getJointAngleByTargetPositionKeepCurrentOri",
        [](PyServiceInterface& s, const zr::CoordCalibrateByJointAngleAndTool& coord, const zr::Pos& position,
           const zr::ToolInEndDesc& tool) {
            // Zero-filled, so the returned angles are defined values even where the call writes
            // none of them.
            std::array<double, 6> angles{};
            const int code = ZR_CALL(s, getJointAngleByTargetPositionKeepCurrentOri(coord, position, tool, angles.data()));
            return codeAnd(code, angles);
        },
        py::arg("userCoord"), py::arg("position"), py::arg("toolInEndDesc"), "Returns (code, [six joint angles]).");
    targetMove(c, "robotMoveLineToTargetPosition", &ServiceInterface::robotMoveLineToTargetPosition);
    targetMove(c, "robotMoveJointToTargetPosition", &ServiceInterface::robotMoveJointToTargetPosition);
    // A static binding: it takes no PyServiceInterface and calls the static C++ member, so it
    // works without an instance.
    c.def_static(
        "getTargetWaypointByPosition",
        [](const zr::wayPoint_S& source, const zr::CoordCalibrateByJointAngleAndTool& coord, const zr::Pos& position,
           const zr::ToolInEndDesc& tool) {
            zr::wayPoint_S target{};
            // The [&] capture holds because released returns the call's int, so the lambda has
            // finished before source, coord, tool and target leave scope.
            const int code = released([&] { return ServiceInterface::getTargetWaypointByPosition(source, coord, position, tool, target); });
            return codeAnd(code, target);
        },
        py::arg("sourceWayPoint"), py::arg("userCoord"), py::arg("toolEndPosition"), py::arg("toolInEndDesc"),
        "Computed locally; needs no connection. Returns (code, wayPoint_S).");
    c.def(
        "robotServiceRotateMove",
        [](PyServiceInterface& s, const zr::CoordCalibrateByJointAngleAndTool& coord, py::handle axis, double angle,
           bool isBlock) {
            // doubles<3> converts the axis into a three-element array. Because the closure is
            // mutable, a.data() yields the double* the call takes.
            return mayBlock(s, isBlock, kStop, [coord, a = doubles<3>(axis, "rotateAxis"), angle, isBlock](ServiceInterface& si) mutable {
                return si.robotServiceRotateMove(coord, a.data(), angle, isBlock);
            });
        },
        py::arg("userCoord"), py::arg("rotateAxis"), py::arg("rotateAngle"), py::arg("isBlock"));
}

}  // namespace zarnpy
