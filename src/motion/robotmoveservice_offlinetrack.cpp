// Offline tracks: uploading waypoints to the track the controller keeps (from
// memory or from a joint-angle file), clearing, starting and stopping it; the
// CAN-bus position from joint angles; the excitation trajectory.
#include <cstring>

#include "communication/robotcontrolservices.h"
#include "interface/parametercheck.h"
#include "interface/robotlogprint.h"
#include "kinematics/robotutilservice.h"
#include "motion/jointanglefile.h"
#include "motion/jointanglespool.h"
#include "motion/robotmoveservice.h"
#include "motion/trackfilereader.h"

namespace zr = zarn_robot_namespace;
using namespace zarn_robot_namespace;

namespace {

// Uploads waypoints into the offline track kept by the controller, either as a list or as a
// joint-angle file, and clears, starts and stops that track. A file is read through
// TrackFileReader into a JointAngleSpool first, then replayed in batches through the list upload,
// which uses the move request path with an all-zero profile. Starting the track and the excitation
// trajectory both go through moveBaseService, so they can block until the controller ends them;
// the excitation start stores its file, type and subtype first for sendMoveClass to read back.
typedef CommunicationMateType CMT;

RobotMoveProfile zeroProfile()
{
    // Every byte is zeroed because the upload request must still carry a profile.
    RobotMoveProfile profile;
    std::memset(&profile, 0, sizeof(profile));
    return profile;
}

// Code and log line of a joint-angle file that cannot be uploaded.
int refuseJointFile(const JointFileOutcome& outcome)
{
    // Maps each failed read status to its log line and code; Ok and any unlisted status give
    // ErrCode_Success, so callers use it only after the Ok check.
    switch (outcome.status) {
    case JointFileOutcome::CannotOpen:
        ZARN_LOG(3, "sdk log: file not exist.");
        return ErrCode_ParamError;
    case JointFileOutcome::ReadError:
        ZARN_LOG(3, "sdk log: offline track file could not be read.");
        return ErrCode_Failed;
    case JointFileOutcome::LineTooLong:
        ZARN_LOG(3, "sdk log: offline track file line %d is longer than %d bytes.", outcome.badLine,
                 static_cast<int>(TrackFileReader::kMaxLineLength));
        return ErrCode_ParamError;
    case JointFileOutcome::BadLine:
        ZARN_LOG(3, "sdk log: offline track file line %d: %s.", outcome.badLine,
                 jointLineStatusText(outcome.lineStatus));
        return ErrCode_ParamError;
    default:
        return ErrCode_Success;
    }
}

// The spool's temporary file could not be written or read back.
int refuseUnbufferedFile()
{
    ZARN_LOG(3, "sdk log: offline track file could not be buffered.");
    return ErrCode_Failed;
}

}  // namespace

int RobotMoveService::offlineTrackWaypointAppend(const std::vector<zr::wayPoint_S>& waypoints)
{
    // Larger lists are refused whole; an empty one is still sent.
    if (waypoints.size() > kMaxOfflineTrackAppend) {
        ZARN_LOG(3, "sdk log: offline track append of %zu waypoints, at most 5000 per call.", waypoints.size());
        return ErrCode_ParamError;
    }
    return moveProfileAndWaypointsFormatCommunication(CMT::CommunicationType_OfflineTrackWaypointAppend, zeroProfile(),
                                                      waypoints);
}

// The file is read once and checked whole before anything is sent: a line
// that breaks the rules sends nothing, rather than leaving the track on the
// controller cut short. The angles wait in a spool meanwhile.
int RobotMoveService::offlineTrackWaypointAppend(const char* filePath)
{
    JointAngleSpool spool(kOfflineTrackFileBatch);
    TrackFileReader reader(filePath);
    const JointFileOutcome read =
        readJointAngleLines(reader, [&spool](const double joints[6]) { return spool.add(joints); });
    // Stopped is answered as a buffering failure, the same as a spool that cannot be read back on
    // replay.
    if (read.status == JointFileOutcome::Stopped) return refuseUnbufferedFile();
    if (read.status != JointFileOutcome::Ok) return refuseJointFile(read);
    // A readable file without any lines is refused rather than sending an empty upload.
    if (read.lines == 0) {
        ZARN_LOG(3, "sdk log: offline track file holds no waypoints.");
        return ErrCode_Failed;
    }
    // Stays ErrCode_Failed if replay never calls the callback; otherwise holds the code of the
    // last batch sent, and a false return reports that batch's failure.
    int result = ErrCode_Failed;
    const JointAngleSpool::Replay upload =
        spool.replay(kOfflineTrackFileBatch, [this, &result](const std::vector<zr::wayPoint_S>& batch) {
            result = offlineTrackWaypointAppend(batch);
            return result == ErrCode_Success;
        });
    if (upload == JointAngleSpool::Replay::ReadError) return refuseUnbufferedFile();
    return result;
}

int RobotMoveService::offlineTrackWaypointClear()
{
    return sendWithoutPayload(CMT::CommunicationType_OfflineTrackWaypointClear);
}

int RobotMoveService::offlineTrackStartupBaseService()
{
    return sendWithoutPayload(CMT::CommunicationType_OfflineTrackMoveStartup);
}

int RobotMoveService::offlineTrackMoveStartupService(bool isBlock)
{
    RobotMoveProfile profile;
    // The profile only fills the signature: sendMoveClass starts the offline track without it or
    // the empty list.
    initDefaultMoveProfile(profile);
    int eventType = RobotEvent_none;
    return moveBaseService(RobotMoveClass_OfflineTrack, profile, std::vector<zr::wayPoint_S>(), eventType, isBlock);
}

int RobotMoveService::offlineTrackMoveStop()
{
    return sendWithoutPayload(CMT::CommunicationType_OfflineTrackMoveStop);
}

int RobotMoveService::setRobotPosData2Canbus(const double* jointAngle)
{
    zr::wayPoint_S waypoint;
    std::memset(&waypoint, 0, sizeof(waypoint));
    // A null or non-finite array is refused before forward kinematics; the single waypoint then
    // takes the CAN-bus path with a zero profile.
    if (jointAngle == nullptr || !parametercheck::finite(jointAngle, 6))
        return parametercheck::refuse("setRobotPosData2Canbus");
    const int fk = RobotUtilService::robotFk(jointAngle, 6, waypoint);
    if (fk != ErrCode_Success) return fk;
    return setRobotPosData2Canbus(std::vector<zr::wayPoint_S>{waypoint});
}

int RobotMoveService::startupOfflineExcitTraj(const char* trackFile, Robot_Dyn_identify_traj type, int subtype,
                                              bool isBlock)
{
    if (trackFile == nullptr) {
        ZARN_LOG(3, "sdk log: excitation trajectory without a track file name.");
        return ErrCode_ParamError;
    }
    // Stored before sending because sendMoveClass reads the file, type and subtype back through
    // getOfflineTrackRecognition.
    setOfflineTrackRecognition(offlineTrackRecognition{trackFile, type, subtype});
    RobotMoveProfile profile;
    initDefaultMoveProfile(profile);
    int eventType = RobotEvent_none;
    return moveBaseService(RobotMoveClass_OfflineExcitTraj, profile, std::vector<zr::wayPoint_S>(), eventType,
                           isBlock);
}
