#pragma once

#include <string>
#include <vector>

#include "arm.h"
#include "io_hardware.h"
#include "scheduler.h"

namespace zarnsim {

struct Peripherals;
class MotionModel;
class MotionSettings;

struct Config {
    std::string host = "127.0.0.1";
    int port = 8899;
    int robotType = 0;
    int pushHz = 200;
    std::vector<InputSetting> inputs;  // --set-input, in order
};

// Robot events go to every connection: they describe the one shared arm.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void broadcastEvent(int type, int code, const std::string& content) = 0;
};

// What a handler may reach besides its own connection.
struct SimContext {
    const Config& config;
    Arm& arm;
    Scheduler& scheduler;
    EventSink& events;
    Peripherals& peripherals;
    IoHardware& io;
    MotionModel& motion;
    MotionSettings& motionSettings;
};

}  // namespace zarnsim
