#ifndef ZARN_ROBOTIOSERVICE_H
#define ZARN_ROBOTIOSERVICE_H

class RobotControlServices;

// Board and tool IO by type, address and name. Sends through the controller link it is given.
class RobotIoService {
public:
    explicit RobotIoService(RobotControlServices* robotControlServices);
    RobotIoService(const RobotIoService&) = delete;
    RobotIoService& operator=(const RobotIoService&) = delete;

private:
    RobotControlServices* m_robotControlServices;
};

#endif  // ZARN_ROBOTIOSERVICE_H
