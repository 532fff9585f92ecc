/*
 * Reads, writes and checks the controller's safety configuration, reads its safety status, and
 * sends safety-IO commands. Queries go through requestAndReadResponse with a lambda that decodes
 * the reply into the caller's structure. Writes and safety-IO commands go through
 * buildAndSendForResult with a lambda that encodes the request. setRobotSafetyConfigVerified
 * chains these calls: it checks the device revision, writes the configuration, then reads it back
 * until the copy matches field by field or the attempts run out. Each single-value safety-IO
 * command widens its byte into a one-element int list and shares one sender.
 */
#include <cstring>

#include "codec/protoencodedecode.h"
#include "communication/globalutil.h"
#include "communication/robotcontrolservices.h"
#include "communication/servicepattern.h"
#include "interface/parametercheck.h"
#include "interface/robotlogprint.h"

using namespace zarn_robot_namespace;

namespace {

typedef CommunicationMateType CMT;

// Each failed read-back is followed by a pause, the last one included, so giving up costs six
// requests plus 6 × 100 = 600 ms of pauses.
const int kSafetyConfigReads = 6;
const int kSafetyConfigReadPauseMs = 100;

// The revision text carries the major number at position 1 and the minor
// number at position 3; controllers before 3.1 lack the safety configuration.
bool revisionAcceptsSafetyConfig(const RobotDevInfo& info)
{
    const signed char major = static_cast<signed char>(info.revision[1]);
    const signed char minor = static_cast<signed char>(info.revision[3]);
    // Comparison is by character code, so for digits it follows numeric order. Example: '3' and
    // '0' is refused, '3' and '2' is accepted, and '4' is accepted with any minor character.
    return major > '3' || (major == '3' && minor > '0');
}

}  // namespace

int RobotControlServices::getRobotSafetyConfig(RobotSafetyConfig& config)
{
    // The decoder fills config together with the response code. The message and the error code are
    // what the helper is given for a failed decode.
    return requestAndReadResponse(
        CMT::CommunicationType_GetRobotSafetyConfig, nullptr, 0,
        [&config](const char* data, int len, int& code) {
            return ProtoEncodeDecode::resolveResponse_safetyConfig(data, len, config, code);
        },
        "sdk log: Resolve SafetyConfig response failed.", ErrCode_CreateRequestFailed);
}

int RobotControlServices::setRobotSafetyConfig(const RobotSafetyConfig& config)
{
    return buildAndSendForResult(*this, CMT::CommunicationType_SetRobotSafetyConfig,
                                 "sdk log: Make setRobotSafetyConfig protobuf content failed.",
                                 [&config](char** out, int* len) {
                                     return ProtoEncodeDecode::getRequest_setSafetyConfig(out, len, config);
                                 });
}

// Compares exactly with ==: the six reduced-mode joint speeds plus six scalar settings. Fields of
// RobotSafetyConfig not named here play no part in the verdict.
bool RobotControlServices::robotSafetyConfigIsEqual(const RobotSafetyConfig& a, const RobotSafetyConfig& b)
{
    for (int i = 0; i < 6; ++i)
        if (a.robotReducedConfigJointSpeed[i] != b.robotReducedConfigJointSpeed[i]) return false;
    return a.robotReducedConfigTcpSpeed == b.robotReducedConfigTcpSpeed &&
           a.robotReducedConfigTcpForce == b.robotReducedConfigTcpForce &&
           a.robotReducedConfigMomentum == b.robotReducedConfigMomentum &&
           a.robotReducedConfigPower == b.robotReducedConfigPower &&
           a.robotSafeguradResetConfig == b.robotSafeguradResetConfig &&
           a.robotOperationalModeConfig == b.robotOperationalModeConfig;
}

