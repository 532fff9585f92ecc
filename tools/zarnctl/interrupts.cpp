/*
 * One watcher thread takes SIGINT and SIGTERM with sigtimedwait, which works because
 * blockSignals() has already blocked them in every thread. Each signal raises a count under the
 * mutex and goes to the installed handler; with none, the process writes a note and exits with
 * 130. Waiter installs a handler that bumps its own counter and wakes its condition variable, so a
 * sleeping command loop returns on Ctrl-C, on a notified change or at its deadline.
 */
#include "interrupts.h"

#include <csignal>
#include <ctime>
#include <unistd.h>

namespace zarnctl {

namespace {

sigset_t watchedSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

void Interrupts::blockSignals()
{
    const sigset_t set = watchedSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

Interrupts::Interrupts() : thread_([this] { run(); }) {}

Interrupts::~Interrupts()
{
    stop_.store(true);
    thread_.join();
}

void Interrupts::setHandler(std::function<void(int)> handler)
{
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = std::move(handler);
}

void Interrupts::clearHandler()
{
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = nullptr;
}

void Interrupts::run()
{
    const sigset_t set = watchedSignals();
    // Polled in short steps so that the destructor's flag is seen promptly.
    const timespec step{0, 100 * 1000 * 1000};
    while (!stop_.load()) {
        // A time-out or other error returns below zero and loops, so the destructor's join waits
        // at most about one 100 ms step.
        if (sigtimedwait(&set, nullptr, &step) < 0) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        ++count_;
        if (handler_) {
            handler_(count_);
            continue;
        }
        static const char text[] = "zarnctl: interrupted\n";
        (void)!::write(STDERR_FILENO, text, sizeof text - 1);
        ::_exit(130);
    }
}

Waiter::Waiter(Interrupts& interrupts) : source_(interrupts)
{
    source_.setHandler([this](int) {
        interrupts_.fetch_add(1);
        notify();
    });
}

Waiter::~Waiter() { source_.clearHandler(); }

void Waiter::notify()
{
    // Taken so that a change made just before cannot slip between a
    // waiter's check and its sleep.
    { std::lock_guard<std::mutex> lock(mutex_); }
    changed_.notify_all();
}

bool Waiter::waitUntil(Clock::time_point deadline, const std::function<bool()>& ready)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Read before sleeping, so any Ctrl-C that arrives during the wait ends it.
    const int seen = interrupts_.load();
    changed_.wait_until(lock, deadline, [&] { return ready() || interrupts_.load() != seen; });
    return ready();
}

}  // namespace zarnctl
