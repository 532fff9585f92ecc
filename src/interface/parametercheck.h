#ifndef ZARN_PARAMETERCHECK_H
#define ZARN_PARAMETERCHECK_H

// Arguments that no operation can use: refused before anything is computed
// or sent, with a log line naming the operation. Non-finite numbers are among
// them: they would reach the controller as a tool, an offset or a pose, or
// come back from a computation as a NaN result reported as success.

#include <cmath>
#include <vector>

#include "codec/codecrecords.h"
#include "interface/robotlogprint.h"
#include "zarnrobottypes.h"

namespace parametercheck {

namespace zr = zarn_robot_namespace;

inline int refuse(const char* operation)
{
    ZARN_LOG(3, "sdk log: %s: parameter error.", operation);
    return zr::ErrCode_ParamError;
}

inline bool finite(const double* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}
inline bool finite(const zr::Pos& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
inline bool finite(const zr::Ori& q)
{
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}
inline bool finite(const zr::Rpy& r) { return std::isfinite(r.rx) && std::isfinite(r.ry) && std::isfinite(r.rz); }
inline bool finite(const zr::wayPoint_S& w) { return finite(w.cartPos) && finite(w.orientation) && finite(w.jointpos, 6); }
inline bool finite(const std::vector<zr::wayPoint_S>& ws)
{
    for (const zr::wayPoint_S& w : ws)
        if (!finite(w)) return false;
    return true;
}
inline bool finite(const zr::MoveRelative& r)
{
    const double offset[3] = {r.relativePosition[0], r.relativePosition[1], r.relativePosition[2]};
    return finite(offset, 3) && finite(r.relativeOri);
}
inline bool finite(const zr::ToolInEndDesc& t) { return finite(t.toolInEndPosition) && finite(t.toolInEndOrientation); }
inline bool finite(const zr::CoordCalibrateByJointAngleAndTool& c)
{
    for (const zr::JointParam& posture : c.jointAngleArray)
        if (!finite(posture.jointPos, 6)) return false;
    return finite(c.toolDesc);
}
inline bool finite(const zr::RobotJointOffset& o)
{
    const double v[6] = {o.joint1, o.joint2, o.joint3, o.joint4, o.joint5, o.joint6};
    return finite(v, 6);
}
// Single precision: a double too large for a float arrives here as infinite.
inline bool finite(const TcpParam& t)
{
    return std::isfinite(t.positionX) && std::isfinite(t.positionY) && std::isfinite(t.positionZ) &&
           std::isfinite(t.payload);
}
inline bool finite(const RobotTcpParam& p) { return finite(p.paramAutorun) && finite(p.paramManual); }

}  // namespace parametercheck

#endif  // ZARN_PARAMETERCHECK_H
