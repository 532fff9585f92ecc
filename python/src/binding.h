// Shared declarations of the extension module _zarnrobot: the binding of each
// family lives in its own file and registers itself through one bind function.
#ifndef ZARN_PYTHON_BINDING_H
#define ZARN_PYTHON_BINDING_H

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <string>
#include <utility>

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
    py::gil_scoped_release release;
    return call();
}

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
    auto session = s.session();
    ServiceInterface* si = session->facade.get();
    const int code = released([&] { return call(*si, out); });
    return codeAnd(code, out);
}

}  // namespace zarnpy

#endif  // ZARN_PYTHON_BINDING_H
