// Hands the library's callbacks to Python without running Python on the
// library's threads: a trampoline copies each item into a bounded queue and
// returns at once; one dispatcher thread takes the GIL and calls the Python
// handlers. A slow or raising handler therefore never stalls the link.
#ifndef ZARN_PYTHON_DISPATCHER_H
#define ZARN_PYTHON_DISPATCHER_H

#include <pybind11/pybind11.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <variant>

#include "zarnrobottypes.h"

namespace zarnpy {

namespace py = pybind11;

enum class Channel : int { JointStatus = 0, Waypoint, Event, EndSpeed, MovepStep };
constexpr int kChannelCount = 5;
const char* channelName(Channel channel);

// One joint-status push: the library delivers one record per joint.
struct JointStatusBatch {
    std::array<zarn_robot_namespace::JointStatus, 6> status{};
    int count = 0;
};

// How a handler wants its item: as the item alone (the Pythonic layer) or as
// the C++ callback's arguments followed by the registered argument.
enum class CallStyle { ItemOnly, WithArg };

class CallbackDispatcher : public std::enable_shared_from_this<CallbackDispatcher> {
public:
    // Create with create(): the thread holds the dispatcher alive while it
    // delivers a batch, so a handler may close the robot it belongs to.
    static std::shared_ptr<CallbackDispatcher> create(std::size_t capacityPerChannel);
    explicit CallbackDispatcher(std::size_t capacityPerChannel);
    ~CallbackDispatcher();
    CallbackDispatcher(const CallbackDispatcher&) = delete;
    CallbackDispatcher& operator=(const CallbackDispatcher&) = delete;

    // Trampolines for the facade; arg is the dispatcher. They never touch Python.
    static void onJointStatus(const zarn_robot_namespace::JointStatus* status, int count, void* arg);
    static void onWaypoint(const zarn_robot_namespace::wayPoint_S* waypoint, void* arg);
    static void onEvent(const zarn_robot_namespace::RobotEventInfo* event, void* arg);
    static void onEndSpeed(double speed, void* arg);
    static void onMovepStep(int step, void* arg);

    // GIL held. A None handler clears the channel; items still queued for it
    // are then skipped.
    void setHandler(Channel channel, py::object handler, py::object arg, CallStyle style);
    bool hasHandler(Channel channel) const;

    // Posts an item from Python (the Pythonic layer's own events); GIL held.
    void postEvent(const zarn_robot_namespace::RobotEventInfo& event);

    // Waits (GIL released) until every item queued before the call has been
    // delivered, or the time-out passed; false then. Not bounded by the queue.
    bool drain(double timeoutSeconds);

    // Ends the dispatcher thread (items still queued are dropped) and releases
    // the handlers. Safe with or without the GIL, and from a handler itself.
    void stop();

    std::size_t capacity() const { return m_capacity; }
    unsigned long long dropped(Channel channel) const;
    unsigned long long delivered(Channel channel) const;

    // A place in the queue that a drain() waits for.
    struct Barrier {
        std::mutex mutex;
        std::condition_variable reached;
        bool done = false;
    };

    using Value = std::variant<JointStatusBatch, zarn_robot_namespace::wayPoint_S, zarn_robot_namespace::RobotEventInfo,
                               double, int, std::shared_ptr<Barrier>>;
    struct Item {
        Channel channel;
        Value value;
    };

private:
    struct Handler {
        py::object callable;
        py::object arg;
        CallStyle style = CallStyle::ItemOnly;
    };
    // Shared with the thread so that a handler may stop its own dispatcher.
    struct Queue {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Item> items;
        std::array<std::size_t, kChannelCount> queued{};
        bool stopping = false;
    };

    void post(Channel channel, Value&& value);
    static void run(std::weak_ptr<CallbackDispatcher> self, std::shared_ptr<Queue> queue);
    void deliver(const Item& item);
    void deliverBatch(const std::deque<Item>& batch);
    void reportDrops();

    const std::size_t m_capacity;
    std::shared_ptr<Queue> m_queue;
    std::array<Handler, kChannelCount> m_handlers;  // read and written with the GIL
    std::array<std::atomic<unsigned long long>, kChannelCount> m_dropped{};
    std::array<std::atomic<unsigned long long>, kChannelCount> m_delivered{};
    std::array<unsigned long long, kChannelCount> m_droppedReported{};
    std::chrono::steady_clock::time_point m_lastDropReport{};
    std::thread m_thread;
    std::atomic<bool> m_stopped{false};
};

}  // namespace zarnpy

#endif  // ZARN_PYTHON_DISPATCHER_H
