/*
 * Fixes the numeric command types of the peripheral requests in the cmd namespace. Because they
 * are constexpr ints, they can be used wherever a constant expression is needed, such as case
 * labels.
 */
#pragma once

// Command types of the peripheral family: conveyor tracking, recognition and
// seam-tracking parameters, force control and its sensor.
namespace zarnsim {
namespace cmd {
// Values run without gaps from 93 to 109, then in pairs at 112-113 and 116-117, then from 128 to
// 132. Numbers in the gaps have no constant here.
constexpr int ConveyorEncoderReset = 93;
constexpr int ConveyorStartup = 94;
constexpr int ConveyorStop = 95;
constexpr int ConveyorDir = 96;
constexpr int RobotCameraCalib = 97;
constexpr int ConveyorVelc = 98;
constexpr int EncoderValPerMeter = 99;
constexpr int StartWindowUpstream = 100;
constexpr int StartWindowDownstream = 101;
constexpr int ConveyorTrackDownstream = 102;
constexpr int EnableConveyorTrack = 103;
constexpr int GetConveyorEncoderVal = 104;
constexpr int AppendConveyorObject = 105;
constexpr int ConveyorTrackMaxVelc = 106;
constexpr int ConveyorTrackMaxAcc = 107;
constexpr int ConveyorSystemDelay = 108;
constexpr int ConveyorRobotTool = 109;
constexpr int SetRecognitionParam = 112;
constexpr int GetRecognitionParam = 113;
constexpr int SetSeamTracking = 116;
constexpr int GetSeamTracking = 117;
constexpr int GetForceSensorData = 128;
constexpr int CalibToolAndSensor = 129;
constexpr int EnableForceControlPlan = 130;
constexpr int SetForceControlAttributes = 131;
constexpr int ForceControlCalibrationZero = 132;
}  // namespace cmd
}  // namespace zarnsim
