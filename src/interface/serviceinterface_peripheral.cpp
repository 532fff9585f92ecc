// Conveyor tracking, force control, seam tracking and recognition: forwards.
#include "communication/globalutil.h"
#include "peripheral/forcecontrol.h"
#include "peripheral/robotconveyortrack.h"
#include "peripheral/robototherservice.h"
#include "serviceinterface.h"

using namespace zarn_robot_namespace;

/* ---------- conveyor tracking ---------- */

int ServiceInterface::robotServiceSetConveyorEncoderReset()
{
    return m_robotConveyorTrack->setConveyorEncoderReset();
}

int ServiceInterface::robotServiceSetConveyorStartup()
{
    return m_robotConveyorTrack->setConveyorStartup();
}

int ServiceInterface::robotServiceSetConveyorStop()
{
    return m_robotConveyorTrack->setConveyorStop();
}

int ServiceInterface::robotServiceSetConveyorDir(int dir)
{
    // dir is a plain int forwarded without a range check.
    return m_robotConveyorTrack->setConveyorDir(dir);
}

int ServiceInterface::robotServiceSetRobotCameraCalib(const ToolInEndDesc& calibration)
{
    return m_robotConveyorTrack->setRobotCameraCalib(calibration);
}

int ServiceInterface::robotServiceSetConveyorVelc(double velocity)
{
    return m_robotConveyorTrack->setConveyorVelc(velocity);
}

// As an unsigned value the count cannot be negative, but zero is not refused here.
int ServiceInterface::robotServiceSetEncoderValPerMeter(const unsigned int& countsPerMetre)
{
    return m_robotConveyorTrack->setEncoderValPerMeter(countsPerMetre);
}

int ServiceInterface::robotServiceSetStartWindowUpstream(double distance)
{
    return m_robotConveyorTrack->setStartWindowUpstream(distance);
}

int ServiceInterface::robotServiceSetStartWindowDownstream(double distance)
{
    return m_robotConveyorTrack->setStartWindowDownstream(distance);
}

int ServiceInterface::robotServiceSetConveyorTrackDownstream(double distance)
{
    return m_robotConveyorTrack->setConveyorTrackDownstream(distance);
}

int ServiceInterface::robotServiceEnableConveyorTrack()
{
    return m_robotConveyorTrack->enableConveyorTrack();
}

int ServiceInterface::robotServiceGetConveyorEncoderVal(int& value)
{
    return m_robotConveyorTrack->getConveyorEncoderVal(value);
}

int ServiceInterface::robotServiceAppendObject2ConveyorTrackQueue(const Pos& position, const Ori& orientation,
                                                                  unsigned int timestamp)
{
    // The timestamp is forwarded unchanged alongside the object's pose.
    return m_robotConveyorTrack->appendObject2ConveyorTrackQueue(position, orientation, timestamp);
}

int ServiceInterface::robotServiceSetRobotConveyorTrackMaxVelc(double velocity)
{
    return m_robotConveyorTrack->setRobotConveyorTrackMaxVelc(velocity);
}

int ServiceInterface::robotServiceSetRobotConveyorTrackMaxAcc(double acceleration)
{
    return m_robotConveyorTrack->setRobotConveyorTrackMaxAcc(acceleration);
}

int ServiceInterface::robotServiceSetRobotConveyorSystemDelay(double delay)
{
    return m_robotConveyorTrack->setRobotConveyorSystemDelay(delay);
}

int ServiceInterface::robotServiceSetRobotTool(const ToolInEndDesc& tool)
{
    // Sets the tool on the conveyor-track service only, not through the move profile's tool
    // setters.
    return m_robotConveyorTrack->setRobotTool(tool);
}

/* ---------- force control ---------- */

int ServiceInterface::robotServiceEnableForceControlPlan(bool enable)
{
    // The pause precedes every switch of the mode; it blocks only this thread and holds no lock.
    commonUtil::delay(1, 0);
    // Runs for both enable and disable after the pause; the force-control result is returned as
    // is.
    return m_forceControl->EnableForceControlPlan(enable);
}

int ServiceInterface::robotServiceSetForceDeviation(double* values)
{
    // Each force setter takes a bare double pointer with no count. How many values are read is
    // left to the force-control service, and null is not checked here.
    return m_forceControl->SetForceDeviation(values);
}

int ServiceInterface::robotServiceSetForceMaxValue(double* values)
{
    return m_forceControl->SetForceMaxValue(values);
}

int ServiceInterface::robotServiceSetForceControlStiffness(double* values)
{
    return m_forceControl->SetForceControlStiffness(values);
}

int ServiceInterface::robotServiceSetForceControlDamp(double* values)
{
    return m_forceControl->SetForceControlDamp(values);
}

int ServiceInterface::robotServiceSetForceControlMass(double* values)
{
    return m_forceControl->SetForceControlMass(values);
}

int ServiceInterface::robotServiceForceControlCalibrationZero()
{
    // Forwarded with no argument; the result code comes straight back.
    return m_forceControl->forceControlCalibrationZero();
}

/* ---------- seam tracking and recognition ---------- */

int ServiceInterface::robotServiceSetSeamTrackingParameters(const SeamTracking& params)
{
    // Seam tracking and recognition settings go to the other service, not the force-control or
    // conveyor services.
    return m_robotOtherService->setSeamTrackingParameters(params);
}

int ServiceInterface::robotServiceGetSeamTrackingParameters(SeamTracking& params)
{
    return m_robotOtherService->getSeamTrackingParameters(params);
}

int ServiceInterface::robotServiceSetRobotRecognitionParam(const RobotRecongnitionParam& param)
{
    return m_robotOtherService->setRobotRecognitionParam(param);
}

int ServiceInterface::robotServiceGetRobotRecognitionParam(int kind, RobotRecongnitionParam& param)
{
    // kind is forwarded unchecked.
    return m_robotOtherService->getRobotRecognitionParam(kind, param);
}
