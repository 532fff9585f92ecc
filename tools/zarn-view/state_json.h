#pragma once

#include <cstdint>
#include <string>

#include "live_state.h"

namespace zarnview {

// What the page needs besides the controller's data.
struct PageConfig {
    bool allowControl = false;
    double tool[3] = {0, 0, 0};
    double trailSeconds = 5;
    int maxRate = 60;
};

struct FeedRates {
    double jointPushesPerSecond = 0;
    double framesPerSecond = 0;
};

// The messages of the page's stream, as JSON texts: the model, the events and
// the status (link, polled state, IO) when they change, the state (joints
// and flange pose) every frame. Texts from the controller that are not valid
// UTF-8 are repaired, never dropped.
std::string modelJson(const ViewState& state, const PageConfig& config);
std::string eventsJson(const ViewState& state);
std::string statusJson(const ViewState& state);
std::string stateJson(const ViewState& state, const FeedRates& rates, std::uint64_t frame, std::int64_t timeMs);

const char* robotStateName(int state);
const char* workModeName(int mode);
const char* eventTypeName(int type);

}  // namespace zarnview
