// Offline tracks, joint-angle files, pose-file tracks, the excitation
// trajectory and its identification results, positions for the CAN bus.
#include <memory>
#include <optional>
#include <vector>

#include "binding.h"
#include "blocking.h"

namespace zr = zarn_robot_namespace;

namespace zarnpy {

namespace {

// A file path as C++ takes it: str, bytes or os.PathLike, encoded as the
// file system does; None stays a null pointer (the library answers 10002).
std::optional<std::string> pathArg(py::handle value)
{
    // None maps to std::nullopt, which cstr turns into a null pointer.
    if (value.is_none()) return std::nullopt;
    // os.fsencode accepts str, bytes or a path-like object and yields bytes, which pybind11 casts
    // to std::string. The os module is imported on every call.
    return py::module_::import("os").attr("fsencode")(value).cast<std::string>();
}

const char* cstr(const std::optional<std::string>& path)
{
    // The pointer is valid only while the optional it came from lives, so each caller keeps that
    // optional alive across the library call.
    return path ? path->c_str() : nullptr;
}

// The pose-file operations share their inputs: the file, the joints that seed
// the inverse kinematics of the first pose, and the tool. The tool is taken
// by reference in C++, so what the call leaves in it is written back.
struct PoseFileArgs {
    // The encoded file path, or nullopt when None was given.
    std::optional<std::string> path;
    // The six start joint angles, converted by joints().
    std::array<double, 6> start;
    // A copy of the Python tool. The library works on this copy, and writeBack returns it to the
    // caller.
    zr::ToolInEndDesc tool;

