// The process-wide motion settings and the global waypoint list: setters with
// their range checks, getters, and the reset of initMoveProfile.
#include <cmath>
#include <cstring>
#include <functional>

#include "interface/parametercheck.h"
#include "interface/robotlogprint.h"
#include "kinematics/robotutilservice.h"
#include "motion/movesharedstate.h"
#include "motion/robotmoveservice.h"

namespace zr = zarn_robot_namespace;
using namespace zarn_robot_namespace;
namespace ms = movesettings;

namespace {

// Orientation with first component 1 and the rest 0. initMoveProfile writes it as the offset's
// no-rotation value, and setMoveProfileToolParamIsNone writes it for the tool.
const Ori kIdentity = {1.0, 0.0, 0.0, 0.0};

// Runs `change` on the settings under their lock.
void update(const std::function<void(MoveSettings&)>& change)
{
    MoveSharedState& shared = moveSharedState();
    std::lock_guard<std::mutex> lock(shared.settingsMutex);
    // change runs while settingsMutex is held, and std::mutex is not recursive. A change that
    // called update or moveSettingsSnapshot would deadlock, so the lambdas here only assign
    // fields.
    change(shared.settings);
}

// A setting outside its range: 10002, silent like the range check always
// was; only a value that is no number at all gets a line naming the setter.
int refuseSetting(double value, const char* name)
{
    return std::isfinite(value) ? ErrCode_ParamError : parametercheck::refuse(name);
}

// One end limit: stored when within (0, bound], else 10002.
int setBounded(double value, double bound, double MoveSettings::*member, const char* name)
{
    // Written negated so that NaN fails too, since every comparison with NaN is false. With bound
    // B, 0 and -1 are refused silently, B itself is stored, and NaN or an infinity goes on to
    // parametercheck::refuse.
    if (!(value > 0.0 && value <= bound)) return refuseSetting(value, name);
    update([&](MoveSettings& s) { s.*member = value; });
    return ErrCode_Success;
}

double readSetting(double MoveSettings::*member)
{
    // Copies the whole settings under the lock and then reads one field, so a getter never sees an
    // update half-written.
    return RobotMoveService::moveSettingsSnapshot().*member;
}

// Index of the first value outside (0, bound], or -1 when all six are inside.
int firstOutOfRange(const JointVelcAccParam& values, double bound)
{
    // Uses the same negated test as setBounded, so a NaN entry also counts as out of range. The
    // scan stops at the first bad index; for example, {1, 2, 0, ...} gives 2.
    for (int i = 0; i < 6; ++i)
        if (!(values.jointPara[i] > 0.0 && values.jointPara[i] <= bound)) return i;
    return -1;
}

// Every move carries the settings: a NaN or an infinity stored here would reach the controller with each.
int setArrivalAhead(int mode, double threshold)
{
    // Only the threshold is tested; mode is stored as given.
    if (!std::isfinite(threshold)) return parametercheck::refuse("setArrivalAhead");
    update([&](MoveSettings& s) { s.moveArrivalAhead = MoveArrivalAhead{mode, threshold}; });
    return ErrCode_Success;
}

}  // namespace

MoveSettings RobotMoveService::moveSettingsSnapshot()
{
    MoveSharedState& shared = moveSharedState();
    std::lock_guard<std::mutex> lock(shared.settingsMutex);
    // Returned by value, so the caller holds a copy taken under the lock and can keep reading it
    // after the lock is released.
    return shared.settings;
}

