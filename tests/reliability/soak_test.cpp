// Long runs: pushes and requests by the hundred thousand, login/logout cycles
// with and without the peer dropping, facades created and destroyed while
// their callbacks are live. Resident memory stays flat (within 1 MiB after
// warm-up), and no descriptor or thread is left behind (read from /proc/self).
// Under the address sanitizer LeakSanitizer checks for leaks at exit (resident
// memory is not compared there: its quarantine holds freed memory on purpose).
//
// The suite runs reduced counts; scripts/soak.sh runs the full ones through
// ZARN_SOAK_PUSHES, ZARN_SOAK_REQUESTS, ZARN_SOAK_CYCLES and ZARN_SOAK_FACADES.
#include <gtest/gtest.h>
#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "reliabilityrig.h"

using namespace zarn_reliability;
namespace zt = zarn_test;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const bool kMeasureMemory = false;
#else
const bool kMeasureMemory = true;
#endif
const long kFlatBytes = 1024 * 1024;

int countFromEnv(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

int entriesIn(const char* dir)
{
    int n = 0;
    if (DIR* d = opendir(dir)) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

// Counted without the descriptor that counting opens.
int openDescriptors() { return entriesIn("/proc/self/fd") - 1; }
int threads() { return entriesIn("/proc/self/task"); }

long residentBytes()
{
    malloc_trim(0);  // what the allocator keeps cached is not held by the library
    long pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Descriptors and threads of the process, compared before and after a run.
struct ProcessResources {
    int fds = openDescriptors();
    int threadCount = threads();
};

void expectReturnedTo(const ProcessResources& before)
{
    // Threads end asynchronously after their join returns in some libcs: allow a moment.
    for (int i = 0; i < 100 && threads() != before.threadCount; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(openDescriptors(), before.fds);
    EXPECT_EQ(threads(), before.threadCount);
}

// A callback target that only counts: the soak must not grow its own memory.
struct Counters {
    std::atomic<long> endSpeeds{0};
    std::atomic<long> jointStatus{0};
    std::atomic<long> events{0};
    std::atomic<long> disconnects{0};
    static void onEndSpeed(double, void* self) { ++static_cast<Counters*>(self)->endSpeeds; }
    static void onJointStatus(const zr::JointStatus*, int, void* self) { ++static_cast<Counters*>(self)->jointStatus; }
    static void onEvent(const zr::RobotEventInfo* e, void* self)
    {
        auto* c = static_cast<Counters*>(self);
        ++c->events;
        if (e->eventType == zr::RobotEvent_socketDisconnected) ++c->disconnects;
    }
    void attach(ServiceInterface& robot)
    {
        robot.robotServiceRegisterRealTimeEndSpeedCallback(&Counters::onEndSpeed, this);
        robot.robotServiceRegisterRealTimeJointStatusCallback(&Counters::onJointStatus, this);
        robot.robotServiceRegisterRobotEventInfoCallback(&Counters::onEvent, this);
    }
};

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(Soak, PushesAndRequestsKeepMemoryFlat)
{
    const int pushes = countFromEnv("ZARN_SOAK_PUSHES", 20000);
    const int requests = countFromEnv("ZARN_SOAK_REQUESTS", 2000);
    const int batch = 500;
    FakeController fake;
    scriptLogin(fake);
    fake.respond(26, zt::generalData({1}, {}, 0));
    fake.respond(21, zt::commonResult(0));
    ServiceInterface robot;
    Counters seen;
    seen.attach(robot);
    ASSERT_EQ(robot.robotServiceLogin("127.0.0.1", fake.port(), "u", "p"), 0);

    Bytes burst;
    for (int i = 0; i < batch; ++i) burst += endSpeedPush(1000 + i);
    const Bytes status = zt::encodeFrame(kJointStatusPush, zt::jointStatusMessage(6, 1));

    long warmResident = 0;
    std::atomic<int> requestsDone{0};
    std::atomic<int> requestFailures{0};
    std::thread asker([&] {
        for (int i = 0; i < requests; ++i) {
            zr::RobotState state = zr::RobotStopped;
            const int rc = (i % 2 == 0) ? robot.robotServiceGetRobotCurrentState(state) : robot.robotServiceReleaseBrake();
            if (rc != 0) ++requestFailures;
            ++requestsDone;
        }
    });
    long sent = 0;
    int round = 0;
    while (sent < pushes) {
        ASSERT_TRUE(fake.sendRaw(burst));
        ASSERT_TRUE(fake.sendRaw(status));
        sent += batch;
        ++round;
        fake.clearFrames();  // the fake's record of requests is not the library's memory
        // Keep the stream ahead of the reader by at most a few bursts, and the
        // requests in step with the pushes.
        ASSERT_TRUE(waitUntil([&] { return seen.endSpeeds.load() >= sent - 4 * batch; }, 10s));
        const long requestsDue = static_cast<long>(static_cast<double>(requests) * sent / pushes) - 50;
        ASSERT_TRUE(waitUntil([&] { return requestsDone.load() >= requestsDue; }, 30s));
        if (warmResident == 0 && sent >= pushes / 10) warmResident = residentBytes();
    }
    asker.join();
    fake.clearFrames();
    ASSERT_TRUE(waitUntil([&] { return seen.endSpeeds.load() == sent; }, 20s));
    EXPECT_EQ(seen.jointStatus.load(), round);
    EXPECT_EQ(requestFailures.load(), 0);
    const long endResident = residentBytes();
    robot.robotServiceLogout();
    std::printf("[ figures  ] %ld pushes, %d requests; resident %+ld KiB after warm-up\n", sent, requests,
                (endResident - warmResident) / 1024);
    if (kMeasureMemory) {
        EXPECT_LE(endResident - warmResident, kFlatBytes);
    }
}

TEST(Soak, LoginLogoutCyclesWithAndWithoutPeerDrops)
{
    const int cycles = countFromEnv("ZARN_SOAK_CYCLES", 10);
    FakeController fake;
    scriptLogin(fake);
    fake.respond(21, zt::commonResult(0));
    ServiceInterface robot;
    Counters seen;
    seen.attach(robot);

    for (bool peerDrops : {false, true}) {
        SCOPED_TRACE(peerDrops ? "the peer drops the connection" : "the application logs out");
        const ProcessResources before;
        long warmResident = 0;
        const long disconnectsBefore = seen.disconnects.load();
        for (int i = 0; i < cycles; ++i) {
            ASSERT_EQ(robot.robotServiceLogin("127.0.0.1", fake.port(), "u", "p"), 0);
            ASSERT_EQ(robot.robotServiceReleaseBrake(), 0);
            fake.sendRaw(endSpeedPush(1000));
            if (peerDrops) {
                fake.closeClient();
                const long want = disconnectsBefore + i + 1;
                ASSERT_TRUE(waitUntil([&] { return seen.disconnects.load() == want; }, 5s));
            }
            robot.robotServiceLogout();
            ASSERT_TRUE(fake.waitForNoClient(5000ms));
            if (i == cycles / 10) warmResident = residentBytes();
        }
        EXPECT_EQ(seen.disconnects.load() - disconnectsBefore, peerDrops ? cycles : 0);
        expectReturnedTo(before);
        const long grown = residentBytes() - warmResident;
        std::printf("[ figures  ] %d login/logout cycles (%s): resident %+ld KiB after warm-up\n", cycles,
                    peerDrops ? "peer drops" : "clean logout", grown / 1024);
        if (kMeasureMemory) {
            EXPECT_LE(grown, kFlatBytes);
        }
    }
}

TEST(Soak, FacadesCreatedAndDestroyedWithLiveCallbacks)
{
    const int facades = countFromEnv("ZARN_SOAK_FACADES", 10);
    FakeController fake;
    scriptLogin(fake);
    const ProcessResources before;
    long warmResident = 0;
    Bytes burst;
    for (int i = 0; i < 50; ++i) burst += endSpeedPush(i + 1);
    for (int i = 0; i < facades; ++i) {
        Counters seen;
        {
            ServiceInterface robot;
            seen.attach(robot);
            ASSERT_EQ(robot.robotServiceLogin("127.0.0.1", fake.port(), "u", "p"), 0);
            // Pushes and an event are in flight while the facade goes away.
            fake.sendRaw(burst);
            fake.pushFrame(kEventPush, zt::robotEvent(1500, i, "soak"));
            ASSERT_TRUE(waitUntil([&] { return seen.endSpeeds.load() > 0; }, 5s));
            fake.sendRaw(burst);
        }
        ASSERT_TRUE(fake.waitForNoClient(5000ms));
        // Nothing may call the destroyed facade's callbacks any more.
        const long after = seen.endSpeeds.load() + seen.events.load();
        if (i == facades / 10) warmResident = residentBytes();
        EXPECT_EQ(seen.endSpeeds.load() + seen.events.load(), after);
    }
    expectReturnedTo(before);
    const long grown = residentBytes() - warmResident;
    std::printf("[ figures  ] %d facades created and destroyed: resident %+ld KiB after warm-up\n", facades,
                grown / 1024);
    if (kMeasureMemory) {
        EXPECT_LE(grown, kFlatBytes);
    }
}

}  // namespace
