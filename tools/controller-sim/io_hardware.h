#pragma once

#include <string>
#include <utility>
#include <vector>

#include "io_board.h"
#include "tool_flange.h"

namespace zarnsim {

// An input fixed from the command line: name and value.
using InputSetting = std::pair<std::string, double>;

// The IO hardware beside the arm, shared by every connection.
struct IoHardware {
    IoBoard board;
    ToolFlange tool;

    explicit IoHardware(const std::vector<InputSetting>& pinned);

    // "NAME=VALUE": a board or tool input by name, 0 or 1 for a digital
    // input, a finite number of volts for an analog one. False with `error`.
    static bool parseInputSetting(const std::string& text, InputSetting& setting, std::string& error);
};

}  // namespace zarnsim
