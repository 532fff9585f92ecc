// The Python object behind zarnrobot.ServiceInterface: one library facade and
// the callback dispatcher that feeds its callbacks to Python.
#ifndef ZARN_PYTHON_PYSERVICEINTERFACE_H
#define ZARN_PYTHON_PYSERVICEINTERFACE_H

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "dispatcher.h"
#include "serviceinterface.h"

namespace zarnpy {

// What a call holds while it runs: closing the Python object while another
// thread is inside a call destroys the facade only when that call returns.
struct BlockingCallState;
struct Session {
    std::shared_ptr<CallbackDispatcher> dispatcher;
    std::unique_ptr<ServiceInterface> facade;
    // The blocking move an interrupt left running (blocking.cpp).
    std::mutex interruptedMutex;
    std::shared_ptr<BlockingCallState> interrupted;
    ~Session();
};

class PyServiceInterface {
public:
    static constexpr std::size_t kDefaultQueueSize = 65536;

    explicit PyServiceInterface(std::size_t queueSize);
    ~PyServiceInterface();
    PyServiceInterface(const PyServiceInterface&) = delete;
    PyServiceInterface& operator=(const PyServiceInterface&) = delete;

    // The session for one call; raises RuntimeError once closed.
    std::shared_ptr<Session> session() const;
    CallbackDispatcher& dispatcher() const { return *m_dispatcher; }

    // Registers (or, for None, clears) a Python handler and the matching
    // library callback; GIL held.
    void setCallback(Channel channel, py::object handler, py::object arg, CallStyle style);

    // Logs out, stops the dispatcher and releases the facade. Idempotent;
    // called with the GIL held.
    void close();
    bool closed() const;

    // Closes every open instance: run at interpreter exit, before Python
    // stops running threads.
    static void closeAll();

    // The library's text of a code, read through any open instance ("" with none).
    static std::string describe(int code);

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<Session> m_session;
    std::shared_ptr<CallbackDispatcher> m_dispatcher;
};

}  // namespace zarnpy

#endif  // ZARN_PYTHON_PYSERVICEINTERFACE_H
