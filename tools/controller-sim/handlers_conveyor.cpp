// Conveyor tracking: belt control and encoder, tracking settings, objects to pick.
#include <cstdint>
#include <string>

#include "exchange.h"
#include "handlers_peripheral.h"
#include "peripheral_commands.h"
#include "peripheral_lists.h"
#include "peripherals.h"
#include "robotcommon.pb.h"

namespace zarnsim {

namespace {

namespace common = zarn::robot::common;

// Every handler in this file reaches the belt through this accessor, so all conveyor commands read
// and change the one ConveyorModel held in the exchange's context.
ConveyorModel& conveyor(Exchange& ex)
{
    return ex.context().peripherals.conveyor;
}

void encoderReset(Exchange& ex)
{
    conveyor(ex).resetEncoder();
    ex.replyResult(result::Ok, "");
}

void startup(Exchange& ex)
{
    conveyor(ex).start();
    ex.replyResult(result::Ok, "");
}

void stop(Exchange& ex)
{
    conveyor(ex).stop();
    ex.replyResult(result::Ok, "");
}

void enableTracking(Exchange& ex)
{
    conveyor(ex).enableTracking();
    ex.replyResult(result::Ok, "");
}

void setDirection(Exchange& ex)
{
    int dir = 0;
    // When parsing fails, the handler returns without sending a reply of its own.
    if (!parseOneInt(ex, dir))
        return;
    // Only the two signs are accepted; 0, 2 or any other value is answered BadRequest and leaves
    // the stored direction unchanged.
    if (dir != 1 && dir != -1) {
        ex.replyResult(result::BadRequest, "conveyor direction must be 1 or -1");
        return;
    }
    conveyor(ex).setDirection(dir);
    ex.replyResult(result::Ok, "");
}

void setVelocity(Exchange& ex)
{
    double velocity = 0;
    if (!parseOneDouble(ex, velocity))
        return;
    // Zero passes this check, so a belt speed of 0 can be set; only negative speeds are refused.
    if (velocity < 0) {
        ex.replyResult(result::BadRequest, "conveyor velocity must not be negative");
        return;
    }
    conveyor(ex).setVelocity(velocity);
    ex.replyResult(result::Ok, "");
}

// The value travels as the 32-bit pattern of an unsigned count.
void setCountsPerMetre(Exchange& ex)
{
    int pattern = 0;
    if (!parseOneInt(ex, pattern))
        return;
    // The cast keeps the bit pattern, so counts above the signed range arrive as negative ints: a
    // sent -1 becomes 4294967295 counts. Zero is the only value refused after the cast.
    const auto counts = static_cast<std::uint32_t>(pattern);
    if (counts == 0) {
        ex.replyResult(result::BadRequest, "encoder counts per metre must not be 0");
        return;
    }
    conveyor(ex).setCountsPerMetre(counts);
    ex.replyResult(result::Ok, "");
}

// Maps the six command codes that addConveyorHandlers registers to setLimit onto the limit they
// set. Any other code gives false. A new limit command needs a case here as well as a table line.
bool limitOf(int command, ConveyorLimit& which)
{
    switch (command) {
    case cmd::StartWindowUpstream: which = ConveyorLimit::StartWindowUpstream; return true;
    case cmd::StartWindowDownstream: which = ConveyorLimit::StartWindowDownstream; return true;
    case cmd::ConveyorTrackDownstream: which = ConveyorLimit::TrackDownstream; return true;
    case cmd::ConveyorTrackMaxVelc: which = ConveyorLimit::MaxVelocity; return true;
    case cmd::ConveyorTrackMaxAcc: which = ConveyorLimit::MaxAcceleration; return true;
    case cmd::ConveyorSystemDelay: which = ConveyorLimit::SystemDelay; return true;
    default: return false;
    }
}

// Windows, limits and delay: one value each, none negative.
void setLimit(Exchange& ex)
{
    // Count is only a starting value; limitOf overwrites it before setLimit can use it.
    ConveyorLimit which = ConveyorLimit::Count;
    double value = 0;
    // The command is mapped before the body is parsed, so the request is not read for a code that
    // has no limit.
    if (!limitOf(ex.command(), which) || !parseOneDouble(ex, value))
        return;
    if (value < 0) {
        ex.replyResult(result::BadRequest, "value must not be negative");
        return;
    }
    conveyor(ex).setLimit(which, value);
    ex.replyResult(result::Ok, "");
}

void setCameraCalibration(Exchange& ex)
{
    common::ToolKinematicsParam request;
    FramePose pose;
    // The pose is built from the kinematics message only when parsing succeeds. Either failure
    // returns without a reply here.
    if (!ex.parse(request) || !poseFromToolKinematics(ex, request, pose))
        return;
    conveyor(ex).setCameraCalibration(pose);
    ex.replyResult(result::Ok, "");
}

void setTool(Exchange& ex)
{
    common::ToolKinematicsParam request;
    FramePose pose;
    if (!ex.parse(request) || !poseFromToolKinematics(ex, request, pose))
        return;
    conveyor(ex).setTool(pose);
    ex.replyResult(result::Ok, "");
}

void getEncoder(Exchange& ex)
{
    // The encoder count is answered as a one-element int list.
    replyIntList(ex, {conveyor(ex).encoder()});
}

void appendObject(Exchange& ex)
{
    common::ProtoConveyorTrackValuePoint request;
    if (!ex.parse(request))
        return;
    ConveyorObject object;
    object.pose.position = {request.position().x(), request.position().y(), request.position().z()};
    // Orientation is stored as a quaternion in w, x, y, z order, taken from the message's ori
    // fields.
    object.pose.orientation = {request.ori().w(), request.ori().x(), request.ori().y(), request.ori().z()};
    object.timestamp = request.timestamp();
    // appendObject returns false when the queue already holds ConveyorModel::kQueueLimit objects.
    // The refusal names that limit, and the object is not stored.
    if (!conveyor(ex).appendObject(object)) {
        ex.replyResult(result::NotAllowed,
                       "conveyor object queue is full (" + std::to_string(ConveyorModel::kQueueLimit) + ")");
        return;
    }
    ex.replyResult(result::Ok, "");
}

}  // namespace

// setLimit is registered for six commands and tells them apart through ex.command() in limitOf, so
// each of those registrations must have a matching case there.
void addConveyorHandlers(DispatchTable& table)
{
    table.add(cmd::ConveyorEncoderReset, encoderReset);
    table.add(cmd::ConveyorStartup, startup);
    table.add(cmd::ConveyorStop, stop);
    table.add(cmd::ConveyorDir, setDirection);
    table.add(cmd::RobotCameraCalib, setCameraCalibration);
    table.add(cmd::ConveyorVelc, setVelocity);
    table.add(cmd::EncoderValPerMeter, setCountsPerMetre);
    table.add(cmd::StartWindowUpstream, setLimit);
    table.add(cmd::StartWindowDownstream, setLimit);
    table.add(cmd::ConveyorTrackDownstream, setLimit);
    table.add(cmd::EnableConveyorTrack, enableTracking);
    table.add(cmd::GetConveyorEncoderVal, getEncoder);
    table.add(cmd::AppendConveyorObject, appendObject);
    table.add(cmd::ConveyorTrackMaxVelc, setLimit);
    table.add(cmd::ConveyorTrackMaxAcc, setLimit);
    table.add(cmd::ConveyorSystemDelay, setLimit);
    table.add(cmd::ConveyorRobotTool, setTool);
}

}  // namespace zarnsim
