/*
 * Parses NAME=VALUE input settings and builds the board and tool flange with those inputs pinned.
 * Each setting goes to the board first, and to the tool only when the board does not know the
 * name. A setting neither one accepts is passed over without a log line.
 */
#include "io_hardware.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "log.h"

namespace zarnsim {

namespace {

constexpr double kMaxVolts = 1000.0;  // anything beyond is a typing error

}  // namespace

IoHardware::IoHardware(const std::vector<InputSetting>& pinned)
{
    for (const InputSetting& s : pinned) {
        if (board.pinInput(s.first, s.second) || tool.pinInput(s.first, s.second))
            SIM_LOG(Info, "input %s fixed at %g", s.first.c_str(), s.second);
    }
}

bool IoHardware::parseInputSetting(const std::string& text, InputSetting& setting, std::string& error)
{
    const std::size_t eq = text.find('=');
    // Splits at the first '='; "=1", "SI00=" and "SI00" are rejected before any lookup.
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) {
        error = "expected NAME=VALUE: " + text;
        return false;
    }
    const std::string name = text.substr(0, eq);
    const std::string valueText = text.substr(eq + 1);
    bool analog = false;
    int addr = 0;
    if (!IoBoard::findInput(name, analog, addr) && !ToolFlange::findInput(name, analog, addr)) {
        error = "no such input: " + name;
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(valueText.c_str(), &end);
    // The whole text must be a finite number, so "1x", "nan" and out-of-range values fail; a
    // digital input then takes exactly 0 or 1 ("1.0" passes), and an analog one at most kMaxVolts
    // either way.
    const bool number = errno == 0 && *end == '\0' && std::isfinite(value);
    if (analog ? !number || std::fabs(value) > kMaxVolts : !number || (value != 0.0 && value != 1.0)) {
        error = "invalid value for input " + name + ": " + valueText +
                (analog ? " (volts expected)" : " (0 or 1 expected)");
        return false;
    }
    setting = InputSetting(name, value);
    return true;
}

}  // namespace zarnsim
