// Releasing the GIL around work that does not touch Python.
#ifndef ZARN_PYTHON_GIL_H
#define ZARN_PYTHON_GIL_H

#include <Python.h>

#include <type_traits>

namespace zarnpy {

// Runs call() with the GIL released (it must hold it on entry). The GIL is
// taken back by a plain call, not by a destructor: at interpreter exit Python
// ends a daemon thread that asks for the GIL by unwinding its stack, and that
// unwinding through a destructor (noexcept) would end in std::terminate.
template <typename F>
auto withoutGil(F&& call) -> decltype(call())
{
    PyThreadState* state = PyEval_SaveThread();
    if constexpr (std::is_void_v<decltype(call())>) {
        try {
            call();
        } catch (...) {
            PyEval_RestoreThread(state);
            throw;
        }
        PyEval_RestoreThread(state);
    } else {
        auto result = [&] {
            try {
                return call();
            } catch (...) {
                PyEval_RestoreThread(state);
                throw;
            }
        }();
        PyEval_RestoreThread(state);
        return result;
    }
}

}  // namespace zarnpy

#endif  // ZARN_PYTHON_GIL_H
