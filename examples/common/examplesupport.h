// What every example shares: printing a step with its code and text, the
// log and event callbacks, and logging in from the command line.
#ifndef ZARN_EXAMPLESUPPORT_H
#define ZARN_EXAMPLESUPPORT_H

#include "serviceinterface.h"

namespace example {

// Prints one step and its outcome ("step -> code text"); true on success.
bool report(ServiceInterface& robot, const char* step, int code);

// Prints a pose as position (m) and orientation quaternion (w, x, y, z).
void printPose(const char* label, const zarn_robot_namespace::wayPoint_S& waypoint);
void printJoints(const char* label, const double joints[6]);

// Library log lines of level error and above, and every robot event, printed
// as they come. Register both before logging in.
void printErrorLogs(ServiceInterface& robot);
void printRobotEvents(ServiceInterface& robot);

// Reads "[host] [port]" (defaults 127.0.0.1 8899), prints where it connects,
// logs in with the default credentials and reports the robot; true on success.
bool connectFromArgs(ServiceInterface& robot, int argc, char** argv);

// Starts the arm up and waits for it; true on success.
bool startUp(ServiceInterface& robot);

}  // namespace example

#endif  // ZARN_EXAMPLESUPPORT_H
