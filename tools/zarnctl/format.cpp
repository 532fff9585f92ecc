/*
 * Renders joint angles and poses both as JSON values and as aligned text lines, radians beside
 * degrees and positions in metres. fixed() and padded() build every number column, and
 * orientations pass through the library's quaternion-to-RPY conversion so the JSON and the text
 * agree.
 */
#include "format.h"

#include <cstdio>
#include <cstring>

#include "numbers.h"

namespace zarnctl {

namespace zr = zarn_robot_namespace;

std::string fixed(double value, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    // A tiny negative value rounds to "-0.000": show it as the zero it reads as.
    if (buf[0] == '-' && std::strspn(buf + 1, "0.") == std::strlen(buf + 1)) return buf + 1;
    return buf;
}

namespace {

std::string padded(const std::string& text, std::size_t width)
{
    // Right-aligns by padding on the left; text already as wide as width or wider comes back
    // whole, never cut.
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

Json jointsJson(const double q[6])
{
    Json rad = Json::array();
    Json deg = Json::array();
    for (int i = 0; i < 6; ++i) {
        rad.push_back(q[i]);
        deg.push_back(q[i] * kDegPerRad);
    }
    return Json{{"rad", rad}, {"deg", deg}};
}

std::vector<std::string> jointsLines(const std::string& title, const double q[6])
{
    std::vector<std::string> lines{title};
    for (int i = 0; i < 6; ++i)
        lines.push_back("  J" + std::to_string(i + 1) + " " + padded(fixed(q[i], 5), 10) + " rad " +
                        padded(fixed(q[i] * kDegPerRad, 3), 10) + " deg");
    return lines;
}

std::string jointsInline(const double q[6])
{
    std::string rad = "q (rad)";
    std::string deg = "(deg)";
    for (int i = 0; i < 6; ++i) {
        rad += " " + padded(fixed(q[i], 4), 7);
        deg += " " + padded(fixed(q[i] * kDegPerRad, 2), 7);
    }
    return rad + "  " + deg;
}

namespace {

// Converts through the library and copies rx, ry, rz into roll, pitch, yaw, shared by poseJson and
// poseLines.
void rpyOf(ServiceInterface& robot, const zr::Ori& q, double rpy[3])
{
    zr::Rpy r{0, 0, 0};
    robot.quaternionToRPY(q, r);
    rpy[0] = r.rx;
    rpy[1] = r.ry;
    rpy[2] = r.rz;
}

}  // namespace

Json poseJson(ServiceInterface& robot, const zr::wayPoint_S& wp)
{
    double rpy[3];
    rpyOf(robot, wp.orientation, rpy);
    const zr::Ori& o = wp.orientation;
    return Json{{"position_m", {wp.cartPos.x, wp.cartPos.y, wp.cartPos.z}},
                {"quaternion", {{"w", o.w}, {"x", o.x}, {"y", o.y}, {"z", o.z}}},
                {"rpy_rad", {rpy[0], rpy[1], rpy[2]}},
                {"rpy_deg", {rpy[0] * kDegPerRad, rpy[1] * kDegPerRad, rpy[2] * kDegPerRad}}};
}

std::vector<std::string> poseLines(ServiceInterface& robot, const std::string& title, const zr::wayPoint_S& wp)
{
    double rpy[3];
    rpyOf(robot, wp.orientation, rpy);
    const zr::Ori& o = wp.orientation;
    std::vector<std::string> lines{title};
    lines.push_back("  position     x " + fixed(wp.cartPos.x, 5) + " m   y " + fixed(wp.cartPos.y, 5) + " m   z " +
                    fixed(wp.cartPos.z, 5) + " m");
    // Padded to one width so the value columns of the three angles line up.
    static const char* names[3] = {"roll ", "pitch", "yaw  "};
    for (int i = 0; i < 3; ++i)
        lines.push_back(std::string("  ") + names[i] + "      " + padded(fixed(rpy[i], 5), 10) + " rad " +
                        padded(fixed(rpy[i] * kDegPerRad, 3), 10) + " deg");
    lines.push_back("  quaternion   w " + fixed(o.w, 6) + "  x " + fixed(o.x, 6) + "  y " + fixed(o.y, 6) + "  z " +
                    fixed(o.z, 6));
    return lines;
}

std::string positionInline(const zr::wayPoint_S& wp)
{
    return "xyz (m) " + padded(fixed(wp.cartPos.x, 4), 7) + " " + padded(fixed(wp.cartPos.y, 4), 7) + " " +
           padded(fixed(wp.cartPos.z, 4), 7);
}

}  // namespace zarnctl
