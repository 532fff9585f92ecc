#ifndef ZARN_MOVESETTINGS_H
#define ZARN_MOVESETTINGS_H

#include "zarnrobottypes.h"

// The relative offset applied to moves, expressed in the frame userCoord
// (coordinate type 0: the base frame).
struct MoveRelativeParam {
    bool ena;
    zarn_robot_namespace::CoordCalibrateByJointAngleAndTool userCoord;
    float relativePosition[3];
    zarn_robot_namespace::Ori relativeOri;
};

// Arrival-ahead rule of a move.
enum MoveArrivalAheadMode : int {
    ArrivalAhead_None = 0,
    ArrivalAhead_Distance = 1,
    ArrivalAhead_Time = 2,
    ArrivalAhead_BlendDistance = 3
};

struct MoveArrivalAhead {
    int arrivalAheadStat;    // a MoveArrivalAheadMode
    double arrivalAheadThr;  // distance (m) or time (s)
};

// Every process-wide motion setting from which move profiles are assembled.
// Held by RobotMoveService as one record, so that a profile is always built
// from one consistent copy of it.
struct MoveSettings {
    zarn_robot_namespace::JointVelcAccParam moveProfileJointMaxAcc;   // rad/s^2
    zarn_robot_namespace::JointVelcAccParam moveProfileJointMaxVelc;  // rad/s
    double moveProfileEndMaxLineAcc;    // m/s^2
    double moveProfileEndMaxLineVelc;   // m/s
    double moveProfileEndMaxAngleAcc;   // rad/s^2
    double moveProfileEndMaxAngleVelc;  // rad/s
    double moveProfileJerkAccRatio;
    double moveProfileBlendRadius;  // m; set and read as float
    int moveProfileCircularLoopTimes;
    double moveProfileTrackPlaybackCycle;
    bool moveProfileEnableIterIk;
    bool moveProfileToolTrack;
    zarn_robot_namespace::ToolInEndDesc moveProfileToolInEndDesc;
    MoveRelativeParam moveProfileRelativeParam;
    MoveArrivalAhead moveArrivalAhead;
    zarn_robot_namespace::CoordCalibrateByJointAngleAndTool teachMoveCoordinateSystem;
};

namespace movesettings {

// 25 degrees (per s, per s^2): the initial joint limits.
constexpr double kDefaultJointLimit = 0.4363323129985824;
// 100 degrees: the initial end angular limits, and the angular limit of a caller's profile.
constexpr double kDefaultEndAngleLimit = 1.7453292519943295;
constexpr double kDefaultEndLineLimit = 0.03;
constexpr double kDefaultBlendRadius = 0.02;
constexpr double kDefaultTrackPlaybackCycle = 0.1;
constexpr double kDefaultJerkAccRatio = 0.5;

// Upper bounds of the setters (the lower bound is exclusive 0 unless noted).
constexpr double kMaxJointAcc = 167.55178272438084;   // 9600.01 degrees/s^2
constexpr double kMaxJointVelc = 8.726820792896847;   // 500.01 degrees/s
constexpr double kMaxEndLineAcc = 80.01;
constexpr double kMaxEndLineVelc = 5.01;
constexpr double kMaxEndAngle = 3.141767186514992;    // 180.01 degrees
constexpr double kJerkAccRatioBound = 1.00001;        // [0, bound)
constexpr double kBlendRadiusBound = 0.0501;          // (0, bound)

constexpr int kMaxGlobalWayPoints = 24000;

}  // namespace movesettings

#endif  // ZARN_MOVESETTINGS_H
