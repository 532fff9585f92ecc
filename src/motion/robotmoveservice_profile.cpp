// Assembly of the move profile that every motion request carries: from the
// process-wide settings, or from a caller's MoveProfile_t.
#include <cstring>

#include "kinematics/robotutilservice.h"
#include "motion/robotmoveservice.h"

namespace zr = zarn_robot_namespace;
using namespace zarn_robot_namespace;
namespace ms = movesettings;

namespace {

// Identity rotation, with w first and the vector part zero.
const Ori kIdentity = {1.0, 0.0, 0.0, 0.0};

// Writes `value` into every element of jointPara.
void setAll(joint_cart_U& values, double value)
{
    for (double& v : values.jointPara) v = value;
}

// Copies the named quaternion fields into the profile's union in w, x, y, z order.
cartesian_Ori_U toProfileOri(const Ori& ori) { return cartesian_Ori_U{ori.w, ori.x, ori.y, ori.z}; }

// Leaves the offset disabled, with zero translation and identity rotation.
void clearOffset(relativeMove_t& relative)
{
    relative.ena = false;
    for (float& v : relative.relativePosition) v = 0.0f;
    relative.relativeOrientation = toProfileOri(kIdentity);
}

void copyOffset(const MoveRelative& from, relativeMove_t& to)
{
    to.ena = from.ena;
    for (int i = 0; i < 3; ++i) to.relativePosition[i] = from.relativePosition[i];
    to.relativeOrientation = toProfileOri(from.relativeOri);
}

// The extended arc kinds travel as ARC_CIR with their mode in blend radius
// and loop count.
void mapExtendedTrack(RobotMoveProfile& profile)
{
    // Each case sets the arc kind in blendRadius and circularLoopTimes. For example,
    // CARTESIAN_CIRCLE becomes ARC_CIR with blendRadius -1 and 0 loops. CARTESIAN_MOVEP_ARC keeps
    // its loop count. Any other kind returns with subMoveMode unchanged.
    switch (static_cast<int>(profile.subMoveMode)) {
    case ARC: profile.blendRadius = 1.0f; profile.circularLoopTimes = 0; break;
    case CARTESIAN_MOVEP_ARC: profile.blendRadius = 1.0f; break;
    case CARTESIAN_CIRCLE: profile.blendRadius = -1.0f; profile.circularLoopTimes = 0; break;
    case CARTESIAN_ARC_ORI_FIXED:
    case CARTESIAN_CIRCLE_ORI_FIXED: profile.blendRadius = -1.0f; profile.circularLoopTimes = 1; break;
    default: return;
    }
    profile.subMoveMode = ARC_CIR;
}

// An offset given in userCoord, converted into the base frame with the target
// as reference. A failed conversion leaves the offset disabled and zero (10001).
int offsetInBase(zr::wayPoint_S& reference, bool ena, const float* position, const Ori& orientation,
                 const CoordCalibrateByJointAngleAndTool& userCoord, const ToolInEndDesc& tool,
                 relativeMove_t& out)
{
    // `out` starts cleared, so every return leaves it with defined values.
    clearOffset(out);
    out.ena = ena;
    if (!ena) return ErrCode_Success;
    // In the base frame, the offset is copied through unchanged.
    if (userCoord.coordType == 0) {
        for (int i = 0; i < 3; ++i) out.relativePosition[i] = position[i];
        out.relativeOrientation = toProfileOri(orientation);
        return ErrCode_Success;
    }
    const Pos relPos = {position[0], position[1], position[2]};
    Pos basePos;
    Ori baseOri;
    // Here a return of 0 is treated as failure, unlike the calls compared against ErrCode_Success.
    if (RobotUtilService::relativeMoveAndRot(reference, userCoord, tool, relPos, orientation, basePos, baseOri) == 0) {
        out.ena = false;
        return ErrCode_Failed;
    }
    // The results are narrowed to float, the type the profile stores.
    out.relativePosition[0] = static_cast<float>(basePos.x);
    out.relativePosition[1] = static_cast<float>(basePos.y);
    out.relativePosition[2] = static_cast<float>(basePos.z);
    out.relativeOrientation = toProfileOri(baseOri);
    return ErrCode_Success;
}

void assembleFromSettings(const MoveSettings& s, move_mode moveMode, move_track subMoveMode, teach_mode teachMode,
                          RobotMoveProfile& profile)
{
    // Any field not set below keeps the value initDefaultMoveProfile gives it.
    RobotMoveService::initDefaultMoveProfile(profile);
    profile.moveMode = moveMode;
    profile.subMoveMode = subMoveMode;
    profile.teachMode = teachMode;
    profile.enableIterIk = s.moveProfileEnableIterIk;
    profile.toolTrack = s.moveProfileToolTrack;
    profile.blendRadius = static_cast<float>(s.moveProfileBlendRadius);
    profile.circularLoopTimes = s.moveProfileCircularLoopTimes;
    clearOffset(profile.relativeMove);
    profile.toolInEndPosition = s.moveProfileToolInEndDesc.toolInEndPosition;
    profile.toolInEndOrientation = s.moveProfileToolInEndDesc.toolInEndOrientation;
    // Under MODEP, JOINT_UBSPLINEINTP carries the playback cycle in blendRadius instead of a
    // radius.
    if (moveMode == MODEP && subMoveMode == JOINT_UBSPLINEINTP)
        profile.blendRadius = static_cast<float>(s.moveProfileTrackPlaybackCycle);
    // This runs after blendRadius is copied from the settings, so the mapped arc kinds override
    // it.
    if (moveMode == MODEP) mapExtendedTrack(profile);
    profile.arrivalAhead.arrivalAheadStat = s.moveArrivalAhead.arrivalAheadStat;
    profile.arrivalAhead.arrivalAheadThr = s.moveArrivalAhead.arrivalAheadThr;
    const int ahead = s.moveArrivalAhead.arrivalAheadStat;
    // Arrival-ahead by distance or time turns a joint or line move into TRACKING. This happens
    // before checkIsJointTypeTrack, which then sees TRACKING: true for MODEJ, false for MODEL.
    if ((moveMode == MODEJ || moveMode == MODEL) && (ahead == ArrivalAhead_Distance || ahead == ArrivalAhead_Time))
        profile.subMoveMode = TRACKING;
    profile.jerkAccRatio = s.moveProfileJerkAccRatio;
    // Joint-type tracks take six per-joint limits. Otherwise slot 0 holds the linear limit and
    // slot 1 the angular one, and later slots keep their defaults.
    if (RobotMoveService::checkIsJointTypeTrack(profile.moveMode, profile.subMoveMode)) {
        for (int i = 0; i < 6; ++i) {
            profile.maxAcc.jointPara[i] = s.moveProfileJointMaxAcc.jointPara[i];
            profile.maxVelc.jointPara[i] = s.moveProfileJointMaxVelc.jointPara[i];
        }
    } else {
        profile.maxAcc.jointPara[0] = s.moveProfileEndMaxLineAcc;
        profile.maxVelc.jointPara[0] = s.moveProfileEndMaxLineVelc;
        profile.maxAcc.jointPara[1] = s.moveProfileEndMaxAngleAcc;
        profile.maxVelc.jointPara[1] = s.moveProfileEndMaxAngleVelc;
    }
}

// `reference` is taken by value, so offsetInBase works on a copy and the caller's waypoint is
// untouched.
int applyGlobalOffset(const MoveSettings& s, zr::wayPoint_S reference, RobotMoveProfile& profile)
{
    const MoveRelativeParam& global = s.moveProfileRelativeParam;
    // A failed conversion leaves the offset disabled; the move runs without it.
    return offsetInBase(reference, global.ena, global.relativePosition, global.relativeOri, global.userCoord,
                        s.moveProfileToolInEndDesc, profile.relativeMove);
}

}  // namespace

