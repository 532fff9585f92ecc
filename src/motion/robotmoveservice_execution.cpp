// Moves: sending a motion request and, for a blocking call, waiting until the
// controller reports how the move ended.
#include "codec/protoencodedecode.h"
#include "communication/livenesswatch.h"
#include "communication/robotcontrolservices.h"
#include "interface/parametercheck.h"
#include "interface/robotlogprint.h"
#include "kinematics/robotutilservice.h"
#include "motion/robotmoveservice.h"

namespace zr = zarn_robot_namespace;
using namespace zarn_robot_namespace;

namespace {

// Sends move requests and, for a blocking call, waits on a shared event queue until the controller
// reports how the move ended. The joint and line overloads reduce to moveToTarget or
// moveToTargetWithProfile, which build a profile and call robotMoveService, then moveBaseService;
// that picks the request by move class through sendMoveClass and, when blocking, clears the queue
// before sending and then waits in waitForMoveEnd. The queue, its mutex, condition variable,
// waiter count and link-loss counter belong to the control-services link and are shared with its
// receive thread and other blocking calls.
typedef CommunicationMateType CMT;

const int kEventNone = RobotEvent_none;
// Ending codes are 20000 plus the event number: this stop event gives 21300.
const int kStopEvent = 1300;
// Returned for an ending event that no branch of resultOfEndingEvent names.
const int kInterruptedByEvent = 21301;

// Result of a blocking move by the event that ended it, with its log line.
int resultOfEndingEvent(int eventType)
{
    if (eventType == RobotEvent_atTrackTargetPos) {
        ZARN_LOG(0, "sdk log: Success wait for the signal to arrive target positon.");
        return ErrCode_Success;
    }
    if (eventType == RobotEvent_socketDisconnected) {
        ZARN_LOG(3, "sdk log: Network connection has been disconnected.");
        // A disconnection has its own error code rather than 20000 plus the event.
        return ErrCode_SocketDisconnect;
    }
    if (eventType == RobotEvent_controllerAbnormal) {
        ZARN_LOG(3, "sdk log: Motion interrupted by controller abnormal .");
        return 20000 + eventType;
    }
    if (eventType >= 1001 && eventType <= 1299) {
        const int result = 20000 + eventType;
        ZARN_LOG(3, "sdk log: Motion is interrupted by controller event. function return:%d eventType=%d", result,
                 eventType);
        return result;
    }
    if (eventType == RobotEvent_collision) {
        ZARN_LOG(3, "sdk log: Motion interrupted by collision.");
        return 20000 + eventType;
    }
    if (eventType >= 2001 && eventType <= 2999) {
        const int result = 20000 + eventType;
        ZARN_LOG(3, "sdk log: Motion is interrupted by hardware event. function return:%d eventType=%d", result,
                 eventType);
        return result;
    }
    if (eventType == kStopEvent) {
        const int result = 20000 + eventType;
        ZARN_LOG(3, "sdk log: Motion is interrupted by stop the event. function return:%d", result);
        return result;
    }
    ZARN_LOG(3, "sdk log: Motion is interrupted by event. function return:%d eventType=%d", kInterruptedByEvent,
             eventType);
    return kInterruptedByEvent;
}

// Only these three classes have a request in sendMoveClass; any other is refused with
// ErrCode_Failed before sending.
bool validMoveClass(RobotMoveClass moveClass)
{
    return moveClass == RobotMoveClass_Move || moveClass == RobotMoveClass_OfflineTrack ||
           moveClass == RobotMoveClass_OfflineExcitTraj;
}

}  // namespace

