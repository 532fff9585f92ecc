/*
 * Forwards each conveyor-tracking setting to the controller as one command through
 * RobotControlServices. Each uses one of four request shapes: no payload, an integer list, a
 * double list or a tool-kinematics message. The double and tool shapes, and
 * appendObject2ConveyorTrackQueue, refuse a NaN or an infinity with ErrCode_ParamError and a log
 * line before anything is built. Integer values are sent unchecked. Only getConveyorEncoderVal
 * reads data back.
 */
#include "peripheral/robotconveyortrack.h"

#include <vector>

#include "codec/protoencodedecode.h"
#include "communication/robotcontrolservices.h"
#include "communication/servicepattern.h"
#include "peripheral/peripheralrequests.h"

using namespace zarn_robot_namespace;
using namespace peripheral_requests;

namespace {
typedef CommunicationMateType CMT;
}  // namespace

// The link is dereferenced on every call without a check, so it must not be null.
RobotConveyorTrack::RobotConveyorTrack(RobotControlServices* robotControlServices)
    : m_robotControlServices(robotControlServices)
{
}

int RobotConveyorTrack::setConveyorEncoderReset()
{
    return sendWithoutPayload(*m_robotControlServices, CMT::CommunicationType_setConveyorEncoderReset);
}

int RobotConveyorTrack::setConveyorStartup()
{
    return sendWithoutPayload(*m_robotControlServices, CMT::CommunicationType_setConveyorStartup);
}

int RobotConveyorTrack::setConveyorStop()
{
    return sendWithoutPayload(*m_robotControlServices, CMT::CommunicationType_setConveyorStop);
}

int RobotConveyorTrack::setConveyorDir(int dir)
{
    return sendIntList(*m_robotControlServices, CMT::CommunicationType_setConveyorDir, {dir},
                       "sdk log: Make CommunicationType_setConveyorDir protobuf content failed.");
}

int RobotConveyorTrack::setRobotCameraCalib(const ToolInEndDesc& calibration)
{
    // The camera calibration uses the same tool-kinematics encoding as setRobotTool; only the
    // command differs.
    return sendToolKinematics(*m_robotControlServices, CMT::CommunicationType_setRobotCameraCalib, calibration,
                              "sdk log: Make setRobotCameraCalib protobuf content failed.");
}

int RobotConveyorTrack::setConveyorVelc(double velocity)
{
    // Even a single velocity travels as a one-element double list, so it gets the same finiteness
    // check.
    return sendDoubleList(*m_robotControlServices, CMT::CommunicationType_setConveyorVelc, {velocity},
                          "sdk log: Make CommunicationType_setConveyorVelc protobuf content failed.");
}

int RobotConveyorTrack::setEncoderValPerMeter(const unsigned int& countsPerMetre)
{
    // The cast keeps the bit pattern: 3000000000 counts per metre arrives as -1294967296, while
    // values up to 2147483647 arrive unchanged.
    return sendIntList(*m_robotControlServices, CMT::CommunicationType_setEncoderValPerMeter,
                       {static_cast<int>(countsPerMetre)},
                       "sdk log: Make CommunicationType_setEncoderValPerMeter protobuf content failed.");
}

int RobotConveyorTrack::setStartWindowUpstream(double distance)
{
    return sendDoubleList(*m_robotControlServices, CMT::CommunicationType_setStartWindowUpstream, {distance},
                          "sdk log: Make CommunicationType_setStartWindowUpstream protobuf content failed.");
}

int RobotConveyorTrack::setStartWindowDownstream(double distance)
{
    return sendDoubleList(*m_robotControlServices, CMT::CommunicationType_setStartWindowDownstream, {distance},
                          "sdk log: Make CommunicationType_setStartWindowDownstream protobuf content failed.");
}

int RobotConveyorTrack::setConveyorTrackDownstream(double distance)
{
    return sendDoubleList(*m_robotControlServices, CMT::CommunicationType_setConveyorTrackDownstream, {distance},
                          "sdk log: Make CommunicationType_setConveyorTrackDownstream protobuf content failed.");
}

int RobotConveyorTrack::enableConveyorTrack()
{
    return sendWithoutPayload(*m_robotControlServices, CMT::CommunicationType_enableConveyorTrack);
}

int RobotConveyorTrack::getConveyorEncoderVal(int& value)
{
    return m_robotControlServices->requestAndReadResponse(
        CMT::CommunicationType_getConveyorEncoderVal, nullptr, 0,
        [&value](const char* data, int len, int& code) {
            std::vector<int> values;
            if (!ProtoEncodeDecode::resolveResponse_intTypeValueVector(data, len, values, code)) return false;
            // An empty list leaves value as it was and still counts as success; entries after the
            // first are ignored.
            if (!values.empty()) value = values.front();
            return true;
        },
        "sdk log: Resolve getConveyorEncoderVal response failed.", ErrCode_ResolveResponseFailed);
}

int RobotConveyorTrack::appendObject2ConveyorTrackQueue(const Pos& position, const Ori& orientation,
                                                        unsigned int timestamp)
{
    // Checked here because this request is built directly with buildAndSendForResult, not through
    // sendDoubleList, which would otherwise do the check.
    if (!parametercheck::finite(position) || !parametercheck::finite(orientation)) return refuseNotFinite();
    return buildAndSendForResult(
        *m_robotControlServices, CMT::CommunicationType_appendObject2ConveyorTrackQueue,
        "sdk log: Make CommunicationType_appendObject2ConveyorTrackQueue protobuf content failed.",
        [&](char** out, int* len) {
            // The timestamp is cast to int with the same wrapping as setEncoderValPerMeter, so
            // 4294967295 arrives as -1.
            return ProtoEncodeDecode::getRequest_ConveyorTrackValuePoint(out, len, position, orientation,
                                                                         static_cast<int>(timestamp));
        });
}

int RobotConveyorTrack::setRobotConveyorTrackMaxVelc(double velocity)
{
    return sendDoubleList(*m_robotControlServices, CMT::CommunicationType_setRobotConveyorTrackMaxVelc, {velocity},
                          "sdk log: Make CommunicationType_setRobotConveyorTrackMaxVelc protobuf content failed.");
}

int RobotConveyorTrack::setRobotConveyorTrackMaxAcc(double acceleration)
{
    return sendDoubleList(*m_robotControlServices, CMT::CommunicationType_setRobotConveyorTrackMaxAcc,
                          {acceleration},
                          "sdk log: Make CommunicationType_setRobotConveyorTrackMaxAcc protobuf content failed.");
}

int RobotConveyorTrack::setRobotConveyorSystemDelay(double delay)
{
    return sendDoubleList(*m_robotControlServices, CMT::CommunicationType_setRobotConveyorSystemDelay, {delay},
                          "sdk log: Make CommunicationType_setRobotConveyorSystemDelay protobuf content failed.");
}

int RobotConveyorTrack::setRobotTool(const ToolInEndDesc& tool)
{
    // This sends the tool to the controller directly and keeps no local copy, unlike the tool
    // stored in the move settings.
    return sendToolKinematics(*m_robotControlServices, CMT::CommunicationType_setRobotTool, tool,
                              "sdk log: Make robotTool protobuf content failed.");
}