int RobotMoveService::initMoveProfile()
{
    // The waypoints are cleared under wayPointMutex before settingsMutex is taken. The two resets
    // are therefore separate steps, and another thread can see the emptied list with the old
    // settings in between.
    clearWayPointVector();
    // Only the fields named here are reset; moveProfileJerkAccRatio, the tool description and
    // moveProfileToolTrack keep their values.
    update([](MoveSettings& s) {
        s.moveProfileEndMaxLineAcc = ms::kDefaultEndLineLimit;
        s.moveProfileEndMaxLineVelc = ms::kDefaultEndLineLimit;
        s.moveProfileEndMaxAngleAcc = ms::kDefaultEndAngleLimit;
        s.moveProfileEndMaxAngleVelc = ms::kDefaultEndAngleLimit;
        for (int i = 0; i < 6; ++i) {
            s.moveProfileJointMaxAcc.jointPara[i] = ms::kDefaultJointLimit;
            s.moveProfileJointMaxVelc.jointPara[i] = ms::kDefaultJointLimit;
        }
        s.teachMoveCoordinateSystem.coordType = 0;
        // The rest of the offset's frame is left as it was.
        s.moveProfileRelativeParam.ena = false;
        s.moveProfileRelativeParam.userCoord.coordType = 0;
        for (float& v : s.moveProfileRelativeParam.relativePosition) v = 0.0f;
        s.moveProfileRelativeParam.relativeOri = kIdentity;
        s.moveProfileBlendRadius = ms::kDefaultBlendRadius;
        s.moveProfileTrackPlaybackCycle = ms::kDefaultTrackPlaybackCycle;
        s.moveProfileCircularLoopTimes = 0;
        s.moveProfileEnableIterIk = false;
        s.moveArrivalAhead = MoveArrivalAhead{ArrivalAhead_None, 0.0};
    });
    return ErrCode_Success;
}

/* ---------- joint limits ---------- */

int RobotMoveService::setMoveJointMaxAcc(const JointVelcAccParam& acc)
{
    const int bad = firstOutOfRange(acc, ms::kMaxJointAcc);
    if (bad >= 0) {
        // Only the first offending value is logged, at the index firstOutOfRange found, and the
        // stored limits stay as they were.
        ZARN_LOG(3, "user moveMaxAcc=%f", acc.jointPara[bad]);
        return ErrCode_ParamError;
    }
    // All six values are replaced together and only after every one has passed, so a refused call
    // never leaves a partly updated limit.
    update([&](MoveSettings& s) { s.moveProfileJointMaxAcc = acc; });
    return ErrCode_Success;
}

int RobotMoveService::setMoveJointMaxVelc(const JointVelcAccParam& velc)
{
    // Refused without a line, as applications that probe the limit expect.
    if (firstOutOfRange(velc, ms::kMaxJointVelc) >= 0) return ErrCode_ParamError;
    update([&](MoveSettings& s) { s.moveProfileJointMaxVelc = velc; });
    return ErrCode_Success;
}

void RobotMoveService::getMoveJointMaxAcc(JointVelcAccParam& acc)
{
    acc = moveSettingsSnapshot().moveProfileJointMaxAcc;
}

void RobotMoveService::getMoveJointMaxVelc(JointVelcAccParam& velc)
{
    velc = moveSettingsSnapshot().moveProfileJointMaxVelc;
}

/* ---------- end limits ---------- */

int RobotMoveService::setMoveEndMaxLineAcc(double value)
{
    return setBounded(value, ms::kMaxEndLineAcc, &MoveSettings::moveProfileEndMaxLineAcc, "setMoveEndMaxLineAcc");
}

int RobotMoveService::setMoveEndMaxLineVelc(double value)
{
    return setBounded(value, ms::kMaxEndLineVelc, &MoveSettings::moveProfileEndMaxLineVelc, "setMoveEndMaxLineVelc");
}

int RobotMoveService::setMoveEndMaxAngleAcc(double value)
{
    return setBounded(value, ms::kMaxEndAngle, &MoveSettings::moveProfileEndMaxAngleAcc, "setMoveEndMaxAngleAcc");
}

int RobotMoveService::setMoveEndMaxAngleVelc(double value)
{
    return setBounded(value, ms::kMaxEndAngle, &MoveSettings::moveProfileEndMaxAngleVelc, "setMoveEndMaxAngleVelc");
}

void RobotMoveService::getMoveEndMaxLineAcc(double& value) { value = readSetting(&MoveSettings::moveProfileEndMaxLineAcc); }

void RobotMoveService::getMoveEndMaxLineVelc(double& value)
{
    value = readSetting(&MoveSettings::moveProfileEndMaxLineVelc);
}

