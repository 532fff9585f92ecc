#ifndef ZARN_ROBOTOTHERSERVICE_H
#define ZARN_ROBOTOTHERSERVICE_H

#include "zarnrobottypes.h"

class RobotControlServices;

// Seam-tracking parameters and recognition parameter blocks, both stored on
// the controller; this only writes and reads them.
class robotOtherService {
public:
    explicit robotOtherService(RobotControlServices* robotControlServices);
    robotOtherService(const robotOtherService&) = delete;
    robotOtherService& operator=(const robotOtherService&) = delete;

    int setSeamTrackingParameters(const zarn_robot_namespace::SeamTracking& params);
    int getSeamTrackingParameters(zarn_robot_namespace::SeamTracking& params);
    // Sends [kind, count, the first count bytes as 0..255].
    int setRobotRecognitionParam(const zarn_robot_namespace::RobotRecongnitionParam& param);
    // The record is zeroed first; values beyond one byte are truncated and a
    // reply shorter than its count leaves the remaining bytes zero.
    int getRobotRecognitionParam(int kind, zarn_robot_namespace::RobotRecongnitionParam& param);

private:
    RobotControlServices* m_robotControlServices;
};

#endif  // ZARN_ROBOTOTHERSERVICE_H
