#include "io/robotioservice.h"

RobotIoService::RobotIoService(RobotControlServices* robotControlServices) : m_robotControlServices(robotControlServices) {}
