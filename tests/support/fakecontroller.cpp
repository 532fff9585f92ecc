/*
 * Runs a loopback TCP server for tests that scripts the controller's replies. The constructor
 * binds an ephemeral port and starts an I/O thread in run(), which accepts one client at a time
 * and serves it in serveClient(). serveClient() parses the incoming frames, records them under
 * m_mutex and wakes waiters through m_changed. handleFrame() then picks a table or fallback
 * handler and writes its replies. All output goes through writeAll() under m_writeMutex, and the
 * descriptor is closed only in dropClient() under that same lock. Tests read the shared state
 * through the locked getters and the predicate waits.
 */
#include "fakecontroller.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace zarn_test {

namespace {
// This poll timeout bounds how long run() and serveClient() take to notice m_stop.
const int kPollMs = 20;
// This is the upper bound on how long closeClient() waits for the I/O thread to drop the client.
const auto kCloseWait = std::chrono::seconds(5);
}  // namespace

FakeController::FakeController()
{
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) throw std::runtime_error("FakeController: socket failed");
    const int one = 1;
    setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));

    struct sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname() then reads the chosen port back
    // into m_port.
    address.sin_port = 0;
    socklen_t size = sizeof(address);
    if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_listenFd, 4) != 0 || getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        // The socket is closed here because a constructor that throws never reaches the
        // destructor.
        close(m_listenFd);
        throw std::runtime_error("FakeController: cannot listen on 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
    // The thread starts only after the socket is listening, so run() always polls a valid
    // descriptor.
    m_thread = std::thread(&FakeController::run, this);
}

FakeController::~FakeController()
{
    // The thread sees m_stop within one kPollMs poll; the listening socket is closed only after
    // the join, so run() never polls a closed descriptor.
    m_stop.store(true);
    if (m_thread.joinable()) m_thread.join();
    close(m_listenFd);
}

/* ---------------- script ---------------- */

void FakeController::respond(int32_t type, Bytes payload)
{
    // The payload is captured by value, so every matching request gets the same bytes under the
    // request's own type.
    respondWith(type, [type, payload](const Frame&) { return Replies{Reply(type, payload)}; });
}

void FakeController::respondWith(int32_t type, Handler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A later call for the same type replaces the earlier handler.
    m_table[type] = std::move(handler);
}

void FakeController::setFallback(Handler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fallback = std::move(handler);
}

void FakeController::clearScript()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_table.clear();
    m_fallback = nullptr;
}

/* ---------------- output ---------------- */

bool FakeController::pushFrame(int32_t type, const Bytes& payload)
{
    return writeAll(encodeFrame(type, payload));
}

bool FakeController::sendRaw(const Bytes& bytes)
{
    return writeAll(bytes);
}

bool FakeController::writeAll(const Bytes& bytes)
{
    // m_writeMutex is held for the whole write, and dropClient() closes the descriptor only under
    // it, so fd cannot be closed or reused in the middle of a send.
    std::lock_guard<std::mutex> write(m_writeMutex);
    int fd;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        fd = m_clientFd;
    }
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a departed peer into a failed send instead of SIGPIPE; the
        // 2 s send timeout set in run() makes a stalled send fail too.
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool FakeController::sendRawInPieces(const Bytes& bytes, std::size_t piece, std::chrono::microseconds gap)
{
    // A piece of 0 would never advance the offset, so it is refused.
    if (piece == 0) return false;
    // For example, 10 bytes with piece 4 go out as 4, 4 and 2 bytes with two gaps; empty input
    // writes nothing and returns true.
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        if (at > 0) std::this_thread::sleep_for(gap);
        if (!writeAll(bytes.substr(at, piece))) return false;
    }
    return true;
}

std::chrono::steady_clock::time_point FakeController::lastCloseTime() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastClose;
}

void FakeController::closeClient(bool reset)
{
    {
        // The locks are taken in the same order as writeAll() and dropClient() (the write lock,
        // then the state lock), so these paths cannot deadlock each other.
        std::lock_guard<std::mutex> write(m_writeMutex);  // after any write under way
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_clientFd >= 0) {
            if (reset) {
                // A zero linger time makes the I/O thread's close send a
                // reset; ending the read side wakes that thread for it.
                struct linger hard = {1, 0};
                setsockopt(m_clientFd, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
                shutdown(m_clientFd, SHUT_RD);
            } else {
                // The read side ending makes serveClient()'s recv return 0, and the peer sees an
                // orderly close.
                shutdown(m_clientFd, SHUT_RDWR);
            }
            // The close time is recorded only when a client was connected.
            m_lastClose = std::chrono::steady_clock::now();
        }
    }
    // The I/O thread sees the end of the stream and closes the descriptor.
    if (!onIoThread()) waitForNoClient(std::chrono::duration_cast<std::chrono::milliseconds>(kCloseWait));
}

