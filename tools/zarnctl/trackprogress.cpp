#include "trackprogress.h"

#include "moveprogress.h"

namespace zarnctl {

TrackProgress::TrackProgress(Context& ctx, std::size_t points) : ctx_(ctx), points_(points)
{
    ctx_.robot().robotServiceRegisterMovepStepNumNotifyCallback(&TrackProgress::onStep, this);
}

TrackProgress::~TrackProgress() { ctx_.robot().robotServiceRegisterMovepStepNumNotifyCallback(nullptr, nullptr); }

// Runs on the library's receive thread: note and return, never write (a slow
// reader of the output must not hold up the connection).
void TrackProgress::onStep(int step, void* self)
{
    auto* progress = static_cast<TrackProgress*>(self);
    std::lock_guard<std::mutex> lock(progress->mutex_);
    // A step that maps to no pose repeats the last one: report changes only.
    if (step < 0 || step == progress->last_) return;
    progress->last_ = step;
    if (progress->ctx_.out().json()) progress->pending_.push_back(step);
}

void TrackProgress::flush()
{
    std::vector<int> steps;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        steps.swap(pending_);
    }
    for (int step : steps)
        ctx_.out().streamItem(Json{{"kind", "progress"}, {"point", step + 1}, {"points", points_}}, "");
}

int TrackProgress::lastPoint()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return last_ + 1;
}

std::string TrackProgress::line(const std::string& step)
{
    const int point = lastPoint();
    if (point == 0) return step + "  moving to point 1";
    const double fraction = points_ > 0 ? static_cast<double>(point) / static_cast<double>(points_) : 1.0;
    return step + "  " + progressBar(fraction) + " point " + std::to_string(point) + " of " + std::to_string(points_);
}

}  // namespace zarnctl
