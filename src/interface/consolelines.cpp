/*
 * Sends the library's console lines to standard output, or to the log at level 0 once
 * setToLog(true) is called; one atomic flag, read on every write, decides the destination.
 */
#include "interface/consolelines.h"

#include <atomic>
#include <iostream>

#include "interface/robotlogprint.h"

namespace consolelines {

namespace {
std::atomic<bool> s_toLog{false};
}  // namespace

void setToLog(bool value)
{
    s_toLog.store(value);
}

bool toLog()
{
    return s_toLog.load();
}

void write(const std::string& line, bool endLine)
{
    if (s_toLog.load()) {
        ZARN_LOG(0, "%s", line.c_str());
        return;
    }
    // Without a line end the stream is flushed, so partial progress lines appear at once.
    std::cout << line;
    if (endLine)
        std::cout << std::endl;
    else
        std::cout << std::flush;
}

}  // namespace consolelines
