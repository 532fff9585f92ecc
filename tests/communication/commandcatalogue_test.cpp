/*
 * Checks CommunicationMateType's command numbering and its description lookup. The first test
 * lists every command in the order the controller numbers them and requires entry i to have value
 * i, so a gap, a duplicate or a swap fails at the entry whose name is printed. The list length
 * must also equal COMMAND_TYPE_COUNT. The second test samples getCommandDescByType: known texts
 * must match byte for byte, trailing spaces included, and commands with no text or numbers outside
 * 0..137 give "unknow".
 */
#include <gtest/gtest.h>

#include "communication/communicationmatetype.h"

namespace {
typedef CommunicationMateType CMT;

std::string desc(int type)
{
    // Any int is cast to the enum, including -1 and 138, so the lookup's own range handling is
    // what gets tested.
    return CMT::getCommandDescByType(static_cast<CMT::CommunicationCommandType>(type));
}
}  // namespace

// Every command in number order, as the controller numbers them: an entry out
// of place is a gap, a duplicate or two numbers swapped.
TEST(CommandCatalogue, NumbersHaveNoGaps)
{
// Pairs each enumerator's value with its spelled name, so a failure reports which command is
// misnumbered instead of only an index.
#define C(name) {CMT::CommunicationType_##name, #name}
    const struct {
        int number;
        const char* name;
    } inOrder[] = {
        C(Login), C(Logout), C(Event), C(RealTimeJointStatus), C(EnableRealTimeJointStatusPush),
        C(DisableRealTimeJointStatusPush), C(GetRobotJointStatus), C(RealTimeRobotJointAngle),
        C(EnableRealTimeJointAnglePush), C(DisableRealTimeJointAnglePush), C(GetRobotJointAngle),
        C(RealTimeRobotEndSpeed), C(EnableRealTimeEndSpeedPush), C(DisableRealTimeEndSpeedPush),
        C(RealTimeRobotDiagnosis), C(GetRobotDiagnosis), C(RobotStartup), C(RobotShutdown), C(RobotControl),
        C(CollisionRecover), C(SetRobotPowerStatus), C(SetRobotReleaseBrake), C(RobotMove), C(RobotTeachMoveStart),
        C(RobotTeachMoveStop), C(RobotMoveControl), C(GetRobotCurrentState), C(SetRobotTcpParam), C(GetRobotTcpParam),
        C(SetToolDynamicsParam), C(GetToolDynamicsParam), C(SetToolKinematicsParam), C(GetToolKinematicsParam),
        C(SetRobotMode), C(GetRobotMode), C(GetRobotGravityComponent), C(GetRobotCollisionCurrent),
        C(GetIsRealRobotExist), C(GetDeviceInfo), C(SetMaxAcc), C(SetRobotCollisionGrade),
        C(GetInterfaceBoardAllDIData), C(GetInterfaceBoardAllDOData), C(GetInterfaceBoardAllAIData),
        C(GetInterfaceBoardAllAOData), C(GetInterfaceBoardAllData), C(GetInterfaceBoardOneDIStatus),
        C(GetInterfaceBoardOneDOStatus), C(GetInterfaceBoardOneAIStatus), C(GetInterfaceBoardOneAOStatus),
        C(SetInterfaceBoardOneDOStatus), C(SetInterfaceBoardOneAOStatus), C(GetToolPowerVoltageType),
        C(SetToolPowerVoltageType), C(SetToolPowerTypeAndDigitalIOType), C(SetToolDigitalIOType),
        C(GetToolPowerVoltage), C(GetToolAllDigitalIOStatus), C(GetToolAllAIStatus), C(SetToolDigitalIOStatus),
        C(SetRobotAtOriginPose), C(GetRobotSafetyConfig), C(SetRobotSafetyConfig), C(GetOrpeSafetyStatus),
        C(SafetyIoAbout_setRobotOrpePause), C(SafetyIoAbout_setRobotOrpeStop), C(SafetyIoAbout_setRobotOrpeError),
        C(SafetyIoAbout_clearSystemEmergencyStop), C(SafetyIoAbout_clearReducedModeError),
        C(SafetyIoAbout_robotSafetyguardResetSucc), C(SystemHalt), C(OfflineTrackWaypointAppend),
        C(OfflineTrackWaypointClear), C(OfflineTrackMoveStartup), C(OfflineTrackMoveStop), C(EnterTcp2CanbusMode),
        C(LeaveTcp2CanbusMode), C(SetRobotPosData2Canbus), C(StartupOfflineExcitTraj), C(GetDynIdentifyResults),
        C(RobotHandShake), C(GetToolAllIoStatus), C(UpdateRobotBoardFirmware), C(FirmwareUpdateResult),
        C(GetRobotEthernetDeviceName), C(RobotMoveFastStop), C(RobotSetJointOffset), C(getEnableJoint6Rot360Flag),
        C(RobotMoveControlType), C(RobotMoveControlType_SlowStop), C(RobotMoveControlType_FastStop),
        C(RobotMoveControlType_Pause), C(RobotMoveControlType_Continue), C(setConveyorEncoderReset),
        C(setConveyorStartup), C(setConveyorStop), C(setConveyorDir), C(setRobotCameraCalib), C(setConveyorVelc),
        C(setEncoderValPerMeter), C(setStartWindowUpstream), C(setStartWindowDownstream),
        C(setConveyorTrackDownstream), C(enableConveyorTrack), C(getConveyorEncoderVal),
        C(appendObject2ConveyorTrackQueue), C(setRobotConveyorTrackMaxVelc), C(setRobotConveyorTrackMaxAcc),
        C(setRobotConveyorSystemDelay), C(setRobotTool), C(setWeaveMoveParameters), C(setJointRangeOfMotion),
        C(setRobotRecognitionParam), C(getRobotRecognitionParam), C(getJointAngleFromController),
        C(communicationHeart), C(setSeamTrackingParameters), C(getSeamTrackingParameters), C(getCorrectedWaypoint),
        C(getJointRangeOfMotion), C(setEnableForceTeachWhenProjectIsRunning), C(getJointCommonData), C(setJointParam),
        C(jointSaveDataFlash), C(getServerVersionInfo), C(getEnableJoint1Rot360Flag), C(enterRobotReduceMode),
        C(exitRobotReduceMode), C(getForceSensorData), C(calibToolAndSensor), C(enableForceControlPlan),
        C(setForceControlAttributes), C(forceControlCalibrationZero), C(RealTimeMovepProgressNotify),
        C(RobotMoveControlType_SlowStopWithBoardEvent), C(setRegulateSpeedModeConfig), C(getRegulateSpeedModeConfig),
        C(enableRegulateSpeedMode),
    };
#undef C
    // The size is asserted first because the loop below reads a fixed 138 entries; a shorter list
    // would otherwise be read past its end.
    ASSERT_EQ(sizeof inOrder / sizeof inOrder[0], 138u);
    // Example: if RobotShutdown were numbered 18 instead of 17, entry 17 fails with its name, and
    // so does every later entry shifted by the same gap.
    for (int i = 0; i < 138; ++i) EXPECT_EQ(inOrder[i].number, i) << inOrder[i].name;
    // The count constant must agree with the list, so adding a command without extending the list
    // also fails here.
    EXPECT_EQ(CMT::COMMAND_TYPE_COUNT, 138);
}

