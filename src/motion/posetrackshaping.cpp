/*
 * Post-processes an inverse-kinematics pose track: each joint column is low-pass filtered in
 * place, flange poses are rebuilt from the filtered joints by forward kinematics, and split
 * indices are taken from the unfiltered tool positions.
 */
#include "motion/posetrackshaping.h"

#include <cmath>

#include "interface/robotlogprint.h"
#include "kinematics/robotutilservice.h"

namespace zr = zarn_robot_namespace;

namespace {

// y[k] = b0 x[k] + b1 x[k-1] + b2 x[k-2] + a1 y[k-1] + a2 y[k-2]
const double kB0 = 0.06499642878770828;
const double kB1 = 0.12999285757541656;
const double kB2 = 0.06499642878770828;
// b0 + b1 + b2 and 1 - a1 - a2 both come to about 0.25999, so a constant joint value passes
// through unchanged.
const double kA1 = 1.1871877908706665;
const double kA2 = -0.4471734975544501;

const double kShortestMove = 1e-5;            // m
const double kReversalCosine = -0.996195;     // cos of about 175 degrees

struct Vec3 {
    double x, y, z;
};

Vec3 difference(const zr::Pos& a, const zr::Pos& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(const Vec3& a) { return std::sqrt(dot(a, a)); }

}  // namespace

void smoothPoseTrackJoints(std::vector<zr::FlangeAndToolInfo>& poses)
{
    const std::size_t n = poses.size();
    if (n < 3) return;
    for (int j = 0; j < 6; ++j) {
        // Inputs of the two previous steps; outputs are written in place.
        double x1 = poses[1].flangeWaypoint.jointpos[j];
        double x2 = poses[0].flangeWaypoint.jointpos[j];
        for (std::size_t k = 2; k < n; ++k) {
            double& value = poses[k].flangeWaypoint.jointpos[j];
            // x is saved before it is overwritten, because the next steps need raw inputs, while
            // y1 and y2 read poses that are already filtered (from k = 3 on); poses 0 and 1 serve
            // as the first outputs.
            const double x = value;
            const double y1 = poses[k - 1].flangeWaypoint.jointpos[j];
            const double y2 = poses[k - 2].flangeWaypoint.jointpos[j];
            value = kB0 * x + kB1 * x1 + kB2 * x2 + kA1 * y1 + kA2 * y2;
            x2 = x1;
            x1 = x;
        }
    }
}

int recomputeFlangePoses(std::vector<zr::FlangeAndToolInfo>& poses)
{
    for (zr::FlangeAndToolInfo& pose : poses) {
        zr::wayPoint_S& flange = pose.flangeWaypoint;
        const int fk = RobotUtilService::robotFk(flange.jointpos, 6, flange);
        // The first failure ends the loop, so earlier poses are already recomputed and later ones
        // are left as they were.
        if (fk != zr::ErrCode_Success) {
            ZARN_LOG(3, "sdk log: robot fk failed");
            return fk;
        }
    }
    return zr::ErrCode_Success;
}

void splitAtReversals(const std::vector<zr::FlangeAndToolInfo>& poses, std::vector<int>& splitIndex)
{
    splitIndex.clear();
    const int n = static_cast<int>(poses.size());
    if (n == 0) return;
    splitIndex.push_back(0);
    int kept = 0;
    bool haveDirection = false;
    Vec3 previous{0, 0, 0};
    for (int i = 1; i < n; ++i) {
        // Distance is measured from the last kept pose, so several small steps add up until
        // together they exceed kShortestMove.
        const Vec3 d = difference(poses[i].toolPosition, poses[kept].toolPosition);
        const double moved = length(d);
        if (moved <= kShortestMove) continue;
        // Example: with the kept pose at x = 0, a pose at x = 1 mm sets the direction to +x; a
        // following pose at x = 0.5 mm gives cosine -1, which is below -0.996195, so i - 1 (the 1
        // mm pose) becomes a split.
        if (haveDirection && dot(d, previous) / (length(previous) * moved) < kReversalCosine) {
            splitIndex.push_back(i - 1);
            ZARN_LOG(0, "movep split indx: %d", i - 1);
        }
        kept = i;
        previous = d;
        haveDirection = true;
    }
    // A one-pose track gives {0, 0}.
    splitIndex.push_back(n - 1);
}
