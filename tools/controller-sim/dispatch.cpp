/*
 * Holds one handler per wire command type, indexed 0 to cmd::Count - 1, and fills the table from
 * the handler groups in a fixed order.
 */
#include "dispatch.h"

#include "handlers.h"

namespace zarnsim {

void DispatchTable::add(int command, Handler handler)
{
    // Out-of-range types are dropped silently. A second add for the same type replaces the first,
    // so a later group in buildDispatchTable wins.
    if (command >= 0 && command < cmd::Count)
        handlers_[command] = handler;
}

Handler DispatchTable::find(int command) const
{
    // Out-of-range types give nullptr, so callers test one case for both bad and unhandled types.
    if (command < 0 || command >= cmd::Count)
        return nullptr;
    return handlers_[command];
}

std::vector<int> DispatchTable::commands() const
{
    std::vector<int> out;
    // The result lists command types in ascending order.
    for (int c = 0; c < cmd::Count; ++c)
        if (handlers_[c])
            out.push_back(c);
    return out;
}

DispatchTable buildDispatchTable()
{
    DispatchTable table;
    addLoginHandlers(table);
    addStateHandlers(table);
    addSafetyHandlers(table);
    addParameterHandlers(table);
    addPushHandlers(table);
    addMoveControlHandlers(table);
    addMotionHandlers(table);
    addOfflineTrackHandlers(table);
    addIoHandlers(table);
    addPeripheralHandlers(table);
    return table;
}

}  // namespace zarnsim
