#ifndef ZARN_FORCECONTROL_H
#define ZARN_FORCECONTROL_H

class RobotControlServices;

// Force control and the force/torque sensor. Sends through the controller link it is given.
class ForceControl {
public:
    explicit ForceControl(RobotControlServices* robotControlServices);
    ForceControl(const ForceControl&) = delete;
    ForceControl& operator=(const ForceControl&) = delete;

private:
    RobotControlServices* m_robotControlServices;
};

#endif  // ZARN_FORCECONTROL_H