int RobotMoveService::moveProfileAndWaypointsFormatCommunication(CommandType command, const RobotMoveProfile& profile,
                                                                 const std::vector<zr::wayPoint_S>& waypoints)
{
    // Every move, track upload and CAN-bus position passes here: a NaN or an
    // infinity would reach the controller as a target.
    if (!parametercheck::finite(waypoints)) {
        ZARN_LOG(3, "sdk log: Move request with a waypoint that is not finite, not sent.");
        return ErrCode_ParamError;
    }
    // Encoding failure returns ErrCode_MotionCreateRequestError, distinct from the parameter error
    // above, and sends nothing.
    char* payload = nullptr;
    int length = 0;
    if (!ProtoEncodeDecode::getRequest_robotMove(&payload, &length, profile, waypoints)) {
        ZARN_LOG(3, "sdk log: Create move request failed.");
        return ErrCode_MotionCreateRequestError;
    }
    const int result = m_robotControlServices->requestServiceOnlyCheckSendResultMode(command, payload, length);
    // A failed send is logged here and returned unchanged.
    if (result != ErrCode_Success)
        ZARN_LOG(3, "sdk log: Move interface call, function-sendRequestCheckResponseResult return false. ret=%d",
                 result);
    return result;
}

int RobotMoveService::sendMoveClass(RobotMoveClass moveClass, const RobotMoveProfile& profile,
                                    const std::vector<zr::wayPoint_S>& waypoints)
{
    // Only Move sends profile and waypoints; the offline track starts the track already uploaded,
    // and the default, reached only by the excitation class after validMoveClass, sends the file,
    // type and subtype stored by setOfflineTrackRecognition.
    switch (moveClass) {
    case RobotMoveClass_Move:
        return moveProfileAndWaypointsFormatCommunication(CMT::CommunicationType_RobotMove, profile, waypoints);
    case RobotMoveClass_OfflineTrack:
        return offlineTrackStartupBaseService();
    default: {
        const offlineTrackRecognition recognition = getOfflineTrackRecognition();
        return m_robotControlServices->startupOfflineExcitTrajService(
            recognition.trackFile, static_cast<Robot_Dyn_identify_traj>(recognition.type), recognition.subtype);
    }
    }
}

int RobotMoveService::moveBaseService(RobotMoveClass moveClass, const RobotMoveProfile& profile,
                                      const std::vector<zr::wayPoint_S>& waypoints, int& eventType, bool isBlock)
{
    // Reset on every call, so a non-blocking call or a refused request reports RobotEvent_none.
    eventType = kEventNone;
    int result = ErrCode_Success;
    if (!isBlock) {
        ZARN_LOG(0, "sdk log: User non-blocking call motion interface.");
        if (validMoveClass(moveClass)) {
            result = sendMoveClass(moveClass, profile, waypoints);
        } else {
            ZARN_LOG(3, "sdk log:Move class not exist.");
            result = ErrCode_Failed;
        }
    } else {
        ZARN_LOG(0, "sdk log: User blocking call motion interface.");
        // Taken before sending, so a link loss during the send or the wait makes the count differ
        // and ends the wait.
        const unsigned long losses = m_robotControlServices->linkLossCount();
        {
            // The receive thread appends to the queue: clear it under its lock.
            std::lock_guard<std::mutex> lock(*m_robotControlServices->getRobotMoveAtTrackTargetPosMutexPtr());
            // Cleared before the request goes out, so an ending event left from an earlier move
            // cannot end this one.
            m_robotControlServices->setMoveFinishEventType(RobotEvent_none);
            m_robotControlServices->clearMoveFinishEventQueue();
        }
        if (validMoveClass(moveClass)) {
            result = sendMoveClass(moveClass, profile, waypoints);
        } else {
            ZARN_LOG(3, "sdk log: Move class not exist.");
            result = ErrCode_Failed;
        }
        // The wait starts only after the controller accepted the request; a refused request
        // returns its send result at once.
        if (result != ErrCode_Success)
            ZARN_LOG(3, "sdk log: robotMoveInterface return false, because server return false.");
        else
            result = waitForMoveEnd(eventType, losses);
    }
    ZARN_LOG(0, "sdk log: User call motion interface finish.");
    return result;
}

