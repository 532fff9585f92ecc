#ifndef ZARN_ROBOTOTHERSERVICE_H
#define ZARN_ROBOTOTHERSERVICE_H

class RobotControlServices;

// Seam tracking and recognition parameters. Sends through the controller link it is given.
class robotOtherService {
public:
    explicit robotOtherService(RobotControlServices* robotControlServices);
    robotOtherService(const robotOtherService&) = delete;
    robotOtherService& operator=(const robotOtherService&) = delete;

private:
    RobotControlServices* m_robotControlServices;
};

#endif  // ZARN_ROBOTOTHERSERVICE_H
