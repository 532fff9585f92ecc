// record: the joint-angle pushes, sampled at a steady rate, into a
// joint-angle file that "track upload" and "track start" replay (hand-guide
// the arm meanwhile). Ctrl-C or --duration ends the recording.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "commands.h"
#include "format.h"
#include "moveprogress.h"
#include "numbers.h"

namespace zarnctl {

namespace zr = zarn_robot_namespace;

namespace {

using Clock = Waiter::Clock;

// A link that has sent no push for this long is asked whether it is still up.
constexpr std::chrono::milliseconds kPushSilence{1000};

// Records the arm's joint angles while it is hand-guided. A push callback stores the latest
// waypoint, a counter and a timestamp in LatestPush under its mutex. A fixed-period loop copies
// that snapshot and writes a line of six comma-separated angles only when a new push has arrived
// and the angles differ from the last line written. The loop ends on Ctrl-C, when the next sample
// time passes --duration, or when pushes have been silent past kPushSilence and the link reports
// disconnected. The callback is unregistered before the file is closed, and the result is reported
// last.
struct RecordOptions {
    std::string file;
    int hz = 10;
    std::string duration;
};

// The latest push, written on the library's receive thread.
struct LatestPush {
    std::mutex mutex;
    Joints joints{};
    // Incremented once per push, so the sampling loop can tell a new push from one it has already
    // seen.
    std::uint64_t count = 0;
    Clock::time_point at{};

    // Static so it can be registered as a plain function pointer; self is the LatestPush passed at
    // registration, and a null waypoint is ignored.
    static void onWaypoint(const zr::wayPoint_S* waypoint, void* self)
    {
        if (waypoint == nullptr) return;
        auto* latest = static_cast<LatestPush*>(self);
        std::lock_guard<std::mutex> lock(latest->mutex);
        for (std::size_t i = 0; i < 6; ++i) latest->joints[i] = waypoint->jointpos[i];
        ++latest->count;
        latest->at = Clock::now();
    }
};

using FilePtr = std::unique_ptr<FILE, int (*)(FILE*)>;

int record(Context& ctx, const RecordOptions& options)
{
    // An empty --duration gives 0, which the loop treats as no time bound.
    const double seconds = options.duration.empty() ? 0 : parseSeconds(options.duration, "--duration");
    // The file is opened and truncated before logging in, so a bad path fails as a usage error
    // without touching the robot.
    FilePtr file(std::fopen(options.file.c_str(), "w"), &std::fclose);
    if (!file) throw UsageError(options.file + ": " + std::strerror(errno));
    ctx.login();
    ServiceInterface& robot = ctx.robot();
    LatestPush latest;
    // Starts the silence clock at the beginning, so an early iteration does not see a push age
    // measured from the clock's epoch.
    latest.at = Clock::now();
    ctx.check(robot.robotServiceRegisterRealTimeRoadPointCallback(&LatestPush::onWaypoint, &latest),
              "switch the joint-angle push on");
    Waiter waiter(ctx.interrupts());  // Ctrl-C ends the recording
    ctx.out().note("recording " + options.file + " at " + std::to_string(options.hz) + " Hz; " +
                   (seconds > 0 ? "for " + fixed(seconds, 1) + " s" : std::string("Ctrl-C ends it")));

    const auto began = Clock::now();
    // One sample time per period, e.g. --hz 10 gives 0.1 s and --hz 1000 gives 1 ms.
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options.hz));
    std::size_t written = 0;
    std::uint64_t sampled = 0;
    Joints last{};
    int lost = 0;
    // The first sample is one period after began, and next grows by whole periods, so sample times
    // stay on a fixed grid from began.
    for (auto next = began + period; waiter.interrupts() == 0; next += period) {
        // E.g. --duration 2 at 10 Hz stops once next passes about 2.0 s after began, giving about
        // 20 sample times.
        if (seconds > 0 && next - began > std::chrono::duration<double>(seconds)) break;
        waiter.waitUntil(next, [] { return false; });
        Joints q;
        std::uint64_t count;
        Clock::time_point at;
        {
            std::lock_guard<std::mutex> lock(latest.mutex);
            q = latest.joints;
            count = latest.count;
            at = latest.at;
        }
        // The connection is queried only after a second without pushes; a lost link keeps the
        // lines already written.
        if (Clock::now() - at > kPushSilence && !ctx.connected()) {
            lost = zr::ErrCode_SocketDisconnect;
            break;
        }
        // A new push, and only where the arm has moved: a pause adds no points.
        if (count == sampled || (written > 0 && q == last)) continue;
        // sampled and last advance only when a line is written.
        sampled = count;
        last = q;
        std::fprintf(file.get(), "%.9f,%.9f,%.9f,%.9f,%.9f,%.9f\n", q[0], q[1], q[2], q[3], q[4], q[5]);
        // Flushed per line, so everything recorded before a Ctrl-C or a lost link is on disk.
        std::fflush(file.get());
        ++written;
    }
    // Unregistered before latest goes out of scope, because the callback holds a pointer to it.
    robot.robotServiceRegisterRealTimeRoadPointCallback(nullptr, nullptr);
    // The stream error flag is read before reset closes the file.
    const bool ok = std::ferror(file.get()) == 0;
    file.reset();
    const double took = std::chrono::duration<double>(Clock::now() - began).count();
    const Json data{{"file", options.file}, {"waypoints", written}, {"seconds", took}};
    // A lost link is reported first, even with waypoints kept, and carries the summary data.
    if (lost != 0) throw ctx.failure(lost, "record (" + std::to_string(written) + " waypoints kept)", data);
    if (!ok) throw UsageError(options.file + ": writing failed");
    if (written == 0) {
        Failure f = ctx.failure(0, "record", data);
        f.text = "no joint-angle push arrived; nothing was recorded";
        throw f;
    }
    ctx.result(data, {ctx.command() + ": " + std::to_string(written) + " waypoints in " + fixed(took, 1) + " s" +
                      " written to " + options.file});
    return kExitOk;
}

}  // namespace

void addRecordCommands(CLI::App& app, Registry& registry)
{
    CLI::App* cmd = app.add_subcommand(
        "record", "write the arm's joint angles, as it is hand-guided, into a joint-angle file");
    auto options = std::make_shared<RecordOptions>();
    cmd->add_option("FILE", options->file, "joint-angle file to write (replaced): six angles (rad) per line, commas between")
        ->required();
    cmd->add_option("--hz", options->hz, "samples per second, 1-1000 (a sample is written only when the arm moved)")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    cmd->add_option("--duration", options->duration, "stop after S seconds (default: at Ctrl-C)")->type_name("S");
    Registry::example(cmd, "  zarnctl record path.csv --hz 20        # Ctrl-C ends it\n"
                           "  zarnctl track upload path.csv && zarnctl track start");
    registry.on(cmd, [options](Context& ctx) { return record(ctx, *options); });
}

}  // namespace zarnctl
