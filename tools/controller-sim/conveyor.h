#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>

namespace zarnsim {

// A pose handed over with the conveyor settings: position (m) and
// orientation quaternion (w, x, y, z).
struct FramePose {
    std::array<double, 3> position{};
    std::array<double, 4> orientation{1, 0, 0, 0};
};

// An object seen on the belt, to be picked by the tracking.
struct ConveyorObject {
    FramePose pose;
    std::int32_t timestamp = 0;  // encoder value when it was seen
};

// Distances, limits and delay of the tracking, stored as sent.
enum class ConveyorLimit {
    StartWindowUpstream,
    StartWindowDownstream,
    TrackDownstream,
    MaxVelocity,
    MaxAcceleration,
    SystemDelay,
    Count
};

struct ConveyorState {
    bool running = false;
    bool trackingEnabled = false;
    int direction = 1;
    double velocity = 0.1;                 // m/s
    std::uint32_t countsPerMetre = 10000;
    std::array<double, static_cast<int>(ConveyorLimit::Count)> limits{};
    FramePose cameraCalibration;
    FramePose tool;
    std::size_t queuedObjects = 0;
};

// The belt and its encoder. While the belt runs the encoder counts
// velocity × counts-per-metre per second, up for direction 1 and down for
// -1; the count is kept exactly and read as a wrapping 32-bit counter.
class ConveyorModel {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kQueueLimit = 1024;

    // Also drops the queued objects: their time stamps belong to the old count.
    void resetEncoder();
    void start();
    void stop();
    void setDirection(int direction);  // 1 or -1
    void setVelocity(double metresPerSecond);
    void setCountsPerMetre(std::uint32_t counts);
    void setLimit(ConveyorLimit which, double value);
    void setCameraCalibration(const FramePose& pose);
    void setTool(const FramePose& pose);
    void enableTracking();
    // False when the queue already holds kQueueLimit objects.
    bool appendObject(const ConveyorObject& object);

    std::int32_t encoder() const;
    ConveyorState state() const;

private:
    // Moves the counts accumulated since the last change into counts_, so
    // that a new speed applies from now on only.
    void settle(Clock::time_point now);

    mutable std::mutex mutex_;
    ConveyorState state_;
    double counts_ = 0;
    Clock::time_point since_ = Clock::now();
    std::deque<ConveyorObject> queue_;
};

}  // namespace zarnsim
