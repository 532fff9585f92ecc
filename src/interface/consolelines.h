#ifndef ZARN_CONSOLELINES_H
#define ZARN_CONSOLELINES_H

#include <string>

// The few lines the library writes to standard output. Applications that own
// their terminal (a progress line, an interactive interpreter) switch them to
// the log sink instead; the switch is process-wide like the sink itself.
namespace consolelines {

void setToLog(bool toLog);
bool toLog();
// Writes `line` to standard output, followed by a line end when `endLine`;
// or, when switched, logs it at level 0 (a log line carries no line end).
void write(const std::string& line, bool endLine = true);

}  // namespace consolelines

#endif  // ZARN_CONSOLELINES_H
