#ifndef ZARN_ROBOTCONVEYORTRACK_H
#define ZARN_ROBOTCONVEYORTRACK_H

#include "zarnrobottypes.h"

class RobotControlServices;

// Conveyor tracking. The tracking itself runs on the controller: these only
// forward its settings and the objects to pick, and read the belt's encoder.
// Only numbers that are not finite are refused here; ranges and units are
// the controller's.
class RobotConveyorTrack {
public:
    explicit RobotConveyorTrack(RobotControlServices* robotControlServices);
    RobotConveyorTrack(const RobotConveyorTrack&) = delete;
    RobotConveyorTrack& operator=(const RobotConveyorTrack&) = delete;

    int setConveyorEncoderReset();
    int setConveyorStartup();
    int setConveyorStop();
    int setConveyorDir(int dir);
    int setRobotCameraCalib(const zarn_robot_namespace::ToolInEndDesc& calibration);
    int setConveyorVelc(double velocity);
    // Travels as the signed 32-bit pattern of the value.
    int setEncoderValPerMeter(const unsigned int& countsPerMetre);
    int setStartWindowUpstream(double distance);
    int setStartWindowDownstream(double distance);
    int setConveyorTrackDownstream(double distance);
    int enableConveyorTrack();
    // value is written only when the answer carries one.
    int getConveyorEncoderVal(int& value);
    int appendObject2ConveyorTrackQueue(const zarn_robot_namespace::Pos& position,
                                        const zarn_robot_namespace::Ori& orientation, unsigned int timestamp);
    int setRobotConveyorTrackMaxVelc(double velocity);
    int setRobotConveyorTrackMaxAcc(double acceleration);
    int setRobotConveyorSystemDelay(double delay);
    int setRobotTool(const zarn_robot_namespace::ToolInEndDesc& tool);

private:
    RobotControlServices* m_robotControlServices;
};

#endif  // ZARN_ROBOTCONVEYORTRACK_H
