// Teach jogging and move control (stop, pause, continue).
#include "codec/protoencodedecode.h"
#include "communication/robotcontrolservices.h"
#include "interface/robotlogprint.h"
#include "motion/robotmoveservice.h"

using namespace zarn_robot_namespace;

namespace {

// Starts and stops teach jogging and sends stop, pause and continue requests to the controller
// through the control-services link. Teach start builds a profile from the current move settings
// and hands it to robotTeachMove, which encodes it with the teach frame; the move-control table
// pairs each public command with its message type and the log lines written around the call.
typedef CommunicationMateType CMT;

// Relies on the enum order: every mode from MOV_X through ROT_Z is Cartesian, the rest jog joints.
bool isCartesianTeachMode(teach_mode mode) { return mode >= MOV_X && mode <= ROT_Z; }

struct MoveControlRow {
    RobotMoveControlCommand command;
    CMT::CommunicationCommandType type;
    const char* before;
    const char* after;
};

const MoveControlRow kMoveControlRows[] = {
    {RobotMoveSlowStop, CMT::CommunicationType_RobotMoveControlType_SlowStop,
     "sdk log: user ready call move slow stop.", "sdk log: user call move slow stop finish."},
    {RobotMovePause, CMT::CommunicationType_RobotMoveControlType_Pause, "sdk log: user ready call move pause.",
     "sdk log: user call move pause finish."},
    {RobotMoveContinue, CMT::CommunicationType_RobotMoveControlType_Continue,
     "sdk log: user ready call move continue.", "sdk log: user call move continue finish."},
};

}  // namespace

/* ---------- teach jogging ---------- */

int RobotMoveService::robotTeachStart(teach_mode mode, bool direction)
{
    RobotMoveProfile profile;
    // Cartesian modes build a line profile, the others a joint profile, both in tracking mode.
    getCurrentMoveProfileRemoveOffset(isCartesianTeachMode(mode) ? MODEL : MODEJ, TRACKING, mode, profile);
    // The direction travels in circularLoopTimes: 1 for true, 0 for false.
    profile.circularLoopTimes = direction ? 1 : 0;
    return robotTeachMove(profile, moveSettingsSnapshot().teachMoveCoordinateSystem);
}

int RobotMoveService::robotTeachMove(const RobotMoveProfile& profile, const CoordCalibrateByJointAngleAndTool& frame)
{
    char* payload = nullptr;
    int length = 0;
    // On encoding failure nothing is sent and ErrCode_CreateRequestFailed comes back.
    if (!ProtoEncodeDecode::getRequest_robotTeachMove(&payload, &length, profile, frame)) {
        ZARN_LOG(3, "sdk log: Create robotTeachStart request failed.");
        return ErrCode_CreateRequestFailed;
    }
    return m_robotControlServices->requestServiceOnlyCheckSendResultMode(CMT::CommunicationType_RobotTeachMoveStart,
                                                                         payload, length);
}

int RobotMoveService::robotTeachStop()
{
    return sendWithoutPayload(CMT::CommunicationType_RobotTeachMoveStop);
}

/* ---------- move control ---------- */

int RobotMoveService::robotMoveControl(RobotMoveControlCommand cmd)
{
    // Linear search of the table; a command with no row sends nothing, logs nothing and returns
    // ErrCode_Success.
    for (const MoveControlRow& row : kMoveControlRows) {
        if (row.command != cmd) continue;
        ZARN_LOG(0, "%s", row.before);
        const int result = m_robotControlServices->robotMoveControlService(row.type);
        ZARN_LOG(0, "%s", row.after);
        return result;
    }
    return ErrCode_Success;
}

int RobotMoveService::robotMoveFastStop()
{
    // Sent straight to the link, without the log lines the table adds.
    return m_robotControlServices->robotMoveControlService(CMT::CommunicationType_RobotMoveControlType_FastStop);
}

// A pause, continue or stop ends a blocking move only through the event the
// controller then pushes (1300 for a stop).
int RobotMoveService::robotMoveSlowStop(bool withBoardEvent)
{
    // Without the board event this is the table's slow stop; with it a distinct message type goes
    // out and only the ready line is logged.
    if (!withBoardEvent) return robotMoveControl(RobotMoveSlowStop);
    ZARN_LOG(0, "sdk log: user ready call move slow stop and board event.");
    return m_robotControlServices->robotMoveControlService(
        CMT::CommunicationType_RobotMoveControlType_SlowStopWithBoardEvent);
}
