// Requests of motion, waypoints, tracking and offline trajectories.
#include <google/protobuf/arena.h>

#include "codec/codecsupport.h"
#include "codec/protoencodedecode.h"
#include "robotcommon.pb.h"
#include "robotcommunication.pb.h"

using namespace codec_detail;
namespace comm = zarn::robot::communication;
namespace common = zarn::robot::common;
using namespace zarn_robot_namespace;

// On failure, *out is null and *outLen is 0 whenever the caller passed those pointers. On success,
// the caller owns a new[] buffer holding the serialized road point.
bool ProtoEncodeDecode::getRequest_roadpoint(char** out, int* outLen, const wayPoint_S& waypoint)
{
    common::ProtoRoadPoint message;
    roadPointTypeConversion(waypoint, message);
    return buildPayload(message, out, outLen, Channel::StdOut, "getResponse_roadpoint Serialize fail.");
}

bool ProtoEncodeDecode::getRequest_robotMove(char** out, int* outLen, const RobotMoveProfile& profile,
                                             const std::vector<wayPoint_S>& waypoints)
{
    // Both failure paths below report the same line.
    static const char* const failLine = "getRequest_robotMove Serialize fail.";
    // A track carries up to tens of thousands of points, each several
    // sub-messages: an arena allocates them in a few blocks and frees them at once.
    google::protobuf::Arena arena;
    // The arena owns the message and frees it when the function returns. By then buildPayload has
    // already copied the bytes into the caller's own buffer.
    common::RobotMove& message = *google::protobuf::Arena::CreateMessage<common::RobotMove>(&arena);
    // If the profile or waypoints cannot be converted, refuseBuild clears the outputs and reports
    // the line, so nothing is serialized.
    if (!RobotMovePatamTypeConversion(profile, waypoints, message))
        return refuseBuild(out, outLen, Channel::StdOut, failLine);
    return buildPayload(message, out, outLen, Channel::StdOut, failLine);
}

bool ProtoEncodeDecode::getRequest_SeamTracking(char** out, int* outLen, const SeamTracking& params)
{
    common::ProtoSeamTrack_t message;
    SeamTrackToProtoSeamTrack(params, message);
    // The Sink channel writes the failure line to the log at level 3 instead of to the console.
    return buildPayload(message, out, outLen, Channel::Sink, "getRequest_SeamTracking Serialize fail.");
}

bool ProtoEncodeDecode::getRequest_ConveyorTrackValuePoint(char** out, int* outLen, const Pos& position,
                                                           const Ori& ori, int timestamp)
{
    common::ProtoConveyorTrackValuePoint message;
    // mutable_position and mutable_ori create the sub-messages, so both appear in the payload even
    // when all their values are zero.
    common::Pos* pos = message.mutable_position();
    pos->set_x(position.x);
    pos->set_y(position.y);
    pos->set_z(position.z);
    common::Ori* o = message.mutable_ori();
    o->set_w(ori.w);
    o->set_x(ori.x);
    o->set_y(ori.y);
    o->set_z(ori.z);
    message.set_timestamp(timestamp);
    return buildPayload(message, out, outLen, Channel::Sink, "getRequest_ConveyorTrackValuePoint Serialize fail.");
}

bool ProtoEncodeDecode::getRequest_startupOfflineExcitTraj(char** out, int* outLen, std::string trackFile, int type,
                                                           int subtype)
{
    comm::ProtoCommunicationOfflineExcitTraj message;
    // trackFile is taken by value and moved in, so the path string is copied only once, when the
    // caller passes it.
    message.set_trackfile(std::move(trackFile));
    message.set_type(type);
    message.set_subtype(subtype);
    return buildPayload(message, out, outLen, Channel::Sink, "getRequest_startupOfflineExcitTraj Serialize fail.");
}
