// Joint angles and poses as JSON values and as human-readable lines, with
// units: radians and degrees side by side, metres.
#ifndef ZARNCTL_FORMAT_H
#define ZARNCTL_FORMAT_H

#include <string>
#include <vector>

#include "failure.h"
#include "serviceinterface.h"

namespace zarnctl {

// {"rad": [...6], "deg": [...6]}
Json jointsJson(const double q[6]);
// "J1  0.00000 rad    0.000 deg" ... one line per joint, under `title`.
std::vector<std::string> jointsLines(const std::string& title, const double q[6]);
// "q1..q6 (rad) ... (deg) ..." on one line.
std::string jointsInline(const double q[6]);

// {"position_m": [x,y,z], "quaternion": {w,x,y,z}, "rpy_rad": [...], "rpy_deg": [...]};
// roll, pitch, yaw by the library's own conversion (R = Rz(yaw) Ry(pitch) Rx(roll)).
Json poseJson(ServiceInterface& robot, const zarn_robot_namespace::wayPoint_S& waypoint);
std::vector<std::string> poseLines(ServiceInterface& robot, const std::string& title,
                                   const zarn_robot_namespace::wayPoint_S& waypoint);
std::string positionInline(const zarn_robot_namespace::wayPoint_S& waypoint);

std::string fixed(double value, int decimals);

}  // namespace zarnctl

#endif  // ZARNCTL_FORMAT_H
