// Motion through the whole stack against a local stand-in controller:
// - the wake-up of a blocking move, from the peer writing event 22 to the
//   blocking call's return, next to a raw socket's one-way wake-up;
// - building and sending a 24,000-waypoint track move, next to building and
//   serialising the same message with the generated classes alone.
// Each pair runs in the same process; the ratios of the medians are printed last.
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "codec/protoencodedecode.h"
#include "motion/robotmoveservice.h"
#include "robotcommon.pb.h"
#include "robotcommunication.pb.h"
#include "serviceinterface.h"

namespace zr = zarn_robot_namespace;

#include "common/loopbackwire.h"

namespace {

using namespace benchwire;
using Clock = std::chrono::steady_clock;

// How long the waiting side has been asleep before the event is written.
constexpr std::chrono::microseconds kSettle{500};
constexpr int kTrackPoints = 24000;

// Per-iteration times of each benchmark, for the medians.
std::map<std::string, std::vector<double>> g_samples;

void record(const std::string& name, double seconds) { g_samples[name].push_back(seconds); }

std::string commonOk()
{
    zarn::robot::communication::ProtoRobotCommonResponse ok;
    ok.set_errorcode(0);
    ok.set_errormsg("");
    return ok.SerializeAsString();
}

std::string loginAnswer()
{
    zarn::robot::common::ProtoResponseRobotDhParam msg;
    msg.set_robottype(0);
    auto* dh = msg.mutable_dhparam();
    dh->set_a3(0.408);
    dh->set_a4(0.376);
    dh->set_d1(0.0985);
    dh->set_d2(0.1215);
    dh->set_d5(0.1025);
    dh->set_d6(0.094);
    msg.mutable_errorinfo()->set_errorcode(0);
    msg.mutable_errorinfo()->set_errormsg("");
    return msg.SerializeAsString();
}

std::string flagAnswer()
{
    zarn::robot::communication::ProtoCommunicationGeneralData msg;
    msg.set_type(1);
    msg.add_property2(false);
    auto* err = msg.add_errorinfo();
    err->set_errorcode(0);
    err->set_errormsg("");
    return msg.SerializeAsString();
}

std::string arrivalEvent()
{
    zarn::robot::communication::ProtoCommunicationRobotEvent event;
    event.set_eventtype(22);
    event.set_eventcode(0);
    event.set_eventcontent("Target position reached.");
    return frame(2, event.SerializeAsString());
}

void noDelay(int fd)
{
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
}

// Answers login, the two flag queries and moves. With `pushArrival`, a move
// is followed kSettle after its answer by event 22, whose write time is kept.
class MovePeer {
public:
    explicit MovePeer(bool pushArrival) : m_pushArrival(pushArrival)
    {
        m_listen = listenLoopback(m_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~MovePeer()
    {
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        if (m_client >= 0) shutdown(m_client, SHUT_RDWR);
        if (m_thread.joinable()) m_thread.join();
        if (m_client >= 0) close(m_client);
    }
    int port() const { return m_port; }
    Clock::time_point lastArrivalWrite() const { return Clock::time_point(Clock::duration(m_arrivalWrite.load())); }

private:
    void serve()
    {
        m_client = accept(m_listen, nullptr, nullptr);
        if (m_client < 0) return;
        noDelay(m_client);
        const std::string ok = commonOk(), login = loginAnswer(), flag = flagAnswer(), arrival = arrivalEvent();
        char head[12];
        std::vector<char> rest;
        while (readExact(m_client, head, 12)) {
            uint32_t length;
            int32_t type;
            std::memcpy(&length, head + 4, 4);
            std::memcpy(&type, head + 8, 4);
            rest.resize(length - 4);
            if (!readExact(m_client, rest.data(), rest.size())) return;
            const std::string& answer = type == 0 ? login : (type == 87 || type == 125) ? flag : ok;
            if (!writeAll(m_client, frame(type, answer))) return;
            if (type == 22 && m_pushArrival) {
                std::this_thread::sleep_for(kSettle);
                m_arrivalWrite.store(Clock::now().time_since_epoch().count());
                if (!writeAll(m_client, arrival)) return;
            }
        }
    }

    const bool m_pushArrival;
    int m_listen = -1;
    int m_client = -1;
    int m_port = 0;
    std::atomic<Clock::rep> m_arrivalWrite{0};
    std::thread m_thread;
};

const double kHome[6] = {0.0, -0.127, 1.288, -0.153, 1.571, 0.0};

/* ---------- wake-up of a blocking move ---------- */

void BM_BlockingMoveWakeUp(benchmark::State& state)
{
    MovePeer peer(true);
    ServiceInterface robot;
    if (robot.robotServiceLogin("127.0.0.1", peer.port(), "user", "pw") != 0) {
        state.SkipWithError("login failed");
        return;
    }
    double q[6];
    std::copy(kHome, kHome + 6, q);
    for (auto _ : state) {
        if (robot.robotServiceJointMove(q, true) != 0) {
            state.SkipWithError("move failed");
            break;
        }
        const double latency = std::chrono::duration<double>(Clock::now() - peer.lastArrivalWrite()).count();
        state.SetIterationTime(latency);
        record("wake-up: blocking move", latency);
    }
    robot.robotServiceLogout();
}
BENCHMARK(BM_BlockingMoveWakeUp)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The same event frame, written after the same pause to a thread blocked in recv.
void BM_RawSocketWakeUp(benchmark::State& state)
{
    int port = 0;
    const int listenFd = listenLoopback(port);
    int writer = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(writer, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        state.SkipWithError("connect failed");
        return;
    }
    const int reader = accept(listenFd, nullptr, nullptr);
    noDelay(writer);
    noDelay(reader);
    const std::string event = arrivalEvent();
    std::atomic<int> requested{0};
    std::atomic<bool> stop{false};
    std::atomic<Clock::rep> written{0};
    std::thread sender([&] {
        int served = 0;
        while (!stop.load()) {
            if (requested.load() == served) {
                std::this_thread::yield();
                continue;
            }
            ++served;
            std::this_thread::sleep_for(kSettle);
            written.store(Clock::now().time_since_epoch().count());
            writeAll(writer, event);
        }
    });
    std::vector<char> buffer(event.size());
    for (auto _ : state) {
        requested.fetch_add(1);
        if (!readExact(reader, buffer.data(), buffer.size())) {
            state.SkipWithError("read failed");
            break;
        }
        const double latency =
            std::chrono::duration<double>(Clock::now() - Clock::time_point(Clock::duration(written.load()))).count();
        state.SetIterationTime(latency);
        record("wake-up: raw socket", latency);
    }
    stop = true;
    sender.join();
    close(writer);
    close(reader);
    close(listenFd);
}
BENCHMARK(BM_RawSocketWakeUp)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

/* ---------- a 24,000-waypoint track move ---------- */

std::vector<zr::wayPoint_S> trackPoints(ServiceInterface& robot)
{
    std::vector<zr::wayPoint_S> points;
    for (int i = 0; i < kTrackPoints; ++i) {
        double q[6];
        std::copy(kHome, kHome + 6, q);
        q[0] = 0.5 * std::sin(i * 1e-3);
        q[5] = 0.3 * std::cos(i * 1e-3);
        zr::wayPoint_S wp;
        robot.robotServiceRobotFk(q, 6, wp);
        points.push_back(wp);
    }
    return points;
}

void BM_TrackMoveBuildAndSend(benchmark::State& state)
{
    MovePeer peer(false);
    ServiceInterface robot;
    if (robot.robotServiceLogin("127.0.0.1", peer.port(), "user", "pw") != 0) {
        state.SkipWithError("login failed");
        return;
    }
    robot.robotServiceClearGlobalWayPointVector();
    for (const zr::wayPoint_S& wp : trackPoints(robot)) robot.robotServiceAddGlobalWayPoint(wp);
    for (auto _ : state) {
        const auto start = Clock::now();
        if (robot.robotServiceTrackMove(zr::CARTESIAN_MOVEP, false) != 0) {
            state.SkipWithError("track move failed");
            break;
        }
        record("track: library build and send", std::chrono::duration<double>(Clock::now() - start).count());
    }
    robot.robotServiceClearGlobalWayPointVector();
    robot.robotServiceLogout();
}
BENCHMARK(BM_TrackMoveBuildAndSend)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The library's own building of the same request, without sending it: what
// of the difference to protobuf alone is encoding, and what is the transport.
void BM_TrackMoveLibraryBuildOnly(benchmark::State& state)
{
    ServiceInterface robot;
    const std::vector<zr::wayPoint_S> points = trackPoints(robot);
    RobotMoveProfile profile;
    RobotMoveService::getCurrentMoveProfileRemoveOffset(MODEP, zr::CARTESIAN_MOVEP, zr::NO_TEACH, profile);
    for (auto _ : state) {
        const auto start = Clock::now();
        char* payload = nullptr;
        int length = 0;
        if (!ProtoEncodeDecode::getRequest_robotMove(&payload, &length, profile, points)) {
            state.SkipWithError("build failed");
            break;
        }
        benchmark::DoNotOptimize(payload);
        delete[] payload;
        record("track: library build only", std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_TrackMoveLibraryBuildOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void setPos(zarn::robot::common::Pos* p, const zr::Pos& v)
{
    p->set_x(v.x);
    p->set_y(v.y);
    p->set_z(v.z);
}

void BM_TrackMoveProtobufOnly(benchmark::State& state)
{
    ServiceInterface robot;
    const std::vector<zr::wayPoint_S> points = trackPoints(robot);
    std::string bytes;
    for (auto _ : state) {
        const auto start = Clock::now();
        zarn::robot::common::RobotMove move;
        auto* p = move.mutable_move_profile();
        p->set_movemode(zarn::robot::movecondition::MODEP);
        p->set_submovemode(zarn::robot::movecondition::CARTESIAN_MOVEP);
        p->set_teachmode(zarn::robot::movecondition::NO_TEACH);
        p->set_enableiterik(false);
        p->set_tooltrack(false);
        setPos(p->mutable_toolinendposition(), zr::Pos{0, 0, 0});
        auto* o = p->mutable_toolinendorientation();
        o->set_w(1);
        o->set_x(0);
        o->set_y(0);
        o->set_z(0);
        auto* r = p->mutable_relativemove();
        r->set_ena(false);
        for (int i = 0; i < 3; ++i) r->add_relativeposition(0);
        auto* ro = r->mutable_relativeorientation()->add_orientation();
        ro->set_w(1);
        ro->set_x(0);
        ro->set_y(0);
        ro->set_z(0);
        for (double v : {1.0, 0.0, 0.0, 0.0}) r->mutable_relativeorientation()->add_quaternionvector(v);
        for (int i = 0; i < 6; ++i) {
            p->mutable_maxvelc()->add_jointpara(0.03);
            p->mutable_maxacc()->add_jointpara(0.03);
        }
        p->set_blendradius(0.02f);
        p->set_circularlooptimes(0);
        p->mutable_arrivalahead()->set_arrivalaheadstat(0);
        p->mutable_arrivalahead()->set_arrivalaheadthr(0);
        for (const zr::wayPoint_S& wp : points) {
            auto* point = move.add_roadpointvector();
            setPos(point->mutable_cartpos()->add_position(), wp.cartPos);
            for (double v : {wp.cartPos.x, wp.cartPos.y, wp.cartPos.z}) point->mutable_cartpos()->add_positionvector(v);
            auto* po = point->mutable_orientation();
            po->set_w(wp.orientation.w);
            po->set_x(wp.orientation.x);
            po->set_y(wp.orientation.y);
            po->set_z(wp.orientation.z);
            for (double j : wp.jointpos) point->add_jointpos(j);
        }
        move.SerializeToString(&bytes);
        benchmark::DoNotOptimize(bytes.data());
        record("track: protobuf build and serialise", std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_TrackMoveProtobufOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void printRatio(const char* what, const std::string& measured, const std::string& baseline, double goal)
{
    const double m = median(g_samples[measured]), b = median(g_samples[baseline]);
    if (m <= 0 || b <= 0) return;
    std::printf("%-10s median %s %.1f us, %s %.1f us: ratio %.2f (goal <= %.2f)\n", what, measured.c_str(), m * 1e6,
                baseline.c_str(), b * 1e6, m / b, goal);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatio("wake-up", "wake-up: blocking move", "wake-up: raw socket", 1.5);
    printRatio("track", "track: library build and send", "track: protobuf build and serialise", 1.5);
    printRatio("track", "track: library build only", "track: protobuf build and serialise", 1.5);
    return 0;
}
