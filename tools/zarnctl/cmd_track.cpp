// track run (pose files), track upload / start / stop / clear (the offline
// track of joint-angle files kept on the controller).
#include <chrono>
#include <cmath>
#include <memory>

#include "blockingmove.h"
#include "commands.h"
#include "format.h"
#include "moveprogress.h"
#include "numbers.h"
#include "trackfiles.h"
#include "trackprogress.h"

namespace zarnctl {

namespace zr = zarn_robot_namespace;

namespace {

// The library runs a piece between two splits only from five poses on.
constexpr std::size_t kPiecePosesMin = 5;
// A tool farther from the flange than this is a unit slip (millimetres).
constexpr double kToolReachMax = 1.0;

// Without --tool it returns the flange itself with the identity quaternion (w = 1). Otherwise it
// parses six numbers through parsePose, prefixing its errors with "--tool ", rejects any offset
// beyond 1.0 in absolute value (120, millimetres typed by mistake, fails while 0.12 passes) and
// converts roll, pitch and yaw with the library; it runs before login, so its errors send nothing.
zr::ToolInEndDesc parseTool(Context& ctx, const std::vector<std::string>& texts, bool degrees)
{
    zr::ToolInEndDesc tool{};
    // Set before the empty check so the default tool carries a real rotation rather than an
    // all-zero quaternion.
    tool.toolInEndOrientation = zr::Ori{1, 0, 0, 0};
    if (texts.empty()) return tool;
    PoseInput p{};
    try {
        p = parsePose(texts, degrees);
    } catch (const UsageError& e) {
        throw UsageError(std::string("--tool ") + e.what());
    }
    for (double v : {p.x, p.y, p.z})
        if (std::fabs(v) > kToolReachMax)
            throw UsageError("--tool: " + fixed(v, 3) + " m from the flange is too far (tool offsets are in metres)");
    tool.toolInEndPosition = zr::Pos{p.x, p.y, p.z};
    if (ctx.robot().RPYToQuaternion(zr::Rpy{p.roll, p.pitch, p.yaw}, tool.toolInEndOrientation) != 0)
        throw UsageError("--tool: the orientation cannot be converted");
    return tool;
}

// Pieces the library will run: between consecutive split indices, from five poses on.
std::size_t runnablePieces(const std::vector<int>& splits)
{
    // Counts consecutive split pairs whose gap is at least 4, five poses counting both ends:
    // splits {0, 4, 6, 12} give gaps 4, 2 and 6, hence two pieces; a later split of 0 or less
    // never counts, and fewer than two splits give zero.
    std::size_t pieces = 0;
    for (std::size_t c = 1; c < splits.size(); ++c)
        if (splits[c] > 0 && splits[c] - splits[c - 1] >= static_cast<int>(kPiecePosesMin) - 1) ++pieces;
    return pieces;
}

// Reports where the arm came to rest after a blocking track.
void reportArrival(Context& ctx, Json data, const std::string& done)
{
    // Reads the joints once the move has ended and puts them both in the JSON "joints" field and
    // under the done line before one result call.
    const Joints reached = currentJoints(ctx);
    std::vector<std::string> lines{done};
    for (const auto& line : jointsLines("joint angles", reached.data())) lines.push_back(line);
    data["joints"] = jointsJson(reached.data());
    ctx.result(data, lines);
}

/* ---------- track run ---------- */

struct RunOptions {
    std::string file;
    // Empty when --tool is absent, otherwise exactly six number texts.
    std::vector<std::string> tool;
    bool degrees = false;
};

// Order: check the file and parse the tool before login, read the starting joints, solve all poses
// locally, and only then run the blocking track; file and tool problems end the command with
// nothing sent.
int runPoseTrack(Context& ctx, const RunOptions& options)
{
    const std::size_t points = checkPoseFile(options.file);
    // Fewer than five poses cannot hold even one runnable piece, so the file is refused up front.
    if (points < kPiecePosesMin)
        throw UsageError(options.file + ": " + std::to_string(points) + " poses; a track needs at least " +
                         std::to_string(kPiecePosesMin));
    zr::ToolInEndDesc tool = parseTool(ctx, options.tool, options.degrees);
    ctx.login();
    Joints start = currentJoints(ctx);

    // Solved locally first, so that a pose out of reach or a track of which
    // nothing would run ends here, before the arm moves to its first point.
    std::vector<ServiceInterface::FlangeAndToolInfo> poses;
    std::vector<int> splits;
    // Solved from the current joints and the same tool used for the run below.
    const int solved = ctx.robot().sorvikRoadPointHandle(options.file.c_str(), start.data(), tool, poses, splits);
    if (solved != 0)
        throw ctx.failure(solved, "solve the poses of " + options.file + " (line " + std::to_string(poses.size() + 1) + ")",
                          Json{{"line", poses.size() + 1}});
    const std::size_t pieces = runnablePieces(splits);
    // A file of five or more poses can still yield nothing if every piece between splits is too
    // short.
    if (pieces == 0)
        throw UsageError(options.file + ": nothing would run: every piece between reversals of the path has fewer than " +
                         std::to_string(kPiecePosesMin) + " poses");

    const std::string& step = ctx.command();
    // progress, step and blocking are locals of this function, so the reference captures in the
    // lambdas stay valid through blocking.run().
    TrackProgress progress(ctx, points);
    BlockingMove blocking(ctx);
    // Flushes pending progress on each tick of the blocking wait.
    blocking.everyTick([&progress] { progress.flush(); });
    blocking.showProgress([&progress, &step] { return progress.line(step); });
    const std::string path = options.file;
    try {
        blocking.run(step, [&ctx, &path, &start, &tool] {
            // Runs from the same start joints and tool that the local solve accepted above.
            return ctx.robot().moveSorvikTrack(path.c_str(), start.data(), tool);
        });
    } catch (Failure& f) {
        // Any Failure, an interrupted move included, gets the last point reached added to its
        // partial data before it is rethrown, so the report says where the track stopped.
        f.partial["last_point"] = progress.lastPoint();
        throw;
    }
    // Reports points, pieces and last point; the label reads "1 piece" or "N pieces", for example
    // "done, 12 points in 2 pieces".
    reportArrival(ctx, Json{{"points", points}, {"pieces", pieces}, {"last_point", progress.lastPoint()}},
                  step + ": done, " + std::to_string(points) + " points in " + std::to_string(pieces) +
                      (pieces == 1 ? " piece" : " pieces"));
    return kExitOk;
}

void addRun(CLI::App* track, Registry& registry)
{
    CLI::App* cmd = track->add_subcommand(
        "run", "move to the first pose of a pose file and follow the file (blocking; Ctrl-C stops the arm)");
    // Shared between the parser bindings and the action, which runs after parsing, once addRun has
    // returned.
    auto options = std::make_shared<RunOptions>();
    cmd->add_option("FILE", options->file,
                    "pose file: one tool pose per line, X Y Z (mm) ROLL PITCH YAW (deg) in the base frame,\n"
                    "separated by spaces")
        ->required();
    // expected(6) makes the parser accept exactly six values for --tool.
    cmd->add_option("--tool", options->tool,
                    "tool centre point in the flange frame: X Y Z (m) ROLL PITCH YAW (rad, deg with --deg);\n"
                    "none: the flange itself")
        ->expected(6)
        ->type_name("NUM");
    cmd->add_flag("--deg", options->degrees, "--tool angles in degrees");
    cmd->footer("Progress (--json): one {\"kind\":\"progress\",\"point\":N,\"points\":M} per point reached, N being\n"
                "the line of the file (1-based), then the result.\n"
                "Example:\n"
                "  zarnctl track run seam.txt\n"
                "  zarnctl --json track run seam.txt --tool 0 0 0.12 0 0 0");
    // The lambda holds its own copy of the shared pointer, which keeps the options alive until the
    // action runs.
    registry.on(cmd, [options](Context& ctx) { return runPoseTrack(ctx, *options); });
}

/* ---------- offline track: upload, start, stop, clear ---------- */

void addUpload(CLI::App* track, Registry& registry)
{
    CLI::App* cmd = track->add_subcommand(
        "upload", "replace the offline track on the controller by the waypoints of a joint-angle file");
    // Heap-held for the same reason as RunOptions: the parser fills them before the action runs.
    auto file = std::make_shared<std::string>();
    auto append = std::make_shared<bool>(false);
    cmd->add_option("FILE", *file,
                    "joint-angle file: one waypoint per line, six joint angles (rad) separated by commas")
        ->required();
    cmd->add_flag("--append", *append, "add to the track on the controller instead of replacing it");
    Registry::example(cmd, "  zarnctl track upload weave.csv && zarnctl track start\n"
                           "  zarnctl track upload --append second-half.csv");
    registry.on(cmd, [file, append](Context& ctx) {
        // The file is checked before login, so a bad file sends nothing to the controller.
        const JointFileSummary summary = checkJointAngleFile(*file);
        ctx.login();
        ServiceInterface& robot = ctx.robot();
        // Without --append the track is cleared first; a failed clear throws, so nothing is
        // appended.
        if (!*append) ctx.check(robot.robotServiceOfflineTrackWaypointClear(), "clear the offline track");
        ctx.check(robot.robotServiceOfflineTrackWaypointAppend(file->c_str()), "upload " + *file);
        std::vector<std::string> lines{ctx.command() + ": " + std::to_string(summary.waypoints) + " waypoints " +
                                       (*append ? "appended" : "uploaded") + ", the last at"};
        // The last waypoint shown comes from the local file check, not from the controller.
        for (const auto& line : jointsLines("joint angles", summary.last.data())) lines.push_back(line);
        ctx.result(Json{{"waypoints", summary.waypoints}, {"appended", *append}, {"last", jointsJson(summary.last.data())}},
                   lines);
        return kExitOk;
    });
}

void addStart(CLI::App* track, Registry& registry)
{
    CLI::App* cmd = track->add_subcommand(
        "start", "run the uploaded offline track from where the arm stands (blocking unless --no-wait)");
    auto noWait = std::make_shared<bool>(false);
    cmd->add_flag("--no-wait", *noWait, "return once the controller has accepted the track");
    Registry::example(cmd, "  zarnctl track start\n  zarnctl track start --no-wait && zarnctl track stop");
    registry.on(cmd, [noWait](Context& ctx) {
        ctx.login();
        const std::string& step = ctx.command();
        // With --no-wait the startup call gets false and the command returns right after the
        // controller accepts it.
        if (*noWait) {
            ctx.check(ctx.robot().robotServiceOfflineTrackMoveStartup(false), step);
            ctx.result(Json{{"waited", false}}, {step + ": accepted by the controller"});
            return kExitOk;
        }
        BlockingMove blocking(ctx);
        // Captured by value so the progress line counts seconds since the start, shown as "running
        // 3.4 s".
        const auto began = std::chrono::steady_clock::now();
        blocking.showProgress([&step, began] {
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            return step + "  running " + fixed(s, 1) + " s";
        });
        blocking.run(step, [&ctx] { return ctx.robot().robotServiceOfflineTrackMoveStartup(true); });
        // The result repeats the final joint angles through reportArrival.
        reportArrival(ctx, Json{{"waited", true}}, step + ": track ended");
        return kExitOk;
    });
}

}  // namespace

void addTrackCommands(CLI::App& app, Registry& registry)
{
    CLI::App* track = app.add_subcommand("track", "tracks: pose files, and the offline track of joint-angle files");
    // The parser refuses "track" given without one of its subcommands.
    track->require_subcommand(1);
    addRun(track, registry);
    addUpload(track, registry);
    addStart(track, registry);
    // stop and clear each log in, make one library call and report a fixed done line.
    addOneCallCommand(track, registry, "stop", "stop the running offline track (ramped down)",
                      [](ServiceInterface& r) { return r.robotServiceOfflineTrackMoveStop(); }, "track stop: stopped");
    addOneCallCommand(track, registry, "clear", "remove the offline track from the controller",
                      [](ServiceInterface& r) { return r.robotServiceOfflineTrackWaypointClear(); },
                      "track clear: cleared");
}

}  // namespace zarnctl
