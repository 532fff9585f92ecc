#ifndef ZARN_CONTROLWAITS_H
#define ZARN_CONTROLWAITS_H

#include <chrono>
#include <mutex>

#include "communication/livenesswatch.h"
#include "communication/robotcontrolservices.h"

// Completion waits of the controller services. A caller takes a ticket (the
// wait's completion count and the link's loss count) before it sends its
// request and afterwards waits until one of the counts has moved. The wait's
// mutex is not held while the request is in flight: the receive thread, which
// must deliver the answer, can always take it to signal, and a completion that
// overtakes the answer is counted rather than lost. A lost connection ends the
// wait at once: the event it waits for can no longer come. Spurious wake-ups do
// not end the wait. The long waits (start-up, shutdown, handshake) name
// themselves to take part in the facade's liveness check: a controller that
// answers nothing for its limit ends them too.
namespace controlwaits {

typedef std::chrono::steady_clock Clock;

enum class Outcome { Completed, TimedOut, Disconnected, Silent };

struct Ticket {
    unsigned long completions = 0;
    unsigned long linkLosses = 0;
};

// The loss count is read first: a loss after it is seen by the wait, a loss
// before it has already cleared the connect status that the request checks.
inline Ticket ticketNow(RobotControlServices& link, RobotControlServices::EventWait& wait)
{
    Ticket ticket;
    ticket.linkLosses = link.linkLossCount();
    std::lock_guard<std::timed_mutex> lock(wait.mutex);
    ticket.completions = wait.completions;
    return ticket;
}

// Silent has been logged (naming the controller and `watched`) when returned.
inline Outcome awaitCompletionAfter(RobotControlServices& link, RobotControlServices::EventWait& wait,
                                    const Ticket& ticket, Clock::time_point deadline, const char* watched = nullptr)
{
    LivenessWatch watch(link);
    const bool watching = watched != nullptr && watch.active();
    auto ended = [&] { return wait.completions != ticket.completions || link.linkLossCount() != ticket.linkLosses; };
    std::unique_lock<std::timed_mutex> lock(wait.mutex);
    for (;;) {
        wait.condition.wait_until(lock, watching ? watch.nextLook(deadline) : deadline, ended);
        if (wait.completions != ticket.completions) return Outcome::Completed;
        if (link.linkLossCount() != ticket.linkLosses) return Outcome::Disconnected;
        if (Clock::now() >= deadline) return Outcome::TimedOut;
        // The question is asked without the wait's mutex: the receive thread
        // must be able to signal while this thread waits for the answer.
        lock.unlock();
        const bool silent = watch.silent();
        lock.lock();
        if (silent && !ended()) {
            watch.endWait(watched);
            return Outcome::Silent;
        }
    }
}

}  // namespace controlwaits

#endif  // ZARN_CONTROLWAITS_H
