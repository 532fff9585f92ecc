// Move profile and global motion settings (process-wide in the library).
#include <vector>

#include "binding.h"

namespace zr = zarn_robot_namespace;

namespace zarnpy {

namespace {

using DoubleSetter = int (ServiceInterface::*)(double);
using DoubleGetter = void (ServiceInterface::*)(double&);

void setter(SiClass& c, const char* name, DoubleSetter fn, const char* arg)
{
    c.def(
        name,
        [fn](PyServiceInterface& s, double value) {
            auto session = s.session();
            ServiceInterface* si = session->facade.get();
            return released([&] { return (si->*fn)(value); });
        },
        py::arg(arg));
}

// The C++ getters return nothing and fill a reference: here they return the value.
void getter(SiClass& c, const char* name, DoubleGetter fn)
{
    c.def(name, [fn](PyServiceInterface& s) {
        double value = 0;
        auto session = s.session();
        ServiceInterface* si = session->facade.get();
        released([&] { (si->*fn)(value); });
        return value;
    });
}

}  // namespace

void bindMotionSettings(SiClass& c)
{
    c.def("robotServiceInitGlobalMoveProfile", [](PyServiceInterface& s) { return ZR_CALL(s, robotServiceInitGlobalMoveProfile()); });
    c.def("robotServiceSetGlobalMoveJointMaxAcc", [](PyServiceInterface& s, const zr::JointVelcAccParam& p) {
        return ZR_CALL(s, robotServiceSetGlobalMoveJointMaxAcc(p));
    }, py::arg("moveMaxAcc"));
    c.def("robotServiceSetGlobalMoveJointMaxVelc", [](PyServiceInterface& s, const zr::JointVelcAccParam& p) {
        return ZR_CALL(s, robotServiceSetGlobalMoveJointMaxVelc(p));
    }, py::arg("moveMaxVelc"));
    c.def("robotServiceGetGlobalMoveJointMaxAcc", [](PyServiceInterface& s) {
        zr::JointVelcAccParam p{};
        ZR_CALL(s, robotServiceGetGlobalMoveJointMaxAcc(p));
        return p;
    });
    c.def("robotServiceGetGlobalMoveJointMaxVelc", [](PyServiceInterface& s) {
        zr::JointVelcAccParam p{};
        ZR_CALL(s, robotServiceGetGlobalMoveJointMaxVelc(p));
        return p;
    });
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

    c.def("robotServiceClearGlobalWayPointVector", [](PyServiceInterface& s) { ZR_CALL(s, robotServiceClearGlobalWayPointVector()); });
    c.def(
        "robotServiceAddGlobalWayPoint",
        [](PyServiceInterface& s, py::handle point) {
            if (py::isinstance<zr::wayPoint_S>(point)) {
                const zr::wayPoint_S wp = point.cast<zr::wayPoint_S>();
                return ZR_CALL(s, robotServiceAddGlobalWayPoint(wp));
            }
            const auto angles = joints(point, "wayPoint");
            return ZR_CALL(s, robotServiceAddGlobalWayPoint(angles.data()));
        },
        py::arg("wayPoint"), "A wayPoint_S, or six joint angles (forward kinematics, then appended).");
    c.def("robotServiceGetGlobalWayPointVector", [](PyServiceInterface& s) {
        std::vector<zr::wayPoint_S> wps;
        ZR_CALL(s, robotServiceGetGlobalWayPointVector(wps));
        return wps;
    });
    c.def("robotServiceSetGlobalBlendRadius", [](PyServiceInterface& s, float value) {
        return ZR_CALL(s, robotServiceSetGlobalBlendRadius(value));
    }, py::arg("value"));
    c.def("robotServiceGetGlobalBlendRadius", [](PyServiceInterface& s) { return ZR_CALL(s, robotServiceGetGlobalBlendRadius()); });
    setter(c, "robotServiceSetTrackPlaybackCycle", &ServiceInterface::robotServiceSetTrackPlaybackCycle, "second");
    c.def("robotServiceGetTrackPlaybackCycle", [](PyServiceInterface& s) { return ZR_CALL(s, robotServiceGetTrackPlaybackCycle()); });
    c.def("robotServiceSetGlobalCircularLoopTimes", [](PyServiceInterface& s, int times) {
        ZR_CALL(s, robotServiceSetGlobalCircularLoopTimes(times));
    }, py::arg("times"));
    c.def("robotServiceGetGlobalCircularLoopTimes", [](PyServiceInterface& s) { return ZR_CALL(s, robotServiceGetGlobalCircularLoopTimes()); });
    c.def("robotServiceSetMoveRelativeParam", [](PyServiceInterface& s, const zr::MoveRelative& relative) {
        return ZR_CALL(s, robotServiceSetMoveRelativeParam(relative));
    }, py::arg("relativeMoveOnBase"));
    c.def(
        "robotServiceSetMoveRelativeParam",
        [](PyServiceInterface& s, const zr::MoveRelative& relative, const zr::CoordCalibrateByJointAngleAndTool& userCoord) {
            return ZR_CALL(s, robotServiceSetMoveRelativeParam(relative, userCoord));
        },
        py::arg("relativeMoveOnUserCoord"), py::arg("userCoord"));
    c.def("robotServiceSetNoArrivalAhead", [](PyServiceInterface& s) { return ZR_CALL(s, robotServiceSetNoArrivalAhead()); });
    setter(c, "robotServiceSetArrivalAheadDistanceMode", &ServiceInterface::robotServiceSetArrivalAheadDistanceMode, "distance");
    setter(c, "robotServiceSetArrivalAheadTimeMode", &ServiceInterface::robotServiceSetArrivalAheadTimeMode, "second");
    setter(c, "robotServiceSetArrivalAheadBlendDistanceMode", &ServiceInterface::robotServiceSetArrivalAheadBlendDistanceMode,
           "distance");
    c.def("robotServiceSetTeachCoordinateSystem", [](PyServiceInterface& s, const zr::CoordCalibrateByJointAngleAndTool& coord) {
        return ZR_CALL(s, robotServiceSetTeachCoordinateSystem(coord));
    }, py::arg("coordSystem"));
    c.def("robotServiceSetToolKinematicsParam", [](PyServiceInterface& s, const zr::ToolInEndDesc& tool) {
        return ZR_CALL(s, robotServiceSetToolKinematicsParam(tool));
    }, py::arg("toolInEndDesc"));
    c.def("robotServiceSetNoneToolKinematicsParam", [](PyServiceInterface& s) { return ZR_CALL(s, robotServiceSetNoneToolKinematicsParam()); });
    c.def("robotServiceGetToolKinematicsParam", [](PyServiceInterface& s) {
        return readRecord<zr::ToolInEndDesc>(
            s, [](ServiceInterface& si, zr::ToolInEndDesc& o) { return si.robotServiceGetToolKinematicsParam(o); });
    });
}

}  // namespace zarnpy
