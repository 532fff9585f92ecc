// The controller's own text of a refused request, kept per Python thread:
// the library keeps it per calling thread, and a blocking call runs on a
// worker thread of its own, so the binding keeps the copy its caller sees.
#ifndef ZARN_PYTHON_CONTROLLERMESSAGE_H
#define ZARN_PYTHON_CONTROLLERMESSAGE_H

#include <string>

#include "serviceinterface.h"

namespace zarnpy {

// Reads the library's text of this thread's last request (after a call on it).
void noteControllerMessage(ServiceInterface& si);
// The text of the last request another thread made for this one.
void setControllerMessage(std::string text);
// Empty when the calling thread's last request was not refused.
const std::string& controllerMessage();
std::string lastControllerMessage(ServiceInterface& si);

}  // namespace zarnpy

#endif  // ZARN_PYTHON_CONTROLLERMESSAGE_H
