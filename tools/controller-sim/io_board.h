#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zarnsim {

// The interface board. Clients address its points by one numbering per
// direction: digital inputs 0-29 (controller section) and 30-51 (user),
// digital outputs 0-27 and 32-47 (28-31 do not exist), four analog inputs and
// four analog outputs. The lists it answers hold one entry per address from 0,
// so a client may read them by position.
//
// Inputs read 0 unless pinned from the command line, except two that change
// over time: "U_DI_17" toggles every second and "VI0" follows a 20 s sine
// between 0 and 10 V. "CI00" and "CI01" report online and online master mode.
// Every member locks: sessions call in any order.
class IoBoard {
public:
    static constexpr int kDigitalInputs = 52;
    static constexpr int kDigitalOutputs = 48;
    static constexpr int kAnalogInputs = 4;
    static constexpr int kAnalogOutputs = 4;

    IoBoard();

    // Input name → (is analog, address); false when no such input.
    static bool findInput(const std::string& name, bool& analog, int& addr);
    // Fixes an input at a value (it stops changing over time).
    bool pinInput(const std::string& name, double value);

    std::vector<int> digitalInputs() const;
    std::vector<int> digitalOutputs() const;
    std::vector<float> analogInputs() const;
    std::vector<float> analogOutputs() const;

    static bool digitalOutputExists(int addr);
    static bool analogOutputExists(int addr) { return addr >= 0 && addr < kAnalogOutputs; }
    // False when the output does not exist.
    bool setDigitalOutput(int addr, int level);
    bool setAnalogOutput(int addr, float value);

private:
    using Clock = std::chrono::steady_clock;
    double secondsRunning() const;

    const Clock::time_point started_;
    mutable std::mutex mutex_;
    std::map<int, int> pinnedDigital_;     // address → level
    std::map<int, float> pinnedAnalog_;    // address → volts
    std::vector<int> outputs_;
    std::vector<float> analogOutputs_;
};

}  // namespace zarnsim
