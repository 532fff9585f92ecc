// Forwards the library's log lines to Python's logging (logger "zarnrobot").
// The library calls its sink on its own threads with the sink's lock held, so
// the sink only queues the line; a thread of its own hands it to logging.
#ifndef ZARN_PYTHON_LOGBRIDGE_H
#define ZARN_PYTHON_LOGBRIDGE_H

#include <pybind11/pybind11.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "serviceinterface.h"

namespace zarnpy {

namespace py = pybind11;

class LogBridge {
public:
    static constexpr std::size_t kCapacity = 10000;
    static LogBridge& instance();

    // Called for every new facade: the library's sink exists from then on.
    void attach(ServiceInterface& facade);
    // GIL held. Starts or stops forwarding to logging.
    void enable(bool on);
    // GIL held. A Python log callback (level, text, arg) besides logging; None clears it.
    void setHandler(py::object handler, py::object arg);
    bool enabled() const;
    // Waits (GIL released) until every queued line has reached logging.
    void flush();
    // Ends the thread; lines still queued are forwarded first.
    void shutdown();
    unsigned long long dropped() const;

private:
    LogBridge() = default;
    static void onLine(zarn_robot_namespace::LOG_LEVEL level, const char* text, void* arg);
    void run();
    void startLocked();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::pair<int, std::string>> m_lines;
    bool m_on = false;        // lines are queued
    bool m_toLogging = false;  // ... and handed to logging
    py::object m_handler;     // read and written with the GIL
    py::object m_handlerArg;
    bool m_stopping = false;
    bool m_busy = false;
    std::atomic<bool> m_sinkRegistered{false};
    unsigned long long m_dropped = 0;
    std::thread m_thread;
};

}  // namespace zarnpy

#endif  // ZARN_PYTHON_LOGBRIDGE_H