TEST(CommandCatalogue, Descriptions)
{
    // The expected texts keep the stored trailing spaces, e.g. "CommunicationType_RobotShutdown "
    // for 17; a lookup that trimmed them would fail.
    struct Case {
        int type;
        const char* text;
    } cases[] = {
        {0, "CommunicationType_Login"},
        {17, "CommunicationType_RobotShutdown "},
        {39, "CommunicationType_SetMaxAcc "},
        {55, "CommunicationType_SetToolDigitalIOType     "},
        {64, "CommunicationType_SafetyIoAbout_setRobotOrpePause      "},
        {65, "CommunicationType_SafetyIoAbout_setRobotOrpeStop        "},
        {66, "CommunicationType_SafetyIoAbout_setRobotOrpeError      "},
        {68, "CommunicationType_SafetyIoAbout_clearReducedModeError "},
        {115, "CommunicationType_communicationHeart"},
        {118, "unknow"},
        {133, "unknow"},
        {137, "unknow"},
        {-1, "unknow"},
        {138, "unknow"},
    };
    // 118, 133 and 137 are valid command numbers that have no text, and they fall back to "unknow"
    // just as -1 and 138 do.
    for (const auto& c : cases) EXPECT_EQ(desc(c.type), c.text) << "type " << c.type;
    // 117 still has a text while 118 does not, which places the start of the commands without text
    // between them.
    EXPECT_NE(desc(117), "unknow");
    // The description table holds 118 texts, fewer than the 138 commands.
    EXPECT_EQ(CMT::instance()->descriptionCount(), 118u);
}
