#ifndef ZARN_FORCECONTROL_H
#define ZARN_FORCECONTROL_H

#include "codec/codecrecords.h"
#include "zarnrobottypes.h"

class RobotControlServices;

// Force control and the force/torque sensor at the flange. The control runs
// on the controller; this switches it, sets its attributes, zeroes, reads and
// calibrates the sensor.
class ForceControl {
public:
    // Attribute kinds of the attribute command; each carries six values.
    enum AttributeKind : int {
        Attribute_Deviation = 1,
        Attribute_MaxValue = 2,
        Attribute_Stiffness = 3,
        Attribute_Damp = 4,
        Attribute_Mass = 5
    };

    explicit ForceControl(RobotControlServices* robotControlServices);
    ForceControl(const ForceControl&) = delete;
    ForceControl& operator=(const ForceControl&) = delete;

    int EnableForceControlPlan(bool enable);
    // Sends [kind, values[0..5]]; a null array gives 10002 without a request.
    int SetForceControlAttributes(int kind, const double* values);
    int SetForceDeviation(const double* values);
    int SetForceMaxValue(const double* values);
    int SetForceControlStiffness(const double* values);
    int SetForceControlDamp(const double* values);
    int SetForceControlMass(const double* values);
    int forceControlCalibrationZero();

    // wrench is written only on a success answer that carries one.
    int getForceSensorData(WrenchParam& wrench);
    // Three poses and the three wrenches measured in them; null arrays give
    // 10020 without a request, an unreadable answer 10010.
    int CalibToolAndSensor(const zarn_robot_namespace::JointParam* poses, const WrenchParam* wrenches,
                           FtSensorCalResult& result);

private:
    RobotControlServices* m_robotControlServices;
};

#endif  // ZARN_FORCECONTROL_H
