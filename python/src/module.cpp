// The extension module behind `import zarnrobot`: records, enumerations and
// ServiceInterface with every facade operation under its C++ name.
#include "binding.h"
#include "logbridge.h"
#include "records.h"

namespace zarnpy {
namespace {

void bindServiceInterface(py::module_& m)
{
    SiClass c(m, "ServiceInterface",
              "The library's facade, operation by operation under the C++ names. Each call returns the "
              "library's code as C++ does; outputs come back as a tuple (code, value...). Callbacks take any "
              "Python callable and run on a dispatcher thread, never on the library's threads.");
    // Each of the five callback channels gets its own bound of queue_size items.
    c.def(py::init<std::size_t>(), py::arg("queue_size") = PyServiceInterface::kDefaultQueueSize,
          "queue_size: items of each callback kind that may wait for Python before further ones are dropped.");
    c.def("close", &PyServiceInterface::close,
          "Log out, stop the callback dispatcher and release the connection; later calls raise RuntimeError.");
    c.def_property_readonly("closed", &PyServiceInterface::closed);
    c.def("__enter__", [](py::object self) { return self; });
    // Closes on any exit from a with block; returning None lets an exception raised inside the
    // block propagate.
    c.def("__exit__", [](PyServiceInterface& s, py::args) { s.close(); });
    c.def_property_readonly("queue_size", [](const PyServiceInterface& s) { return s.dispatcher().capacity(); });
    c.def(
        "_dropped", [](const PyServiceInterface& s, int channel) { return s.dispatcher().dropped(static_cast<Channel>(channel)); },
        "Items of callback kind channel (0 joint status, 1 waypoint, 2 event, 3 end speed, 4 MoveP step) "
        "dropped because the queue was full.");
    c.def("_delivered", [](const PyServiceInterface& s, int channel) {
        return s.dispatcher().delivered(static_cast<Channel>(channel));
    });
    c.def(
        "_set_handler",
        [](PyServiceInterface& s, int channel, py::object handler) {
            // Channel numbers follow Channel, from 0 joint status to 4 MoveP step, as the _dropped
            // docstring lists; anything else is refused before the cast.
            if (channel < 0 || channel >= kChannelCount) throw py::value_error("unknown callback channel");
            if (!handler.is_none() && !PyCallable_Check(handler.ptr())) throw py::type_error("handler must be callable");
            // Registered as ItemOnly with no extra argument, so the handler is called with the
            // item alone.
            s.setCallback(static_cast<Channel>(channel), std::move(handler), py::none(), CallStyle::ItemOnly);
        },
        "Register a one-argument handler for a callback kind (None clears it).");
    c.def(
        "_drain", [](PyServiceInterface& s, double timeout) { return s.dispatcher().drain(timeout); },
        py::arg("timeout") = 10.0,
        "Wait until every callback item queued before this call has been delivered; False on time-out.");
    c.def(
        "_facade",
        [](PyServiceInterface& s) {
            // The capsule carries no destructor and holds no reference to the session, so the
            // pointer is usable only until close().
            return py::capsule(static_cast<void*>(s.session()->facade.get()), "zarnrobot.ServiceInterface");
        },
        "The C++ ServiceInterface* in a capsule, valid until close(): for C++ code in the same process "
        "(the benchmark compares a call from C++ and from Python on one connection).");
    c.def(
        "_post_event",
        [](PyServiceInterface& s, int type, int code, const std::string& text) {
            // Built field by field in the record's declared order: type, code, then text;
            // postEvent is called with the GIL held, as it requires.
            zarn_robot_namespace::RobotEventInfo e{type, code, text};
            s.dispatcher().postEvent(e);
        },
        "Queue an event of the caller's own to the event handler, behind those already queued.");

    // Each binder adds one group of facade operations to the same class c.
    bindConnection(c);
    bindController(c);
    bindParameters(c);
    bindKinematics(c);
    bindMotionSettings(c);
    bindMotion(c);
    bindIo(c);
    bindPeripheral(c);
    bindTracks(c);
}

}  // namespace
}  // namespace zarnpy

PYBIND11_MODULE(_zarnrobot, m)
{
    using namespace zarnpy;
    m.doc() = "Binding of libzarnrobotcontroller; use the zarnrobot package.";
    // Enumerations and records are bound before ServiceInterface, so their Python types exist when
    // the operations that use them are registered.
    bindEnums(m);
    bindRecords(m);
    bindLogging(m);
    bindServiceInterface(m);
    m.def(
        "_close_all",
        [] {
            // Sessions close first, so log lines emitted while they log out are still queued;
            // shutdown() then forwards what is queued and ends the log thread.
            PyServiceInterface::closeAll();
            LogBridge::instance().shutdown();
        },
        "Close every open ServiceInterface and stop log forwarding; registered with atexit.");
    m.def("_last_controller_message", [] { return controllerMessage(); },
          "The controller's text of the calling thread's last request when it was refused, else ''.");
    m.def("_error_text", [](int code) { return PyServiceInterface::describe(code); },
          "The library's text of a code ('' when it has none, or while no ServiceInterface is open).");
    // Lets Python read the default queue_size without constructing a ServiceInterface.
    m.attr("DEFAULT_QUEUE_SIZE") = PyServiceInterface::kDefaultQueueSize;
}
