#pragma once

#include <array>
#include <chrono>
#include <mutex>
#include <string>

namespace zarnsim {

// The tool flange: a supply voltage chosen by code (0 → 0 V, 1 → 12 V,
// 2 → 24 V), four digital IO each configured as input (0) or output (1), and
// two analog inputs. Supply and direction changes take effect a little after
// they are requested, as on a real flange; the handlers schedule them.
//
// Input levels read 0 unless pinned ("T_DI/O_00".."T_DI/O_03" while the pin
// is an input); "T_AI_00" follows a 10 s sine between 0 and 10 V, "T_AI_01"
// reads 0 V unless pinned. Every member locks.
class ToolFlange {
public:
    static constexpr int kDigitalCount = 4;
    static constexpr int kAnalogCount = 2;
    static constexpr int kPowerTypeCount = 3;

    struct Pin {
        int direction = 0;  // 0 input, 1 output
        int level = 0;
    };

    ToolFlange();

    // Input name → (is analog, address); false when no such input.
    static bool findInput(const std::string& name, bool& analog, int& addr);
    bool pinInput(const std::string& name, double value);

    static bool validPowerType(int code) { return code >= 0 && code < kPowerTypeCount; }
    int powerType() const;
    int supplyVolts() const;
    double temperature() const { return 31.5; }
    std::array<Pin, kDigitalCount> pins() const;
    std::array<float, kAnalogCount> analogInputs() const;

    void applyPowerType(int code);
    void applyDirection(int addr, int direction);
    // False when the pin is an input: its level belongs to the tool.
    bool setOutputLevel(int addr, int level);

private:
    using Clock = std::chrono::steady_clock;

    const Clock::time_point started_;
    mutable std::mutex mutex_;
    int powerType_ = 0;
    std::array<int, kDigitalCount> direction_{};
    std::array<int, kDigitalCount> outputLevel_{};
    std::array<int, kDigitalCount> inputLevel_{};
    std::array<bool, kAnalogCount> analogPinned_{};
    std::array<float, kAnalogCount> analogValue_{};
};

}  // namespace zarnsim
