/*
 * Keeps one controller text per thread: noteControllerMessage copies the library's text after a
 * call, and setControllerMessage hands a worker thread's text to the caller.
 */
#include "controllermessage.h"

#include <utility>

namespace zarnpy {

namespace {
thread_local std::string t_message;
}  // namespace

std::string lastControllerMessage(ServiceInterface& si)
{
    return si.robotServiceGetLastControllerMessage();
}

void noteControllerMessage(ServiceInterface& si)
{
    t_message = lastControllerMessage(si);
}

void setControllerMessage(std::string text)
{
    t_message = std::move(text);
}

const std::string& controllerMessage()
{
    return t_message;
}

}  // namespace zarnpy
