// Strict reading of numbers from the command line: every argument is checked
// here, before anything is sent, and bad input becomes a UsageError.
#ifndef ZARNCTL_NUMBERS_H
#define ZARNCTL_NUMBERS_H

#include <array>
#include <string>
#include <vector>

namespace zarnctl {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegPerRad = 180.0 / kPi;

// A finite decimal number (no NaN, no infinity, nothing after it).
double parseNumber(const std::string& text, const std::string& what);
// A finite number within [low, high].
double parseNumberIn(const std::string& text, const std::string& what, double low, double high);
// A whole number within [low, high].
long parseInteger(const std::string& text, const std::string& what, long low, long high);

// Exactly `expected` numbers; `what` names them in messages ("joint angles").
std::vector<double> parseNumbers(const std::vector<std::string>& texts, std::size_t expected, const std::string& what);

// Six joint angles in radians (degrees with `degrees`), each within a full
// turn either side of zero.
std::array<double, 6> parseJoints(const std::vector<std::string>& texts, bool degrees, const std::string& what = "joint angles");

// A position in metres and roll, pitch, yaw in radians (degrees with `degrees`).
struct PoseInput {
    double x, y, z;
    double roll, pitch, yaw;
};
PoseInput parsePose(const std::vector<std::string>& texts, bool degrees);

// A duration in seconds (> 0).
double parseSeconds(const std::string& text, const std::string& what);

}  // namespace zarnctl

#endif  // ZARNCTL_NUMBERS_H
