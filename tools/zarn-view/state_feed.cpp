/*
 * Turns live-state changes into numbered frames that subscribers pull. start() publishes a first
 * frame, then a thread loops: it waits on LiveState for a version change, folds the change into
 * view_ with update(), publishes, and sleeps one period on the condition variable the subscribers
 * also wait on, so frames come at most maxRate per second. publish() encodes the model, events and
 * status texts only when their version or count moved, stamping each with the frame that changed
 * it, and swaps them into current_ under mutex_. waitNewer() and latest() copy current_ under that
 * mutex, and stop() wakes both kinds of wait before joining.
 */
#include "state_feed.h"

namespace zarnview {

StateFeed::StateFeed(LiveState& live, const PageConfig& config)
    : live_(live),
      config_(config),
      period_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / config.maxRate)))
{
}

StateFeed::~StateFeed()
{
    stop();
}

void StateFeed::start()
{
    // Set before the first publish so that the first rate span is measured from here.
    rateStart_ = Clock::now();
    // Pages that connect before the controller answers still get the model
    // and an empty state.
    const std::uint64_t shown = live_.update(view_);
    // The seen markers start at all ones, so this first frame normally carries the model, events
    // and status texts too.
    publish(view_);
    // `shown` is handed to the thread so that it publishes again only once the version moves past
    // what this frame showed.
    thread_ = std::thread([this, shown] { run(shown); });
}

void StateFeed::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set while holding mutex_: a waiter that has just tested its predicate under the lock
        // cannot miss the notify that follows.
        stopping_.store(true);
    }
    published_.notify_all();
    // Releases the thread from waitForChange, whose predicate is the stop flag.
    live_.wakeAll();
    if (thread_.joinable())
        thread_.join();
}

void StateFeed::run(std::uint64_t seen)
{
    const auto stopRequested = [this] { return stopping_.load(); };
    while (!stopping_.load()) {
        // Idle until something changes; while changes keep coming, one
        // wake-up per frame: everything that arrived meanwhile is folded into
        // that frame.
        if (live_.version() == seen)
            live_.waitForChange(seen, stopRequested);
        // The wake-up may have come from stop() rather than a change.
        if (stopping_.load())
            break;
        // update() returns the version it folded in, which becomes the one to wait past.
        seen = live_.update(view_);
        publish(view_);
        std::unique_lock<std::mutex> lock(mutex_);
        // This wait is the frame throttle: with the predicate it lasts the full period unless a
        // stop comes, and it returns true only on a stop.
        if (published_.wait_for(lock, period_, stopRequested))
            break;
    }
}

void StateFeed::publish(const ViewState& state)
{
    const Clock::time_point now = Clock::now();
    const double span = std::chrono::duration<double>(now - rateStart_).count();
    // Counted before the check below, so the frame being published is in the rate.
    ++rateFrames_;
    if (!state.connected) {
        // Nothing arrives without a link, and no frame would come to bring
        // the last rates down: they read zero until it is back.
        rates_ = FeedRates{};
        ratePushes_ = state.jointPushes;
        rateFrames_ = 0;
        rateStart_ = now;
    } else if (span >= 1.0) {
        rates_.jointPushesPerSecond = static_cast<double>(state.jointPushes - ratePushes_) / span;
        rates_.framesPerSecond = static_cast<double>(rateFrames_) / span;
        ratePushes_ = state.jointPushes;
        rateFrames_ = 0;
        rateStart_ = now;
    }

    std::shared_ptr<const std::string> model;
    // Encoding happens outside the lock so waiting subscribers are held only for the swap;
    // unchanged parts keep their earlier text and frame number.
    if (state.modelVersion != modelVersionSeen_) {
        model = std::make_shared<const std::string>(modelJson(state, config_));
        modelVersionSeen_ = state.modelVersion;
    }
    std::shared_ptr<const std::string> events;
    if (state.eventCount != eventCountSeen_) {
        events = std::make_shared<const std::string>(eventsJson(state));
        eventCountSeen_ = state.eventCount;
    }

    std::shared_ptr<const std::string> status;
    if (state.statusVersion != statusVersionSeen_) {
        status = std::make_shared<const std::string>(statusJson(state));
        statusVersionSeen_ = state.statusVersion;
    }

    std::lock_guard<std::mutex> lock(mutex_);
    // Frames are numbered from 1, since current_.frame starts at 0.
    const std::uint64_t frame = current_.frame + 1;
    current_.state = std::make_shared<const std::string>(stateJson(state, rates_, frame, wallClockMs()));
    current_.frame = frame;
    if (model) {
        current_.model = std::move(model);
        current_.modelChanged = frame;
    }
    if (events) {
        current_.events = std::move(events);
        current_.eventsChanged = frame;
    }
    if (status) {
        current_.status = std::move(status);
        current_.statusChanged = frame;
    }
    published_.notify_all();
}

bool StateFeed::waitNewer(std::uint64_t after, FeedFrame& out, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // wait_for returns the predicate's value, so false means the timeout passed with no newer
    // frame; a stop also ends the wait.
    if (!published_.wait_for(lock, timeout, [&] { return stopping_.load() || current_.frame > after; }))
        return false;
    if (stopping_.load())
        return false;
    // Copying the frame copies only the shared pointers; the texts are shared with every
    // subscriber.
    out = current_;
    return true;
}

FeedFrame StateFeed::latest() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return current_;
}

bool StateFeed::addSubscriber()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (subscribers_ >= kMaxSubscribers)
        return false;
    ++subscribers_;
    return true;
}

void StateFeed::removeSubscriber()
{
    std::lock_guard<std::mutex> lock(mutex_);
    --subscribers_;
}

}  // namespace zarnview
