#ifndef ZARN_MOVESHAREDSTATE_H
#define ZARN_MOVESHAREDSTATE_H

#include <mutex>
#include <vector>

#include "motion/movesettings.h"
#include "motion/robotmoveservice.h"

// The process-wide state of RobotMoveService: shared by every instance and
// every thread, created on first use and never destroyed (threads may still
// move at process exit).
struct MoveSharedState {
    std::mutex settingsMutex;  // guards settings and inited
    MoveSettings settings;
    bool inited = false;

    std::mutex wayPointMutex;  // guards wayPoints
    std::vector<zarn_robot_namespace::wayPoint_S> wayPoints;

    std::mutex recognitionMutex;  // guards recognition
    offlineTrackRecognition recognition{std::string(), 0, 0};
};

MoveSharedState& moveSharedState();

#endif  // ZARN_MOVESHAREDSTATE_H
