/*
 * Tracks which page holds control, guarded by one mutex. A holder keeps control only while it
 * keeps being seen: claim and takeOver refresh lastSeen_, seen refreshes it for the current
 * holder, and heldLocked clears a holder quiet for longer than quiet_. Each public method takes
 * the mutex before calling heldLocked, which must only run under it.
 */
#include "control_owner.h"

#include "live_state.h"

namespace zarnview {

bool ControlOwner::heldLocked()
{
    if (holder_.client.empty()) return false;
    // Example: with the 5000 ms default, a holder last seen 6 s ago is cleared here and the next
    // claim by any client succeeds.
    if (std::chrono::steady_clock::now() - lastSeen_ <= quiet_) return true;
    holder_ = Holder{};
    return false;
}

bool ControlOwner::claim(const std::string& client, const std::string& address, Holder& holder)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Only a free or expired slot is taken; a live holder stays, and the caller learns it through
    // `holder`.
    if (!heldLocked()) holder_ = Holder{client, address, wallClockMs()};
    const bool mine = holder_.client == client;
    if (mine) lastSeen_ = std::chrono::steady_clock::now();
    holder = holder_;
    return mine;
}

std::string ControlOwner::takeOver(const std::string& client, const std::string& address)
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::string previous = heldLocked() ? holder_.client : std::string();
    // A client taking over from itself keeps its original sinceMs; only lastSeen_ is refreshed.
    if (previous != client) holder_ = Holder{client, address, wallClockMs()};
    lastSeen_ = std::chrono::steady_clock::now();
    return previous;
}

void ControlOwner::release(const std::string& client)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the holder can let go; a release by any other client changes nothing.
    if (holder_.client == client) holder_ = Holder{};
}

void ControlOwner::seen(const std::string& client)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (heldLocked() && holder_.client == client) lastSeen_ = std::chrono::steady_clock::now();
}

bool ControlOwner::holder(Holder& holder)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const bool held = heldLocked();
    holder = holder_;
    return held;
}

}  // namespace zarnview
