// Progress of a pose-file track in the file's own numbering: the library's
// MoveP pushes name the pose (0-based) the arm has reached; zarnctl shows it
// as point N of the file (line N, 1-based).
#ifndef ZARNCTL_TRACKPROGRESS_H
#define ZARNCTL_TRACKPROGRESS_H

#include <mutex>
#include <string>
#include <vector>

#include "context.h"

namespace zarnctl {

class TrackProgress {
public:
    TrackProgress(Context& ctx, std::size_t points);
    ~TrackProgress();
    TrackProgress(const TrackProgress&) = delete;
    TrackProgress& operator=(const TrackProgress&) = delete;

    // Writes the points reached since the last call, one JSON object per
    // line ({"kind":"progress","point":N,"points":M}); JSON output only.
    void flush();
    // "track run  [#####.......] point 12 of 40"
    std::string line(const std::string& step);
    // The last point reached (1-based), 0 before the first push.
    int lastPoint();

private:
    static void onStep(int step, void* self);

    Context& ctx_;
    std::size_t points_;
    std::mutex mutex_;
    int last_ = -1;
    std::vector<int> pending_;  // 0-based, in arrival order
};

}  // namespace zarnctl

#endif  // ZARNCTL_TRACKPROGRESS_H
