#pragma once

#include <vector>

#include "conveyor.h"
#include "exchange.h"
#include "robotcommon.pb.h"

namespace zarnsim {

// Value-list requests of the peripheral commands. Each returns false after
// answering a malformed or out-of-range request itself.
bool parseIntList(Exchange& ex, std::vector<int>& values);
bool parseDoubleList(Exchange& ex, std::vector<double>& values);
// Exactly one finite value.
bool parseOneDouble(Exchange& ex, double& value);
bool parseOneInt(Exchange& ex, int& value);

// Answers with ProtoCommunicationIntVectorResponse and a success result.
void replyIntList(Exchange& ex, const std::vector<int>& values);

// ToolKinematicsParam → pose; false (answered) when a value is not finite.
bool poseFromToolKinematics(Exchange& ex, const zarn::robot::common::ToolKinematicsParam& message, FramePose& pose);

}  // namespace zarnsim
