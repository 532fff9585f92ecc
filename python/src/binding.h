// Shared declarations of the extension module _zarnrobot: the binding of each
// family lives in its own file and registers itself through one bind function.
#ifndef ZARN_PYTHON_BINDING_H
#define ZARN_PYTHON_BINDING_H

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <string>
#include <type_traits>
#include <utility>

#include "controllermessage.h"
#include "gil.h"
#include "pyserviceinterface.h"

namespace zarnpy {

namespace py = pybind11;

void bindEnums(py::module_& m);
void bindRecords(py::module_& m);
void bindLogging(py::module_& m);

// The ServiceInterface class, one function per family of operations.
using SiClass = py::class_<PyServiceInterface>;
void bindConnection(SiClass& c);
void bindController(SiClass& c);
void bindParameters(SiClass& c);
void bindKinematics(SiClass& c);
void bindMotionSettings(SiClass& c);
void bindMotion(SiClass& c);
void bindIo(SiClass& c);
void bindPeripheral(SiClass& c);
void bindTracks(SiClass& c);

// Runs a library call with the GIL released, so that other Python threads
// (a second thread pausing a blocking move, the callback dispatcher) go on.
template <typename F>
auto released(F&& call) -> decltype(call())
{
    return withoutGil(std::forward<F>(call));
}

// One facade call that sends nothing (kinematics, motion settings, texts),
// on a session held for the call, GIL released.
template <typename F>
auto localCall(PyServiceInterface& s, F&& call) -> decltype(call(std::declval<ServiceInterface&>()))
{
    auto session = s.session();
    ServiceInterface& si = *session->facade;
    return released([&] { return call(si); });
}

// One facade call that may send requests; the controller's text of this
// thread's last request is kept for robotServiceGetLastControllerMessage.
template <typename F>
auto facadeCall(PyServiceInterface& s, F&& call) -> decltype(call(std::declval<ServiceInterface&>()))
{
    return localCall(s, [&](ServiceInterface& si) {
        if constexpr (std::is_void_v<decltype(call(si))>) {
            call(si);
            noteControllerMessage(si);
        } else {
            auto result = call(si);
            noteControllerMessage(si);
            return result;
        }
    });
}

// One library call, written as the C++ call on the facade: ZR_CALL(s, robotServiceLogout()).
#define ZR_CALL(self, expr) (::zarnpy::facadeCall((self), [&](ServiceInterface & si_) { return si_.expr; }))
// The same for an operation that sends nothing: the thread's controller text stays.
#define ZR_LOCAL(self, expr) (::zarnpy::localCall((self), [&](ServiceInterface & si_) { return si_.expr; }))

// A fixed number of floats from any sequence (list, tuple, numpy array);
// ValueError for another length, TypeError for something else.
template <std::size_t N>
std::array<double, N> doubles(py::handle value, const char* name)
{
    if (!py::isinstance<py::sequence>(value) || py::isinstance<py::str>(value))
        throw py::type_error(std::string(name) + " must be a sequence of " + std::to_string(N) + " numbers");
    auto seq = py::reinterpret_borrow<py::sequence>(value);
    if (py::len(seq) != N)
        throw py::value_error(std::string(name) + " needs " + std::to_string(N) + " values, got " +
                              std::to_string(py::len(seq)));
    std::array<double, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        try {
            out[i] = seq[i].template cast<double>();
        } catch (const py::cast_error&) {
            throw py::type_error(std::string(name) + ": value " + std::to_string(i) + " is not a number");
        }
    }
    return out;
}
inline std::array<double, 6> joints(py::handle value, const char* name = "jointAngle")
{
    return doubles<6>(value, name);
}

// (code, outputs...) as the porting layer returns them.
template <typename... Outputs>
py::tuple codeAnd(int code, Outputs&&... outputs)
{
    return py::make_tuple(code, std::forward<Outputs>(outputs)...);
}

// (code, output) for the operations that fill one output.
template <typename T, typename Call>
py::tuple readRecord(PyServiceInterface& s, Call call)
{
    T out{};
    const int code = facadeCall(s, [&](ServiceInterface& si) { return call(si, out); });
    return codeAnd(code, out);
}

}  // namespace zarnpy

#endif  // ZARN_PYTHON_BINDING_H