// No time-out: an ending event ends the wait, and a lost connection or a
// logout ends every wait at once. Each event is taken from the queue, so that
// it ends one of several blocking moves, not all. With the facade's liveness
// check on, a controller that answers nothing for its limit ends it too.
int RobotMoveService::waitForMoveEnd(int& eventType, unsigned long losses)
{
    RobotControlServices& link = *m_robotControlServices;
    LivenessWatch watch(link);
    std::condition_variable& condition = *link.getRobotMoveAtTrackTargetPosConditonPtr();
    std::unique_lock<std::mutex> lock(*link.getRobotMoveAtTrackTargetPosMutexPtr());
    // Arrival may be reported before this thread takes the lock; it is taken and the wait skipped
    // before the waiter count is raised. Any other queued event is left for the loop, whose
    // predicate then holds at once.
    if (link.frontToMoveFinishEventQueue() == RobotEvent_atTrackTargetPos) {
        link.takeFromMoveFinishEventQueue();
        ZARN_LOG(0, "sdk log: atTrackTargetPos singal before the response appears");
        return ErrCode_Success;
    }
    // Events that overtook the answer are dropped; one that arrived between
    // the answer and this point already ends the move. While other moves
    // wait, the queue may hold theirs: nothing is dropped then.
    if (link.moveFinishWaiters() == 0) link.discardMoveFinishEventsBeforeAnswer();
    // Ends the wait when any event is queued or the link-loss count moved since the move was sent.
    auto ended = [&link, losses] {
        return link.frontToMoveFinishEventQueue() != RobotEvent_none || link.linkLossCount() != losses;
    };
    // Raised before waiting so another blocking call sees this waiter and keeps the queue; lowered
    // after the loop on every way out of it.
    link.addMoveFinishWaiter(1);
    int result = ErrCode_Success;
    for (;;) {
        // With the watch active the wait wakes at its next look time to check for silence; the
        // predicate form absorbs spurious wake-ups.
        if (watch.active())
            condition.wait_until(lock, watch.nextLook(), ended);
        else
            condition.wait(lock, ended);
        if (ended()) {
            const RobotEventType taken = link.takeFromMoveFinishEventQueue();
            // A wake from a link loss finds the queue empty: it is reported as
            // RobotEvent_socketDisconnected, giving ErrCode_SocketDisconnect.
            eventType = taken != RobotEvent_none ? taken : RobotEvent_socketDisconnected;
            result = resultOfEndingEvent(eventType);
            break;
        }
        // Asked without the queue's mutex: the receive thread must be able to
        // queue an ending event meanwhile.
        lock.unlock();
        const bool silent = watch.silent();
        lock.lock();
        // Checked again after relocking, since an ending event may have come while unlocked; it is
        // then taken on the next pass instead of ending on silence.
        if (silent && !ended()) {
            result = watch.endWait("move");
            break;
        }
    }
    link.addMoveFinishWaiter(-1);
    return result;
}

int RobotMoveService::robotMoveService(const RobotMoveProfile& profile, const std::vector<zr::wayPoint_S>& waypoints,
                                       int& eventType, bool isBlock)
{
    return moveBaseService(RobotMoveClass_Move, profile, waypoints, eventType, isBlock);
}

/* ---------- one target ---------- */

int RobotMoveService::moveToTarget(move_mode moveMode, move_track subMoveMode, zr::wayPoint_S& target, bool isBlock)
{
    RobotMoveProfile profile;
    // The profile comes from the current move settings with the global offset applied; target goes
    // out as a one-element list and the ending event is discarded.
    getCurrentMoveProfileWithGlobalOffset(moveMode, subMoveMode, NO_TEACH, target, profile);
    int eventType = kEventNone;
    return robotMoveService(profile, std::vector<zr::wayPoint_S>{target}, eventType, isBlock);
}

int RobotMoveService::moveToTargetWithProfile(move_mode moveMode, const MoveProfile_t& moveProfile,
                                              zr::wayPoint_S& target, bool isBlock)
{
    RobotMoveProfile profile;
    // Here the caller's profile is converted instead of the current settings.
    MoveProfileConvert(moveMode, target, moveProfile, profile);
    int eventType = kEventNone;
    return robotMoveService(profile, std::vector<zr::wayPoint_S>{target}, eventType, isBlock);
}

