// Dynamics identification: starting the controller's excitation trajectory
// and reading back what the controller identified from it.
#include "codec/protoencodedecode.h"
#include "communication/robotcontrolservices.h"
#include "communication/servicepattern.h"

using namespace zarn_robot_namespace;

namespace {

typedef CommunicationMateType CMT;

}  // namespace

// The track file name is only passed on: it names a file on the controller.
int RobotControlServices::startupOfflineExcitTrajService(const std::string& trackFile, Robot_Dyn_identify_traj type,
                                                         int subtype)
{
    return buildAndSendForResult(*this, CMT::CommunicationType_StartupOfflineExcitTraj,
                                 "sdk log: Make getRequest_startupOfflineExcitTraj request failed.",
                                 [&](char** out, int* len) {
                                     return ProtoEncodeDecode::getRequest_startupOfflineExcitTraj(out, len, trackFile,
                                                                                                  type, subtype);
                                 });
}

int RobotControlServices::getDynIdentifyResultsService(std::vector<int>& result)
{
    return requestAndReadResponse(
        CMT::CommunicationType_GetDynIdentifyResults, nullptr, 0,
        [&result](const char* data, int len, int& code) {
            return ProtoEncodeDecode::resolveResponse_getDynIdentifyResults(data, len, result, code);
        },
        "sdk log: Resolve DynIdentify response failed.", ErrCode_CreateRequestFailed);
}
