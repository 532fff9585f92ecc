#ifndef ZARN_CONTROLLERMESSAGE_H
#define ZARN_CONTROLLERMESSAGE_H

#include <string>

// The controller's own reason for refusing a request. The codes stay as they
// are; the text is logged and kept per calling thread, so that concurrent
// callers each see the reason for their own last request.
namespace controllermessage {

// A request of this thread starts: its predecessor's text no longer applies.
void clear();
// The controller refused this thread's request of `commandDesc` with
// `serverCode` and `text`: log the text (level 3) and keep it.
void record(const std::string& commandDesc, int serverCode, const std::string& text);
// Keeps `text` as the thread's last text without logging it again.
void keep(const std::string& text);
std::string last();

// The text of the common result inside any answer (the result itself, or a
// message that carries it as its errorInfo field) whose code is `serverCode`;
// empty when there is none.
std::string findInAnswer(const char* data, int length, int serverCode);

}  // namespace controllermessage

#endif  // ZARN_CONTROLLERMESSAGE_H
