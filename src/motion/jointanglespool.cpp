/*
 * Keeps six-angle records in insertion order, the first ones in a vector and the rest as raw bytes
 * in a temporary file, and replays them through a WaypointBatcher: first memory, then the file
 * rewound and read back record by record, then the last partial batch.
 */
#include "motion/jointanglespool.h"

#include <algorithm>

// A limit of 0 becomes 1, and reserving at most 4096 entries avoids a large allocation up front
// when the limit is large.
JointAngleSpool::JointAngleSpool(std::size_t memoryLimit) : m_memoryLimit(std::max<std::size_t>(memoryLimit, 1))
{
    m_memory.reserve(std::min<std::size_t>(m_memoryLimit, 4096));
}

JointAngleSpool::~JointAngleSpool()
{
    if (m_overflow != nullptr) std::fclose(m_overflow);
}

bool JointAngleSpool::add(const double joints[6])
{
    Angles angles;
    std::copy(joints, joints + 6, angles.joints);
    if (m_memory.size() < m_memoryLimit) {
        m_memory.push_back(angles);
        return true;
    }
    // The temporary file is opened only when the first record no longer fits in memory.
    if (m_overflow == nullptr && (m_overflow = std::tmpfile()) == nullptr) return false;
    if (std::fwrite(&angles, sizeof angles, 1, m_overflow) != 1) return false;
    ++m_overflowCount;
    return true;
}

JointAngleSpool::Replay JointAngleSpool::replay(std::size_t batchSize, const JointBatchSink& sink)
{
    WaypointBatcher batcher(batchSize, sink);
    for (const Angles& angles : m_memory)
        if (!batcher.add(angles.joints)) return Replay::Stopped;
    if (m_overflow != nullptr) {
        // A stream that was written needs a flush or seek before it is read.
        if (std::fflush(m_overflow) != 0 || std::fseek(m_overflow, 0, SEEK_SET) != 0) return Replay::ReadError;
        for (std::size_t i = 0; i < m_overflowCount; ++i) {
            Angles angles;
            if (std::fread(&angles, sizeof angles, 1, m_overflow) != 1) return Replay::ReadError;
            if (!batcher.add(angles.joints)) return Replay::Stopped;
        }
    }
    if (!batcher.flush()) return Replay::Stopped;
    return Replay::Done;
}
