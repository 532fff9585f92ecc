// Kinematics, orientation and frame transforms, record initialisers and calibration.
#include <vector>

#include "binding.h"

namespace zr = zarn_robot_namespace;

namespace zarnpy {

namespace {

// initXDataType(record=None): fills the given record in place (as C++ does)
// or a new one, and returns it.
template <typename T>
void initialiser(SiClass& c, const char* name, void (*init)(T&), const char* doc)
{
    // Registered with def_static, so it is called on the class and never touches a session. init
    // must be a plain function pointer, which means each ServiceInterface init function passed
    // below is a static member.
    c.def_static(
        name,
        [init](py::object record) {
            // With no record, a new value-initialised T is wrapped as a Python object. From then
            // on both cases go through the same path.
            if (record.is_none()) record = py::cast(T{});
            // cast<T&> yields a reference into the Python-owned object, so init fills the very
            // object that is returned, and a passed record changes in place. A record of another
            // type makes the cast throw.
            T& target = record.cast<T&>();
            init(target);
            return record;
        },
        py::arg("record") = py::none(), doc);
}

}  // namespace

// Adds kinematics, orientation, frame and calibration methods. All of these service calls go
// through ZR_LOCAL.
void bindKinematics(SiClass& c)
{
    c.def(
        "robotServiceRobotFk",
        [](PyServiceInterface& s, std::vector<double> jointAngle) {
            zr::wayPoint_S wp{};
            // The joint list is copied into a vector and its length is passed as the size. For
            // example, six angles send size 6 and wp starts zeroed.
            const int code = ZR_LOCAL(s, robotServiceRobotFk(jointAngle.data(), static_cast<int>(jointAngle.size()), wp));
            return codeAnd(code, wp);
        },
        py::arg("jointAngle"), "Forward kinematics; size is len(jointAngle). Returns (code, wayPoint_S).");
    c.def(
        "robotServiceRobotIk",
        [](PyServiceInterface& s, py::handle jointAngleRef, const zr::Pos& position, const zr::Ori& orientation) {
            // Only ref.data() reaches the service, with no length. This overload takes three
            // arguments and the next takes two, so pybind11 separates them by count.
            const auto ref = joints(jointAngleRef, "jointAngleRef");
            zr::wayPoint_S wp{};
            // wp is zero-initialised, so an unwritten result comes back as all zeros.
            const int code = ZR_LOCAL(s, robotServiceRobotIk(ref.data(), position, orientation, wp));
            return codeAnd(code, wp);
        },
        py::arg("jointAngleRef"), py::arg("position"), py::arg("orientation"),
        "Inverse kinematics nearest the reference joints. Returns (code, wayPoint_S).");
    c.def(
        "robotServiceRobotIk",
        [](PyServiceInterface& s, const zr::Pos& position, const zr::Ori& orientation) {
            std::vector<zr::wayPoint_S> wps;
            // wps starts empty and the service fills it with every solution; zero solutions give
            // an empty list.
            const int code = ZR_LOCAL(s, robotServiceRobotIk(position, orientation, wps));
            return codeAnd(code, wps);
        },
        py::arg("position"), py::arg("orientation"), "Every inverse-kinematics solution. Returns (code, [wayPoint_S]).");

    c.def(
        "robotServiceOriMatrixToQuaternion",
        [](PyServiceInterface& s, py::handle matrix) {
            // doubles<9> yields nine values read row by row. For example, [1,0,0, 0,1,0, 0,0,1] is
            // the identity matrix.
            auto m = doubles<9>(matrix, "rotationMatrix");
            zr::Ori ori{};
            const int code = ZR_LOCAL(s, robotServiceOriMatrixToQuaternion(m.data(), ori));
            return codeAnd(code, ori);
        },
        py::arg("rotationMatrix"), "rotationMatrix: nine values, row by row. Returns (code, Ori).");
    c.def("quaternionToRPY", [](PyServiceInterface& s, const zr::Ori& ori) {
        zr::Rpy rpy{};
        // quaternionToRPY and RPYToQuaternion are inverse directions of the same conversion, and
        // each returns its zero-initialised output with the code.
        const int code = ZR_LOCAL(s, quaternionToRPY(ori, rpy));
        return codeAnd(code, rpy);
    }, py::arg("orientation"));
    c.def("RPYToQuaternion", [](PyServiceInterface& s, const zr::Rpy& rpy) {
        zr::Ori ori{};
        const int code = ZR_LOCAL(s, RPYToQuaternion(rpy, ori));
        return codeAnd(code, ori);
    }, py::arg("rpy"));
    c.def(
        "baseToUserCoordinate",
        [](PyServiceInterface& s, const zr::Pos& flangePos, const zr::Ori& flangeOri,
           const zr::CoordCalibrateByJointAngleAndTool& userCoord, const zr::ToolInEndDesc& tool) {
            zr::Pos pos{};
            zr::Ori ori{};
            // pos and ori are zero-initialised outputs and are returned after the code in that
            // order. The same pattern holds for the next two transforms.
            const int code = ZR_LOCAL(s, baseToUserCoordinate(flangePos, flangeOri, userCoord, tool, pos, ori));
            return codeAnd(code, pos, ori);
        },
        py::arg("flangePositionOnBase"), py::arg("flangeOrientationOnBase"), py::arg("userCoord"),
        py::arg("toolInEndDesc"), "Returns (code, toolEndPositionOnUserCoord, toolEndOrientationOnUserCoord).");
    c.def(
        "baseToBaseAdditionalTool",
        [](PyServiceInterface& s, const zr::Pos& flangePos, const zr::Ori& flangeOri, const zr::ToolInEndDesc& tool) {
            zr::Pos pos{};
            zr::Ori ori{};
            const int code = ZR_LOCAL(s, baseToBaseAdditionalTool(flangePos, flangeOri, tool, pos, ori));
            return codeAnd(code, pos, ori);
        },
        py::arg("flangePositionOnBase"), py::arg("flangeOrientationOnBase"), py::arg("toolInEndDesc"),
        "Returns (code, toolEndPositionOnBase, toolEndOrientationOnBase).");
    c.def(
        "userToBaseCoordinate",
        [](PyServiceInterface& s, const zr::Pos& toolPos, const zr::Ori& toolOri,
           const zr::CoordCalibrateByJointAngleAndTool& userCoord, const zr::ToolInEndDesc& tool) {
            zr::Pos pos{};
            zr::Ori ori{};
            const int code = ZR_LOCAL(s, userToBaseCoordinate(toolPos, toolOri, userCoord, tool, pos, ori));
            return codeAnd(code, pos, ori);
        },
        py::arg("toolEndPositionOnUserCoord"), py::arg("toolEndOrientationOnUserCoord"), py::arg("userCoord"),
        py::arg("toolInEndDesc"), "Returns (code, flangePositionOnBase, flangeOrientationOnBase).");
    c.def(
        "userCoordPointToBasePoint",
        [](PyServiceInterface& s, const zr::Pos& point, const zr::CoordCalibrateByJointAngleAndTool& userCoord) {
            zr::Pos base{};
            const int code = ZR_LOCAL(s, userCoordPointToBasePoint(point, userCoord, base));
            // Converts a single point, with no orientation or tool, unlike the transforms above.
            return codeAnd(code, base);
        },
        py::arg("userCoordPoint"), py::arg("userCoord"), "Returns (code, basePoint).");
    c.def(
        "endOrientation2ToolOrientation",
        [](PyServiceInterface& s, zr::Ori toolInEnd, const zr::Ori& endOri) {
            zr::Ori toolOri{};
            // toolInEnd is taken by value in both orientation conversions, while the other
            // orientation is a const reference.
            const int code = ZR_LOCAL(s, endOrientation2ToolOrientation(toolInEnd, endOri, toolOri));
            return codeAnd(code, toolOri);
        },
        py::arg("toolInEndOrientation"), py::arg("endOrientation"), "Returns (code, toolOrientation).");
    c.def(
        "toolOrientation2EndOrientation",
        [](PyServiceInterface& s, zr::Ori toolInEnd, const zr::Ori& toolOri) {
            zr::Ori endOri{};
            const int code = ZR_LOCAL(s, toolOrientation2EndOrientation(toolInEnd, toolOri, endOri));
            return codeAnd(code, endOri);
        },
        py::arg("toolInEndOrientation"), py::arg("toolOrientation"), "Returns (code, endOrientation).");

    // Each line pairs a record type with its static init function under a Python name. The
    // docstring states what init leaves in the record.
    initialiser<zr::Pos>(c, "initPosDataType", &ServiceInterface::initPosDataType, "x = y = z = 0.");
    initialiser<zr::Ori>(c, "initOriDataType", &ServiceInterface::initOriDataType, "The identity rotation (w = 1).");
    initialiser<zr::MoveRelative>(c, "initMoveRelativeDataType", &ServiceInterface::initMoveRelativeDataType,
                                  "Disabled, zero offset, identity rotation.");
    // Per its docstring, this initialiser depends on the robot model in force, unlike the constant
    // fills around it.
    initialiser<zr::wayPoint_S>(c, "initWayPointDataType", &ServiceInterface::initWayPointDataType,
                                "Forward kinematics of the zero posture with the robot model in force.");
    initialiser<zr::ToolInEndDesc>(c, "initToolInEndDescDataType", &ServiceInterface::initToolInEndDescDataType,
                                   "Zero position, identity orientation.");
    initialiser<zr::CoordCalibrateByJointAngleAndTool>(
        c, "initCoordCalibrateByJointAngleAndToolDataType", &ServiceInterface::initCoordCalibrateByJointAngleAndToolDataType,
        "The base frame with a neutral tool.");
    initialiser<zr::ToolInertia>(c, "initToolInertiaDataType", &ServiceInterface::initToolInertiaDataType, "All zero.");
    initialiser<zr::ToolDynamicsParam>(c, "initToolDynamicsParamDataType", &ServiceInterface::initToolDynamicsParamDataType,
                                       "All zero, inertia included.");

    c.def(
        "robotServiceToolCalibration",
        [](PyServiceInterface& s, const std::vector<zr::wayPoint_S>& positionWaypoints,
           const std::vector<zr::wayPoint_S>& orientationWaypoints, zr::ToolKinematicsOriCalibrateMathod method) {
            zr::ToolInEndDesc tool{};
            // The two waypoint lists are passed by const reference, and tool starts zeroed.
            const int code = ZR_LOCAL(s, robotServiceToolCalibration(positionWaypoints, orientationWaypoints, method, tool));
            return codeAnd(code, tool);
        },
        py::arg("toolPositionCalibrateWaypoints"), py::arg("toolOrientationCalibrateWaypoints"), py::arg("method"),
        "Returns (code, ToolInEndDesc).");
    c.def(
        "robotServiceToolCalibration",
        [](PyServiceInterface& s, const std::vector<zr::wayPoint_S>& positionWaypoints, int method) {
            // The int is checked against the signed char range before the narrowing cast. For
            // example, method 200 raises ValueError instead of being silently cut to a char.
            if (method < -128 || method > 127) throw py::value_error("method must fit a char");
            zr::ToolInEndDesc tool{};
            // Two arguments with an int method select this overload; three arguments with the enum
            // select the one above.
            const int code = ZR_LOCAL(s, robotServiceToolCalibration(positionWaypoints, static_cast<char>(method), tool));
            return codeAnd(code, tool);
        },
        py::arg("toolPositionCalibrateWaypoints"), py::arg("method"), "Position only. Returns (code, ToolInEndDesc).");
    c.def("robotServiceCheckUserCoordinate", [](PyServiceInterface& s, const zr::CoordCalibrateByJointAngleAndTool& userCoord) {
        // Returns only the check's code; there are no outputs.
        return ZR_LOCAL(s, robotServiceCheckUserCoordinate(userCoord));
    }, py::arg("userCoord"));
    c.def(
        "robotServiceUserCoordinateCalibration",
        [](PyServiceInterface& s, const zr::CoordCalibrateByJointAngleAndTool& userCoord) {
            // The three fixed-size arrays give the service buffers of 3, 9 and 3 doubles through
            // data(). Their zeroed contents are returned after the code.
            std::array<double, 3> bInWPos{};
            std::array<double, 9> bInWOri{};
            std::array<double, 3> wInBPos{};
            const int code =
                ZR_LOCAL(s, robotServiceUserCoordinateCalibration(userCoord, bInWPos.data(), bInWOri.data(), wInBPos.data()));
            return codeAnd(code, bInWPos, bInWOri, wInBPos);
        },
        py::arg("userCoord"), "Returns (code, t[3], R[9], origin[3]) of the user frame.");
}

}  // namespace zarnpy
