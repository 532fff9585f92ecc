// Where zarnctl's results go: human-readable lines by default, one JSON
// object per result (one per line for streams) with --json. Failures also go
// to standard error as a line with the library's code and text.
#ifndef ZARNCTL_OUTPUT_H
#define ZARNCTL_OUTPUT_H

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "failure.h"

namespace zarnctl {

class Output {
public:
    Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void setJson(bool json) { json_ = json; }
    bool json() const { return json_; }

    // Notes whether standard output is a terminal. (The library's own
    // standard-output lines are switched to its log, so that a script reading
    // --json output sees JSON only.)
    void detectTerminal();
    // Results go to a terminal: progress lines and in-place redraws are shown.
    bool terminal() const { return terminal_; }

    // One result of a command.
    void result(const std::string& command, const Json& data, const std::vector<std::string>& lines);
    // One item of a stream; false once the output is gone (a closed pipe).
    bool streamItem(const Json& item, const std::string& line);
    // Redraws the block of lines in place (terminal only, human mode).
    bool redraw(const std::vector<std::string>& lines);
    void failure(const std::string& command, const Failure& failure);
    void usage(const std::string& command, const std::string& message);
    // A remark for the person at the terminal, on standard error.
    void note(const std::string& text);

    // A single progress line, overwritten in place (terminal only, human mode).
    void progress(const std::string& text);
    void endProgress();

private:
    bool write(const std::string& text);
    void endProgressLocked();

    std::mutex mutex_;
    FILE* out_ = stdout;
    bool json_ = false;
    bool terminal_ = false;
    bool progressShown_ = false;
    std::size_t drawnLines_ = 0;
};

}  // namespace zarnctl

#endif  // ZARNCTL_OUTPUT_H
