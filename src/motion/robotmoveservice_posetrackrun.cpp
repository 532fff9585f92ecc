// Running a pose track: each segment between two split indices goes into the
// global waypoint list and runs as a blocking MoveP track, its points mapped
// to their pose indices for the progress callback.
#include <mutex>

#include "interface/robotlogprint.h"
#include "motion/robotmoveservice.h"
#include "motion/waypointindextable.h"

namespace zr = zarn_robot_namespace;
using namespace zarn_robot_namespace;

namespace {

// Segments of fewer poses are not run.
const int kShortestSegment = 5;

// The pose track prepared for moveSorvikTrack(): shared by every facade.
struct PreparedPoseTrack {
    // Guards both vectors. Every access in this file takes it.
    std::mutex mutex;
    std::vector<FlangeAndToolInfo> S_flangeAndToolInfoVector;
    std::vector<int> S_split_start_index;
};

PreparedPoseTrack& preparedPoseTrack()
{
    // The object is allocated once and never deleted, so it is never destroyed, even during static
    // destruction at exit.
    static PreparedPoseTrack* const prepared = new PreparedPoseTrack();
    return *prepared;
}

// A pose-file run sets its own blend radius; the application's comes back
// afterwards, however the run ends.
class BlendRadiusRestorer {
public:
    // The radius is saved at construction and restored in the destructor on every way out of the
    // enclosing scope.
    BlendRadiusRestorer() : m_saved(RobotMoveService::getBlendRadius()) {}
    ~BlendRadiusRestorer() { RobotMoveService::setBlendRadius(m_saved); }
    BlendRadiusRestorer(const BlendRadiusRestorer&) = delete;
    BlendRadiusRestorer& operator=(const BlendRadiusRestorer&) = delete;

private:
    float m_saved;
};

}  // namespace

int RobotMoveService::sorvikRoadPointHandle(const char* filePath, const double* startJoint, const ToolInEndDesc& tool,
                                            zr::wayPoint_S& firstPoint)
{
    std::vector<FlangeAndToolInfo> poses;
    std::vector<int> splitIndex;
    // The file is processed without the lock held. The lock is taken only to publish or clear the
    // result.
    const int result = sorvikRoadPointHandle(filePath, startJoint, tool, poses, splitIndex);
    PreparedPoseTrack& prepared = preparedPoseTrack();
    std::lock_guard<std::mutex> lock(prepared.mutex);
    // A failure also discards any earlier prepared track, so moveSorvikTrack() cannot run a stale
    // one.
    if (result != ErrCode_Success) {
        prepared.S_flangeAndToolInfoVector.clear();
        prepared.S_split_start_index.clear();
        return result;
    }
    // `poses` is not empty here, because the vector overload returns ErrCode_ParamError for an
    // empty file.
    firstPoint = poses.front().flangeWaypoint;
    ZARN_LOG(0, "track point count:%d  %d", static_cast<int>(poses.size()), static_cast<int>(splitIndex.size()));
    // swap hands the vectors over without copying. The previously prepared track ends up in the
    // locals and is freed on return.
    prepared.S_flangeAndToolInfoVector.swap(poses);
    prepared.S_split_start_index.swap(splitIndex);
    return ErrCode_Success;
}

int RobotMoveService::runPoseTrackSegments(const std::vector<FlangeAndToolInfo>& poses,
                                           const std::vector<int>& splitIndex, bool blendBeforeEachSegment)
{
    WaypointIndexTable& table = WaypointIndexTable::instance();
    // Segment c runs from splitIndex[c-1] to splitIndex[c], both inclusive. Neighbouring segments
    // share their boundary pose. For {0,10,12,20}, poses 0–10 run, 10–12 is skipped, and 12–20
    // runs.
    for (std::size_t c = 1; c < splitIndex.size(); ++c) {
        const int s = splitIndex[c - 1];
        const int e = splitIndex[c];
        // A segment holds e-s+1 poses, so e-s < 4 means fewer than 5. For example, s=10 and e=13
        // (4 poses) is skipped, while e=14 runs.
        if (e <= 0 || e - s < kShortestSegment - 1) continue;
        ZARN_LOG(0, "waypoint range:%d  %d", s, e);
        // The table and the waypoint list are reset for each segment, so each MoveP carries only
        // its own points.
        table.clear();
        clearWayPointVector();
        for (int j = s; j <= e; ++j) {
            const int added = addWayPoint(poses[static_cast<std::size_t>(j)].flangeWaypoint.jointpos);
            if (added != ErrCode_Success) {
                clearWayPointVector();
                return added;
            }
            // Maps the 1-based position within the segment to the pose index. With s=12, key 1
            // maps to pose 12 and key 9 to pose 20.
            table.set(j - s + 1, j);
        }
        if (blendBeforeEachSegment) setBlendRadius(kPoseTrackBlendRadius);
        // The move is blocking, so the next segment is loaded only after this one has finished.
        const int moved = robotTrackMove(CARTESIAN_MOVEP, true);
        if (moved != ErrCode_Success) {
            ZARN_LOG(0, "轨迹运动失败 ret=%d", moved);
            return moved;
        }
    }
    return ErrCode_Success;
}

int RobotMoveService::moveSorvikTrack(const char* filePath, const double* startJoint, const ToolInEndDesc& tool)
{
    std::vector<FlangeAndToolInfo> poses;
    std::vector<int> splitIndex;
    const int result = sorvikRoadPointHandle(filePath, startJoint, tool, poses, splitIndex);
    if (result != ErrCode_Success) return result;
    ZARN_LOG(0, "track point count:%d  %d", static_cast<int>(poses.size()), static_cast<int>(splitIndex.size()));
    // A joint move first brings the arm to the first pose of the track, before any segment runs.
    const int reached = robotJointMove(poses.front().flangeWaypoint.jointpos, true);
    if (reached != ErrCode_Success) {
        ZARN_LOG(0, "运动至轨迹第一个点失败 ret=%d", reached);
        return reached;
    }
    // With no split indices, only the first pose is reached.
    if (splitIndex.empty()) return ErrCode_Success;
    BlendRadiusRestorer restorer;
    return runPoseTrackSegments(poses, splitIndex, true);
}

// Takes the prepared track out, so a second call without a new preparation returns
// ErrCode_ParamError.
int RobotMoveService::moveSorvikTrack()
{
    std::vector<FlangeAndToolInfo> poses;
    std::vector<int> splitIndex;
    {
        // Taken out whole: the prepared track is forgotten however the run ends.
        PreparedPoseTrack& prepared = preparedPoseTrack();
        std::lock_guard<std::mutex> lock(prepared.mutex);
        poses.swap(prepared.S_flangeAndToolInfoVector);
        splitIndex.swap(prepared.S_split_start_index);
    }
    // The vector is empty when no track was prepared, when preparation failed, or when the track
    // was already taken.
    if (poses.empty()) {
        ZARN_LOG(3, "sdk log: no pose-file track prepared.");
        return ErrCode_ParamError;
    }
    BlendRadiusRestorer restorer;
    // The radius is set once here, so runPoseTrackSegments is told not to set it per segment.
    setBlendRadius(kPoseTrackBlendRadius);
    return runPoseTrackSegments(poses, splitIndex, false);
}
