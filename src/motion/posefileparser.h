#ifndef ZARN_POSEFILEPARSER_H
#define ZARN_POSEFILEPARSER_H

#include <string>

#include "zarnrobottypes.h"

// One line of a pose file: x, y, z of the tool point in the base frame in
// millimetres, then roll, pitch, yaw in degrees, separated by blanks (the
// character 32 only; tabs separate nothing). Fields after the sixth are
// ignored.

// The string without leading and trailing blanks.
std::string trim(std::string text);

// Trimmed, and every run of blanks reduced to one.
std::string removeSurplusSpaces(const std::string& text);

// True when six fields were read: position in metres (field / 1000.0),
// angles in radians (field / 180.0 * 3.1415926). A field is read as strtod
// reads it in the C locale, so "12.5mm" counts as 12.5. A field that holds no
// number at all, or one that is not finite (nan, inf, beyond double), makes
// the line no pose: false. Outputs are written only on success.
bool StringToPositionAndRpy(std::string& line, zarn_robot_namespace::Pos& position, zarn_robot_namespace::Rpy& rpy);

#endif  // ZARN_POSEFILEPARSER_H
