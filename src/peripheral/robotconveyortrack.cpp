#include "peripheral/robotconveyortrack.h"

RobotConveyorTrack::RobotConveyorTrack(RobotControlServices* robotControlServices) : m_robotControlServices(robotControlServices) {}
