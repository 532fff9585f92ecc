/*
 * Implements the simulated tool flange. Names such as "T_AI_01" map to digital or analog inputs
 * that can be pinned to fixed values. The supply and pin directions change through the apply
 * calls, and reads assemble levels and analog values under the mutex. A digital read returns the
 * written level for an output pin and the pinned input level for an input, and analog input 0 is
 * generated from the time since construction.
 */
#include "tool_flange.h"

#include <cmath>

namespace zarnsim {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kWavePeriodS = 10.0;
// Indexed by power-type code. supplyVolts stays in bounds because applyPowerType only stores codes
// 0 to 2.
constexpr int kSupplyVolts[ToolFlange::kPowerTypeCount] = {0, 12, 24};

// "<prefix>0<d>" for d below count; the digit is the address.
bool numberedName(const std::string& name, const std::string& prefix, int count, int& addr)
{
    // For example, "T_AI_01" with prefix "T_AI_" and count 2 has length 7 = 5 + 2, matches the
    // prefix, has '0' next, and its digit '1' is below '2', giving addr 1. "T_AI_02" fails the
    // digit check.
    if (name.size() != prefix.size() + 2 || name.compare(0, prefix.size(), prefix) != 0 ||
        name[prefix.size()] != '0')
        return false;
    const char digit = name[prefix.size() + 1];
    if (digit < '0' || digit >= '0' + count)
        return false;
    addr = digit - '0';
    return true;
}

}  // namespace

ToolFlange::ToolFlange() : started_(Clock::now()) {}

bool ToolFlange::findInput(const std::string& name, bool& analog, int& addr)
{
    if (numberedName(name, "T_DI/O_", kDigitalCount, addr)) {
        analog = false;
        return true;
    }
    if (numberedName(name, "T_AI_", kAnalogCount, addr)) {
        analog = true;
        return true;
    }
    return false;
}

bool ToolFlange::pinInput(const std::string& name, double value)
{
    bool analog = false;
    int addr = 0;
    if (!findInput(name, analog, addr))
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (analog) {
        // Once pinned, an analog input keeps its fixed value; no member here clears the flag.
        analogPinned_[addr] = true;
        analogValue_[addr] = static_cast<float>(value);
    } else {
        // Any value above 0.5 pins the level to 1: 1 gives 1 and 0.3 gives 0. The stored input
        // level is what pins() shows while the pin is an input.
        inputLevel_[addr] = value > 0.5 ? 1 : 0;
    }
    return true;
}

int ToolFlange::powerType() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return powerType_;
}

int ToolFlange::supplyVolts() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return kSupplyVolts[powerType_];
}

std::array<ToolFlange::Pin, ToolFlange::kDigitalCount> ToolFlange::pins() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::array<Pin, kDigitalCount> out{};
    for (int i = 0; i < kDigitalCount; ++i) {
        out[i].direction = direction_[i];
        // Both levels are kept across direction changes, so switching a pin back restores the
        // level it had before.
        out[i].level = direction_[i] == 1 ? outputLevel_[i] : inputLevel_[i];
    }
    return out;
}

std::array<float, ToolFlange::kAnalogCount> ToolFlange::analogInputs() const
{
    // The clock is read before locking; the generated value needs no shared state.
    const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    std::array<float, kAnalogCount> out{};
    // A raised cosine: 0 V at start, 5 V at 2.5 s, 10 V at 5 s and back to 0 V at 10 s.
    out[0] = static_cast<float>(5.0 - 5.0 * std::cos(2.0 * kPi * seconds / kWavePeriodS));
    std::lock_guard<std::mutex> lock(mutex_);
    // A pinned value replaces the generated one, including on input 0.
    for (int i = 0; i < kAnalogCount; ++i)
        if (analogPinned_[i])
            out[i] = analogValue_[i];
    return out;
}

void ToolFlange::applyPowerType(int code)
{
    // An invalid code is ignored without any report.
    if (!validPowerType(code))
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    powerType_ = code;
}

void ToolFlange::applyDirection(int addr, int direction)
{
    // An out-of-range address or a direction other than 0 or 1 is ignored.
    if (addr < 0 || addr >= kDigitalCount || (direction != 0 && direction != 1))
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    direction_[addr] = direction;
}

bool ToolFlange::setOutputLevel(int addr, int level)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Only pins configured as outputs accept a level; any int level is then stored as given.
    if (addr < 0 || addr >= kDigitalCount || direction_[addr] != 1)
        return false;
    outputLevel_[addr] = level;
    return true;
}

}  // namespace zarnsim
