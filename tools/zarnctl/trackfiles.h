// Track files checked whole before anything is sent, with the line and the
// field at fault in the message: a bad file is a usage error, never a track
// cut short half-way.
#ifndef ZARNCTL_TRACKFILES_H
#define ZARNCTL_TRACKFILES_H

#include <array>
#include <cstddef>
#include <string>

namespace zarnctl {

// Lines longer than this are refused (the library reads no longer ones).
constexpr std::size_t kTrackLineMax = 65536;

// A pose file: one tool pose per line, "X Y Z ROLL PITCH YAW" in millimetres
// and degrees, fields separated by blanks (spaces only), fields after the
// sixth ignored; a field is read as the number it starts with. A line with
// fewer than six fields (a blank line too), a field that starts with no
// number, or a value that is not finite is refused. Returns the number of
// poses.
std::size_t checkPoseFile(const std::string& path);

// A joint-angle file: one waypoint per line, six joint angles in radians with
// one separator that is not white space (a comma, for example) between two
// values; blanks around values are skipped, anything after the sixth value
// is ignored. Stricter than the library on one point: every line must hold
// all six angles, since a short or blank line would send the missing joints
// to 0 in the middle of a track. Angles beyond a full turn are refused.
// Returns the number of waypoints and the last one.
struct JointFileSummary {
    std::size_t waypoints = 0;
    std::array<double, 6> last{};
};
JointFileSummary checkJointAngleFile(const std::string& path);

}  // namespace zarnctl

#endif  // ZARNCTL_TRACKFILES_H
