// Blocking library calls (moves, tracks, start-up, login...) that Ctrl-C can
// end. The call runs on a worker thread while the caller waits with the GIL
// released and looks at Python's signals every few milliseconds: a signal
// whose handler raises (KeyboardInterrupt) ends the wait at once, after the
// arm was told to stop where a stop applies.
#ifndef ZARN_PYTHON_BLOCKING_H
#define ZARN_PYTHON_BLOCKING_H

#include <signal.h>

#include <functional>

#include "binding.h"

namespace zarnpy {

// What an interrupted call sends before the exception is raised.
enum class StopOnInterrupt { Nothing, SlowStop, OfflineTrackStop };

// The job owns everything it reads or writes (copies, shared_ptr): after an
// interrupt it finishes on its own, after the caller has gone. GIL held;
// raises what the signal handler raised.
using BlockingJob = std::function<int(ServiceInterface&)>;
int blockingCall(PyServiceInterface& s, StopOnInterrupt stop, BlockingJob job);

// A call that waits (isBlock, wait) runs through blockingCall, one that does
// not runs directly; job(ServiceInterface&) as for blockingCall.
template <typename F>
int mayBlock(PyServiceInterface& s, bool waits, StopOnInterrupt stop, F job)
{
    if (!waits) return facadeCall(s, job);
    return blockingCall(s, stop, BlockingJob(std::move(job)));
}

// A call that reads back or pauses for longer than one request and moves
// nothing, written as the C++ call: ZR_WAIT(s, robotServiceSetRobotCollisionClass(grade)).
#define ZR_WAIT(self, expr) \
    (::zarnpy::blockingCall((self), ::zarnpy::StopOnInterrupt::Nothing, [=](ServiceInterface & si_) { return si_.expr; }))

// Blocks the asynchronous signals in the calling thread, so that the signals
// meant for Python reach its main thread and never interrupt the library's
// own threads (those created meanwhile inherit the mask).
class SignalsBlocked {
public:
    SignalsBlocked();
    ~SignalsBlocked();
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

private:
    sigset_t m_previous;
};

}  // namespace zarnpy

#endif  // ZARN_PYTHON_BLOCKING_H
