#ifndef ZARN_ROBOTCONVEYORTRACK_H
#define ZARN_ROBOTCONVEYORTRACK_H

class RobotControlServices;

// Conveyor tracking. Sends through the controller link it is given.
class RobotConveyorTrack {
public:
    explicit RobotConveyorTrack(RobotControlServices* robotControlServices);
    RobotConveyorTrack(const RobotConveyorTrack&) = delete;
    RobotConveyorTrack& operator=(const RobotConveyorTrack&) = delete;

private:
    RobotControlServices* m_robotControlServices;
};

#endif  // ZARN_ROBOTCONVEYORTRACK_H
