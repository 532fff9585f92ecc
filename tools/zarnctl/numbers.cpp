/*
 * Turns command-line text into checked numbers before anything reaches the controller. Every
 * parser goes through parseNumber, which demands that strtod consume the whole text and yield a
 * finite value; each parser then adds its own bounds. Failures are UsageErrors that begin with
 * what, the argument's name, so the user sees which value was wrong. parseJoints and parsePose
 * accept degrees on request and always return radians.
 */
#include "numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "failure.h"

namespace zarnctl {

namespace {

std::string quoted(const std::string& text) { return "'" + text + "'"; }

std::string plain(double value)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", value);
    return buf;
}

}  // namespace

double parseNumber(const std::string& text, const std::string& what)
{
    if (text.empty()) throw UsageError(what + ": empty value, expected a number");
    char* end = nullptr;
    // Cleared so that an ERANGE seen below can only come from this strtod call.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be consumed: "1.5mm" and "1.5 " are rejected, while "1e3" reads as 1000.
    if (end == text.c_str() || *end != '\0') throw UsageError(what + ": " + quoted(text) + " is not a number");
    if (std::isnan(value)) throw UsageError(what + ": NaN is not allowed");
    // strtod reads "inf", and overflows such as "1e999" become infinity; both are rejected. An
    // underflow such as "1e-400" sets ERANGE with a value near zero and is accepted.
    if (!std::isfinite(value) || (errno == ERANGE && std::fabs(value) > 1.0))
        throw UsageError(what + ": " + quoted(text) + " is out of range");
    return value;
}

double parseNumberIn(const std::string& text, const std::string& what, double low, double high)
{
    const double value = parseNumber(text, what);
    // Both bounds are inclusive.
    if (value < low || value > high)
        throw UsageError(what + ": " + text + " is out of range [" + plain(low) + ", " + plain(high) + "]");
    return value;
}

long parseInteger(const std::string& text, const std::string& what, long low, long high)
{
    char* end = nullptr;
    errno = 0;
    // strtol skips leading whitespace and reads base 10 only, so " 5" passes, while "0x10" stops
    // at the x and is rejected.
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || end == text.c_str() || *end != '\0')
        throw UsageError(what + ": " + quoted(text) + " is not a whole number");
    // On overflow strtol returns LONG_MAX or LONG_MIN and sets ERANGE, which is reported as out of
    // range like any bound violation.
    if (errno == ERANGE || value < low || value > high)
        throw UsageError(what + ": " + text + " is out of range [" + std::to_string(low) + ", " + std::to_string(high) + "]");
    return value;
}

std::vector<double> parseNumbers(const std::vector<std::string>& texts, std::size_t expected, const std::string& what)
{
    if (texts.size() != expected)
        throw UsageError(what + ": expected " + std::to_string(expected) + " numbers, got " + std::to_string(texts.size()));
    std::vector<double> values;
    for (std::size_t i = 0; i < texts.size(); ++i)
        values.push_back(parseNumber(texts[i], what + " #" + std::to_string(i + 1)));
    return values;
}

std::array<double, 6> parseJoints(const std::vector<std::string>& texts, bool degrees, const std::string& what)
{
    if (texts.size() != 6)
        throw UsageError(what + ": expected 6 joint angles (Q1..Q6), got " + std::to_string(texts.size()));
    std::array<double, 6> q{};
    // Bounds each angle by one turn in the unit given: 370 deg is rejected, while 90 deg is
    // accepted and stored as 1.5708 rad.
    const double limit = degrees ? 360.0 : 2.0 * kPi;
    for (std::size_t i = 0; i < 6; ++i) {
        const std::string name = "joint " + std::to_string(i + 1);
        const double value = parseNumber(texts[i], name);
        if (std::fabs(value) > limit)
            throw UsageError(name + ": " + texts[i] + (degrees ? " deg" : " rad") +
                             " is beyond a full turn (the limit is " + plain(limit) + (degrees ? " deg)" : " rad)"));
        q[i] = degrees ? value / kDegPerRad : value;
    }
    return q;
}

PoseInput parsePose(const std::vector<std::string>& texts, bool degrees)
{
    if (texts.size() != 6)
        throw UsageError("pose: expected 6 numbers (X Y Z ROLL PITCH YAW), got " + std::to_string(texts.size()));
    static const char* names[6] = {"x", "y", "z", "roll", "pitch", "yaw"};
    double v[6];
    for (int i = 0; i < 6; ++i) v[i] = parseNumber(texts[static_cast<std::size_t>(i)], names[i]);
    // Positions beyond 10 m cannot be meant for an arm (a millimetre slip).
    for (int i = 0; i < 3; ++i)
        if (std::fabs(v[i]) > 10.0)
            throw UsageError(std::string(names[i]) + ": " + texts[static_cast<std::size_t>(i)] +
                             " m is out of reach (positions are in metres)");
    // Rotations use the same one-turn limit as joint angles.
    const double turn = degrees ? 360.0 : 2.0 * kPi;
    for (int i = 3; i < 6; ++i)
        if (std::fabs(v[i]) > turn)
            throw UsageError(std::string(names[i]) + ": " + texts[static_cast<std::size_t>(i)] + " is beyond a full turn");
    const double k = degrees ? 1.0 / kDegPerRad : 1.0;
    return PoseInput{v[0], v[1], v[2], v[3] * k, v[4] * k, v[5] * k};
}

double parseSeconds(const std::string& text, const std::string& what)
{
    const double value = parseNumber(text, what);
    // Zero and negative durations are rejected, and so is anything above 1e7 seconds.
    if (value <= 0.0 || value > 1e7) throw UsageError(what + ": " + text + " must be a positive number of seconds");
    return value;
}

}  // namespace zarnctl