void RobotMoveService::getMoveEndMaxAngleAcc(double& value)
{
    value = readSetting(&MoveSettings::moveProfileEndMaxAngleAcc);
}

void RobotMoveService::getMoveEndMaxAngleVelc(double& value)
{
    value = readSetting(&MoveSettings::moveProfileEndMaxAngleVelc);
}

/* ---------- jerk, blend, loops, playback cycle, iterative IK ---------- */

int RobotMoveService::setJerkAccRatio(double ratio)
{
    // Unlike the end limits, zero is accepted and the bound itself is refused: the range is [0,
    // kJerkAccRatioBound).
    if (!(ratio >= 0.0 && ratio < ms::kJerkAccRatioBound)) return refuseSetting(ratio, "setJerkAccRatio");
    update([&](MoveSettings& s) { s.moveProfileJerkAccRatio = ratio; });
    return ErrCode_Success;
}

void RobotMoveService::getJerkAccRatio(double& ratio) { ratio = readSetting(&MoveSettings::moveProfileJerkAccRatio); }

int RobotMoveService::setBlendRadius(float radius)
{
    // Widened once, so the bound test, the refusal and the stored value all use the same double. A
    // float NaN fails radius > 0.0f and reaches refuseSetting as a non-finite double.
    const double widened = radius;
    if (!(radius > 0.0f && widened < ms::kBlendRadiusBound)) return refuseSetting(widened, "setBlendRadius");
    update([&](MoveSettings& s) { s.moveProfileBlendRadius = widened; });
    return ErrCode_Success;
}

float RobotMoveService::getBlendRadius()
{
    // A value stored by setBlendRadius came from a float, so narrowing it back returns exactly the
    // float that was accepted.
    return static_cast<float>(readSetting(&MoveSettings::moveProfileBlendRadius));
}

void RobotMoveService::setCircularLoopTimes(int times)
{
    update([&](MoveSettings& s) { s.moveProfileCircularLoopTimes = times; });
}

int RobotMoveService::getCircularLoopTimes() { return moveSettingsSnapshot().moveProfileCircularLoopTimes; }

void RobotMoveService::setTrackPlaybackCycle(double cycle)
{
    update([&](MoveSettings& s) { s.moveProfileTrackPlaybackCycle = cycle; });
}

double RobotMoveService::getTrackPlaybackCycle() { return readSetting(&MoveSettings::moveProfileTrackPlaybackCycle); }

void RobotMoveService::setEnableIterIk(bool enable)
{
    update([&](MoveSettings& s) { s.moveProfileEnableIterIk = enable; });
}

/* ---------- arrival ahead ---------- */

int RobotMoveService::setNoArrivalAhead() { return setArrivalAhead(ArrivalAhead_None, 0.0); }

int RobotMoveService::setArrivalAheadDistanceMode(double distance)
{
    return setArrivalAhead(ArrivalAhead_Distance, distance);
}

int RobotMoveService::setArrivalAheadTimeMode(double time) { return setArrivalAhead(ArrivalAhead_Time, time); }

int RobotMoveService::setArrivalAheadBlendDistanceMode(double distance)
{
    return setArrivalAhead(ArrivalAhead_BlendDistance, distance);
}

/* ---------- relative offset, teach frame, tool ---------- */

int RobotMoveService::setMoveProfileRelativeParam(const MoveRelative& relative)
{
    CoordCalibrateByJointAngleAndTool base;
    // The zeroed frame has coordType 0, the same frame type that initMoveProfile resets to, and it
    // replaces any userCoord stored before.
    std::memset(&base, 0, sizeof(base));
    return setMoveProfileRelativeParam(relative, base);
}

int RobotMoveService::setMoveProfileRelativeParam(const MoveRelative& relative,
                                                  const CoordCalibrateByJointAngleAndTool& userCoord)
{
    // Both arguments are checked before the lock is taken, so a refused call leaves the stored
    // offset untouched.
    if (!parametercheck::finite(relative) || !parametercheck::finite(userCoord))
        return parametercheck::refuse("setMoveProfileRelativeParam");
    update([&](MoveSettings& s) {
        MoveRelativeParam& p = s.moveProfileRelativeParam;
        p.ena = relative.ena;
        for (int i = 0; i < 3; ++i) p.relativePosition[i] = relative.relativePosition[i];
        p.relativeOri = relative.relativeOri;
        // Every field of the stored offset is overwritten here, unlike initMoveProfile, which
        // keeps most of userCoord.
        p.userCoord = userCoord;
    });
    return ErrCode_Success;
}

