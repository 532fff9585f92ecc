/*
 * Simulates the interface board's inputs and outputs. Input names map to addresses through a table
 * built once. Reads start from values derived from the time since construction, then lay pinned
 * values over them, so a pinned input stops changing. Outputs live in vectors with one entry per
 * address and change only through setters that reject addresses which do not exist. One mutex
 * guards the pinned maps and the outputs.
 */
#include "io_board.h"

#include <cmath>

namespace zarnsim {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kBlinkingInput = 51;  // U_DI_17
constexpr int kWaveInput = 0;       // VI0
constexpr double kBlinkHalfPeriodS = 1.0;
constexpr double kWavePeriodS = 20.0;

// Names of the inputs by address, built the way the board labels them.
std::map<std::string, int> digitalInputNames()
{
    std::map<std::string, int> names;
    // Each run maps prefix plus digit to consecutive addresses from firstAddr: run("F", 1, 6, 30)
    // gives F1 → 30 up to F6 → 35, and U_DI_1 with digit 7 gives U_DI_17 → 51, the blinking input;
    // the eight runs cover 0 to 51 with no gaps.
    auto run = [&names](const std::string& prefix, int first, int last, int firstAddr) {
        for (int d = first; d <= last; ++d)
            names[prefix + std::to_string(d)] = firstAddr + d - first;
    };
    run("SI0", 0, 7, 0);
    run("SI1", 0, 7, 8);
    run("CI0", 0, 3, 16);
    run("CI1", 0, 3, 20);
    run("LI0", 0, 5, 24);
    run("F", 1, 6, 30);
    run("U_DI_0", 0, 7, 36);
    run("U_DI_1", 0, 7, 44);
    return names;
}

const std::map<std::string, int>& inputNames()
{
    // Built on first use; the language runs a static local's initialisation once, even when first
    // calls are concurrent.
    static const std::map<std::string, int> names = digitalInputNames();
    return names;
}

}  // namespace

IoBoard::IoBoard()
    : started_(Clock::now()), outputs_(kDigitalOutputs, 0), analogOutputs_(kAnalogOutputs, 0.0f)
{
}

bool IoBoard::findInput(const std::string& name, bool& analog, int& addr)
{
    const auto found = inputNames().find(name);
    if (found != inputNames().end()) {
        analog = false;
        addr = found->second;
        return true;
    }
    // An analog input is VI followed by one digit below kAnalogInputs: VI3 gives address 3, while
    // VI4 and VI10 are not inputs.
    if (name.size() == 3 && name.compare(0, 2, "VI") == 0 && name[2] >= '0' && name[2] < '0' + kAnalogInputs) {
        analog = true;
        addr = name[2] - '0';
        return true;
    }
    return false;
}

bool IoBoard::pinInput(const std::string& name, double value)
{
    bool analog = false;
    int addr = 0;
    if (!findInput(name, analog, addr))
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (analog)
        pinnedAnalog_[addr] = static_cast<float>(value);
    else
        pinnedDigital_[addr] = value > 0.5 ? 1 : 0;
    return true;
}

double IoBoard::secondsRunning() const
{
    return std::chrono::duration<double>(Clock::now() - started_).count();
}

std::vector<int> IoBoard::digitalInputs() const
{
    std::vector<int> levels(kDigitalInputs, 0);
    // Whole half-periods elapsed, modulo 2: at 2.3 s the level is 0, at 3.7 s it is 1.
    levels[kBlinkingInput] = static_cast<int>(secondsRunning() / kBlinkHalfPeriodS) % 2;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& pinned : pinnedDigital_)
        levels[pinned.first] = pinned.second;
    return levels;
}

std::vector<int> IoBoard::digitalOutputs() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return outputs_;
}

std::vector<float> IoBoard::analogInputs() const
{
    std::vector<float> volts(kAnalogInputs, 0.0f);
    // 5 − 5·cos(2πt/20) starts at 0 V, reaches 10 V at 10 s and is back at 0 V at 20 s.
    volts[kWaveInput] = static_cast<float>(5.0 - 5.0 * std::cos(2.0 * kPi * secondsRunning() / kWavePeriodS));
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& pinned : pinnedAnalog_)
        volts[pinned.first] = pinned.second;
    return volts;
}

std::vector<float> IoBoard::analogOutputs() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return analogOutputs_;
}

bool IoBoard::digitalOutputExists(int addr)
{
    // Addresses 28 to 31 keep their place in the 48-entry output list but can never be set, so
    // they always read 0.
    return (addr >= 0 && addr <= 27) || (addr >= 32 && addr < kDigitalOutputs);
}

bool IoBoard::setDigitalOutput(int addr, int level)
{
    if (!digitalOutputExists(addr))
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    outputs_[addr] = level;
    return true;
}

bool IoBoard::setAnalogOutput(int addr, float value)
{
    if (!analogOutputExists(addr))
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    analogOutputs_[addr] = value;
    return true;
}

}  // namespace zarnsim
