// The Python bindings against the library called from C++, in one process and
// one run: a request round trip (reading the joint angles) from C++ and from
// Python, each side in turn within one loop so both see the same machine
// load; and joint-status pushes delivered into a Python callable, against the
// same pushes into a C++ callback. The stand-in controller answers from a
// thread of this process with hand-encoded messages: the library's message
// classes live in the shared library, which Python loads too.
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/loopbackwire.h"
#include "serviceinterface.h"

namespace py = pybind11;
namespace zr = zarn_robot_namespace;
using Clock = std::chrono::steady_clock;

namespace {

using namespace benchwire;

/* ---------- protobuf wire format, by hand ---------- */

void varint(std::string& out, uint64_t v)
{
    // Emits seven bits at a time, lowest group first, with the high bit set on every byte but the
    // last; 300 becomes 0xAC then 0x02, since 300 & 0x7f is 0x2C and 300 >> 7 is 2.
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}
void fieldVarint(std::string& out, int field, uint64_t v)
{
    // The key is the field number shifted left three bits, with wire type 0 (varint) in the low
    // bits; field 2 gives key 0x10.
    varint(out, static_cast<uint64_t>(field) << 3);
    varint(out, v);
}
void fieldDouble(std::string& out, int field, double v)
{
    // Wire type 1 is a fixed eight-byte value; the double's bytes go out as they lie in memory.
    varint(out, (static_cast<uint64_t>(field) << 3) | 1);
    out.append(reinterpret_cast<const char*>(&v), 8);
}
void fieldFloat(std::string& out, int field, float v)
{
    // Wire type 5 is a fixed four-byte value, written the same way as fieldDouble's eight.
    varint(out, (static_cast<uint64_t>(field) << 3) | 5);
    out.append(reinterpret_cast<const char*>(&v), 4);
}
void fieldBytes(std::string& out, int field, const std::string& bytes)
{
    // Wire type 2 carries a varint length and then the bytes; strings and nested messages both use
    // it, so an empty string is the key and a zero length.
    varint(out, (static_cast<uint64_t>(field) << 3) | 2);
    varint(out, bytes.size());
    out += bytes;
}

std::string noError()  // {errorCode 0, errorMsg ""}
{
    std::string m;
    fieldVarint(m, 1, 0);
    fieldBytes(m, 2, "");
    return m;
}

std::string loginAnswer()
{
    std::string dh;
    const double lengths[6] = {0.408, 0.376, 0.0985, 0.1215, 0.1025, 0.094};
    // The six lengths go to fields 1 to 6 of the nested message, in array order.
    for (int i = 0; i < 6; ++i) fieldDouble(dh, i + 1, lengths[i]);
    std::string m;
    fieldVarint(m, 1, 0);
    fieldBytes(m, 2, dh);
    fieldBytes(m, 3, noError());
    return m;
}

std::string flagAnswer()  // general data {property2 [false], errorInfo, type 1}
{
    std::string m;
    // The single false is written as one unpacked varint 0 on field 2.
    fieldVarint(m, 2, 0);
    fieldBytes(m, 3, noError());
    fieldVarint(m, 4, 1);
    return m;
}

std::string jointAngleAnswer()
{
    std::string angles;
    // The same posture as kHome in the other benchmarks, so the Python side gets realistic angles
    // back.
    const double joints[6] = {0.0, -0.127, 1.288, -0.153, 1.571, 0.0};
    for (int i = 0; i < 6; ++i) fieldDouble(angles, i + 1, joints[i]);
    std::string m;
    fieldBytes(m, 1, angles);
    fieldBytes(m, 2, noError());
    return m;
}

std::string jointStatusPush()
{
    std::string m;
    // Field 1 holds the joint count; each joint is one nested message on repeated field 2, told
    // apart by 100 + i in its own field 1.
    fieldVarint(m, 1, 6);
    for (int i = 0; i < 6; ++i) {
        std::string s;
        fieldVarint(s, 1, 100 + i);
        fieldVarint(s, 2, 10);
        fieldFloat(s, 3, 0.5f);
        fieldFloat(s, 4, 48.0f);
        fieldFloat(s, 5, 35.0f);
        fieldVarint(s, 6, 100);
        fieldFloat(s, 7, 10.0f);
        fieldFloat(s, 8, 0.5f);
        fieldVarint(s, 9, 0);
        fieldBytes(m, 2, s);
    }
    fieldBytes(m, 3, noError());
    // Built once per call and framed as message type 3; stream caches it in a static.
    return frame(3, m);
}

/* ---------- the stand-in controller ---------- */

// Answers every client on a thread of its own; streams pushes on demand to
// the client that last switched the joint-status push on.
class Peer {
public:
    Peer()
    {
        // The port is known before the accept thread starts, so port() is usable as soon as the
        // constructor returns.
        m_listen = listenLoopback(m_port);
        m_accept = std::thread([this] { acceptLoop(); });
    }
    ~Peer()
    {
        // Shutting the listening socket makes the blocked accept fail and ends acceptLoop;
        // shutting each client socket makes its serve recv fail. Both must happen before the
        // joins, and descriptors are closed only after every thread has stopped using them.
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (int fd : m_clients) shutdown(fd, SHUT_RDWR);
        }
        m_accept.join();
        for (auto& t : m_threads) t.join();
        for (int fd : m_clients) close(fd);
    }
    int port() const { return m_port; }

