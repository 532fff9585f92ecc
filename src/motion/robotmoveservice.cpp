#include "motion/robotmoveservice.h"

#include "motion/movesharedstate.h"

MoveSharedState& moveSharedState()
{
    static MoveSharedState* const s_state = [] {
        MoveSharedState* state = new MoveSharedState();
        // The jerk ratio has a static initial value that nothing resets.
        state->settings.moveProfileJerkAccRatio = movesettings::kDefaultJerkAccRatio;
        return state;
    }();
    return *s_state;
}

// Only the first instance of the process initialises the settings; later
// ones find them as the application left them.
RobotMoveService::RobotMoveService(RobotControlServices* robotControlServices)
    : m_robotControlServices(robotControlServices)
{
    MoveSharedState& shared = moveSharedState();
    bool initialise = false;
    {
        std::lock_guard<std::mutex> lock(shared.settingsMutex);
        if (!shared.inited) {
            shared.inited = true;
            initialise = true;
        }
    }
    if (initialise) {
        initMoveProfile();
        setMoveProfileToolParamIsNone();
    }
}

void RobotMoveService::setOfflineTrackRecognition(const offlineTrackRecognition& recognition)
{
    MoveSharedState& shared = moveSharedState();
    std::lock_guard<std::mutex> lock(shared.recognitionMutex);
    shared.recognition = recognition;
}

offlineTrackRecognition RobotMoveService::getOfflineTrackRecognition()
{
    MoveSharedState& shared = moveSharedState();
    std::lock_guard<std::mutex> lock(shared.recognitionMutex);
    return shared.recognition;
}
