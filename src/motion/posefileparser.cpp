/*
 * Cleans blank-separated pose lines and reads their six fields, scaling millimetres to metres and
 * degrees to radians.
 */
#include "motion/posefileparser.h"

#include <cmath>

#include "motion/decimalfield.h"

namespace {

const char kBlank = ' ';
// The conversion the pose files were written for, not the full-precision pi.
const double kFilePi = 3.1415926;

}  // namespace

std::string trim(std::string text)
{
    const std::size_t first = text.find_first_not_of(kBlank);
    if (first == std::string::npos) return std::string();
    const std::size_t last = text.find_last_not_of(kBlank);
    return text.substr(first, last - first + 1);
}

std::string removeSurplusSpaces(const std::string& text)
{
    const std::string trimmed = trim(text);
    std::string out;
    out.reserve(trimmed.size());
    for (std::size_t i = 0; i < trimmed.size(); ++i)
        if (trimmed[i] != kBlank || trimmed[i - 1] != kBlank) out.push_back(trimmed[i]);
    return out;
}

bool StringToPositionAndRpy(std::string& line, zarn_robot_namespace::Pos& position, zarn_robot_namespace::Rpy& rpy)
{
    double fields[6];
    const char* p = line.data();
    const char* const end = p + line.size();
    for (double& field : fields) {
        while (p < end && *p == kBlank) ++p;
        if (p == end) return false;
        const char* fieldEnd = p;
        while (fieldEnd < end && *fieldEnd != kBlank) ++fieldEnd;
        // A return equal to p means no number was read; the field is cut at the next blank first,
        // so the reader never sees past one field.
        if (readDecimal(p, fieldEnd, field) == p || !std::isfinite(field)) return false;
        p = fieldEnd;
    }
    // For example, fields of 1500 and 90 give 1.5 m and 90 / 180 * 3.1415926 = 1.5707963 rad.
    // Outputs are assigned only here, after all six fields have been read.
    position.x = fields[0] / 1000.0;
    position.y = fields[1] / 1000.0;
    position.z = fields[2] / 1000.0;
    rpy.rx = fields[3] / 180.0 * kFilePi;
    rpy.ry = fields[4] / 180.0 * kFilePi;
    rpy.rz = fields[5] / 180.0 * kFilePi;
    return true;
}