    bool stream(int count)
    {
        // A batch of 256 copies of one push lets each write carry up to 256 pushes.
        static const std::string one = jointStatusPush();
        std::string batch;
        for (int i = 0; i < 256; ++i) batch += one;
        const int fd = m_pushClient.load();
        // Nothing can be streamed until some client has sent a type 4 request.
        if (fd < 0) return false;
        // serve takes the same mutex for its answers, so a batch of pushes and an answer never
        // interleave on a socket.
        std::lock_guard<std::mutex> lock(m_writeMutex);
        for (int sent = 0; sent < count; sent += 256) {
            // For count 600 this writes 256, 256, then the first 88 pushes of the batch, cut at 88
            // times one push's size.
            const int n = std::min(256, count - sent);
            if (!writeAll(fd, n == 256 ? batch : batch.substr(0, one.size() * static_cast<std::size_t>(n)))) return false;
        }
        return true;
    }

private:
    void acceptLoop()
    {
        for (;;) {
            const int fd = accept(m_listen, nullptr, nullptr);
            if (fd < 0) return;
            // The destructor reads m_clients under this mutex, and accepting must not race with
            // it.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_clients.push_back(fd);
            m_threads.emplace_back([this, fd] { serve(fd); });
        }
    }
    void serve(int fd)
    {
        static const std::string ok = noError();
        char head[12];
        std::vector<char> rest;
        for (;;) {
            // The 12-byte header carries the length at offset 4 and the type at offset 8; the
            // length counts the type's four bytes plus the body, hence length - 4, and a length of
            // 4 means no body to read.
            if (recv(fd, head, 12, MSG_WAITALL) != 12) return;
            uint32_t length;
            int32_t type;
            std::memcpy(&length, head + 4, 4);
            std::memcpy(&type, head + 8, 4);
            rest.resize(length - 4);
            if (!rest.empty() && recv(fd, rest.data(), rest.size(), MSG_WAITALL) != static_cast<ssize_t>(rest.size()))
                return;
            // The latest connection to send type 4 becomes the one stream() writes to.
            if (type == 4) m_pushClient = fd;
            // Type 0 gets the login answer, 87 and 125 the flag answer, 10 the joint angles, and
            // anything else a bare error block; the answer is framed under the request's type.
            const std::string answer = type == 0 ? loginAnswer()
                                       : (type == 87 || type == 125) ? flagAnswer()
                                       : type == 10 ? jointAngleAnswer()
                                                    : ok;
            std::lock_guard<std::mutex> lock(m_writeMutex);
            if (!writeAll(fd, frame(type, answer))) return;
        }
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<int> m_pushClient{-1};
    std::mutex m_mutex;
    std::mutex m_writeMutex;
    std::vector<int> m_clients;
    std::vector<std::thread> m_threads;
    std::thread m_accept;
};

// Builds zarnrobot.Robot for the local peer and logs it in before handing it back.
py::object newRobot(int port)
{
    py::object robot = py::module_::import("zarnrobot").attr("Robot")("127.0.0.1", port, "user", "pw");
    robot.attr("login")();
    return robot;
}

/* ---------- request round trip ---------- */

// Both sides call the same facade over the same connection: the Robot's
// own, so the difference is what the binding adds.
void BM_JointAnglesRoundTrip(benchmark::State& state)
{
    // perSide calls per side and iteration, in turns of kChunk: with 2000, each iteration has 200
    // turns and each side goes first in 100 of them.
    const int perSide = static_cast<int>(state.range(0));
    Peer peer;
    py::object robot = newRobot(peer.port());
    // The capsule yields the ServiceInterface the Python Robot itself uses, so both sides share
    // one connection.
    py::capsule facade = robot.attr("si").attr("_facade")();
    ServiceInterface& cpp = *static_cast<ServiceInterface*>(facade.get_pointer());
    py::object loop = py::module_::import("__main__").attr("read_joint_angles");
    double cppSeconds = 0;
    double pySeconds = 0;
    // The machine is shared: both sides take turns in chunks of a few calls,
    // each going first every other turn, so both see the same load.
    constexpr int kChunk = 10;
    auto cppSide = [&] {
        // The C++ calls run without the GIL, as any C++ caller would.
        py::gil_scoped_release release;
        zr::JointParam joints;
        for (int i = 0; i < kChunk; ++i)
            if (cpp.robotServiceGetJointAngleInfo(joints) != 0) std::abort();
    };
    auto pySide = [&] { loop(robot, kChunk); };
    auto timed = [](auto&& side) {
        const auto t0 = Clock::now();
        side();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    std::vector<double> turnRatios;
    for (auto _ : state) {
        for (int turn = 0; turn < perSide / kChunk; ++turn) {
            double c, p;
            if (turn % 2 == 0) {
                c = timed(cppSide);
                p = timed(pySide);
            } else {
                p = timed(pySide);
                c = timed(cppSide);
            }
            cppSeconds += c;
            pySeconds += p;
            // One ratio per turn; the median below is taken over these.
            turnRatios.push_back(p / c);
        }
    }
    // A turn that another process preempted weighs on the sums; the median of
    // the turns' ratios is what a quiet machine shows.
    std::nth_element(turnRatios.begin(), turnRatios.begin() + turnRatios.size() / 2, turnRatios.end());
    // After nth_element the middle slot holds the median (the upper one for an even count); with
    // no turns the counter is 0.
    state.counters["python_over_cpp_median"] = turnRatios.empty() ? 0 : turnRatios[turnRatios.size() / 2];
    // Calls per side: iterations times turns times kChunk, so 10 × 200 × 10 = 20,000 for
    // Arg(2000).
    const double calls = static_cast<double>(state.iterations()) * (perSide / kChunk) * kChunk;
    state.counters["cpp_us_per_call"] = cppSeconds / calls * 1e6;
    state.counters["python_us_per_call"] = pySeconds / calls * 1e6;
    state.counters["python_over_cpp"] = pySeconds / cppSeconds;
    robot.attr("close")();
}
BENCHMARK(BM_JointAnglesRoundTrip)->Arg(2000)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

/* ---------- pushes into a Python callable ---------- */

struct CppCounter {
    // Atomic because the callback increments it on the library's thread while the benchmark thread
    // polls it.
    std::atomic<long> n{0};
};

void BM_JointStatusPushesIntoPython(benchmark::State& state)
{
    const int perIteration = static_cast<int>(state.range(0));
    Peer peer;
    py::object robot = newRobot(peer.port());
    py::object counter = py::module_::import("__main__").attr("Counter")();
    robot.attr("on_joint_status")(counter);
    double pySeconds = 0;
    long delivered = 0;
    for (auto _ : state) {
        // Counter counts calls, one per push, so it is reset before each stream.
        counter.attr("n") = 0;
        const auto start = Clock::now();
        auto last = start;
        {
            // Writing can block until the dispatcher drains the socket, and the dispatcher needs
            // the GIL, so the stream runs without it.
            py::gil_scoped_release release;
            if (!peer.stream(perIteration)) {
                py::gil_scoped_acquire gil;
                state.SkipWithError("stream failed");
                break;
            }
        }
        // The dispatcher needs the GIL: look at the count only now and then.
        const auto deadline = start + std::chrono::seconds(30);
        long seen = 0;
        // The count is read with the GIL held, then the GIL is released for 200 µs so the
        // dispatcher can deliver more; the wait ends after 30 s at most.
        while (Clock::now() < deadline) {
            seen = counter.attr("n").cast<long>();
            if (seen >= perIteration) break;
            py::gil_scoped_release release;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        last = Clock::now();
        // Fewer calls than pushes sent by the deadline ends the benchmark with the count seen.
        if (seen < perIteration) {
            state.SkipWithError(("pushes lost: delivered " + std::to_string(seen)).c_str());
            break;
        }
        pySeconds += std::chrono::duration<double>(last - start).count();
        delivered += seen;
    }
    const long dropped = robot.attr("dropped")["joint_status"].cast<long>();
    // The max keeps the rate finite if no time was summed.
    state.counters["pushes_per_second"] = delivered / std::max(pySeconds, 1e-9);
    state.counters["dropped"] = static_cast<double>(dropped);
    state.counters["queue_size"] = py::module_::import("zarnrobot").attr("DEFAULT_QUEUE_SIZE").cast<double>();
    // Passing None takes the callable off before the robot is closed.
    robot.attr("on_joint_status")(py::none());
    robot.attr("close")();
}
BENCHMARK(BM_JointStatusPushesIntoPython)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline of the same run: the same pushes into a C++ callback.
void BM_JointStatusPushesIntoCpp(benchmark::State& state)
{
    const int perIteration = static_cast<int>(state.range(0));
    Peer peer;
    ServiceInterface cpp;
    if (cpp.robotServiceLogin("127.0.0.1", peer.port(), "user", "pw") != 0) {
        state.SkipWithError("login failed");
        return;
    }
    CppCounter counter;
    cpp.robotServiceRegisterRealTimeJointStatusCallback(
        [](const zr::JointStatus*, int, void* arg) { ++static_cast<CppCounter*>(arg)->n; }, &counter);
    double seconds = 0;
    long delivered = 0;
    // The whole loop runs without the GIL, which the interpreter created in main otherwise holds
    // on this thread.
    py::gil_scoped_release release;
    for (auto _ : state) {
        counter.n = 0;
        const auto start = Clock::now();
        // Unlike the Python run, a failed stream just ends the loop without an error.
        if (!peer.stream(perIteration)) break;
        const auto deadline = start + std::chrono::seconds(30);
        // Time runs until every push has arrived or 30 s have passed; whatever arrived is what
        // delivered counts.
        while (counter.n.load() < perIteration && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        delivered += counter.n.load();
    }
    state.counters["pushes_per_second"] = delivered / std::max(seconds, 1e-9);
    // A null callback is registered before logout so no push reaches counter after it goes out of
    // scope.
    cpp.robotServiceRegisterRealTimeJointStatusCallback(nullptr, nullptr);
    cpp.robotServiceLogout();
}
BENCHMARK(BM_JointStatusPushesIntoCpp)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // The interpreter must exist before any Python call and lives until main returns, past every
    // benchmark.
    py::scoped_interpreter python;
    // Putting the build's Python directory first on sys.path makes newRobot's import find that
    // zarnrobot module.
    py::module_::import("sys").attr("path").attr("insert")(0, ZARN_PYTHON_DIR);
    // Both names are defined in __main__, where the benchmarks look them up; read_joint_angles
    // binds robot.joint_angles once so the loop times the calls rather than the attribute lookup.
    py::exec(R"(
def read_joint_angles(robot, n):
    read = robot.joint_angles
    for _ in range(n):
        read()

class Counter:
    """The callable the pushes go to: counts them."""
    def __init__(self):
        self.n = 0
    def __call__(self, statuses):
        self.n += 1
)");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
