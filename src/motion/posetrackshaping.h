#ifndef ZARN_POSETRACKSHAPING_H
#define ZARN_POSETRACKSHAPING_H

#include <vector>

#include "zarnrobottypes.h"

// Shaping a pose track after inverse kinematics: smoothing of the joint
// trajectory, the flange poses of the smoothed joints, and the indices where
// the tool path turns back on itself.

// Each joint over all poses through a second-order recursive low-pass (gain 1
// at zero frequency), run forwards once; the first two poses pass unchanged.
void smoothPoseTrackJoints(std::vector<zarn_robot_namespace::FlangeAndToolInfo>& poses);

// Flange position and orientation of every pose from its joint angles; the
// tool pose stays as the file gave it. 0, or the code of a failed forward
// kinematics.
int recomputeFlangePoses(std::vector<zarn_robot_namespace::FlangeAndToolInfo>& poses);

// Split indices over the tool positions: 0 first, the number of poses - 1
// last, and between them the last pose before every reversal of direction by
// more than about 175 degrees. Moves of at most 1e-5 m are not directions.
// Empty for an empty track.
void splitAtReversals(const std::vector<zarn_robot_namespace::FlangeAndToolInfo>& poses,
                      std::vector<int>& splitIndex);

#endif  // ZARN_POSETRACKSHAPING_H
