#include "motion/robotmoveservice.h"

RobotMoveService::RobotMoveService(RobotControlServices* robotControlServices) : m_robotControlServices(robotControlServices) {}
