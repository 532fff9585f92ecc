/*
 * Reads joint-angle files line by line through TrackFileReader. Each line is parsed into up to six
 * finite values, and reading stops at the first bad line, read error or overlong line, recording
 * its line number. With a batch sink, each line becomes a waypoint by forward kinematics and is
 * collected by WaypointBatcher. The sink is called once per full batch and once more for the
 * remainder at the end, and a false return from it stops reading.
 */
#include "motion/jointanglefile.h"

#include <cmath>

#include "kinematics/robotutilservice.h"
#include "motion/decimalfield.h"
#include "motion/trackfilereader.h"

namespace zr = zarn_robot_namespace;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A character that continues a number cannot separate two of them: values
// separated by blanks alone would otherwise lose a digit to the separator.
bool couldStartNumber(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

const char* skipBlanks(const char* p, const char* end)
{
    while (p < end && isBlank(*p)) ++p;
    return p;
}

}  // namespace

JointLineStatus parseJointAngleLine(std::string_view line, double joints[6])
{
    // Missing trailing values stay 0, so "1, 2" gives 1, 2, 0, 0, 0, 0.
    for (int k = 0; k < 6; ++k) joints[k] = 0.0;
    const char* p = line.data();
    const char* const end = p + line.size();
    for (int k = 0; k < 6; ++k) {
        p = skipBlanks(p, end);
        if (p == end) return JointLineStatus::Ok;
        double value = 0.0;
        const char* after = readDecimal(p, end, value);
        if (after == p) return JointLineStatus::NotANumber;
        if (!std::isfinite(value)) return JointLineStatus::NotFinite;
        joints[k] = value;
        if (k == 5) return JointLineStatus::Ok;
        p = skipBlanks(after, end);
        if (p == end) return JointLineStatus::Ok;
        // After a value, blanks may follow, then exactly one separator character. "1 2" is refused
        // because the 2 would be taken as the separator. "1,,2" fails as NotANumber at the second
        // comma.
        if (couldStartNumber(*p)) return JointLineStatus::BadSeparator;
        ++p;
    }
    return JointLineStatus::Ok;
}

const char* jointLineStatusText(JointLineStatus status)
{
    switch (status) {
    case JointLineStatus::Ok: return "ok";
    case JointLineStatus::NotANumber: return "a value is not a number";
    case JointLineStatus::NotFinite: return "a value is not finite";
    case JointLineStatus::BadSeparator: return "values need one separator such as a comma";
    }
    return "";
}

WaypointBatcher::WaypointBatcher(std::size_t batchSize, const JointBatchSink& sink)
    : m_batchSize(batchSize == 0 ? 1 : batchSize), m_sink(sink)
{
    m_batch.reserve(m_batchSize);
}

bool WaypointBatcher::add(const double joints[6])
{
    zr::wayPoint_S waypoint;
    RobotUtilService::robotFk(joints, 6, waypoint);
    m_batch.push_back(waypoint);
    // The sink is called only when the batch is full. The result is true while the sink wants more
    // waypoints.
    return m_batch.size() < m_batchSize || flush();
}

bool WaypointBatcher::flush()
{
    // An empty batch never reaches the sink, so a file whose line count is a multiple of the batch
    // size ends without an empty call.
    if (m_batch.empty()) return true;
    const bool more = m_sink(m_batch);
    m_batch.clear();
    return more;
}

JointFileOutcome readJointAngleLines(TrackFileReader& reader, const JointLineSink& sink)
{
    JointFileOutcome outcome;
    if (!reader.isOpen()) {
        outcome.status = JointFileOutcome::CannotOpen;
        return outcome;
    }
    std::string_view line;
    for (;;) {
        const TrackFileReader::Status status = reader.next(line);
        // End returns the outcome built so far, with lines counted and the status untouched.
        if (status == TrackFileReader::Status::End) return outcome;
        if (status == TrackFileReader::Status::ReadError) {
            outcome.status = JointFileOutcome::ReadError;
            return outcome;
        }
        if (status == TrackFileReader::Status::LineTooLong) {
            outcome.status = JointFileOutcome::LineTooLong;
            outcome.badLine = reader.lineNumber();
            return outcome;
        }
        double joints[6];
        const JointLineStatus parsed = parseJointAngleLine(line, joints);
        if (parsed != JointLineStatus::Ok) {
            outcome.status = JointFileOutcome::BadLine;
            outcome.badLine = reader.lineNumber();
            outcome.lineStatus = parsed;
            return outcome;
        }
        ++outcome.lines;
        // A null sink only validates and counts lines.
        if (sink && !sink(joints)) {
            outcome.status = JointFileOutcome::Stopped;
            return outcome;
        }
    }
}

JointFileOutcome readJointAngleFile(TrackFileReader& reader, std::size_t batchSize, const JointBatchSink& sink)
{
    // Without a sink, no batcher is built and no forward kinematics runs.
    if (!sink) return readJointAngleLines(reader, nullptr);
    WaypointBatcher batcher(batchSize, sink);
    JointFileOutcome outcome =
        readJointAngleLines(reader, [&batcher](const double joints[6]) { return batcher.add(joints); });
    // The remainder is flushed only after a clean read. A sink that refuses this last batch turns
    // the result into Stopped.
    if (outcome.status == JointFileOutcome::Ok && !batcher.flush()) outcome.status = JointFileOutcome::Stopped;
    return outcome;
}

JointFileOutcome readJointAngleFile(const char* path, std::size_t batchSize, const JointBatchSink& sink)
{
    TrackFileReader reader(path);
    return readJointAngleFile(reader, batchSize, sink);
}