int RobotMoveService::setTeachCoordinateSystem(const CoordCalibrateByJointAngleAndTool& frame)
{
    if (!parametercheck::finite(frame)) return parametercheck::refuse("setTeachCoordinateSystem");
    update([&](MoveSettings& s) { s.teachMoveCoordinateSystem = frame; });
    return ErrCode_Success;
}

int RobotMoveService::setMoveProfileToolParam(const ToolInEndDesc& tool)
{
    if (!parametercheck::finite(tool)) return parametercheck::refuse("setMoveProfileToolParam");
    update([&](MoveSettings& s) {
        s.moveProfileToolInEndDesc = tool;
        // Setting a tool switches tool tracking on; setMoveProfileToolParamIsNone switches it off
        // again, and initMoveProfile leaves it alone.
        s.moveProfileToolTrack = true;
    });
    return ErrCode_Success;
}

int RobotMoveService::setMoveProfileToolParamIsNone()
{
    update([](MoveSettings& s) {
        // Only these two members are written: a zero offset and kIdentity.
        s.moveProfileToolInEndDesc.toolInEndPosition = Pos{0.0, 0.0, 0.0};
        s.moveProfileToolInEndDesc.toolInEndOrientation = kIdentity;
        s.moveProfileToolTrack = false;
    });
    return ErrCode_Success;
}

int RobotMoveService::getMoveProfileToolParam(ToolInEndDesc& tool)
{
    // Returns the stored description even while tool tracking is off, which after
    // setMoveProfileToolParamIsNone is the zero position and kIdentity.
    tool = moveSettingsSnapshot().moveProfileToolInEndDesc;
    return ErrCode_Success;
}

/* ---------- global waypoint list ---------- */

void RobotMoveService::clearWayPointVector()
{
    MoveSharedState& shared = moveSharedState();
    std::lock_guard<std::mutex> lock(shared.wayPointMutex);
    shared.wayPoints.clear();
}

int RobotMoveService::addWayPoint(const zr::wayPoint_S& waypoint)
{
    if (!parametercheck::finite(waypoint)) return parametercheck::refuse("addWayPoint");
    MoveSharedState& shared = moveSharedState();
    std::lock_guard<std::mutex> lock(shared.wayPointMutex);
    // Size is checked under the same lock as the push, so concurrent adds cannot grow the list
    // past kMaxGlobalWayPoints. With that many already stored, the call returns
    // ErrCode_WaypointVectorLengthError and the list is unchanged.
    if (shared.wayPoints.size() >= static_cast<std::size_t>(ms::kMaxGlobalWayPoints))
        return ErrCode_WaypointVectorLengthError;
    shared.wayPoints.push_back(waypoint);
    return ErrCode_Success;
}

int RobotMoveService::addWayPoint(const double* jointAngle)
{
    if (jointAngle == nullptr || !parametercheck::finite(jointAngle, 6)) return parametercheck::refuse("addWayPoint");
    zr::wayPoint_S waypoint;
    // Forward kinematics runs outside the waypoint lock, and its error code is returned as is. A
    // successful result still passes through the finiteness and length checks of the other
    // overload.
    const int fk = RobotUtilService::robotFk(jointAngle, 6, waypoint);
    if (fk != ErrCode_Success) return fk;
    return addWayPoint(waypoint);
}

void RobotMoveService::getWayPointVector(std::vector<zr::wayPoint_S>& waypoints)
{
    MoveSharedState& shared = moveSharedState();
    std::lock_guard<std::mutex> lock(shared.wayPointMutex);
    // The output is cleared first, so earlier contents of waypoints are dropped, not appended to.
    waypoints.clear();
    waypoints.insert(waypoints.end(), shared.wayPoints.begin(), shared.wayPoints.end());
}
