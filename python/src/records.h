// Python classes of the library's records: plain data with readable repr,
// equality, keyword construction and, for the small vector records, conversion
// from and to plain sequences (lists, tuples, numpy arrays when present).
#ifndef ZARN_PYTHON_RECORDS_H
#define ZARN_PYTHON_RECORDS_H

#include <pybind11/pybind11.h>

#include <array>
#include <string>
#include <vector>

#include "zarnrobottypes.h"

namespace zarnpy {

namespace py = pybind11;

// One joint-status push: a read-only sequence of JointStatus, one per joint.
// Kept as one object so that a push costs one allocation on its way to Python.
struct JointStatusList {
    std::array<zarn_robot_namespace::JointStatus, 6> status{};
    int count = 0;
    JointStatusList() = default;
    template <typename Batch>
    explicit JointStatusList(const Batch& batch) : status(batch.status), count(batch.count)
    {
    }
};

// A record class under construction: each field registers its name so that
// repr, equality and keyword construction cover every field in order.
template <typename T>
class Record {
public:
    Record(py::module_& m, const char* name, const char* doc) : cls(m, name, doc) {}

    template <typename Get, typename Set>
    Record& field(const char* name, Get get, Set set)
    {
        fields.emplace_back(name);
        cls.def_property(name, get, set);
        return *this;
    }
    // Records nested in naturally aligned records are references into the
    // owner, so that robot.wp.cartPos.x = 1 changes the waypoint.
    template <typename Member>
    Record& nested(const char* name, Member T::*member)
    {
        fields.emplace_back(name);
        cls.def_readwrite(name, member);
        return *this;
    }

    py::class_<T> cls;
    std::vector<std::string> fields;
};

// Finishes a record: keyword (and positional, in field order) construction,
// repr, equality, copies. flatSize > 0 marks a vector record that also reads
// and compares as a flat sequence of that many floats.
void finishRecord(py::handle cls, const std::vector<std::string>& fields, int flatSize);
void fillRecord(py::handle self, const std::vector<std::string>& fields, int flatSize, const py::args& args,
                const py::kwargs& kwargs);

template <typename T>
void finish(Record<T>& rec, int flatSize = 0)
{
    const std::vector<std::string> fields = rec.fields;
    // Every member starts at zero; arguments then set fields by position or name.
    rec.cls.def(py::init([fields, flatSize](const py::args& args, const py::kwargs& kwargs) {
        py::object self = py::cast(T{});
        fillRecord(self, fields, flatSize, args, kwargs);
        return self.cast<T>();
    }));
    rec.cls.def("__copy__", [](const T& self) { return T(self); });
    rec.cls.def("__deepcopy__", [](const T& self, py::handle) { return T(self); });
    rec.cls.def("copy", [](const T& self) { return T(self); }, "A copy of this record.");
    finishRecord(rec.cls, rec.fields, flatSize);
    if (flatSize > 0) {
        py::implicitly_convertible<py::sequence, T>();
    }
}

/* ---------- field conversions ---------- */

// Texts from the controller are not checked for UTF-8: undecodable bytes
// become U+FFFD instead of an exception.
inline py::str toText(const char* data, std::size_t size)
{
    return py::reinterpret_steal<py::str>(PyUnicode_DecodeUTF8(data, static_cast<Py_ssize_t>(size), "replace"));
}
inline py::str toText(const std::string& text)
{
    return toText(text.data(), text.size());
}

template <typename V, std::size_t N>
py::list arrayToPy(const V (&values)[N])
{
    py::list out(N);
    for (std::size_t i = 0; i < N; ++i) out[i] = py::cast(values[i]);
    return out;
}

template <std::size_t N>
py::str arrayToPy(const char (&text)[N])
{
    std::size_t len = 0;
    while (len < N && text[len] != '\0') ++len;
    return toText(text, len);
}

template <typename V, std::size_t N, std::size_t M>
py::list arrayToPy(const V (&values)[N][M])
{
    py::list out(N);
    for (std::size_t i = 0; i < N; ++i) out[i] = arrayToPy(values[i]);
    return out;
}

// A field's value of type V; TypeError (not RuntimeError) when it does not convert.
template <typename V>
V fieldValue(py::handle value, const char* name)
{
    try {
        return value.cast<V>();
    } catch (const py::cast_error&) {
        throw py::type_error(std::string(name) + ": cannot take " + std::string(py::repr(value)));
    }
}

// Throws ValueError for a sequence of the wrong length.
void checkLength(py::handle seq, std::size_t expected, const char* name);
py::sequence asSequence(py::handle value, const char* name);

template <typename V, std::size_t N>
void arrayFromPy(py::handle value, V (&out)[N], const char* name)
{
    py::sequence seq = asSequence(value, name);
    checkLength(seq, N, name);
    V tmp[N];
    for (std::size_t i = 0; i < N; ++i) tmp[i] = fieldValue<V>(seq[i], name);
    for (std::size_t i = 0; i < N; ++i) out[i] = tmp[i];
}

template <std::size_t N>
void arrayFromPy(py::handle value, char (&out)[N], const char* name)
{
    const std::string text = fieldValue<std::string>(value, name);
    if (text.size() > N - 1)
        throw py::value_error(std::string(name) + " holds at most " + std::to_string(N - 1) + " characters");
    std::fill(out, out + N, '\0');
    std::copy(text.begin(), text.end(), out);
}

template <typename V, std::size_t N, std::size_t M>
void arrayFromPy(py::handle value, V (&out)[N][M], const char* name)
{
    py::sequence seq = asSequence(value, name);
    checkLength(seq, N, name);
    V tmp[N][M];
    for (std::size_t i = 0; i < N; ++i) arrayFromPy(seq[i], tmp[i], name);
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = 0; j < M; ++j) out[i][j] = tmp[i][j];
}

}  // namespace zarnpy

// A scalar, enumeration, string or copied record member; safe for packed records.
#define ZR_SCALAR(rec, T, f)                                                           \
    (rec).field(                                                                       \
        #f, [](const T& t) { return py::cast(static_cast<decltype(T::f)>(t.f)); },     \
        [](T& t, py::handle v) { t.f = zarnpy::fieldValue<decltype(T::f)>(v, #f); })

// A fixed array member: a list (a str for texts) in Python.
#define ZR_ARRAY(rec, T, f) \
    (rec).field(#f, [](const T& t) { return zarnpy::arrayToPy(t.f); }, [](T& t, py::handle v) { zarnpy::arrayFromPy(v, t.f, #f); })

#endif  // ZARN_PYTHON_RECORDS_H
