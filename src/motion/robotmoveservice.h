#ifndef ZARN_ROBOTMOVESERVICE_H
#define ZARN_ROBOTMOVESERVICE_H

class RobotControlServices;

// Motion: the process-wide move settings, moves and their blocking waits, tracks. Sends through the controller link it is given.
class RobotMoveService {
public:
    explicit RobotMoveService(RobotControlServices* robotControlServices);
    RobotMoveService(const RobotMoveService&) = delete;
    RobotMoveService& operator=(const RobotMoveService&) = delete;

private:
    RobotControlServices* m_robotControlServices;
};

#endif  // ZARN_ROBOTMOVESERVICE_H
