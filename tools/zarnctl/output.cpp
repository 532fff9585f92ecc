/*
 * Serialises everything zarnctl writes behind one mutex, so callback threads and the main thread
 * can share it. Results go to standard output as lines or, with --json, as one object each.
 * Failures and usage errors always go to standard error and are repeated as a JSON object on
 * standard output under --json. A progress line is redrawn with a carriage return and erased by
 * endProgressLocked before any other output. redraw overwrites a block of lines using the count it
 * last drew.
 */
#include "output.h"

#include <unistd.h>

namespace zarnctl {

void Output::detectTerminal()
{
    std::lock_guard<std::mutex> lock(mutex_);
    terminal_ = ::isatty(STDOUT_FILENO) == 1;
}

bool Output::write(const std::string& text)
{
    // Each write is flushed, so output appears at once and a closed pipe shows up as false here,
    // since main ignores SIGPIPE.
    if (std::fputs(text.c_str(), out_) < 0) return false;
    return std::fflush(out_) == 0;
}

void Output::endProgressLocked()
{
    if (!progressShown_) return;
    // A carriage return goes back to column 0, then ESC [K clears the rest of the line.
    write("\r\033[K");
    progressShown_ = false;
}

void Output::result(const std::string& command, const Json& data, const std::vector<std::string>& lines)
{
    std::lock_guard<std::mutex> lock(mutex_);
    endProgressLocked();
    if (json_) {
        Json object = Json::object();
        object["command"] = command;
        object["ok"] = true;
        // Data keys are copied after command and ok, so a data key with either name replaces it.
        for (auto it = data.begin(); it != data.end(); ++it) object[it.key()] = it.value();
        write(object.dump() + "\n");
        return;
    }
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    write(text);
}

bool Output::streamItem(const Json& item, const std::string& line)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A stream line leaves the cursor below any drawn block, so the next redraw must not move up
    // over it.
    drawnLines_ = 0;
    return write((json_ ? item.dump() : line) + "\n");
}

bool Output::redraw(const std::vector<std::string>& lines)
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::string text;
    // ESC [nF moves up to the first drawn line, each line clears its own tail, and ESC [J clears
    // leftovers when the new block is shorter than the last.
    if (drawnLines_ > 0) text += "\033[" + std::to_string(drawnLines_) + "F";
    for (const auto& line : lines) text += line + "\033[K\n";
    text += "\033[J";
    drawnLines_ = lines.size();
    return write(text);
}

void Output::failure(const std::string& command, const Failure& f)
{
    std::lock_guard<std::mutex> lock(mutex_);
    endProgressLocked();
    std::string line = f.step + (f.interrupted ? " stopped by Ctrl-C: " : " failed: ") + std::to_string(f.code) + " " +
                       f.text;
    if (!f.controllerMessage.empty()) line += " Controller: " + f.controllerMessage;
    if (!f.detail.empty()) line += " (" + f.detail + ")";
    std::fprintf(stderr, "zarnctl: %s\n", line.c_str());
    if (!json_) return;
    Json object = Json::object();
    object["command"] = command;
    object["ok"] = false;
    object["code"] = f.code;
    object["error"] = f.text;
    object["step"] = f.step;
    if (!f.controllerMessage.empty()) object["controller_message"] = f.controllerMessage;
    if (!f.detail.empty()) object["detail"] = f.detail;
    // Partial results of the failing command are merged into the failure object.
    for (auto it = f.partial.begin(); it != f.partial.end(); ++it) object[it.key()] = it.value();
    write(object.dump() + "\n");
}

void Output::usage(const std::string& command, const std::string& message)
{
    std::lock_guard<std::mutex> lock(mutex_);
    endProgressLocked();
    std::fprintf(stderr, "zarnctl: error: %s\n", message.c_str());
    std::fprintf(stderr, "Run 'zarnctl%s%s --help' for usage.\n", command.empty() ? "" : " ", command.c_str());
    if (!json_) return;
    Json object = Json::object();
    object["command"] = command;
    object["ok"] = false;
    object["code"] = 10002;  // the library's parameter error
    object["error"] = message;
    object["usage"] = true;
    write(object.dump() + "\n");
}

void Output::note(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    endProgressLocked();
    std::fprintf(stderr, "zarnctl: %s\n", text.c_str());
    std::fflush(stderr);
}

void Output::progress(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Nothing is drawn into a pipe or under --json, where the line would mix with the output.
    if (!terminal_ || json_) return;
    write("\r" + text + "\033[K");
    progressShown_ = true;
}

void Output::endProgress()
{
    std::lock_guard<std::mutex> lock(mutex_);
    endProgressLocked();
}

}  // namespace zarnctl