void RobotMoveService::initDefaultMoveProfile(RobotMoveProfile& profile)
{
    // Everything is zeroed, then the two quaternion w fields are set to 1, so both rotations start
    // as identity rather than all zero.
    std::memset(&profile, 0, sizeof(profile));
    profile.toolInEndOrientation.w = 1.0;
    profile.relativeMove.relativeOrientation.w = 1.0;
    profile.blendRadius = static_cast<float>(ms::kDefaultBlendRadius);
    setAll(profile.maxVelc, ms::kDefaultJointLimit);
    setAll(profile.maxAcc, ms::kDefaultJointLimit);
}

// MODEL is always Cartesian. MODEP is Cartesian only for the five kinds listed. Every other pair
// counts as a joint-type track.
bool RobotMoveService::checkIsJointTypeTrack(int moveMode, int subMoveMode)
{
    if (moveMode == MODEL) return false;
    if (moveMode == MODEP) {
        switch (subMoveMode) {
        case ARC_CIR:
        case CARTESIAN_MOVEP:
        case CARTESIAN_CUBICSPLINE:
        case CARTESIAN_UBSPLINEINTP:
        case CARTESIAN_CIRCLE_ORI_FIXED:
            return false;
        default:
            break;
        }
    }
    return true;
}

void RobotMoveService::getCurrentMoveProfileRemoveOffset(move_mode moveMode, move_track subMoveMode,
                                                         teach_mode teachMode, RobotMoveProfile& profile)
{
    // No offset is applied. relativeMove stays cleared by assembleFromSettings.
    assembleFromSettings(moveSettingsSnapshot(), moveMode, subMoveMode, teachMode, profile);
}

