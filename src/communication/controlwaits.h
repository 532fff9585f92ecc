#ifndef ZARN_CONTROLWAITS_H
#define ZARN_CONTROLWAITS_H

#include <chrono>
#include <mutex>

#include "communication/robotcontrolservices.h"

// Completion waits of the controller services. A caller takes a ticket (the
// wait's completion count and the link's loss count) before it sends its
// request and afterwards waits until one of the counts has moved. The wait's
// mutex is not held while the request is in flight: the receive thread, which
// must deliver the answer, can always take it to signal, and a completion that
// overtakes the answer is counted rather than lost. A lost connection ends the
// wait at once: the event it waits for can no longer come. Spurious wake-ups do
// not end the wait.
namespace controlwaits {

typedef std::chrono::steady_clock Clock;

enum class Outcome { Completed, TimedOut, Disconnected };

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

inline Outcome awaitCompletionAfter(RobotControlServices& link, RobotControlServices::EventWait& wait,
                                    const Ticket& ticket, Clock::time_point deadline)
{
    std::unique_lock<std::timed_mutex> lock(wait.mutex);
    wait.condition.wait_until(lock, deadline, [&] {
        return wait.completions != ticket.completions || link.linkLossCount() != ticket.linkLosses;
    });
    if (wait.completions != ticket.completions) return Outcome::Completed;
    if (link.linkLossCount() != ticket.linkLosses) return Outcome::Disconnected;
    return Outcome::TimedOut;
}

}  // namespace controlwaits

#endif  // ZARN_CONTROLWAITS_H
