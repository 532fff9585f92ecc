// Move profile and global motion settings (process-wide in the library).
#include <vector>

#include "binding.h"

namespace zr = zarn_robot_namespace;

namespace zarnpy {

namespace {

using DoubleSetter = int (ServiceInterface::*)(double);
using DoubleGetter = void (ServiceInterface::*)(double&);

// Binds a member that takes one double. The [&] capture is sound because localCall returns the
// call's int, so value outlives the call.
void setter(SiClass& c, const char* name, DoubleSetter fn, const char* arg)
{
    c.def(
        name,
        [fn](PyServiceInterface& s, double value) {
            return localCall(s, [&](ServiceInterface& si) { return (si.*fn)(value); });
        },
        py::arg(arg));
}

// The C++ getters return nothing and fill a reference: here they return the value.
void getter(SiClass& c, const char* name, DoubleGetter fn)
{
    // The C++ getter returns void, so the lambda returns 0 to give localCall an int. That result
    // is dropped, and only value reaches Python.
    c.def(name, [fn](PyServiceInterface& s) {
        // Starts at 0, so Python gets 0.0 if the getter writes nothing.
        double value = 0;
        localCall(s, [&](ServiceInterface& si) { (si.*fn)(value); return 0; });
        return value;
    });
}

}  // namespace

void bindMotionSettings(SiClass& c)
{
    c.def("robotServiceInitGlobalMoveProfile", [](PyServiceInterface& s) { return ZR_LOCAL(s, robotServiceInitGlobalMoveProfile()); });
    c.def("robotServiceSetGlobalMoveJointMaxAcc", [](PyServiceInterface& s, const zr::JointVelcAccParam& p) {
        return ZR_LOCAL(s, robotServiceSetGlobalMoveJointMaxAcc(p));
    }, py::arg("moveMaxAcc"));
    c.def("robotServiceSetGlobalMoveJointMaxVelc", [](PyServiceInterface& s, const zr::JointVelcAccParam& p) {
        return ZR_LOCAL(s, robotServiceSetGlobalMoveJointMaxVelc(p));
    }, py::arg("moveMaxVelc"));
    // Returns only the record and drops the call's code. p is value-initialised, so a read that
    // writes nothing yields zeros.
    c.def("robotServiceGetGlobalMoveJointMaxAcc", [](PyServiceInterface& s) {
        zr::JointVelcAccParam p{};
        ZR_LOCAL(s, robotServiceGetGlobalMoveJointMaxAcc(p));
        return p;
    });
    c.def("robotServiceGetGlobalMoveJointMaxVelc", [](PyServiceInterface& s) {
        zr::JointVelcAccParam p{};
        ZR_LOCAL(s, robotServiceGetGlobalMoveJointMaxVelc(p));
        return p;
    });
    // The four end-effector limits share the one-double setter; the last argument is only the
    // Python keyword name.
    setter(c, "robotServiceSetGlobalMoveEndMaxLineAcc", &ServiceInterface::robotServiceSetGlobalMoveEndMaxLineAcc, "moveMaxAcc");
    setter(c, "robotServiceSetGlobalMoveEndMaxLineVelc", &ServiceInterface::robotServiceSetGlobalMoveEndMaxLineVelc, "moveMaxVelc");
    setter(c, "robotServiceSetGlobalMoveEndMaxAngleAcc", &ServiceInterface::robotServiceSetGlobalMoveEndMaxAngleAcc, "moveMaxAcc");
    setter(c, "robotServiceSetGlobalMoveEndMaxAngleVelc", &ServiceInterface::robotServiceSetGlobalMoveEndMaxAngleVelc, "moveMaxVelc");
    getter(c, "robotServiceGetGlobalMoveEndMaxLineAcc", &ServiceInterface::robotServiceGetGlobalMoveEndMaxLineAcc);
    getter(c, "robotServiceGetGlobalMoveEndMaxLineVelc", &ServiceInterface::robotServiceGetGlobalMoveEndMaxLineVelc);
    getter(c, "robotServiceGetGlobalMoveEndMaxAngleAcc", &ServiceInterface::robotServiceGetGlobalMoveEndMaxAngleAcc);
    getter(c, "robotServiceGetGlobalMoveEndMaxAngleVelc", &ServiceInterface::robotServiceGetGlobalMoveEndMaxAngleVelc);
    setter(c, "robotServiceSetJerkAccRatio", &ServiceInterface::robotServiceSetJerkAccRatio, "acc");
    getter(c, "robotServiceGetJerkAccRatio", &ServiceInterface::robotServiceGetJerkAccRatio);

    // There is no return statement, so Python receives None whatever the call reports.
    c.def("robotServiceClearGlobalWayPointVector", [](PyServiceInterface& s) { ZR_LOCAL(s, robotServiceClearGlobalWayPointVector()); });
    c.def(
        "robotServiceAddGlobalWayPoint",
        [](PyServiceInterface& s, py::handle point) {
            // A wayPoint_S instance is appended as is. Any other object goes through joints()
            // under the name wayPoint.
            if (py::isinstance<zr::wayPoint_S>(point)) {
                const zr::wayPoint_S wp = point.cast<zr::wayPoint_S>();
                return ZR_LOCAL(s, robotServiceAddGlobalWayPoint(wp));
            }
            const auto angles = joints(point, "wayPoint");
            // Selects the angle-array overload of robotServiceAddGlobalWayPoint, not the waypoint
            // one.
            return ZR_LOCAL(s, robotServiceAddGlobalWayPoint(angles.data()));
        },
        py::arg("wayPoint"), "A wayPoint_S, or six joint angles (forward kinematics, then appended).");
    c.def("robotServiceGetGlobalWayPointVector", [](PyServiceInterface& s) {
        std::vector<zr::wayPoint_S> wps;
        // The list is filled through the reference and the call's code is dropped, so Python sees
        // only the list.
        ZR_LOCAL(s, robotServiceGetGlobalWayPointVector(wps));
        return wps;
    });
    // value is a C float, so a Python float is narrowed to single precision before it reaches the
    // library.
    c.def("robotServiceSetGlobalBlendRadius", [](PyServiceInterface& s, float value) {
        return ZR_LOCAL(s, robotServiceSetGlobalBlendRadius(value));
    }, py::arg("value"));
    c.def("robotServiceGetGlobalBlendRadius", [](PyServiceInterface& s) { return ZR_LOCAL(s, robotServiceGetGlobalBlendRadius()); });
    setter(c, "robotServiceSetTrackPlaybackCycle", &ServiceInterface::robotServiceSetTrackPlaybackCycle, "second");
    c.def("robotServiceGetTrackPlaybackCycle", [](PyServiceInterface& s) { return ZR_LOCAL(s, robotServiceGetTrackPlaybackCycle()); });
    c.def("robotServiceSetGlobalCircularLoopTimes", [](PyServiceInterface& s, int times) {
        // Like the waypoint-vector clear, this returns None.
        ZR_LOCAL(s, robotServiceSetGlobalCircularLoopTimes(times));
    }, py::arg("times"));
    c.def("robotServiceGetGlobalCircularLoopTimes", [](PyServiceInterface& s) { return ZR_LOCAL(s, robotServiceGetGlobalCircularLoopTimes()); });
    c.def("robotServiceSetMoveRelativeParam", [](PyServiceInterface& s, const zr::MoveRelative& relative) {
        return ZR_LOCAL(s, robotServiceSetMoveRelativeParam(relative));
    }, py::arg("relativeMoveOnBase"));
    // A second overload under the same Python name. pybind11 tells the two apart by argument
    // count, and their keyword names differ as well.
    c.def(
        "robotServiceSetMoveRelativeParam",
        [](PyServiceInterface& s, const zr::MoveRelative& relative, const zr::CoordCalibrateByJointAngleAndTool& userCoord) {
            return ZR_LOCAL(s, robotServiceSetMoveRelativeParam(relative, userCoord));
        },
        py::arg("relativeMoveOnUserCoord"), py::arg("userCoord"));
    c.def("robotServiceSetNoArrivalAhead", [](PyServiceInterface& s) { return ZR_LOCAL(s, robotServiceSetNoArrivalAhead()); });
    // The arrival-ahead modes reuse the one-double setter with a distance or seconds argument.
    // robotServiceSetNoArrivalAhead above takes no argument.
    setter(c, "robotServiceSetArrivalAheadDistanceMode", &ServiceInterface::robotServiceSetArrivalAheadDistanceMode, "distance");
    setter(c, "robotServiceSetArrivalAheadTimeMode", &ServiceInterface::robotServiceSetArrivalAheadTimeMode, "second");
    setter(c, "robotServiceSetArrivalAheadBlendDistanceMode", &ServiceInterface::robotServiceSetArrivalAheadBlendDistanceMode,
           "distance");
    c.def("robotServiceSetTeachCoordinateSystem", [](PyServiceInterface& s, const zr::CoordCalibrateByJointAngleAndTool& coord) {
        return ZR_LOCAL(s, robotServiceSetTeachCoordinateSystem(coord));
    }, py::arg("coordSystem"));
    c.def("robotServiceSetToolKinematicsParam", [](PyServiceInterface& s, const zr::ToolInEndDesc& tool) {
        return ZR_LOCAL(s, robotServiceSetToolKinematicsParam(tool));
    }, py::arg("toolInEndDesc"));
    c.def("robotServiceSetNoneToolKinematicsParam", [](PyServiceInterface& s) { return ZR_LOCAL(s, robotServiceSetNoneToolKinematicsParam()); });
    c.def("robotServiceGetToolKinematicsParam", [](PyServiceInterface& s) {
        zr::ToolInEndDesc tool{};
        // Unlike the joint limit getters above, this keeps the code and returns (code, tool)
        // through codeAnd.
        const int code = ZR_LOCAL(s, robotServiceGetToolKinematicsParam(tool));
        return codeAnd(code, tool);
    });
}

}  // namespace zarnpy