    // All three conversions run in the initializer list, so a bad argument raises before any
    // library call.
    PoseFileArgs(py::handle file, py::handle startJoint, py::handle toolObj)
        : path(pathArg(file)), start(joints(startJoint, "startJoint")), tool(toolObj.cast<zr::ToolInEndDesc>())
    {
    }
    // Assigns into the Python object's own ToolInEndDesc through a reference cast, so the caller's
    // object changes in place.
    void writeBack(py::handle toolObj) const { toolObj.cast<zr::ToolInEndDesc&>() = tool; }
};

void bindOfflineTrack(SiClass& c)
{
    c.def(
        "robotServiceOfflineTrackWaypointAppend",
        [](PyServiceInterface& s, const std::vector<zr::wayPoint_S>& wayPointVector) {
            // Sends the whole list in one call; this binding does not check the count.
            return ZR_CALL(s, robotServiceOfflineTrackWaypointAppend(wayPointVector));
        },
        py::arg("wayPointVector"), "Append waypoints (at most 5000 per call) to the offline track on the controller.");
    c.def(
        "robotServiceOfflineTrackWaypointAppend",
        [](PyServiceInterface& s, py::handle filePath) {
            // path is a named local, so the string behind cstr(path) lives through the ZR_CALL.
            const auto path = pathArg(filePath);
            return ZR_CALL(s, robotServiceOfflineTrackWaypointAppend(cstr(path)));
        },
        py::arg("filePath"),
        "Append the waypoints of a joint-angle file: one line of up to six angles (rad) each.");
    c.def("robotServiceOfflineTrackWaypointClear",
          [](PyServiceInterface& s) { return ZR_CALL(s, robotServiceOfflineTrackWaypointClear()); },
          "Empty the offline track on the controller.");
    c.def(
        "robotServiceOfflineTrackMoveStartup",
        [](PyServiceInterface& s, bool isBlock) {
            // On Ctrl-C while waiting, this uses OfflineTrackStop rather than the SlowStop used
            // for ordinary moves.
            return mayBlock(s, isBlock, StopOnInterrupt::OfflineTrackStop,
                            [isBlock](ServiceInterface& si) { return si.robotServiceOfflineTrackMoveStartup(isBlock); });
        },
        py::arg("isBlock"), "Run the uploaded track; isBlock waits (GIL released; Ctrl-C stops the track) until it ended.");
    c.def("robotServiceOfflineTrackMoveStop",
          [](PyServiceInterface& s) { return ZR_CALL(s, robotServiceOfflineTrackMoveStop()); },
          "Stop the running offline track.");
}

void bindExcitation(SiClass& c)
{
    c.def(
        "startupOfflineExcitTrajService",
        [](PyServiceInterface& s, py::handle trackFile, zr::Robot_Dyn_identify_traj type, int subtype, bool isBlock) {
            return mayBlock(s, isBlock, StopOnInterrupt::OfflineTrackStop,
                            [file = pathArg(trackFile), type, subtype, isBlock](ServiceInterface& si) {
                                return si.startupOfflineExcitTrajService(cstr(file), type, subtype, isBlock);
                            });
        },
        py::arg("trackFile"), py::arg("type"), py::arg("subtype"), py::arg("isBlock"),
        "Start the controller's excitation trajectory trackFile (a file on the controller).");
    c.def(
        "getDynIdentifyResultsService",
        [](PyServiceInterface& s) {
            // readRecord supplies the vector<int> that the call fills with the identification
            // results.
            return readRecord<std::vector<int>>(
                s, [](ServiceInterface& si, std::vector<int>& o) { return si.getDynIdentifyResultsService(o); });
        },
        "Returns (code, [integers of the dynamics identification]).");
}

void bindPoseFiles(SiClass& c)
{
    c.def(
        "HandlePosesFromFile",
        [](PyServiceInterface& s, py::handle filePath, py::handle startJoint, py::handle tool) {
            // Arguments are converted before the call; the tool copy inside a is what the library
            // may change.
            PoseFileArgs a(filePath, startJoint, tool);
            std::vector<zr::FlangeAndToolInfo> points;
            const int code = ZR_CALL(s, HandlePosesFromFile(cstr(a.path), a.start.data(), a.tool, points));
            // Written back after the call whatever code says, so the caller's tool matches the
            // copy the library worked on.
            a.writeBack(tool);
            return codeAnd(code, points);
        },
        py::arg("filePath"), py::arg("startJoint"), py::arg("tool"),
        "Poses of a pose file (x y z in mm, roll pitch yaw in degrees). Returns (code, [FlangeAndToolInfo]).");
    c.def(
        "sorvikRoadPointHandle",
        [](PyServiceInterface& s, py::handle filePath, py::handle startJoint, py::handle tool) {
            PoseFileArgs a(filePath, startJoint, tool);
            std::vector<zr::FlangeAndToolInfo> points;
            std::vector<int> splitIndex;
            const int code = ZR_CALL(s, sorvikRoadPointHandle(cstr(a.path), a.start.data(), a.tool, points, splitIndex));
            a.writeBack(tool);
            // codeAnd returns the code together with both out lists.
            return codeAnd(code, points, splitIndex);
        },
        py::arg("filePath"), py::arg("startJoint"), py::arg("tool"),
        "Process a pose file (smoothed, split at reversals). Returns (code, [FlangeAndToolInfo], [split indices]).");
    c.def(
        "sorvikRoadPointHandle",
        [](PyServiceInterface& s, py::handle filePath, py::handle startJoint, py::handle tool, zr::wayPoint_S& firstPoint) {
            PoseFileArgs a(filePath, startJoint, tool);
            // Copied to a local, passed to the call, then assigned back, so firstPoint is filled
            // in place.
            zr::wayPoint_S first = firstPoint;
            const int code = ZR_CALL(s, sorvikRoadPointHandle(cstr(a.path), a.start.data(), a.tool, first));
            a.writeBack(tool);
            firstPoint = first;
            return code;
        },
        py::arg("filePath"), py::arg("startJoint"), py::arg("tool"), py::arg("firstPoint"),
        "Process a pose file and keep it for moveSorvikTrack(); firstPoint (a wayPoint_S, filled in place) "
        "receives the flange waypoint of the first pose.");
    c.def(
        "moveSorvikTrack",
        [](PyServiceInterface& s, py::handle filePath, py::handle startJoint, py::handle tool) {
            // Held in a shared pointer. The closure keeps one owner and this scope the other, so
            // writeBack after blockingCall sees the tool the call left.
            auto a = std::make_shared<PoseFileArgs>(filePath, startJoint, tool);
            // blockingCall takes no isBlock, so this binding always waits and uses SlowStop on
            // interrupt.
            const int code = blockingCall(s, StopOnInterrupt::SlowStop, [a](ServiceInterface& si) {
                return si.moveSorvikTrack(cstr(a->path), a->start.data(), a->tool);
            });
            a->writeBack(tool);
            return code;
        },
        py::arg("filePath"), py::arg("startJoint"), py::arg("tool"),
        "Run a pose file: move to its first pose, then each piece as a MoveP track; blocks (GIL released; "
        "Ctrl-C stops the arm) until the end. Progress goes to the MoveP step callback.");
    c.def(
        "moveSorvikTrack",
        [](PyServiceInterface& s) {
            return blockingCall(s, StopOnInterrupt::SlowStop, [](ServiceInterface& si) { return si.moveSorvikTrack(); });
        },
        "Run what the four-argument sorvikRoadPointHandle prepared; blocks (GIL released; Ctrl-C stops the arm) "
        "until the end.");
}

}  // namespace

void bindTracks(SiClass& c)
{
    bindOfflineTrack(c);
    bindExcitation(c);
    // The pose-file bindings come last among the groups and share PoseFileArgs for their
    // conversions.
    bindPoseFiles(c);
    // The joint-angle form; the waypoint-list form is bound with the moves.
    c.def(
        "robotServiceSetRobotPosData2Canbus",
        [](PyServiceInterface& s, py::handle jointAngle) {
            // The joint-angle overload of the CAN bus position call. pybind11 picks it over the
            // waypoint-list form by argument type.
            auto angles = joints(jointAngle);
            return ZR_CALL(s, robotServiceSetRobotPosData2Canbus(angles.data()));
        },
        py::arg("jointAngle"), "The position of six joint angles for the CAN bus.");
}

}  // namespace zarnpy