int RobotMoveService::modifyOffsetProfileByWaypointAndGlobalOffset(zr::wayPoint_S waypoint, RobotMoveProfile& profile)
{
    return applyGlobalOffset(moveSettingsSnapshot(), waypoint, profile);
}

void RobotMoveService::getCurrentMoveProfileWithGlobalOffset(move_mode moveMode, move_track subMoveMode,
                                                             teach_mode teachMode, const zr::wayPoint_S& reference,
                                                             RobotMoveProfile& profile)
{
    // A single snapshot feeds both steps, so the profile and its offset come from the same
    // settings.
    const MoveSettings settings = moveSettingsSnapshot();
    assembleFromSettings(settings, moveMode, subMoveMode, teachMode, profile);
    // The conversion's result is not returned. After a failure the profile carries a disabled,
    // zero offset.
    applyGlobalOffset(settings, reference, profile);
}

void RobotMoveService::MoveProfileConvert(move_mode moveMode, zr::wayPoint_S& target, const MoveProfile_t& moveProfile,
                                          RobotMoveProfile& profile)
{
    // Only the tool and the offset come from the caller. Modes, loops and arrival-ahead are fixed
    // values.
    initDefaultMoveProfile(profile);
    profile.moveMode = moveMode;
    profile.subMoveMode = NO_TRACK;
    profile.teachMode = NO_TEACH;
    profile.enableIterIk = false;
    profile.toolTrack = false;
    profile.toolInEndPosition = moveProfile.toolInEndDesc.toolInEndPosition;
    profile.toolInEndOrientation = moveProfile.toolInEndDesc.toolInEndOrientation;

    MoveRelative converted;
    // After a failed conversion, `converted` holds the disabled, zero offset that offsetInBase
    // leaves.
    userCoordRelativeToBaseCoordRelative(target, moveProfile.relativeMove, moveProfile.userCoord, converted);
    copyOffset(converted, profile.relativeMove);

    // With NO_TRACK, MODEL gets Cartesian limits and every other mode gets joint limits.
    if (checkIsJointTypeTrack(moveMode, NO_TRACK)) {
        for (int i = 0; i < 6; ++i) {
            profile.maxAcc.jointPara[i] = moveProfile.jointMaxAcc.jointPara[i];
            profile.maxVelc.jointPara[i] = moveProfile.jointMaxVelc.jointPara[i];
        }
    } else {
        profile.maxAcc.jointPara[0] = moveProfile.endMaxLineAcc;
        profile.maxVelc.jointPara[0] = moveProfile.endMaxLineVelc;
        // MoveProfile_t supplies only linear limits, so the angular ones take a fixed default.
        profile.maxAcc.jointPara[1] = ms::kDefaultEndAngleLimit;
        profile.maxVelc.jointPara[1] = ms::kDefaultEndAngleLimit;
    }
    profile.arrivalAhead.arrivalAheadStat = 0;
    profile.arrivalAhead.arrivalAheadThr = 0.0;
    profile.circularLoopTimes = 0;
}

// The tool of the conversion is the global motion tool, as for the global offset.
int RobotMoveService::userCoordRelativeToBaseCoordRelative(zr::wayPoint_S& target, const MoveRelative& relative,
                                                            const CoordCalibrateByJointAngleAndTool& userCoord,
                                                            MoveRelative& out)
{
    relativeMove_t converted;
    const int result = offsetInBase(target, relative.ena, relative.relativePosition, relative.relativeOri, userCoord,
                                    moveSettingsSnapshot().moveProfileToolInEndDesc, converted);
    out.ena = converted.ena;
    for (int i = 0; i < 3; ++i) out.relativePosition[i] = converted.relativePosition[i];
    // Converts the union's w, x, y, z fields back into an Ori.
    const cartesian_Ori_U& o = converted.relativeOrientation;
    out.relativeOri = Ori{o.w, o.x, o.y, o.z};
    return result;
}
