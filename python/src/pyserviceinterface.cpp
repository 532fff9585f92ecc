#include "pyserviceinterface.h"

#include <set>

#include "binding.h"
#include "blocking.h"
#include "logbridge.h"

namespace zarnpy {

namespace {

// Open instances, for closing at interpreter exit. Touched with the GIL held.
std::set<PyServiceInterface*>& openInstances()
{
    static auto* instances = new std::set<PyServiceInterface*>();
    return *instances;
}

}  // namespace

Session::~Session()
{
    // The facade first: once it is gone no trampoline can post any more.
    facade.reset();
    dispatcher.reset();
}

PyServiceInterface::PyServiceInterface(std::size_t queueSize)
    : m_dispatcher(CallbackDispatcher::create(queueSize == 0 ? kDefaultQueueSize : queueSize))
{
    m_session = std::make_shared<Session>();
    m_session->dispatcher = m_dispatcher;
    m_session->facade = released([] {
        // The facade's own threads start here: Python's signals stay with Python.
        SignalsBlocked blocked;
        return std::make_unique<ServiceInterface>();
    });
    // The library's log sink exists from the first facade on.
    LogBridge::instance().attach(*m_session->facade);
    openInstances().insert(this);
}

PyServiceInterface::~PyServiceInterface()
{
    close();
}

std::shared_ptr<Session> PyServiceInterface::session() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_session) throw std::runtime_error("the ServiceInterface is closed");
    return m_session;
}

bool PyServiceInterface::closed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_session;
}

void PyServiceInterface::setCallback(Channel channel, py::object handler, py::object arg, CallStyle style)
{
    auto s = session();
    const bool on = !handler.is_none();
    m_dispatcher->setHandler(channel, std::move(handler), std::move(arg), style);
    CallbackDispatcher* d = on ? m_dispatcher.get() : nullptr;
    ServiceInterface* si = s->facade.get();
    released([&] {
        switch (channel) {
        case Channel::JointStatus:
            return si->robotServiceRegisterRealTimeJointStatusCallback(on ? &CallbackDispatcher::onJointStatus : nullptr, d);
        case Channel::Waypoint:
            return si->robotServiceRegisterRealTimeRoadPointCallback(on ? &CallbackDispatcher::onWaypoint : nullptr, d);
        case Channel::Event:
            return si->robotServiceRegisterRobotEventInfoCallback(on ? &CallbackDispatcher::onEvent : nullptr, d);
        case Channel::EndSpeed:
            return si->robotServiceRegisterRealTimeEndSpeedCallback(on ? &CallbackDispatcher::onEndSpeed : nullptr, d);
        case Channel::MovepStep:
            return si->robotServiceRegisterMovepStepNumNotifyCallback(on ? &CallbackDispatcher::onMovepStep : nullptr, d);
        }
        return 0;
    });
}

void PyServiceInterface::close()
{
    std::shared_ptr<Session> s;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        s.swap(m_session);
    }
    openInstances().erase(this);
    if (!s) return;
    ServiceInterface* si = s->facade.get();
    released([si] { si->robotServiceLogout(); });
    m_dispatcher->stop();
    // Destroys the facade (joining its threads) unless another thread is
    // still inside a call; then that call's return does it.
    released([&s] { s.reset(); });
}

std::string PyServiceInterface::describe(int code)
{
    for (PyServiceInterface* instance : openInstances()) {
        std::shared_ptr<Session> s;
        {
            std::lock_guard<std::mutex> lock(instance->m_mutex);
            s = instance->m_session;
        }
        if (s) return s->facade->getErrDescByCode(static_cast<zarn_robot_namespace::RobotErrorCode>(code));
    }
    return std::string();
}

void PyServiceInterface::closeAll()
{
    const std::set<PyServiceInterface*> open = openInstances();
    for (PyServiceInterface* instance : open) instance->close();
}

}  // namespace zarnpy
