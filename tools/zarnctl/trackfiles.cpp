/*
 * Checks track files line by line before a track is sent, turning any defect into a UsageError
 * that names the file and line. forEachLine opens the file after stat rejects missing paths and
 * directories. It reads lines of at most kTrackLineMax bytes and passes each one, with its "PATH
 * line N" label, to a checker. Pose lines need six space-separated fields that begin with a
 * number. Joint lines need six finite radian values within one turn, separated by one character
 * such as a comma. Blank lines fail both checks, and a file without lines is rejected.
 */
#include "trackfiles.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/stat.h>

#include "failure.h"
#include "numbers.h"

namespace zarnctl {

namespace {

using FilePtr = std::unique_ptr<FILE, int (*)(FILE*)>;

FilePtr openTrackFile(const std::string& path)
{
    struct stat info {};
    // Calling stat first gives a clear message for a missing file or a directory before fopen is
    // tried.
    if (::stat(path.c_str(), &info) != 0) throw UsageError(path + ": " + std::strerror(errno));
    if (S_ISDIR(info.st_mode)) throw UsageError(path + ": is a directory, not a track file");
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) throw UsageError(path + ": " + std::strerror(errno));
    // fclose runs when the file leaves scope, including when a checker throws.
    return FilePtr(file, &std::fclose);
}

// The next line without its line feed; false at the end of the file.
bool nextLine(FILE* file, const std::string& where, std::string& line)
{
    line.clear();
    int c;
    while ((c = std::getc(file)) != EOF && c != '\n') {
        // The cap is checked before each push, so a line of exactly kTrackLineMax bytes passes and
        // one more byte fails.
        if (line.size() == kTrackLineMax) throw UsageError(where + " is longer than 65536 bytes");
        line.push_back(static_cast<char>(c));
    }
    if (std::ferror(file)) throw UsageError(where + ": the file could not be read");
    // A last line without a line feed still counts, and a final line feed does not yield an extra
    // empty line.
    return c != EOF || !line.empty();
}

// Reads lines of `path` into `check` with "PATH line N" for its messages.
template <typename Check>
std::size_t forEachLine(const std::string& path, Check check)
{
    FilePtr file = openTrackFile(path);
    std::string line;
    std::size_t number = 0;
    // number still counts only the lines before this one, hence number + 1 for the line being
    // read.
    while (nextLine(file.get(), path + " line " + std::to_string(number + 1), line)) {
        ++number;
        check(line, path + " line " + std::to_string(number));
    }
    return number;
}

// A decimal number at the start of `text` (as strtod reads it in the C
// locale); the end of what was read, or `text` when no number starts there.
const char* readValue(const char* text, double& value, const std::string& where)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    // Text such as "inf" or "1e999" is read but rejected; when nothing is read, text comes back
    // unchanged for the caller to report.
    if (end != text && !std::isfinite(value)) throw UsageError(where + " is not a finite number");
    return end;
}

std::vector<std::string> blankSeparatedFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        // Only spaces separate fields: runs of spaces collapse, and a tab stays inside its field.
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

void checkPoseLine(const std::string& line, const std::string& where)
{
    static const char* const names[6] = {"X", "Y", "Z", "ROLL", "PITCH", "YAW"};
    const std::vector<std::string> fields = blankSeparatedFields(line);
    // Fields after the sixth are not read.
    if (fields.size() < 6)
        throw UsageError(where + ": expected 6 fields (X Y Z in mm, ROLL PITCH YAW in deg, separated by spaces), got " +
                         std::to_string(fields.size()));
    for (std::size_t k = 0; k < 6; ++k) {
        const std::string field = where + ", " + names[k] + " '" + fields[k] + "'";
        double value = 0;
        // Only whether a number begins each field is checked; the values themselves are discarded.
        if (readValue(fields[k].c_str(), value, field) == fields[k].c_str()) throw UsageError(field + " is not a number");
    }
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool couldStartNumber(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

std::array<double, 6> jointLine(const std::string& line, const std::string& where)
{
    std::array<double, 6> q{};
    const char* p = line.c_str();
    for (std::size_t k = 0; k < 6; ++k) {
        const std::string value = where + ", joint " + std::to_string(k + 1);
        while (isBlank(*p)) ++p;
        // Reached when the line ends early; k is the count of angles read so far.
        if (*p == '\0')
            throw UsageError(where + ": expected 6 joint angles (rad, separated by commas), got " + std::to_string(k));
        const char* after = readValue(p, q[k], value);
        if (after == p) throw UsageError(value + " is not a number");
        if (std::fabs(q[k]) > 2.0 * kPi)
            throw UsageError(value + ": " + std::string(p, after) + " rad is beyond a full turn (angles are in radians)");
        // Text after the sixth value is not read.
        if (k == 5) break;
        p = after;
        while (isBlank(*p)) ++p;
        if (*p == '\0') continue;  // the count check above reports it
        // Two values separated by blanks alone are refused: "0.1 0.2" fails, while "0.1,0.2" or
        // "0.1; 0.2" pass.
        if (couldStartNumber(*p))
            throw UsageError(where + ": values need one separator such as a comma between them");
        // Skips exactly one separator character, so in "0.1,,0.2" the second comma fails as not a
        // number.
        ++p;
    }
    return q;
}

}  // namespace

std::size_t checkPoseFile(const std::string& path)
{
    const std::size_t poses = forEachLine(path, checkPoseLine);
    if (poses == 0) throw UsageError(path + ": the file holds no poses");
    return poses;
}

JointFileSummary checkJointAngleFile(const std::string& path)
{
    JointFileSummary summary;
    summary.waypoints = forEachLine(path, [&summary](const std::string& line, const std::string& where) {
        // Each line overwrites last, so it ends holding the final waypoint's angles.
        summary.last = jointLine(line, where);
    });
    if (summary.waypoints == 0) throw UsageError(path + ": the file holds no waypoints");
    return summary;
}

}  // namespace zarnctl
