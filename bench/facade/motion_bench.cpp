// Motion through the whole stack against a local stand-in controller:
// - the wake-up of a blocking move, from the peer writing event 22 to the
//   blocking call's return, next to a raw socket's one-way wake-up;
// - building and sending a 24,000-waypoint track move, next to building and
//   serialising the same message with the generated classes alone.
// The two sides of each comparison alternate within one benchmark, so that
// both see the same load of the machine; the ratios of the medians are
// printed last.
#include <benchmark/benchmark.h>
#include <google/protobuf/arena.h>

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
#include "common/samples.h"

namespace {

using namespace benchwire;
using Clock = std::chrono::steady_clock;

// How long the waiting side has been asleep before the event is written.
constexpr std::chrono::microseconds kSettle{500};
constexpr int kTrackPoints = 24000;

using benchsamples::median;
using benchsamples::record;
using benchsamples::timed;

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

// A raw socket pair on loopback: a thread writes the same event frame kSettle
// after it is asked, to a reader blocked in recv.
class RawWakeUp {
public:
    RawWakeUp() : m_event(arrivalEvent()), m_buffer(m_event.size())
    {
        int port = 0;
        m_listen = listenLoopback(port);
        m_writer = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_ok = connect(m_writer, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
        m_reader = accept(m_listen, nullptr, nullptr);
        noDelay(m_writer);
        noDelay(m_reader);
        m_sender = std::thread([this] { send(); });
    }
    ~RawWakeUp()
    {
        m_stop = true;
        m_sender.join();
        close(m_writer);
        close(m_reader);
        close(m_listen);
    }
    bool ok() const { return m_ok && m_reader >= 0; }
    // Seconds from the write to the reader's return; negative on failure.
    double once()
    {
        m_requested.fetch_add(1);
        if (!readExact(m_reader, m_buffer.data(), m_buffer.size())) return -1;
        return std::chrono::duration<double>(Clock::now() - Clock::time_point(Clock::duration(m_written.load())))
            .count();
    }

private:
    void send()
    {
        int served = 0;
        while (!m_stop.load()) {
            if (m_requested.load() == served) {
                std::this_thread::yield();
                continue;
            }
            ++served;
            std::this_thread::sleep_for(kSettle);
            m_written.store(Clock::now().time_since_epoch().count());
            writeAll(m_writer, m_event);
        }
    }

    const std::string m_event;
    std::vector<char> m_buffer;
    int m_listen = -1, m_writer = -1, m_reader = -1;
    bool m_ok = false;
    std::atomic<int> m_requested{0};
    std::atomic<bool> m_stop{false};
    std::atomic<Clock::rep> m_written{0};
    std::thread m_sender;
};

// Each iteration: one blocking move woken by the peer's event 22, then one
// raw one-way wake-up of the same frame. The table shows the library's time.
void BM_BlockingMoveWakeUp(benchmark::State& state)
{
    MovePeer peer(true);
    RawWakeUp raw;
    ServiceInterface robot;
    if (!raw.ok() || robot.robotServiceLogin("127.0.0.1", peer.port(), "user", "pw") != 0) {
        state.SkipWithError("connect failed");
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
        const double baseline = raw.once();
        if (baseline < 0) {
            state.SkipWithError("raw read failed");
            break;
        }
        record("wake-up: raw socket", baseline);
    }
    robot.robotServiceLogout();
}
BENCHMARK(BM_BlockingMoveWakeUp)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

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

void setPos(zarn::robot::common::Pos* p, const zr::Pos& v)
{
    p->set_x(v.x);
    p->set_y(v.y);
    p->set_z(v.z);
}

// The same request as the library sends, built with the generated classes
// alone, on an arena as protobuf recommends for large messages.
void buildWithProtobuf(const std::vector<zr::wayPoint_S>& points, std::string& bytes)
{
    google::protobuf::Arena arena;
    auto& move = *google::protobuf::Arena::CreateMessage<zarn::robot::common::RobotMove>(&arena);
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
}

// Each iteration: the library builds and sends the track move (and the peer
// answers), protobuf alone builds and serialises the same message, and the
// library's codec builds it without sending. The table shows the library's time.
void BM_TrackMove(benchmark::State& state)
{
    MovePeer peer(false);
    ServiceInterface robot;
    if (robot.robotServiceLogin("127.0.0.1", peer.port(), "user", "pw") != 0) {
        state.SkipWithError("login failed");
        return;
    }
    const std::vector<zr::wayPoint_S> points = trackPoints(robot);
    robot.robotServiceClearGlobalWayPointVector();
    for (const zr::wayPoint_S& wp : points) robot.robotServiceAddGlobalWayPoint(wp);
    RobotMoveProfile profile;
    RobotMoveService::getCurrentMoveProfileRemoveOffset(MODEP, zr::CARTESIAN_MOVEP, zr::NO_TEACH, profile);
    std::string bytes;
    for (auto _ : state) {
        int result = -1;
        const double sent = timed([&] { result = robot.robotServiceTrackMove(zr::CARTESIAN_MOVEP, false); });
        if (result != 0) {
            state.SkipWithError("track move failed");
            break;
        }
        state.SetIterationTime(sent);
        record("track: library build and send", sent);
        record("track: protobuf build and serialise", timed([&] { buildWithProtobuf(points, bytes); }));
        record("track: library build only", timed([&] {
                   char* payload = nullptr;
                   int length = 0;
                   ProtoEncodeDecode::getRequest_robotMove(&payload, &length, profile, points);
                   benchmark::DoNotOptimize(payload);
                   delete[] payload;
               }));
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    robot.robotServiceClearGlobalWayPointVector();
    robot.robotServiceLogout();
}
BENCHMARK(BM_TrackMove)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

void printRatio(const char* what, const std::string& measured, const std::string& baseline, double goal)
{
    const double m = median(measured), b = median(baseline);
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
