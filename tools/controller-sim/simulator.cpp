/*
 * Runs the TCP server of the simulated controller. listen binds the socket. run polls it together
 * with a stop descriptor, reaps finished sessions on each wake and accepts new ones up to a fixed
 * limit. broadcastEvent sends one serialized robot event to every live session. Sessions are
 * shared pointers kept under sessionsMutex_, and the paths that stop sessions first move them out
 * of the list, so no stop happens while the lock is held.
 */
#include "simulator.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "commands.h"
#include "log.h"
#include "robotcommunication.pb.h"
#include "session.h"

namespace zarnsim {

namespace {

// Bounds the threads and buffers one process can be made to hold.
constexpr std::size_t kMaxSessions = 32;
// Poll timeout: finished sessions are reaped at least every 200 ms, even when no connection
// arrives.
constexpr int kReapIntervalMs = 200;
// Limits how long a send to a client that stops reading can block.
constexpr int kSendTimeoutSeconds = 2;

}  // namespace

// The initializers read arm_ and config_ members, and context_ refers to the members before it.
// This works only because the header declares config_, arm_, io_, scheduler_, peripherals_,
// motionSettings_ and motion_ ahead of context_ and table_.
Simulator::Simulator(const Config& config)
    : config_(config),
      arm_(config.robotType),
      io_(config.inputs),
      motionSettings_(arm_.snapshot().joint1Rot360, arm_.snapshot().joint6Rot360),
      motion_(arm_, *this, arm_.snapshot().dh),
      context_{config_, arm_, scheduler_, *this, peripherals_, io_, motion_, motionSettings_},
      table_(buildDispatchTable())
{
}

Simulator::~Simulator()
{
    // Pending events reach sessions through this object: end them first.
    motion_.stop();
    scheduler_.stop();
    stopAll();
    if (listenFd_ >= 0)
        ::close(listenFd_);
}

int Simulator::listen(std::string& error)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // Port 0 lets the kernel choose a port; the real one is read back with getsockname below.
    addr.sin_port = htons(static_cast<std::uint16_t>(config_.port));
    if (::inet_pton(AF_INET, config_.host.c_str(), &addr.sin_addr) != 1) {
        error = "not an IPv4 address: " + config_.host;
        return -1;
    }
    // SOCK_CLOEXEC keeps the listening socket out of any child process.
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    const int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0) {
        error = std::string("cannot listen on ") + config_.host + ":" + std::to_string(config_.port) + ": " +
                std::strerror(errno);
        return -1;
    }
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    // Returns the port in host order: the configured one, or the kernel's choice when 0 was given.
    return ntohs(addr.sin_port);
}

void Simulator::run(int stopFd)
{
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopFd, POLLIN, 0}};
        // A timeout returns 0 and still goes on to reapFinished below.
        const int n = ::poll(fds, 2, kReapIntervalMs);
        // An EINTR from a signal just starts the loop again.
        if (n < 0 && errno != EINTR) {
            SIM_LOG(Error, "poll failed: %s", std::strerror(errno));
            break;
        }
        // A stop request takes precedence over a connection that is pending in the same wake.
        if (n > 0 && (fds[1].revents & POLLIN))
            break;
        // Reaped before accepting, so closed connections never count
        // against the limit.
        reapFinished();
        if (n > 0 && (fds[0].revents & POLLIN))
            accept();
    }
    SIM_LOG(Info, "stopping");
    motion_.stop();
    scheduler_.stop();
    stopAll();
}

void Simulator::accept()
{
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    const int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
    if (fd < 0) {
        SIM_LOG(Warning, "accept failed: %s", std::strerror(errno));
        return;
    }
    char peerText[INET_ADDRSTRLEN] = "?";
    ::inet_ntop(AF_INET, &peer.sin_addr, peerText, sizeof peerText);

    std::lock_guard<std::mutex> lock(sessionsMutex_);
    // The count is checked under the same lock that the push_back below holds. A connection over
    // the limit is closed at once, so the peer sees it close.
    if (sessions_.size() >= kMaxSessions) {
        SIM_LOG(Warning, "refusing connection from %s:%d: %zu connections open", peerText, ntohs(peer.sin_port),
                sessions_.size());
        ::close(fd);
        return;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval timeout{kSendTimeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);

    const int id = nextId_++;
    SIM_LOG(Info, "conn %d: accepted from %s:%d", id, peerText, ntohs(peer.sin_port));
    // Shared ownership lets broadcastEvent keep its copy alive while reapFinished or stopAll
    // removes the session from the list.
    auto session = std::make_shared<Session>(fd, id, context_, table_);
    session->start();
    sessions_.push_back(std::move(session));
}

void Simulator::reapFinished()
{
    std::vector<std::shared_ptr<Session>> done;
    {
        std::lock_guard<std::mutex> lock(sessionsMutex_);
        for (auto it = sessions_.begin(); it != sessions_.end();) {
            if ((*it)->finished()) {
                // Moved out and erased under the lock; stop runs on the moved copies later.
                done.push_back(std::move(*it));
                it = sessions_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Joined outside the lock: a session's threads may be broadcasting.
    for (auto& s : done)
        s->stop();
}

void Simulator::stopAll()
{
    std::vector<std::shared_ptr<Session>> all;
    {
        std::lock_guard<std::mutex> lock(sessionsMutex_);
        // The swap empties the list under the lock, so the stops below run on a private copy.
        all.swap(sessions_);
    }
    for (auto& s : all)
        s->stop();
}

void Simulator::broadcastEvent(int type, int code, const std::string& content)
{
    zarn::robot::communication::ProtoCommunicationRobotEvent ev;
    ev.set_eventtype(type);
    ev.set_eventcode(code);
    ev.set_eventcontent(content);
    // Serialized once; the same bytes go to every session.
    const std::string payload = ev.SerializeAsString();

    std::vector<std::shared_ptr<Session>> targets;
    {
        std::lock_guard<std::mutex> lock(sessionsMutex_);
        // Copying the list lets the sends, each of which may block up to the send timeout, run
        // outside the lock.
        targets = sessions_;
    }
    SIM_LOG(Debug, "event %d code %d to %zu connection(s)", type, code, targets.size());
    for (auto& s : targets)
        s->send(cmd::Event, payload);
}

}  // namespace zarnsim
