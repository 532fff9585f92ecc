// Every public operation the library documents must be declared by the
// facade: a family that loses or misnames an operation fails here, before an
// application's build does.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Operation names the facade must declare, grouped by family only for the reader. The test checks
// each entry on its own, so order and grouping do not matter and a repeated entry is simply
// checked twice. Matching is exact and case-sensitive, so entries that begin with "root" rather
// than "robot", and the joint-parameter setters with their underscores, must appear in the header
// exactly as written here.
const std::vector<std::string> kIndex = {
    // construction, login, logout, connection status
    "robotServiceLogin", "robotServiceLogout", "robotServiceGetConnectStatus",
    "robotServiceGetJoint6Rotate360EnableFlag",
    // error texts, log callback
    "getErrDescByCode", "robotServiceRegisterLogPrintCallback",
    // push switches and callback registration
    "robotServiceSetRealTimeJointStatusPush", "robotServiceSetRealTimeRoadPointPush",
    "robotServiceSetRealTimeEndSpeedPush", "robotServiceRegisterRealTimeJointStatusCallback",
    "robotServiceRegisterRealTimeRoadPointCallback", "robotServiceRegisterRealTimeEndSpeedCallback",
    "robotServiceRegisterRobotEventInfoCallback", "robotServiceRegisterMovepStepNumNotifyCallback",
    // controller state and control
    "robotServiceRobotHandShake", "rootServiceRobotStartup", "robotServiceRobotShutdown", "rootServiceRobotControl",
    "robotServicePowerControl", "robotServiceReleaseBrake", "robotServiceCollisionRecover",
    "robotServiceGetRobotWorkMode", "robotServiceSetRobotWorkMode", "robotServiceGetRobotCurrentState",
    "robotServiceGetRobotDiagnosisInfo", "robotServiceGetIsRealRobotExist", "robotServiceGetRobotDevInfoService",
    "robotServiceGetRobotGravityComponent", "robotServiceGetRobotJointStatus", "robotServiceGetJointAngleInfo",
    "robotServiceGetCorrectedWaypoint", "robotServiceSetRobotAtOriginPose", "robotServiceGetRobotSafetyConfig",
    "robotServiceSetRobotSafetyConfig", "robotServiceGetOrpeSafetyStatus", "robotServiceSetRobotOrpePause",
    "robotServiceSetRobotOrpeStop", "robotServiceSetRobotOrpeError", "robotServiceClearSystemEmergencyStop",
    "robotServiceClearReducedModeError", "robotServiceRobotSafetyguardResetSucc", "robotServiceSetRobotProjectStartup",
    "robotServiceSetRobotProjectStop", "robotServiceGetMacCommunicationStatus",
    // controller parameters
    "robotServiceSetToolDynamicsParam", "robotServiceSetNoneToolDynamicsParam", "robotServiceGetToolDynamicsParam",
    "robotServiceSetRobotCollisionClass", "robotServiceGetRobotCollisionCurrentService",
    "robotServiceSetRobotJointOffset", "robotServiceGetJointCommonData", "robotServiceSetJointParam_CurrentIP",
    "robotServiceSetJointParam_CurrentII", "robotServiceSetJointParam_CurrentID", "robotServiceSetJointParam_SpeedP",
    "robotServiceSetJointParam_SpeedI", "robotServiceSetJointParam_SpeedD", "robotServiceSetJointParam_SpeedDS",
    "robotServiceSetJointParam_PosP", "robotServiceSetJointParam_PosI", "robotServiceSetJointParam_PosD",
    "robotServiceSetJointParam_PosDS", "robotServiceJointSaveDataFlash", "robotServiceUpdateRobotBoardFirmware",
    "robotServiceGetBoardFirmwareUpdateResultService", "robotServiceGetRobotEthernetDeviceName",
    "robotServiceGetServerVersionInfo", "robotServiceSetEnableForceTeachWhenProjectIsRunning",
    "robotServiceSetRobotMaxACC",
    // move profile and global settings
    "robotServiceInitGlobalMoveProfile", "robotServiceSetGlobalMoveJointMaxAcc",
    "robotServiceSetGlobalMoveJointMaxVelc", "robotServiceGetGlobalMoveJointMaxAcc",
    "robotServiceGetGlobalMoveJointMaxVelc", "robotServiceSetGlobalMoveEndMaxLineAcc",
    "robotServiceSetGlobalMoveEndMaxLineVelc", "robotServiceSetGlobalMoveEndMaxAngleAcc",
    "robotServiceSetGlobalMoveEndMaxAngleVelc", "robotServiceGetGlobalMoveEndMaxLineAcc",
    "robotServiceGetGlobalMoveEndMaxLineVelc", "robotServiceGetGlobalMoveEndMaxAngleAcc",
    "robotServiceGetGlobalMoveEndMaxAngleVelc", "robotServiceSetJerkAccRatio", "robotServiceGetJerkAccRatio",
    "robotServiceClearGlobalWayPointVector", "robotServiceAddGlobalWayPoint", "robotServiceGetGlobalWayPointVector",
    "robotServiceSetGlobalBlendRadius", "robotServiceGetGlobalBlendRadius", "robotServiceSetTrackPlaybackCycle",
    "robotServiceGetTrackPlaybackCycle", "robotServiceSetGlobalCircularLoopTimes",
    "robotServiceGetGlobalCircularLoopTimes", "robotServiceSetMoveRelativeParam", "robotServiceSetNoArrivalAhead",
    "robotServiceSetArrivalAheadDistanceMode", "robotServiceSetArrivalAheadTimeMode",
    "robotServiceSetArrivalAheadBlendDistanceMode", "robotServiceSetTeachCoordinateSystem",
    "robotServiceSetNoneToolKinematicsParam", "robotServiceSetToolKinematicsParam",
    "robotServiceGetToolKinematicsParam",
    // motion execution
    "robotServiceJointMove", "robotServiceFollowModeJointMove", "robotServiceLineMove", "robotServiceTrackMove",
    "robotServiceTeachStart", "robotServiceTeachStop", "rootServiceRobotMoveControl", "robotMoveFastStop",
    "robotMoveStop", "robotServiceGetCurrentWaypointInfo", "robotServiceEnterTcp2CanbusMode",
    "robotServiceLeaveTcp2CanbusMode", "robotServiceSetRobotPosData2Canbus", "robotServiceEnterRobotReduceMode",
    "robotServiceExitRobotReduceMode", "robotServiceSetWeaveMoveParameters", "robotServiceSetJointRangeOfMotion",
    "robotServiceGetJointRangeOfMotion",
    // relative and target-position moves
    "robotServiceRotateMove", "robotMoveLineToTargetPosition", "robotMoveJointToTargetPosition",
    "robotMoveLineToTargetPositionByRelative", "robotMoveJointToTargetPositionByRelative",
    "getJointAngleByTargetPositionKeepCurrentOri", "getTargetWaypointByPosition",
    // offline tracks, track files, dynamics identification
    "robotServiceOfflineTrackWaypointAppend", "robotServiceOfflineTrackWaypointClear",
    "robotServiceOfflineTrackMoveStartup", "robotServiceOfflineTrackMoveStop", "HandlePosesFromFile",
    "sorvikRoadPointHandle", "moveSorvikTrack", "startupOfflineExcitTrajService", "getDynIdentifyResultsService",
    // kinematics
    "robotServiceRobotFk", "robotServiceRobotIk",
    // orientation, frame transforms, record initialisers
    "robotServiceOriMatrixToQuaternion", "quaternionToRPY", "RPYToQuaternion", "baseToUserCoordinate",
    "baseToBaseAdditionalTool", "userToBaseCoordinate", "userCoordPointToBasePoint",
    "endOrientation2ToolOrientation", "toolOrientation2EndOrientation", "initPosDataType", "initOriDataType",
    "initMoveRelativeDataType", "initWayPointDataType", "initToolInEndDescDataType",
    "initCoordCalibrateByJointAngleAndToolDataType", "initToolInertiaDataType", "initToolDynamicsParamDataType",
    // calibration
    "robotServiceToolCalibration", "robotServiceCheckUserCoordinate", "robotServiceUserCoordinateCalibration",
    // IO and online-mode queries
    "robotServiceGetBoardIOConfig", "robotServiceGetBoardIOStatus", "robotServiceSetBoardIOStatus",
    "robotServiceGetToolIoStatus", "robotServiceSetToolDOStatus", "robotServiceGetToolPowerVoltageType",
    "robotServiceSetToolPowerVoltageType", "robotServiceGetToolPowerVoltageStatus",
    "robotServiceSetToolPowerTypeAndDigitalIOType", "robotServiceSetToolDigitalIOType",
    "robotServiceGetAllToolDigitalIOStatus", "robotServiceGetAllToolAIStatus", "robotServiceIsOnlineMode",
    "robotServiceIsOnlineMasterMode",
    // conveyor tracking
    "robotServiceSetConveyorEncoderReset", "robotServiceSetConveyorStartup", "robotServiceSetConveyorStop",
    "robotServiceSetConveyorDir", "robotServiceSetConveyorVelc", "robotServiceSetRobotCameraCalib",
    "robotServiceSetEncoderValPerMeter", "robotServiceSetStartWindowUpstream", "robotServiceSetStartWindowDownstream",
    "robotServiceSetConveyorTrackDownstream", "robotServiceAppendObject2ConveyorTrackQueue",
    "robotServiceEnableConveyorTrack", "robotServiceGetConveyorEncoderVal", "robotServiceSetRobotConveyorTrackMaxVelc",
    "robotServiceSetRobotConveyorTrackMaxAcc", "robotServiceSetRobotConveyorSystemDelay", "robotServiceSetRobotTool",
    // force control
    "robotServiceEnableForceControlPlan", "robotServiceSetForceDeviation", "robotServiceSetForceMaxValue",
    "robotServiceSetForceControlStiffness", "robotServiceSetForceControlDamp", "robotServiceSetForceControlMass",
    "robotServiceForceControlCalibrationZero",
    // seam tracking and recognition
    "robotServiceSetRobotRecognitionParam", "robotServiceGetRobotRecognitionParam",
    "robotServiceSetSeamTrackingParameters", "robotServiceGetSeamTrackingParameters",
};

