/*
 * Carries out the motion control commands: slow stop, fast stop, pause, continue and the slow stop
 * that raises a board event. Each command type is mapped to a log description, the event wait its
 * completion signals and the error code of a refusal. Under one lock, a ticket is taken on that
 * wait before sending, the command is sent and its answer decoded into a ret value; a refused or
 * done ret settles the result at once, while an event-follows ret makes the thread wait on the
 * command's wait until completion, link loss or the moveControl deadline. The ticket is taken
 * before the send so that the wait is measured from a point before the command left.
 */
#include "codec/protoencodedecode.h"
#include "communication/controlwaits.h"
#include "communication/robotcontrolservices.h"
#include "interface/robotlogprint.h"

using namespace zarn_robot_namespace;

namespace {

typedef CommunicationMateType CMT;

// Description for the log, the member wait that the completion event signals, and the code
// returned when the controller refuses.
struct MoveControlCommand {
    const char* description;
    RobotControlServices::EventWait& wait;
    int refusalCode;
};

}  // namespace

// The slow stop that raises the board event (134) is carried out like a
// slow stop: sent as 134, completed through the stop wait, refused as 11025.
int RobotControlServices::robotMoveControlService(CommandType type)
{
    const MoveControlCommand* command = nullptr;
    // Both stops share the stop wait; they differ only in the logged description and the refusal
    // code.
    const MoveControlCommand slowStop{"Motion-Control-SlowStop", m_stopWait, ErrCode_SlowStopFailed};
    const MoveControlCommand fastStop{"Motion-Control-FastStop", m_stopWait, ErrCode_FastStopFailed};
    const MoveControlCommand pause{"Motion-Control-Pause", m_pauseWait, ErrCode_PauseFailed};
    const MoveControlCommand resume{"Motion-Control-Continue", m_continueWait, ErrCode_ContinueFailed};
    const MoveControlCommand slowStopWithEvent{"Motion-Control-SlowStopWithBoardEvent", m_stopWait,
                                               ErrCode_SlowStopFailed};
    switch (type) {
    case CMT::CommunicationType_RobotMoveControlType_SlowStop: command = &slowStop; break;
    case CMT::CommunicationType_RobotMoveControlType_FastStop: command = &fastStop; break;
    case CMT::CommunicationType_RobotMoveControlType_Pause: command = &pause; break;
    case CMT::CommunicationType_RobotMoveControlType_Continue: command = &resume; break;
    case CMT::CommunicationType_RobotMoveControlType_SlowStopWithBoardEvent: command = &slowStopWithEvent; break;
    // An unknown type is rejected before any lock is taken or anything is sent.
    default:
        ZARN_LOG(3, "sdk log: Motion-Control command Undefined.");
        return ErrCode_Failed;
    }
    ZARN_LOG(0, "sdk log: user ready call %s.", command->description);

    int result = ErrCode_Failed;
    {
        // Serialises stop, pause and continue; taken before the wait's mutex.
        std::lock_guard<std::mutex> serialised(m_moveControlLock);
        // Taken before the request is sent, so a completion that arrives between the answer and
        // the wait below still counts against this ticket.
        const controlwaits::Ticket ticket = controlwaits::ticketNow(*this, command->wait);

        // Starts as refused; it only matters when the decode reports success.
        call_robot_motion_func_result ret = motion_func_refused;
        // An answer whose common result is not 0 carries no valid ret: its
        // mapped server code is the result.
        result = requestAndReadResponse(
            type, nullptr, 0,
            [&ret](const char* data, int len, int& code) {
                return ProtoEncodeDecode::resolveResponse_moveControlResule(data, len, ret, code);
            },
            "sdk log: Resolve Motion-Control-Response failed.", ErrCode_ResolveResponseFailed);

        if (result == ErrCode_Success) {
            ZARN_LOG(0, "sdk log: Motion-Control peer return result: %d.", static_cast<int>(ret));
            // Refused gives the command's own code, done succeeds at once, and both event-follows
            // values wait for the completion event.
            switch (ret) {
            case motion_func_refused:
                result = command->refusalCode;
                break;
            case motion_func_accepted_done:
                result = ErrCode_Success;
                break;
            case motion_func_accepted_event_follows:
            case motion_func_accepted_event_follows_alt: {
                ZARN_LOG(0, "sdk log: Waiting for the Motion-Control-Done of the event");
                // The deadline runs from the moment the answer was read, not from the send.
                const auto deadline = controlwaits::Clock::now() + controlWaitDurations().moveControl;
                switch (controlwaits::awaitCompletionAfter(*this, command->wait, ticket, deadline)) {
                case controlwaits::Outcome::Completed:
                    result = ErrCode_Success;
                    break;
                case controlwaits::Outcome::Disconnected:
                    result = disconnectedDuringWait("Motion-Control-Done");
                    break;
                // A timeout, and any outcome other than completion or disconnect, ends as
                // ErrCode_Failed.
                default:
                    ZARN_LOG(3, "sdk log: Waiting Motion-Control-Done event has timed out");
                    result = ErrCode_Failed;
                    break;
                }
                break;
            }
            // A ret value outside the four known ones is treated as a failure.
            default:
                result = ErrCode_Failed;
                break;
            }
        }
    }
    // Logged after the lock is released, so another command may already be running.
    ZARN_LOG(0, "sdk log: Motion-Control service finish. ret = %d", result);
    return result;
}
