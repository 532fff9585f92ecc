// Stop, pause and continue act on the running motion. The answer carries
// `ret` (0 refused, 1 accepted with a completion event to follow, 2 accepted
// and already complete); the completion event always follows the answer.
// A pause or slow stop of a moving arm ramps it down at the motion's own
// deceleration and completes at rest; a fast stop halts it at once. A stop
// that ends a motion also pushes event 1300.
#include <chrono>

#include "arm_messages.h"
#include "exchange.h"
#include "handlers.h"
#include "motion_model.h"

namespace zarnsim {

namespace {

namespace common = zarn::robot::common;

// Completion of a command with nothing to ramp.
constexpr std::chrono::milliseconds kMoveControlDelay{30};

using Action = void (MotionModel::*)(const MotionModel::ControlAnswer&);

template <Action action>
void control(Exchange& ex)
{
    (ex.context().motion.*action)([&ex](const MotionModel::ControlOutcome& outcome) {
        common::ProtoRobotMoveFuncResult answer;
        answer.set_ret(outcome.ret);
        setOk(answer.mutable_errorinfo());
        ex.reply(answer);
        // Scheduled in order: a stop's 1300 comes before its completion.
        for (int type : outcome.events)
            ex.eventAfter(type == event::MotionStopped ? std::chrono::milliseconds(0) : kMoveControlDelay, type, 0,
                          eventText(type));
    });
}

}  // namespace

void addMoveControlHandlers(DispatchTable& table)
{
    table.add(cmd::MoveSlowStop, control<&MotionModel::slowStop>);
    table.add(cmd::MoveSlowStopWithBoardEvent, control<&MotionModel::slowStop>);
    table.add(cmd::MoveFastStop, control<&MotionModel::fastStop>);
    table.add(cmd::MovePause, control<&MotionModel::pause>);
    table.add(cmd::MoveContinue, control<&MotionModel::resume>);
}

}  // namespace zarnsim
