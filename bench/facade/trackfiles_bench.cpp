// Track files read by the library, on one core and without a controller:
// - a 100,000-line pose file turned into a smoothed, split pose track (parse,
//   inverse kinematics, smoothing, forward kinematics, split), per pose, next
//   to the kinematic core it cannot do without: one nearest-solution inverse
//   and one forward kinematics per pose;
// - a 100,000-line joint-angle file read as the upload reads it (checked
//   whole, then read into waypoints in batches of 2000), next to reading its
//   lines alone.
// The two sides of each comparison alternate within one benchmark, so that
// both see the same load of the machine; the ratios of the medians are
// printed last.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/samples.h"
#include "kinematics/robotutilservice.h"
#include "motion/jointanglefile.h"
#include "motion/jointanglespool.h"
#include "motion/robotmoveservice.h"
#include "motion/trackfilereader.h"

namespace zr = zarn_robot_namespace;

namespace {

constexpr int kLines = 100000;
const double kHome[6] = {0.0, -0.127, 1.288, -0.153, 1.571, 0.0};

// Seconds per line, per iteration.
void record(const std::string& name, double seconds) { benchsamples::record(name, seconds / kLines); }

using benchsamples::median;
using benchsamples::timed;

// A file in the temporary directory, removed at exit.
class BenchFile {
public:
    explicit BenchFile(const std::string& content)
    {
        char name[] = "/tmp/zarn-bench-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) return;
        m_path = name;
        const bool written = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
        close(fd);
        if (!written) m_path.clear();
    }
    ~BenchFile()
    {
        if (!m_path.empty()) std::remove(m_path.c_str());
    }
    const char* path() const { return m_path.empty() ? nullptr : m_path.c_str(); }

private:
    std::string m_path;
};

// A weaving seam around the start posture: the tool point sways a few
// centimetres, 0.1 mm and less from pose to pose, at a fixed orientation.
std::string poseFile()
{
    zr::wayPoint_S flange;
    RobotUtilService::robotFk(kHome, 6, flange);
    zr::Rpy rpy;
    RobotUtilService::quaternionToRPY(flange.orientation, rpy);
    const double toDegrees = 180.0 / 3.1415926, pi = 3.14159265358979;
    std::string content;
    char line[160];
    for (int i = 0; i < kLines; ++i) {
        const double x = flange.cartPos.x * 1000 + 30 * std::sin(2 * pi * i / 10000.0);
        const double y = flange.cartPos.y * 1000 + 30 * std::sin(2 * pi * i / 7000.0);
        const double z = flange.cartPos.z * 1000 + 10 * std::sin(2 * pi * i / 3000.0);
        const int n = std::snprintf(line, sizeof line, "%.4f %.4f %.4f %.6f %.6f %.6f\n", x, y, z, rpy.rx * toDegrees,
                                    rpy.ry * toDegrees, rpy.rz * toDegrees);
        content.append(line, static_cast<std::size_t>(n));
    }
    return content;
}

std::string jointFile()
{
    std::string content;
    char line[160];
    for (int i = 0; i < kLines; ++i) {
        const double s = i / static_cast<double>(kLines);
        const int n = std::snprintf(line, sizeof line, "%.9f,%.9f,%.9f,%.9f,%.9f,%.9f\n", 0.3 * s, kHome[1] - 0.1 * s,
                                    kHome[2], kHome[3] + 0.2 * s, kHome[4], -0.5 * s);
        content.append(line, static_cast<std::size_t>(n));
    }
    return content;
}

// Each iteration: the whole pose file processed by the library, then the
// kinematic core over the same poses (inverse kinematics from the previous
// pose's joints, forward kinematics of the result). The table shows the
// library's time per pose.
void BM_PoseFileProcessing(benchmark::State& state)
{
    BenchFile file(poseFile());
    zr::ToolInEndDesc tool{{0, 0, 0}, {1, 0, 0, 0}};
    std::vector<zr::FlangeAndToolInfo> poses;
    std::vector<int> split;
    if (file.path() == nullptr || RobotMoveService::sorvikRoadPointHandle(file.path(), kHome, tool, poses, split) != 0) {
        state.SkipWithError("pose file not processed");
        return;
    }
    // The flange targets of the file, for the kinematic core.
    std::vector<zr::FlangeAndToolInfo> targets;
    RobotMoveService::HandlePosesFromFile(file.path(), kHome, tool, targets);
    for (auto _ : state) {
        int result = -1;
        const double processed = timed(
            [&] { result = RobotMoveService::sorvikRoadPointHandle(file.path(), kHome, tool, poses, split); });
        if (result != 0) {
            state.SkipWithError("pose file not processed");
            break;
        }
        state.SetIterationTime(processed / kLines);
        record("pose file: parse, IK, smoothing, FK, split", processed);
        record("pose file: one IK + one FK", timed([&] {
                   const double* reference = kHome;
                   zr::wayPoint_S solved, reached;
                   for (const zr::FlangeAndToolInfo& t : targets) {
                       RobotUtilService::robotIk(reference, t.flangeWaypoint.cartPos, t.flangeWaypoint.orientation,
                                                 solved);
                       RobotUtilService::robotFk(solved.jointpos, 6, reached);
                       benchmark::DoNotOptimize(reached);
                       reference = t.flangeWaypoint.jointpos;
                   }
               }));
    }
    state.counters["split"] = static_cast<double>(split.size());
}
BENCHMARK(BM_PoseFileProcessing)->UseManualTime()->Iterations(15)->Unit(benchmark::kMicrosecond);

// Each iteration: the joint-angle file read as the upload reads it (checked
// into the spool, then handed out in batches), without sending, then its
// lines read alone. The table shows the library's time per line.
void BM_JointFileParsing(benchmark::State& state)
{
    BenchFile file(jointFile());
    if (file.path() == nullptr) {
        state.SkipWithError("no file");
        return;
    }
    std::size_t points = 0;
    const JointBatchSink discard = [&points](const std::vector<zr::wayPoint_S>& batch) {
        points += batch.size();
        benchmark::DoNotOptimize(batch.data());
        return true;
    };
    for (auto _ : state) {
        points = 0;
        JointFileOutcome read;
        JointAngleSpool::Replay replayed = JointAngleSpool::Replay::ReadError;
        const double parsed = timed([&] {
            JointAngleSpool spool(RobotMoveService::kOfflineTrackFileBatch);
            TrackFileReader reader(file.path());
            read = readJointAngleLines(reader, [&spool](const double joints[6]) { return spool.add(joints); });
            replayed = spool.replay(RobotMoveService::kOfflineTrackFileBatch, discard);
        });
        if (read.status != JointFileOutcome::Ok || replayed != JointAngleSpool::Replay::Done || points != kLines) {
            state.SkipWithError("joint file not read");
            break;
        }
        state.SetIterationTime(parsed / kLines);
        record("joint file: checked, spooled, FK", parsed);
        record("joint file: lines alone", timed([&] {
                   TrackFileReader reader(file.path());
                   std::string_view line;
                   std::size_t bytes = 0;
                   while (reader.next(line) == TrackFileReader::Status::Line) bytes += line.size();
                   benchmark::DoNotOptimize(bytes);
               }));
    }
}
BENCHMARK(BM_JointFileParsing)->UseManualTime()->Iterations(30)->Unit(benchmark::kMicrosecond);

void printRatio(const std::string& measured, const std::string& baseline, const char* goal)
{
    const double m = median(measured), b = median(baseline);
    if (m <= 0 || b <= 0) return;
    std::printf("median per line: %s %.3f us, %s %.3f us: ratio %.2f%s\n", measured.c_str(), m * 1e6,
                baseline.c_str(), b * 1e6, m / b, goal);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatio("pose file: parse, IK, smoothing, FK, split", "pose file: one IK + one FK", " (goal <= 2.00)");
    printRatio("joint file: checked, spooled, FK", "joint file: lines alone", "");
    const double perLine = median("joint file: checked, spooled, FK");
    if (perLine > 0) std::printf("joint file: %.2f million lines per second (goal >= 1.00)\n", 1e-6 / perLine);
    return 0;
}
