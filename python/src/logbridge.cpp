/*
 * Forwards the library's log lines to Python through one process-wide LogBridge. attach()
 * registers onLine as the library's sink once; onLine runs on the library's threads and only
 * copies a line into m_lines under m_mutex, then wakes the worker. enable() or setHandler() starts
 * the single worker thread, which swaps out the whole queue, takes the GIL and passes each line to
 * the Python handler, to logging, or to both. flush() waits for an empty queue and an idle worker;
 * shutdown() lets the worker hand over what is left, then joins it.
 */
#include "logbridge.h"

#include "binding.h"
#include "gil.h"
#include "records.h"

namespace zarnpy {

namespace {

// The library's levels on logging's: 0 info, 1 debug, 2 warning, 3 error, 4 critical.
int pythonLevel(int level)
{
    // Example: library level 3 (error) becomes 40, logging.ERROR; level 0 and any number outside 1
    // to 4 fall to 20, logging.INFO.
    switch (level) {
    case 1: return 10;
    case 2: return 30;
    case 3: return 40;
    case 4: return 50;
    default: return 20;
    }
}

}  // namespace

LogBridge& LogBridge::instance()
{
    // Never destroyed: the library's sink may hold a pointer to it until exit.
    static auto* bridge = new LogBridge();
    return *bridge;
}

void LogBridge::attach(ServiceInterface& facade)
{
    // The sink is process-wide and outlives every facade: registering once is
    // enough. Not under m_mutex: the sink calls onLine with its own lock held.
    if (m_sinkRegistered.exchange(true)) return;
    facade.robotServiceRegisterLogPrintCallback(&LogBridge::onLine, this);
}

void LogBridge::onLine(zarn_robot_namespace::LOG_LEVEL level, const char* text, void* arg)
{
    auto* self = static_cast<LogBridge*>(arg);
    {
        std::lock_guard<std::mutex> lock(self->m_mutex);
        // A null text is skipped without counting as dropped; once shutdown() has set m_stopping,
        // no new line is queued.
        if (!self->m_on || self->m_stopping || text == nullptr) return;
        // Once kCapacity lines are waiting, each new one is counted in m_dropped instead of
        // blocking the library's thread.
        if (self->m_lines.size() >= kCapacity) {
            ++self->m_dropped;
            return;
        }
        self->m_lines.emplace_back(static_cast<int>(level), text);
    }
    // Notified after the lock is released, so the woken worker does not block on m_mutex at once.
    self->m_wake.notify_one();
}

void LogBridge::startLocked()
{
    m_on = m_toLogging || m_handler;
    // The caller holds m_mutex. The thread is started at most once and never after shutdown();
    // turning both outputs off only clears m_on and leaves the worker asleep.
    if (m_on && !m_thread.joinable() && !m_stopping) m_thread = std::thread(&LogBridge::run, this);
}

void LogBridge::enable(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_toLogging = on;
    startLocked();
}

void LogBridge::setHandler(py::object handler, py::object arg)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A None handler becomes an empty object, which run() tests as false; the arg is kept only
    // alongside a handler.
    m_handler = handler.is_none() ? py::object() : std::move(handler);
    m_handlerArg = m_handler ? std::move(arg) : py::object();
    startLocked();
}

bool LogBridge::enabled() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_toLogging;
}

unsigned long long LogBridge::dropped() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

void LogBridge::flush()
{
    withoutGil([this] {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_thread.joinable()) return;
        // The GIL is released first because the worker needs it to deliver; m_busy keeps this
        // waiting while a swapped-out batch is still being handed over, and m_stopping ends the
        // wait.
        m_idle.wait(lock, [this] { return (m_lines.empty() && !m_busy) || m_stopping; });
    });
}

void LogBridge::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_on = false;
    }
    // The handler objects are released only when this thread holds the GIL, because dropping a
    // py::object changes its reference count.
    if (Py_IsInitialized() && PyGILState_Check()) {
        m_handler = py::object();
        m_handlerArg = py::object();
    }
    m_wake.notify_all();
    m_idle.notify_all();
    // Joined without the GIL, since the worker may be waiting for it to deliver the remaining
    // lines.
    if (m_thread.joinable()) withoutGil([this] { m_thread.join(); });
}

void LogBridge::run()
{
    for (;;) {
        std::deque<std::pair<int, std::string>> batch;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Each pass marks the worker idle and wakes flush() before it sleeps, so a flush
            // returns once the queue is empty between batches.
            m_busy = false;
            m_idle.notify_all();
            m_wake.wait(lock, [this] { return m_stopping || !m_lines.empty(); });
            if (m_lines.empty()) return;  // stopping, nothing left
            batch.swap(m_lines);
            m_busy = true;
        }
        if (!Py_IsInitialized()) return;
        py::gil_scoped_acquire gil;
        bool toLogging;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            toLogging = m_toLogging;
        }
        // Copies: a handler may replace itself while it runs.
        const py::object handler = m_handler;
        const py::object arg = m_handlerArg;
        for (const auto& line : batch) {
            try {
                py::str text = toText(line.second);
                if (handler) handler(static_cast<zarn_robot_namespace::LOG_LEVEL>(line.first), text, arg);
                if (toLogging)
                    py::module_::import("logging").attr("getLogger")("zarnrobot").attr("log")(pythonLevel(line.first),
                                                                                              "%s", text);
            } catch (py::error_already_set& e) {
                // A raising handler or logging call is reported to logging with its traceback, and
                // the rest of the batch continues; if even that fails, the error is cleared.
                try {
                    py::module_::import("logging").attr("getLogger")("zarnrobot").attr("error")(
                        "exception in the log callback", py::arg("exc_info") = py::make_tuple(e.type(), e.value(), e.trace()));
                } catch (py::error_already_set&) {
                    PyErr_Clear();
                }
            }
        }
    }
}

void bindLogging(py::module_& m)
{
    m.def(
        "_set_log_forwarding", [](bool on) { LogBridge::instance().enable(on); },
        "Forward the library's log lines to logging.getLogger('zarnrobot') (True) or not (False).");
    m.def("_log_forwarding", [] { return LogBridge::instance().enabled(); });
    m.def("_flush_log", [] { LogBridge::instance().flush(); }, "Wait until every queued log line reached logging.");
    m.def("_log_lines_dropped", [] { return LogBridge::instance().dropped(); });
}

}  // namespace zarnpy
