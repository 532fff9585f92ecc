#ifndef ZARN_JOINTANGLESPOOL_H
#define ZARN_JOINTANGLESPOOL_H

#include <cstddef>
#include <cstdio>
#include <vector>

#include "motion/jointanglefile.h"

// Holds the angles of a joint-angle file between checking it and uploading
// it, so that the file is read once (a named pipe cannot be read twice, and a
// file may change between two passes). The first `memoryLimit` lines stay in
// memory, the rest go to an unlinked temporary file: memory stays bounded
// whatever the file's length.
class JointAngleSpool {
public:
    explicit JointAngleSpool(std::size_t memoryLimit);
    ~JointAngleSpool();
    JointAngleSpool(const JointAngleSpool&) = delete;
    JointAngleSpool& operator=(const JointAngleSpool&) = delete;

    // False when the temporary file cannot be created or written.
    bool add(const double joints[6]);

    enum class Replay { Done, Stopped, ReadError };

    // Hands the waypoints back in order, `batchSize` at a time (the last
    // batch may be smaller), until `sink` returns false.
    Replay replay(std::size_t batchSize, const JointBatchSink& sink);

private:
    struct Angles {
        double joints[6];
    };

    std::size_t m_memoryLimit;
    std::vector<Angles> m_memory;
    std::FILE* m_overflow = nullptr;
    std::size_t m_overflowCount = 0;
};

#endif  // ZARN_JOINTANGLESPOOL_H
