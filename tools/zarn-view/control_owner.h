#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace zarnview {

// Which page holds control: one at a time. A page names itself by a random
// client id; the first to claim holds control until it lets go, goes quiet
// (a closed tab) or another page takes over explicitly.
class ControlOwner {
public:
    static constexpr std::chrono::milliseconds kQuiet{5000};

    struct Holder {
        std::string client;
        std::string address;  // the page's address, as the view saw it
        std::int64_t sinceMs = 0;  // wall clock
    };

    explicit ControlOwner(std::chrono::milliseconds quiet = kQuiet) : quiet_(quiet) {}

    // True when `client` holds control, taking it when nobody does; `holder`
    // is who holds it afterwards.
    bool claim(const std::string& client, const std::string& address, Holder& holder);
    // Takes control from whoever holds it; the previous holder's client id.
    std::string takeOver(const std::string& client, const std::string& address);
    void release(const std::string& client);
    // A request of `client` (any, read-only ones too): it is still there.
    void seen(const std::string& client);
    bool holder(Holder& holder);

private:
    bool heldLocked();

    const std::chrono::milliseconds quiet_;
    std::mutex mutex_;
    Holder holder_;
    std::chrono::steady_clock::time_point lastSeen_{};
};

}  // namespace zarnview