namespace {

// A waypoint from six joint angles; 10002 with a log line for a null array or
// angles that are not finite.
int waypointOf(const double* jointAngle, zr::wayPoint_S& waypoint)
{
    if (jointAngle == nullptr || !parametercheck::finite(jointAngle, 6))
        return parametercheck::refuse("move target joint angles");
    // The forward-kinematics result is returned as is; the callers send nothing unless it is
    // ErrCode_Success.
    return RobotUtilService::robotFk(jointAngle, 6, waypoint);
}

}  // namespace

int RobotMoveService::robotJointMove(zr::wayPoint_S& target, bool isBlock)
{
    return moveToTarget(MODEJ, NO_TRACK, target, isBlock);
}

int RobotMoveService::robotJointMove(const double* jointAngle, bool isBlock)
{
    zr::wayPoint_S target;
    const int fk = waypointOf(jointAngle, target);
    return fk != ErrCode_Success ? fk : robotJointMove(target, isBlock);
}

int RobotMoveService::robotJointMove(const MoveProfile_t& moveProfile, zr::wayPoint_S& target, bool isBlock)
{
    return moveToTargetWithProfile(MODEJ, moveProfile, target, isBlock);
}

int RobotMoveService::robotJointMove(const MoveProfile_t& moveProfile, const double* jointAngle, bool isBlock)
{
    zr::wayPoint_S target;
    const int fk = waypointOf(jointAngle, target);
    return fk != ErrCode_Success ? fk : robotJointMove(moveProfile, target, isBlock);
}

int RobotMoveService::robotLineMove(zr::wayPoint_S& target, bool isBlock)
{
    return moveToTarget(MODEL, NO_TRACK, target, isBlock);
}

int RobotMoveService::robotLineMoveToJointsOf(zr::wayPoint_S& target, bool isBlock)
{
    // Recomputes the Cartesian pose from the target's own joint angles and overwrites the caller's
    // cartPos and orientation, keeping the rest of the waypoint, before the line move.
    zr::wayPoint_S pose;
    const int fk = waypointOf(target.jointpos, pose);
    if (fk != ErrCode_Success) return fk;
    target.cartPos = pose.cartPos;
    target.orientation = pose.orientation;
    return robotLineMove(target, isBlock);
}

int RobotMoveService::robotLineMove(const double* jointAngle, bool isBlock)
{
    zr::wayPoint_S target;
    const int fk = waypointOf(jointAngle, target);
    return fk != ErrCode_Success ? fk : robotLineMove(target, isBlock);
}

int RobotMoveService::robotLineMove(const MoveProfile_t& moveProfile, zr::wayPoint_S& target, bool isBlock)
{
    return moveToTargetWithProfile(MODEL, moveProfile, target, isBlock);
}

int RobotMoveService::robotLineMove(const MoveProfile_t& moveProfile, const double* jointAngle, bool isBlock)
{
    zr::wayPoint_S target;
    const int fk = waypointOf(jointAngle, target);
    return fk != ErrCode_Success ? fk : robotLineMove(moveProfile, target, isBlock);
}

int RobotMoveService::robotFollowModeJointMove(zr::wayPoint_S& target)
{
    // Always non-blocking and in tracking mode.
    return moveToTarget(MODEJ, TRACKING, target, false);
}

int RobotMoveService::robotFollowModeJointMove(const double* jointAngle)
{
    zr::wayPoint_S target;
    const int fk = waypointOf(jointAngle, target);
    return fk != ErrCode_Success ? fk : robotFollowModeJointMove(target);
}

/* ---------- track ---------- */

int RobotMoveService::robotTrackMove(move_track subMoveMode, bool isBlock)
{
    std::vector<zr::wayPoint_S> waypoints;
    // Takes the waypoint list held by the service; fewer than three are refused before any profile
    // is built.
    getWayPointVector(waypoints);
    if (waypoints.size() < 3) {
        ZARN_LOG(3, "sdk log: Number of waypoints less than 3.");
        return ErrCode_WaypointVectorLengthError;
    }
    RobotMoveProfile profile;
    // The track profile is built from the first waypoint; the whole list goes out in one request.
    getCurrentMoveProfileWithGlobalOffset(MODEP, subMoveMode, NO_TEACH, waypoints.front(), profile);
    int eventType = kEventNone;
    return robotMoveService(profile, waypoints, eventType, isBlock);
}
