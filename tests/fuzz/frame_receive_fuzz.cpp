// Arbitrary bytes from the controller's side of the socket, through the
// transport's unframing into responseProcess of a live controller link (the
// facade's, with every callback registered and its event thread running),
// exactly as the receive loop hands them over: messages of 12 bytes or more
// are dispatched, a closed stream delivers the synthetic disconnect event.
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <memory>

#include "communication/robotcontrolservices.h"

namespace zr = zarn_robot_namespace;

namespace {

std::atomic<unsigned long> g_calls{0};

void onJointStatus(const zr::JointStatus* s, int n, void*)
{
    // Touch what was handed over so the address checker sees any bad read.
    for (int i = 0; i < n; ++i) g_calls += static_cast<unsigned long>(s[i].jointCurrentI & 1);
}
void onWaypoint(const zr::wayPoint_S* w, void*) { g_calls += w->jointpos[5] > 0 ? 1 : 0; }
void onEndSpeed(double v, void*) { g_calls += v > 0 ? 1 : 0; }
void onEvent(const zr::RobotEventInfo* e, void*) { g_calls += e->eventContent.size(); }
void onMovep(int step, void*) { g_calls += step & 1; }

RobotControlServices* link()
{
    static RobotControlServices* instance = [] {
        auto* l = new RobotControlServices();
        l->robotServiceRegisterRealTimeJointStatusCallbackService(onJointStatus, nullptr);
        l->robotServiceRegisterRealTimeRoadPointCallbackService(onWaypoint, nullptr);
        l->robotServiceRegisterRealTimeEndSpeedCallbackService(onEndSpeed, nullptr);
        l->robotServiceRegisterRobotEventInfoCallbackService(onEvent, nullptr);
        l->robotServiceRegisterMovepProgressNotifyCallbackService(onMovep, nullptr);
        return l;
    }();
    return instance;
}

// The receive buffer at its real size: a read past it is caught.
char* receiveBuffer()
{
    static std::unique_ptr<char[]> buffer(new char[RobotCommunicationClient::RECV_BUFFER_SIZE]);
    return buffer.get();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The codec writes a line for every unreadable message; drop them.
    std::cerr.rdbuf(nullptr);
    std::cout.rdbuf(nullptr);
    link();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The whole input must fit the socket pair's buffer before reading starts.
    if (size > 65536) return 0;
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return 0;
    const int buffer = 256 * 1024;
    setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof(buffer));
    setsockopt(fds[0], SOL_SOCKET, SO_RCVBUF, &buffer, sizeof(buffer));
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = write(fds[1], data + written, size - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    shutdown(fds[1], SHUT_WR);

    RobotControlServices* l = link();
    char* buf = receiveBuffer();
    for (;;) {
        const long r = l->recvRobotCommunicationPackage(fds[0], buf, RobotCommunicationClient::RECV_BUFFER_SIZE);
        if (r == 0) {
            // Built in a small buffer: zeroing all 4 MiB for every input would
            // cost more than the rest of the run.
            char event[256];
            int length = 0;
            if (l->makeDisconnectEventCommunicationPackage(event, sizeof(event), &length))
                l->responseProcess(-1, event, length);
            break;
        }
        if (r < 0) break;
        if (r >= 12) l->responseProcess(fds[0], buf, static_cast<int>(r - 8));
    }
    close(fds[0]);
    close(fds[1]);
    // Every event of this input reaches its callback before the next input.
    l->drainApplicationEvents();
    return 0;
}
