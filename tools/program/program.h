// A teach program: a list of steps (joint and line moves to recorded joint
// angles, board outputs to set, waits) kept as one JSON file that zarn-view
// edits and runs and zarnctl runs. The file is read whole and checked before
// anything moves: a file with one bad step is refused, naming the step.
#ifndef ZARN_PROGRAM_H
#define ZARN_PROGRAM_H

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zarnprogram {

using Joints = std::array<double, 6>;

// The library's upper bounds of the global speed and acceleration limits.
constexpr double kJointSpeedMax = 8.726820792896847;  // rad/s
constexpr double kLineSpeedMax = 5.01;                 // m/s
constexpr double kJointAccMax = 167.55178272438084;    // rad/s^2
constexpr double kLineAccMax = 80.01;                  // m/s^2
constexpr double kAngleAccMax = 3.141767186514992;     // rad/s^2
// Speeds of steps that name none: the library's default global limits.
constexpr double kJointSpeedDefault = 0.4363323129985824;
constexpr double kLineSpeedDefault = 0.03;
constexpr double kWaitSecondsMax = 86400;
constexpr std::size_t kStepsMax = 10000;

enum class StepKind { Joint, Line, Output, Wait };

// A board IO point: by catalogue name, or by address when the name is empty.
struct IoRef {
    bool analog = false;
    std::string name;
    int addr = -1;
    std::string label() const { return name.empty() ? "address " + std::to_string(addr) : name; }
};

struct Step {
    std::string name;
    StepKind kind = StepKind::Joint;
    Joints joints{};        // joint, line: the target's joint angles, rad
    double speed = 0;       // joint: rad/s; line: m/s
    IoRef io;               // output: the point set; wait: the input waited for
    double value = 0;       // output: the value set; wait: the value waited for
    bool untilInput = false;  // wait: for an input (else for `seconds`)
    double seconds = 0;     // wait: the time; with an input, the time-out (0: none)
};

struct Program {
    std::string name;
    std::vector<Step> steps;
};

// The controller's joint ranges, per joint [low, high] in rad.
struct JointRanges {
    std::array<std::array<double, 2>, 6> limits{};
};

// A program that cannot be used; `what()` names the step ("step 3 \"grip\": ...").
class ProgramError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

const char* kindName(StepKind kind);
// "step 3 \"grip\"" (1-based, as the page and the messages count).
std::string stepLabel(const Program& program, std::size_t index);

// Reads and checks a program; throws ProgramError.
Program programFromJson(const nlohmann::json& json);
Program parseProgram(const std::string& text);
Program loadProgramFile(const std::string& path);
nlohmann::json programToJson(const Program& program);
void saveProgramFile(const Program& program, const std::string& path);

// Every move target within the controller's joint ranges; throws ProgramError.
void checkJointRanges(const Program& program, const JointRanges& ranges);

}  // namespace zarnprogram

#endif  // ZARN_PROGRAM_H
