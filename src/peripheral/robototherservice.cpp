#include "peripheral/robototherservice.h"

robotOtherService::robotOtherService(RobotControlServices* robotControlServices) : m_robotControlServices(robotControlServices) {}
