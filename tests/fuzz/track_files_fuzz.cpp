// Feeds arbitrary bytes to the two track-file formats: as the lines of a file,
// read from memory, through the joint-angle file reader and the pose-file
// processing (line reader, pose parser, inverse kinematics, smoothing, split),
// and as a single line to each line parser. Nothing may crash or read outside the input, and whatever is
// accepted must be usable: finite angles and poses, split indices in order
// from the first pose to the last.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "motion/jointanglefile.h"
#include "motion/posefileparser.h"
#include "motion/robotmoveservice.h"
#include "motion/trackfilereader.h"

namespace zr = zarn_robot_namespace;

namespace {

// Broken invariants abort: the fuzzer reports them like a crash.
void require(bool condition)
{
    if (!condition) std::abort();
}

bool finite(const double* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

void jointAngleFile(std::string_view text)
{
    TrackFileReader reader(text);
    std::size_t handed = 0;
    const JointFileOutcome outcome =
        readJointAngleFile(reader, 7, [&handed](const std::vector<zr::wayPoint_S>& batch) {
            require(!batch.empty() && batch.size() <= 7);
            for (const zr::wayPoint_S& w : batch) require(finite(w.jointpos, 6));
            handed += batch.size();
            return true;
        });
    if (outcome.status == JointFileOutcome::Ok) require(handed == outcome.lines);
}

void poseFile(std::string_view text)
{
    static const double start[6] = {0.0, -0.127, 1.288, -0.153, 1.571, 0.0};
    zr::ToolInEndDesc tool{};
    tool.toolInEndPosition = zr::Pos{0.0, 0.0, 0.1};
    tool.toolInEndOrientation = zr::Ori{1.0, 0.0, 0.0, 0.0};
    std::vector<zr::FlangeAndToolInfo> points;
    std::vector<int> split;
    TrackFileReader reader(text);
    if (RobotMoveService::sorvikRoadPointHandle(reader, "fuzz input", start, tool, points, split) !=
        zr::ErrCode_Success)
        return;
    require(!points.empty());
    for (const zr::FlangeAndToolInfo& p : points) require(finite(p.flangeWaypoint.jointpos, 6));
    // From the first pose to the last, in order (a single pose is both).
    require(split.size() >= 2 && split.front() == 0 && static_cast<std::size_t>(split.back()) == points.size() - 1);
    for (std::size_t i = 1; i < split.size(); ++i) require(split[i] > split[i - 1] || points.size() == 1);
}

void singleLines(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    double joints[6] = {0, 0, 0, 0, 0, 0};
    if (parseJointAngleLine(text, joints) == JointLineStatus::Ok) require(finite(joints, 6));

    std::string line = removeSurplusSpaces(std::string(text));
    zr::Pos position{0, 0, 0};
    zr::Rpy rpy{0, 0, 0};
    if (StringToPositionAndRpy(line, position, rpy)) {
        const double values[6] = {position.x, position.y, position.z, rpy.rx, rpy.ry, rpy.rz};
        require(finite(values, 6));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The pose processing writes a line for every line that is not a pose; drop them.
    std::cout.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    singleLines(data, size);
    // From memory: the readers' file handling is the suite's to cover, and
    // a file per input would cost most of the time.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    jointAngleFile(text);
    poseFile(text);
    return 0;
}
