#include "blocking.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "binding.h"

namespace zr = zarn_robot_namespace;

namespace zarnpy {

namespace {

using Clock = std::chrono::steady_clock;

// How often the waiting thread looks at Python's signals: well inside the
// 200 ms a user may wait for Ctrl-C to take effect.
constexpr std::chrono::milliseconds kSignalPoll{20};
// A stop is repeated this often while the interrupted call has not ended (a
// Ctrl-C before the controller accepted the move must still stop it), for at
// most kStopRepeatFor.
constexpr std::chrono::milliseconds kStopRepeat{1000};
constexpr std::chrono::seconds kStopRepeatFor{15};
constexpr std::chrono::milliseconds kFirstStopWait{120};

int sendStop(ServiceInterface& si, StopOnInterrupt stop)
{
    switch (stop) {
    case StopOnInterrupt::SlowStop: return si.rootServiceRobotMoveControl(zr::RobotMoveSlowStop);
    case StopOnInterrupt::OfflineTrackStop: return si.robotServiceOfflineTrackMoveStop();
    case StopOnInterrupt::Nothing: break;
    }
    return 0;
}

}  // namespace

struct BlockingCallState {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    int code = 0;
    std::string message;

    void finish(int result, std::string text)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            code = result;
            message = std::move(text);
            done = true;
        }
        finished.notify_all();
    }

    bool waitFor(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return finished.wait_for(lock, timeout, [this] { return done; });
    }
};

namespace {

// GIL held. True when the call ended; false when a signal handler raised
// (the Python error is set then).
bool waitOrSignal(BlockingCallState& state)
{
    for (;;) {
        if (withoutGil([&] { return state.waitFor(kSignalPoll); })) return true;
        if (PyErr_CheckSignals() != 0) return false;
    }
}

// After an interrupt: a thread of its own sends the stop at once and repeats
// it until the call has ended. The caller raises once the first stop was
// answered, or after kFirstStopWait on a slow link: Ctrl-C takes effect at once.
void stopInterrupted(const std::shared_ptr<Session>& session, const std::shared_ptr<BlockingCallState>& state,
                     StopOnInterrupt stop)
{
    if (stop == StopOnInterrupt::Nothing) return;
    auto firstStop = std::make_shared<BlockingCallState>();
    std::thread([session, state, stop, firstStop] {
        SignalsBlocked blocked;
        firstStop->finish(sendStop(*session->facade, stop), std::string());
        const auto until = Clock::now() + kStopRepeatFor;
        while (!state->waitFor(kStopRepeat) && Clock::now() < until) sendStop(*session->facade, stop);
    }).detach();
    withoutGil([&] { firstStop->waitFor(kFirstStopWait); });
}

// Left running when the caller stops waiting for it: an interrupt, or Python
// ending a daemon caller at interpreter exit (never std::terminate).
class WorkerThread {
public:
    template <typename F>
    explicit WorkerThread(F&& body) : m_thread(std::forward<F>(body))
    {
    }
    ~WorkerThread()
    {
        if (m_thread.joinable()) m_thread.detach();
    }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    void join() { m_thread.join(); }

private:
    std::thread m_thread;
};

}  // namespace

SignalsBlocked::SignalsBlocked()
{
    sigset_t all;
    sigfillset(&all);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP}) sigdelset(&all, sig);
    pthread_sigmask(SIG_BLOCK, &all, &m_previous);
}

SignalsBlocked::~SignalsBlocked()
{
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

int blockingCall(PyServiceInterface& s, StopOnInterrupt stop, BlockingJob job)
{
    std::shared_ptr<Session> session = s.session();
    const bool moves = stop != StopOnInterrupt::Nothing;
    if (moves) {
        // A move that an interrupt left running ends first: the arm was told
        // to stop, and two blocking waits on one connection share its events.
        std::shared_ptr<BlockingCallState> earlier;
        {
            std::lock_guard<std::mutex> lock(session->interruptedMutex);
            earlier = session->interrupted;
        }
        if (earlier && !waitOrSignal(*earlier)) {
            stopInterrupted(session, earlier, stop);
            throw py::error_already_set();
        }
    }

    auto state = std::make_shared<BlockingCallState>();
    WorkerThread worker([session, state, job = std::move(job)] {
        SignalsBlocked blocked;
        ServiceInterface& si = *session->facade;
        const int code = job(si);
        state->finish(code, lastControllerMessage(si));
    });
    if (!waitOrSignal(*state)) {
        if (moves) {
            std::lock_guard<std::mutex> lock(session->interruptedMutex);
            session->interrupted = state;
        }
        setControllerMessage(std::string());
        stopInterrupted(session, state, stop);
        throw py::error_already_set();
    }
    withoutGil([&] { worker.join(); });
    setControllerMessage(state->message);
    return state->code;
}

}  // namespace zarnpy