int RobotControlServices::setRobotSafetyConfigVerified(const RobotSafetyConfig& config)
{
    // An unreadable device information leaves the revision empty and so
    // counts as an old controller: nothing is sent.
    RobotDevInfo info;
    // Zeroing beforehand means that if the query fills nothing, revision[1] and revision[3] are
    // zero, which is below '3'.
    std::memset(&info, 0, sizeof(info));
    getRobotDevInfoService(info);
    // Success is returned here without any write, so a caller cannot tell a skipped write from one
    // that was applied and confirmed.
    if (!revisionAcceptsSafetyConfig(info)) return ErrCode_Success;

    int result = setRobotSafetyConfig(config);
    // A failed write is returned unchanged and no read-back is attempted.
    if (result != ErrCode_Success) return result;

    for (int attempt = 0; attempt < kSafetyConfigReads; ++attempt) {
        RobotSafetyConfig readBack;
        // The buffer is cleared on every attempt so that values left by an earlier partial decode
        // cannot produce a false match.
        std::memset(&readBack, 0, sizeof(readBack));
        // A read that fails counts the same as a mismatch: the loop pauses and tries again, and
        // does not return that read's error.
        if (getRobotSafetyConfig(readBack) == ErrCode_Success && robotSafetyConfigIsEqual(readBack, config))
            return ErrCode_Success;
        commonUtil::delay(0, kSafetyConfigReadPauseMs);
    }
    // Reached only after six attempts that all failed or all differed from the requested
    // configuration.
    return ErrCode_Failed;
}

int RobotControlServices::getOrpeSafetyStatus(OrpeSafetyStatus& status)
{
    return requestAndReadResponse(
        CMT::CommunicationType_GetOrpeSafetyStatus, nullptr, 0,
        [&status](const char* data, int len, int& code) {
            return ProtoEncodeDecode::resolveResponse_safetyStatus(data, len, status, code);
        },
        "sdk log: Resolve SafetyStatus response failed.", ErrCode_CreateRequestFailed);
}

/* ---------- safety-IO commands ---------- */

int RobotControlServices::safeIoAboutCommunication(CommandType type, const std::vector<int>& values)
{
    // The command type picks the safety-IO operation, and every operation shares one request
    // layout that carries a list of ints.
    return buildAndSendForResult(*this, type, "sdk log: Make safeIoAboutCommunication request failed.",
                                 [&values](char** out, int* len) {
                                     return ProtoEncodeDecode::getRequest_safeIoParamAbout(out, len, values);
                                 });
}

int RobotControlServices::setRobotOrpePause(unsigned char value)
{
    // The byte is widened to int in a one-element list; for example, value 1 is sent as {1}.
    return safeIoAboutCommunication(CMT::CommunicationType_SafetyIoAbout_setRobotOrpePause, {value});
}

int RobotControlServices::setRobotOrpeStop(unsigned char value)
{
    return safeIoAboutCommunication(CMT::CommunicationType_SafetyIoAbout_setRobotOrpeStop, {value});
}

int RobotControlServices::setRobotOrpeError(const unsigned char* data, int len)
{
    // Length zero sends an empty list; only a length that would read through
    // a null pointer or a negative one is refused.
    if (len < 0 || (data == nullptr && len > 0)) return parametercheck::refuse("setRobotOrpeError");
    // Each byte is copied into its own int, so data {1, 0, 2} with len 3 is sent as a
    // three-element list.
    return safeIoAboutCommunication(CMT::CommunicationType_SafetyIoAbout_setRobotOrpeError,
                                    std::vector<int>(data, data + len));
}

int RobotControlServices::clearSystemEmergencyStop(unsigned char value)
{
    return safeIoAboutCommunication(CMT::CommunicationType_SafetyIoAbout_clearSystemEmergencyStop, {value});
}

int RobotControlServices::clearReducedModeError(unsigned char value)
{
    return safeIoAboutCommunication(CMT::CommunicationType_SafetyIoAbout_clearReducedModeError, {value});
}

int RobotControlServices::robotSafetyguardResetSucc(unsigned char value)
{
    return safeIoAboutCommunication(CMT::CommunicationType_SafetyIoAbout_robotSafetyguardResetSucc, {value});
}
