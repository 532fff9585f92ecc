/*
 * Moves library callbacks onto one Python thread. Each library-side callback copies its data into
 * a shared queue, counted and capped per channel, and wakes the dispatcher thread. That thread
 * takes the whole queue at once, acquires the GIL and calls each channel's handler in order,
 * logging any exception instead of raising it. drain queues a barrier and waits until the thread
 * reaches it, while stop and the destructor mark the queue stopping, free any pending barrier and
 * end the thread. The thread holds only a weak_ptr to the dispatcher and its own share of the
 * queue, so the dispatcher can be destroyed while the thread still runs.
 */
#include "dispatcher.h"

#include <algorithm>
#include <string>
#include <utility>

#include "gil.h"
#include "records.h"

namespace zr = zarn_robot_namespace;

namespace zarnpy {

namespace {

// Never keep the GIL while waiting for a thread that may need it.
void joinWithoutGil(std::thread& thread)
{
    // The dispatcher thread acquires the GIL for each batch, so joining it while this thread holds
    // the GIL could deadlock.
    if (PyGILState_Check()) {
        withoutGil([&] { thread.join(); });
    } else {
        thread.join();
    }
}

// Drainers waiting on barriers that will never be delivered are let go.
template <typename Items>
void releaseBarriers(Items& items)
{
    for (auto& item : items) {
        // Only barrier items are touched; marking one done under its mutex makes a waiting drain
        // return true even though the barrier was never delivered.
        if (auto* barrier = std::get_if<std::shared_ptr<CallbackDispatcher::Barrier>>(&item.value)) {
            std::lock_guard<std::mutex> lock((*barrier)->mutex);
            (*barrier)->done = true;
            (*barrier)->reached.notify_all();
        }
    }
}

py::object logger()
{
    // Looked up on every use, so it needs the GIL; each caller wraps it in a try that catches
    // error_already_set.
    return py::module_::import("logging").attr("getLogger")("zarnrobot");
}

}  // namespace

const char* channelName(Channel channel)
{
    switch (channel) {
    case Channel::JointStatus: return "joint-status";
    case Channel::Waypoint: return "waypoint";
    case Channel::Event: return "event";
    case Channel::EndSpeed: return "end-speed";
    case Channel::MovepStep: return "movep-step";
    }
    // Reached only for a value outside the five named channels, such as one cast from an integer.
    return "unknown";
}

std::shared_ptr<CallbackDispatcher> CallbackDispatcher::create(std::size_t capacityPerChannel)
{
    auto dispatcher = std::make_shared<CallbackDispatcher>(capacityPerChannel);
    // The thread gets a weak_ptr, so it never keeps the dispatcher alive by itself, plus its own
    // shared_ptr to the queue, which outlives the dispatcher.
    dispatcher->m_thread = std::thread(&CallbackDispatcher::run, std::weak_ptr<CallbackDispatcher>(dispatcher),
                                       dispatcher->m_queue);
    return dispatcher;
}

// A capacity of zero is raised to one, so each channel can always queue at least one item.
CallbackDispatcher::CallbackDispatcher(std::size_t capacityPerChannel)
    : m_capacity(std::max<std::size_t>(capacityPerChannel, 1)), m_queue(std::make_shared<Queue>())
{
}

CallbackDispatcher::~CallbackDispatcher()
{
    {
        std::lock_guard<std::mutex> lock(m_queue->mutex);
        // From here on, post and drain refuse new items; freeing the barriers lets any drain still
        // waiting return.
        m_queue->stopping = true;
        releaseBarriers(m_queue->items);
    }
    m_queue->wake.notify_all();
    if (m_thread.joinable()) {
        // The last reference may be dropped by the dispatcher thread itself
        // (a handler that closed its robot); it ends on its own then.
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            joinWithoutGil(m_thread);
    }
    // Handlers still held here (stop() was never called) are Python objects:
    // release them only with the GIL, and never after the interpreter is gone.
    // Without any, the GIL is not asked for: this may run on a thread that
    // Python ends at exit when it asks.
    const bool anyHandler = std::any_of(m_handlers.begin(), m_handlers.end(),
                                        [](const Handler& h) { return h.callable || h.arg; });
    if (!anyHandler) return;
    // With Python running, the references are dropped under the GIL; otherwise release() only
    // forgets them, so no decref reaches a finalized interpreter.
    if (Py_IsInitialized()) {
        py::gil_scoped_acquire gil;
        for (auto& h : m_handlers) {
            h.callable = py::object();
            h.arg = py::object();
        }
    } else {
        for (auto& h : m_handlers) {
            h.callable.release();
            h.arg.release();
        }
    }
}

/* ---------------- library side: copy, count, wake ---------------- */

void CallbackDispatcher::post(Channel channel, Value&& value)
{
    // The channel's value indexes the per-channel arrays: queued, m_dropped, m_delivered and
    // m_handlers.
    const int index = static_cast<int>(channel);
    {
        std::lock_guard<std::mutex> lock(m_queue->mutex);
        if (m_queue->stopping) return;
        // The cap counts items queued since the thread last took the queue. With capacity 4, a
        // fifth joint-status batch before the thread wakes is not queued and adds one to
        // m_dropped.
        if (m_queue->queued[index] >= m_capacity) {
            m_dropped[index].fetch_add(1, std::memory_order_relaxed);
            return;
        }
        ++m_queue->queued[index];
        m_queue->items.push_back(Item{channel, std::move(value)});
    }
    // The notify comes after the lock is released, so the woken thread does not block at once on
    // the mutex.
    m_queue->wake.notify_one();
}

void CallbackDispatcher::onJointStatus(const zr::JointStatus* status, int count, void* arg)
{
    JointStatusBatch batch;
    // A null pointer gives an empty batch. The count is clamped to 0 through the array size, so a
    // count of -3 gives 0, and copy_n never reads or writes past either end.
    batch.count = status == nullptr ? 0 : std::clamp(count, 0, static_cast<int>(batch.status.size()));
    std::copy_n(status, batch.count, batch.status.begin());
    // The batch is a copy, so the library may reuse its buffer once this returns.
    static_cast<CallbackDispatcher*>(arg)->post(Channel::JointStatus, batch);
}

void CallbackDispatcher::onWaypoint(const zr::wayPoint_S* waypoint, void* arg)
{
    if (waypoint != nullptr) static_cast<CallbackDispatcher*>(arg)->post(Channel::Waypoint, *waypoint);
}

void CallbackDispatcher::onEvent(const zr::RobotEventInfo* event, void* arg)
{
    // The event is copied into a temporary because post takes a Value&&.
    if (event != nullptr) static_cast<CallbackDispatcher*>(arg)->post(Channel::Event, zr::RobotEventInfo(*event));
}

void CallbackDispatcher::onEndSpeed(double speed, void* arg)
{
    static_cast<CallbackDispatcher*>(arg)->post(Channel::EndSpeed, speed);
}

void CallbackDispatcher::onMovepStep(int step, void* arg)
{
    static_cast<CallbackDispatcher*>(arg)->post(Channel::MovepStep, step);
}

// Lets the binding queue an event of its own behind the library's, under the same cap.
void CallbackDispatcher::postEvent(const zr::RobotEventInfo& event)
{
    post(Channel::Event, zr::RobotEventInfo(event));
}

/* ---------------- Python side ---------------- */

void CallbackDispatcher::setHandler(Channel channel, py::object handler, py::object arg, CallStyle style)
{
    // Assigning Python objects needs the GIL. None clears callable and arg together, so hasHandler
    // is false again.
    Handler& h = m_handlers[static_cast<int>(channel)];
    if (handler.is_none()) {
        h = Handler{};
        return;
    }
    h.callable = std::move(handler);
    h.arg = std::move(arg);
    h.style = style;
}

bool CallbackDispatcher::hasHandler(Channel channel) const
{
    return static_cast<bool>(m_handlers[static_cast<int>(channel)].callable);
}

unsigned long long CallbackDispatcher::dropped(Channel channel) const
{
    // The totals count up from creation; reportDrops keeps its own record of what it has already
    // logged.
    return m_dropped[static_cast<int>(channel)].load();
}

unsigned long long CallbackDispatcher::delivered(Channel channel) const
{
    return m_delivered[static_cast<int>(channel)].load();
}

bool CallbackDispatcher::drain(double timeoutSeconds)
{
    // A handler cannot wait for the thread that runs it.
    if (std::this_thread::get_id() == m_thread.get_id()) return false;
    // The barrier travels as an ordinary queue item. Reaching it means every item posted earlier
    // was delivered or discarded.
    auto barrier = std::make_shared<Barrier>();
    {
        std::lock_guard<std::mutex> lock(m_queue->mutex);
        // After stop nothing is left to wait for, so drain reports success.
        if (m_queue->stopping) return true;
        m_queue->items.push_back(Item{Channel::Event, barrier});
    }
    m_queue->wake.notify_one();
    // In slices, so that Ctrl-C ends the wait.
    using Clock = std::chrono::steady_clock;
    // A negative timeout counts as zero: the first slice ends at the deadline, the barrier is
    // checked once, and false is returned if it was not reached.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(timeoutSeconds, 0.0)));
    for (;;) {
        const bool reached = withoutGil([&] {
            std::unique_lock<std::mutex> lock(barrier->mutex);
            const Clock::time_point until = std::min(deadline, Clock::now() + std::chrono::milliseconds(20));
            return barrier->reached.wait_until(lock, until, [&] { return barrier->done; });
        });
        if (reached) return true;
        if (Clock::now() >= deadline) return false;
        // A signal handler that raises, such as KeyboardInterrupt, ends the wait with that
        // exception. The barrier stays queued and is reached or released later.
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    }
}

void CallbackDispatcher::stop()
{
    // The exchange makes stop run only once; any later call, including one from a handler, returns
    // at once.
    if (m_stopped.exchange(true)) return;
    {
        std::lock_guard<std::mutex> lock(m_queue->mutex);
        m_queue->stopping = true;
        releaseBarriers(m_queue->items);
        // Unlike the destructor, stop discards pending items and resets the counts. A batch the
        // thread is delivering at that moment is cut short by the m_stopped check in deliverBatch.
        m_queue->items.clear();
        m_queue->queued.fill(0);
    }
    m_queue->wake.notify_all();
    // Called from a handler, the thread cannot join itself. It finds stopping set when it next
    // waits and returns.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) joinWithoutGil(m_thread);
    if (Py_IsInitialized()) {
        py::gil_scoped_acquire gil;
        // Once the handlers are cleared under the GIL, the destructor finds none and never asks
        // for the GIL.
        for (auto& h : m_handlers) h = Handler{};
    }
}

void CallbackDispatcher::run(std::weak_ptr<CallbackDispatcher> weak, std::shared_ptr<Queue> queue)
{
    for (;;) {
        std::deque<Item> batch;
        {
            std::unique_lock<std::mutex> lock(queue->mutex);
            // Stopping wins over pending items: whatever is still queued once it is set is never
            // delivered.
            queue->wake.wait(lock, [&] { return queue->stopping || !queue->items.empty(); });
            if (queue->stopping) return;
            batch.swap(queue->items);
            // Taking every item at once and resetting queued reopens the cap for the library while
            // this batch is delivered without the mutex.
            queue->queued.fill(0);
        }
        // Keeps the dispatcher alive while its handlers run.
        std::shared_ptr<CallbackDispatcher> self = weak.lock();
        // If the dispatcher is already destroyed or Python is finalized, the thread ends and the
        // batch is discarded.
        if (!self || !Py_IsInitialized()) return;
        {
            py::gil_scoped_acquire gil;
            self->deliverBatch(batch);
            // Drops are reported only while the dispatcher runs, and reportDrops limits itself to
            // once a second.
            if (!queue->stopping) self->reportDrops();
            // The last reference may go here; Python objects die with the GIL.
            self.reset();
        }
    }
}

void CallbackDispatcher::deliverBatch(const std::deque<Item>& batch)
{
    for (const Item& item : batch) {
        // A handler may stop the dispatcher; the rest of the batch is dropped.
        if (m_stopped.load()) return;
        deliver(item);
    }
}

void CallbackDispatcher::deliver(const Item& item)
{
    // A barrier has no handler; marking it done wakes the drain that queued it.
    if (const auto* barrier = std::get_if<std::shared_ptr<Barrier>>(&item.value)) {
        std::lock_guard<std::mutex> lock((*barrier)->mutex);
        (*barrier)->done = true;
        (*barrier)->reached.notify_all();
        return;
    }
    const int index = static_cast<int>(item.channel);
    // Copies: a handler may replace itself while it runs.
    const py::object callable = m_handlers[index].callable;
    // On a channel with no handler the item is consumed silently and not counted as delivered.
    if (!callable) return;
    const py::object arg = m_handlers[index].arg;
    const bool withArg = m_handlers[index].style == CallStyle::WithArg;
    try {
        switch (item.channel) {
        case Channel::JointStatus: {
            const auto& batch = std::get<JointStatusBatch>(item.value);
            // A WithArg joint-status handler gets the list, the count and arg; the other channels
            // pass their value alone or with arg.
            py::object list = py::cast(JointStatusList(batch));
            if (withArg)
                callable(list, batch.count, arg);
            else
                callable(list);
            break;
        }
        case Channel::Waypoint: {
            py::object wp = py::cast(std::get<zr::wayPoint_S>(item.value));
            withArg ? callable(wp, arg) : callable(wp);
            break;
        }
        case Channel::Event: {
            py::object ev = py::cast(std::get<zr::RobotEventInfo>(item.value));
            withArg ? callable(ev, arg) : callable(ev);
            break;
        }
        case Channel::EndSpeed: {
            const double speed = std::get<double>(item.value);
            withArg ? callable(speed, arg) : callable(speed);
            break;
        }
        case Channel::MovepStep: {
            const int step = std::get<int>(item.value);
            withArg ? callable(step, arg) : callable(step);
            break;
        }
        }
        // Counted only when the handler returned without raising.
        m_delivered[index].fetch_add(1, std::memory_order_relaxed);
    } catch (py::error_already_set& e) {
        // Reported, never propagated: the next item is delivered as usual.
        try {
            logger().attr("error")("exception in the %s callback", channelName(item.channel),
                                   py::arg("exc_info") = py::make_tuple(e.type(), e.value(), e.trace()));
        } catch (py::error_already_set&) {
            // If logging itself raises, the error is cleared so the dispatcher thread keeps no
            // pending Python error.
            PyErr_Clear();
        }
    } catch (const std::exception& e) {
        try {
            logger().attr("error")("error in the %s callback: %s", channelName(item.channel), e.what());
        } catch (py::error_already_set&) {
            PyErr_Clear();
        }
    }
}

void CallbackDispatcher::reportDrops()
{
    // At most one report a second, each naming what was lost since the last.
    const auto now = std::chrono::steady_clock::now();
    // The timestamp moves only when some channel had new drops, so after a quiet second the next
    // drop is reported at once.
    if (now - m_lastDropReport < std::chrono::seconds(1)) return;
    for (int i = 0; i < kChannelCount; ++i) {
        const unsigned long long total = m_dropped[i].load();
        if (total == m_droppedReported[i]) continue;
        try {
            // With 250 dropped in total and 200 already reported, this logs 50 and moves the mark
            // to 250.
            logger().attr("warning")("dropped %d %s callback items: the callback queue (%d per kind) was full",
                                     total - m_droppedReported[i], channelName(static_cast<Channel>(i)), m_capacity);
        } catch (py::error_already_set&) {
            PyErr_Clear();
        }
        m_droppedReported[i] = total;
        m_lastDropReport = now;
    }
}

}  // namespace zarnpy
