#include "peripheral/forcecontrol.h"

ForceControl::ForceControl(RobotControlServices* robotControlServices) : m_robotControlServices(robotControlServices) {}
