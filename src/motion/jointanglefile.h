#ifndef ZARN_JOINTANGLEFILE_H
#define ZARN_JOINTANGLEFILE_H

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "zarnrobottypes.h"

// One line of a joint-angle track file: up to six angles in radians, joint 1
// first, with exactly one separator character that is not white space
// between two values (a comma, for example); blanks around values and
// separators are skipped. Reading stops after the sixth value (the rest of
// the line is ignored) or where the line ends; angles not read are 0, so a
// blank line is the zero posture.
enum class JointLineStatus {
    Ok,
    NotANumber,    // text that is no number where a value belongs
    NotFinite,     // inf, nan, or a value beyond the range of double
    BadSeparator   // values separated by blanks only, or by a sign or digit
};

JointLineStatus parseJointAngleLine(std::string_view line, double joints[6]);

const char* jointLineStatusText(JointLineStatus status);

// Reading a whole joint-angle file.
struct JointFileOutcome {
    enum Status { Ok, CannotOpen, ReadError, LineTooLong, BadLine, Stopped };
    Status status = Ok;
    std::size_t lines = 0;                          // lines read (and handed out)
    int badLine = 0;                                // 1-based line of LineTooLong or BadLine
    JointLineStatus lineStatus = JointLineStatus::Ok;  // what is wrong with it
};

class TrackFileReader;

// Receives the angles of each line in file order; false stops reading
// (outcome Stopped).
using JointLineSink = std::function<bool(const double joints[6])>;

// Checks every line of `reader` and hands its angles to `sink` (if any).
JointFileOutcome readJointAngleLines(TrackFileReader& reader, const JointLineSink& sink);

// Receives the waypoints in file order, `batchSize` at a time (the last batch
// may be smaller); false stops reading (outcome Stopped).
using JointBatchSink = std::function<bool(const std::vector<zarn_robot_namespace::wayPoint_S>& batch)>;

// Reads every line into a waypoint (position and orientation by forward
// kinematics of its angles) and hands them to `sink` in batches. Without a
// sink the file is only checked: nothing is computed or handed out.
JointFileOutcome readJointAngleFile(const char* path, std::size_t batchSize, const JointBatchSink& sink);
JointFileOutcome readJointAngleFile(TrackFileReader& reader, std::size_t batchSize, const JointBatchSink& sink);

// Turns angles into waypoints (forward kinematics) and hands them to a
// batch sink `batchSize` at a time.
class WaypointBatcher {
public:
    WaypointBatcher(std::size_t batchSize, const JointBatchSink& sink);
    // False once the sink refused a batch.
    bool add(const double joints[6]);
    // Hands out the last, smaller batch.
    bool flush();

private:
    std::size_t m_batchSize;
    const JointBatchSink& m_sink;
    std::vector<zarn_robot_namespace::wayPoint_S> m_batch;
};

#endif  // ZARN_JOINTANGLEFILE_H