// The body of class ServiceInterface as declared in the public header.
std::string facadeDeclaration()
{
    // The path is built at compile time by pasting the source-directory macro onto a string
    // literal, so the header is read from the source tree. If the file cannot be opened, streaming
    // its buffer writes nothing and header stays empty. Both searches below then return npos and
    // the function returns an empty string.
    std::ifstream in(ZARN_SOURCE_DIR "/include/serviceinterface.h");
    std::stringstream text;
    text << in.rdbuf();
    // The whole file is held in one string so the two find calls can span line boundaries.
    const std::string header = text.str();
    // The search text includes the export macro, so the class must be declared with that macro and
    // with single spaces between the words. Any other spelling leaves begin at npos.
    const std::size_t begin = header.find("class ZARN_ROBOT_API ServiceInterface");
    // The slice ends at the first line that starts with private: after the class name. A private
    // label that is indented, or absent, gives npos and an empty result. When begin is already
    // npos, a find that starts at npos also returns npos.
    const std::size_t end = header.find("\nprivate:", begin);
    if (begin == std::string::npos || end == std::string::npos) return std::string();
    // The returned text runs from the c of class up to, but not including, the newline before
    // private:. For example, begin 100 and end 900 give 800 characters.
    return header.substr(begin, end - begin);
}

}  // namespace

// The check is textual: it reads the header and never calls the operations, so it tests
// declarations only, not definitions or behaviour.
TEST(FacadeIndex, EveryDocumentedOperationIsDeclared)
{
    const std::string facade = facadeDeclaration();
    // ASSERT rather than EXPECT: if the class or its private label is not found, the test stops
    // here with one message instead of reporting every entry of the index as undeclared.
    ASSERT_FALSE(facade.empty()) << "public section of ServiceInterface not found";
    for (const std::string& name : kIndex) {
        // Declared as a member: the name, then its parameter list.
        const std::regex declared("[\\s*&]" + name + "\\s*\\(");
        // EXPECT, not ASSERT, so the loop keeps going and every missing name is reported with its
        // own message in one run.
        EXPECT_TRUE(std::regex_search(facade, declared)) << name << " is not declared by ServiceInterface";
    }
}