/* ---------------- state ---------------- */

bool FakeController::hasClient() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clientFd >= 0;
}

int FakeController::acceptedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_accepted;
}

bool FakeController::waitForClient(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is checked first, so this returns true at once if a client is already
    // connected, and false once the timeout passes.
    return m_changed.wait_for(lock, timeout, [this] { return m_clientFd >= 0; });
}

bool FakeController::waitForNoClient(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_clientFd < 0; });
}

std::vector<Frame> FakeController::frames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

std::size_t FakeController::byteCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytes;
}

std::size_t FakeController::skippedByteCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_skipped;
}

bool FakeController::waitForFrames(std::size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_frames.size() >= count; });
}

std::optional<Frame> FakeController::waitForCommand(int32_t type, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    std::optional<Frame> found;
    // Each wakeup rescans every recorded frame, so the earliest frame of that type is returned;
    // nullopt means the wait timed out.
    m_changed.wait_for(lock, timeout, [&] {
        for (const Frame& f : m_frames) {
            if (f.commandType == type) {
                found = f;
                return true;
            }
        }
        return false;
    });
    return found;
}

void FakeController::clearFrames()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frames.clear();
    m_bytes = 0;
    m_skipped = 0;
}

/* ---------------- I/O thread ---------------- */

void FakeController::run()
{
    while (!m_stop.load()) {
        struct pollfd watch = {m_listenFd, POLLIN, 0};
        // On a timeout or an error, the loop re-checks m_stop before polling again.
        if (poll(&watch, 1, kPollMs) <= 0) continue;
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Bounded writes: a client that stops reading cannot hang a test.
        struct timeval sendTimeout = {2, 0};
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof(sendTimeout));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_clientFd = fd;
            ++m_accepted;
        }
        // Wakes waitForClient() callers after the lock has been released.
        m_changed.notify_all();
        // The next accept happens only after this client is dropped; connections that arrive
        // meanwhile wait in the backlog of 4.
        serveClient(fd);
        dropClient();
    }
}

void FakeController::serveClient(int fd)
{
    // The parser lives across reads, so a frame split over several recv calls is completed by
    // later bytes.
    FrameParser parser;
    std::vector<char> chunk(64 * 1024);
    while (!m_stop.load()) {
        struct pollfd watch = {fd, POLLIN, 0};
        const int ready = poll(&watch, 1, kPollMs);
        if (ready < 0 && errno != EINTR) return;
        if (ready <= 0) continue;
        const ssize_t n = recv(fd, chunk.data(), chunk.size(), 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return;  // closed by the client, or by closeClient()

        parser.feed(chunk.data(), static_cast<std::size_t>(n));
        std::vector<Frame> received;
        while (auto frame = parser.next()) received.push_back(std::move(*frame));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bytes += static_cast<std::size_t>(n);
            // The parser's skipped count is a running total for this connection, so it is copied
            // rather than added.
            m_skipped = parser.skippedBytes();
            for (const Frame& f : received) m_frames.push_back(f);
        }
        // Frames are recorded and waiters woken before any handler runs, and handlers run outside
        // m_mutex so they can call pushFrame or closeClient.
        m_changed.notify_all();
        for (const Frame& f : received) handleFrame(f);
    }
}

void FakeController::handleFrame(const Frame& frame)
{
    // The handler is copied under the lock and called without it, so a handler may change the
    // script; a table entry wins over the fallback, and with neither the frame gets no reply.
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_table.find(frame.commandType);
        if (it != m_table.end()) {
            handler = it->second;
        } else {
            handler = m_fallback;
        }
    }
    if (handler) writeReplies(handler(frame));
}

void FakeController::writeReplies(const Replies& replies)
{
    for (const Reply& reply : replies) {
        // A delay blocks the I/O thread, so no further frames are read while it lasts.
        if (reply.delay.count() > 0) std::this_thread::sleep_for(reply.delay);
        if (reply.close) {
            closeClient(reply.reset);
            // A closing reply ends the list, so any replies after it are never written.
            return;
        }
        writeAll(reply.raw ? *reply.raw : encodeFrame(reply.commandType, reply.payload));
    }
}

void FakeController::dropClient()
{
    // Waits out any write in progress before the descriptor is closed.
    std::lock_guard<std::mutex> write(m_writeMutex);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_clientFd >= 0) close(m_clientFd);
        m_clientFd = -1;
    }
    // Wakes waitForNoClient() callers, including the bounded wait in closeClient().
    m_changed.notify_all();
}

}  // namespace zarn_test
