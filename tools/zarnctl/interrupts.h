// Ctrl-C and SIGTERM. Both are blocked in every thread and taken by one
// watcher thread, so that a signal never lands inside the library. A command
// that must react (stop a move, end a stream) installs a handler; without
// one, the process ends at once with status 130.
#ifndef ZARNCTL_INTERRUPTS_H
#define ZARNCTL_INTERRUPTS_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zarnctl {

class Interrupts {
public:
    // Call first in main, before any thread exists: the threads started later
    // (the library's among them) inherit the blocked set.
    static void blockSignals();

    Interrupts();
    ~Interrupts();
    Interrupts(const Interrupts&) = delete;
    Interrupts& operator=(const Interrupts&) = delete;

    // Runs on the watcher thread for each signal, with the count so far.
    void setHandler(std::function<void(int count)> handler);
    void clearHandler();

private:
    void run();

    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::function<void(int)> handler_;
    int count_ = 0;
    std::thread thread_;
};

// A place for a command's loop to sleep: woken by Ctrl-C (through the
// Interrupts it is attached to), by a change that a producer makes under
// mutex() and announces with notify(), or by its deadline.
class Waiter {
public:
    using Clock = std::chrono::steady_clock;

    explicit Waiter(Interrupts& interrupts);
    ~Waiter();
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;

    int interrupts() const { return interrupts_.load(); }
    std::mutex& mutex() { return mutex_; }
    void notify();
    // Sleeps until ready() holds (checked under mutex()), a new Ctrl-C or the
    // deadline; returns ready().
    bool waitUntil(Clock::time_point deadline, const std::function<bool()>& ready);

private:
    Interrupts& source_;
    std::atomic<int> interrupts_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
};

}  // namespace zarnctl

#endif  // ZARNCTL_INTERRUPTS_H
