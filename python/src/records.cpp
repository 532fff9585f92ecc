/*
 * Builds the Python record classes for the library's structs. The helpers here check and flatten
 * sequences. fillRecord and finishRecord finish each class. bindRecords declares every class with
 * Record, ZR_SCALAR, ZR_ARRAY and nested. For each record, finish() in records.h defines an
 * __init__ that starts from a zeroed struct and calls fillRecord, then calls finishRecord to add
 * _fields, repr, equality and, for vector records, the sequence protocol. Field order comes from
 * the order the registration calls are made, and that one order drives positional construction,
 * repr, equality and flattening.
 */
#include "records.h"

#include <pybind11/stl.h>

#include <string>

#include "binding.h"

namespace zr = zarn_robot_namespace;

namespace zarnpy {

namespace {

// str and bytes pass Python's sequence check, so they are excluded wherever a sequence is
// accepted; otherwise "abc" would be split into three values.
bool isTextLike(py::handle value)
{
    return py::isinstance<py::str>(value) || py::isinstance<py::bytes>(value);
}

// The flat values of a vector record: its fields, or its one array field.
py::list flatValues(py::handle self, const std::vector<std::string>& fields)
{
    // A one-field vector record flattens to the list its array getter returns, e.g. JointParam
    // gives its six jointPos values. A record of several scalars gives each field in order, e.g.
    // Pos gives [x, y, z].
    if (fields.size() == 1) return py::list(self.attr(fields[0].c_str()));
    py::list out;
    for (const auto& f : fields) out.append(self.attr(f.c_str()));
    return out;
}

// The length is checked against flatSize before any field is set. A one-field record hands the
// whole sequence to that field's array setter, which converts it again. A several-field record
// sets fields one by one through their own setters.
void assignFlat(py::handle self, const std::vector<std::string>& fields, int flatSize, py::sequence values)
{
    checkLength(values, static_cast<std::size_t>(flatSize), "values");
    if (fields.size() == 1) {
        self.attr(fields[0].c_str()) = values;
        return;
    }
    // Indexes only up to fields.size(), which equals flatSize for every several-field vector
    // record in bindRecords, so checkLength has already shown each index exists.
    for (std::size_t i = 0; i < fields.size(); ++i) self.attr(fields[i].c_str()) = values[i];
}

}  // namespace

// Returns a borrowed view of the same object, not a copy. Raises TypeError for non-sequences and
// for str and bytes.
py::sequence asSequence(py::handle value, const char* name)
{
    if (!py::isinstance<py::sequence>(value) || isTextLike(value))
        throw py::type_error(std::string(name) + " must be a sequence");
    return py::reinterpret_borrow<py::sequence>(value);
}

// Counts with len(), so any sized object can be checked. For example, two values given to Pos
// raise "values needs 3 values, got 2".
void checkLength(py::handle seq, std::size_t expected, const char* name)
{
    const std::size_t got = py::len(seq);
    if (got != expected)
        throw py::value_error(std::string(name) + " needs " + std::to_string(expected) + " values, got " +
                              std::to_string(got));
}

// Tries three forms in order. First, one non-text sequence and no keywords fills a vector record
// flat, so Pos([1, 2, 3]) or JointParam(list_of_6) works. Second, a one-field vector record takes
// exactly flatSize loose positional values, so JointParam(0, 0, 0, 0, 0, 0) works. Anything else
// sets fields by position, then by keyword.
void fillRecord(py::handle self, const std::vector<std::string>& fields, int flatSize, const py::args& args,
                const py::kwargs& kwargs)
{
    const std::size_t n = args.size();
    if (flatSize > 0 && n == 1 && kwargs.empty() && py::isinstance<py::sequence>(args[0]) && !isTextLike(args[0])) {
        assignFlat(self, fields, flatSize, py::reinterpret_borrow<py::sequence>(args[0]));
        return;
    }
    // Pos(1, 2, 3) skips this case because Pos has three fields. It falls through to positional
    // assignment, which gives the same result.
    if (flatSize > 0 && fields.size() == 1 && n == static_cast<std::size_t>(flatSize)) {
        assignFlat(self, fields, flatSize, args);
        return;
    }
    // More positional values than fields is a TypeError. With fewer, the remaining fields keep the
    // zero they started with in finish().
    if (n > fields.size())
        throw py::type_error("too many positional arguments: the record has " + std::to_string(fields.size()) +
                             " fields");
    for (std::size_t i = 0; i < n; ++i) self.attr(fields[i].c_str()) = args[i];
    // Keywords are applied after positional values, so a keyword naming a field already given by
    // position overwrites it without error. An unknown name raises TypeError part way through.
    // During construction, that discards the half-filled temporary object built in finish().
    for (auto item : kwargs) {
        const std::string key = py::str(item.first);
        bool known = false;
        // Linear search over the field names; records have at most a few dozen fields.
        for (const auto& f : fields) known = known || f == key;
        if (!known) throw py::type_error("unknown field '" + key + "'");
        self.attr(key.c_str()) = item.second;
    }
}

// Installs the Python-level behaviour shared by every record class; finish() calls it once per
// class after all fields are registered.
void finishRecord(py::handle cls, const std::vector<std::string>& fields, int flatSize)
{
    // _fields lists names in registration order, the same order used for positional arguments and
    // repr.
    py::tuple names(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) names[i] = py::str(fields[i]);
    py::setattr(cls, "_fields", names);

    // The class name is read from the instance's type, so a Python subclass prints its own name.
    // Example: Pos(x=1.0, y=2.0, z=3.0).
    py::setattr(cls, "__repr__", py::cpp_function(
                                     [fields](py::handle self) {
                                         std::string out = py::str(self.get_type().attr("__name__"));
                                         out += "(";
                                         for (std::size_t i = 0; i < fields.size(); ++i) {
                                             if (i) out += ", ";
                                             // Each value is shown through its own repr, so nested
                                             // records print recursively and texts print quoted.
                                             out += fields[i] + "=" + std::string(py::repr(self.attr(fields[i].c_str())));
                                         }
                                         return out + ")";
                                     },
                                     py::is_method(cls)));

    // Same-type operands compare field by field. A vector record also equals any non-text sequence
    // with the same flat values, e.g. Pos(1, 2, 3) == [1, 2, 3] compares the tuples (1.0, 2.0,
    // 3.0) and (1, 2, 3), which is True. Anything else returns NotImplemented, so Python tries the
    // other operand and then falls back to identity.
    py::setattr(cls, "__eq__", py::cpp_function(
                                   [fields, flatSize](py::handle self, py::handle other) -> py::object {
                                       // Exact type identity: a subclass instance does not take
                                       // this branch.
                                       if (other.get_type().is(self.get_type())) {
                                           for (const auto& f : fields)
                                               if (!self.attr(f.c_str()).equal(other.attr(f.c_str())))
                                                   return py::bool_(false);
                                           return py::bool_(true);
                                       }
                                       if (flatSize > 0 && py::isinstance<py::sequence>(other) && !isTextLike(other))
                                           return py::bool_(py::tuple(flatValues(self, fields))
                                                                .equal(py::tuple(py::reinterpret_borrow<py::object>(other))));
                                       // Returning the NotImplemented singleton rather than False
                                       // lets the other operand's __eq__ decide.
                                       return py::reinterpret_borrow<py::object>(Py_NotImplemented);
                                   },
                                   py::is_method(cls)));
    // Mutable records are not hashable.
    py::setattr(cls, "__hash__", py::none());

    // Only vector records get __len__, __iter__ and __getitem__; the others are not sequences.
    if (flatSize <= 0) return;
    // Reports flatSize, not the field count: JointParam has one field but len() 6.
    py::setattr(cls, "__len__", py::cpp_function([flatSize](py::handle) { return flatSize; }, py::is_method(cls)));
    // Each call builds a fresh flat list, so iteration walks a snapshot of the values at that
    // moment.
    py::setattr(cls, "__iter__", py::cpp_function([fields](py::handle self) { return flatValues(self, fields).attr("__iter__")(); },
                                                  py::is_method(cls)));
    // Delegating to the flat list gives list semantics: negative indices, slices returning lists,
    // and IndexError past the end.
    py::setattr(cls, "__getitem__", py::cpp_function(
                                        [fields](py::handle self, py::handle index) {
                                            return flatValues(self, fields).attr("__getitem__")(index);
                                        },
                                        py::is_method(cls)));
}

// Each block registers one class. The field calls in a block fix its positional and repr order. A
// number given to finish marks a vector record of that flat length.
void bindRecords(py::module_& m)
{
    /* ---------- geometry and motion ---------- */
    {
        // Three scalar fields with flat size 3, so Pos accepts three loose values, one sequence of
        // three, or keywords.
        Record<zr::Pos> r(m, "Pos", "A position (x, y, z) in metres; reads and compares as a sequence of three floats.");
        ZR_SCALAR(r, zr::Pos, x); ZR_SCALAR(r, zr::Pos, y); ZR_SCALAR(r, zr::Pos, z);
        finish(r, 3);
    }
    {
        Record<zr::Ori> r(m, "Ori", "An orientation quaternion (w, x, y, z), scalar first. Ori() is all zero; the "
                                    "identity is Ori(1, 0, 0, 0).");
        ZR_SCALAR(r, zr::Ori, w); ZR_SCALAR(r, zr::Ori, x); ZR_SCALAR(r, zr::Ori, y); ZR_SCALAR(r, zr::Ori, z);
        finish(r, 4);
    }
    {
        Record<zr::Rpy> r(m, "Rpy", "Roll, pitch, yaw (rx, ry, rz) in radians, R = Rz*Ry*Rx.");
        ZR_SCALAR(r, zr::Rpy, rx); ZR_SCALAR(r, zr::Rpy, ry); ZR_SCALAR(r, zr::Rpy, rz);
        finish(r, 3);
    }
    {
        Record<zr::JointParam> r(m, "JointParam", "Six joint angles in radians; reads and compares as a sequence "
                                                  "of six floats.");
        // A single array field: the flat size 6 counts its elements, not its fields.
        ZR_ARRAY(r, zr::JointParam, jointPos);
        finish(r, 6);
    }
    {
        Record<zr::JointVelcAccParam> r(m, "JointVelcAccParam", "One limit per joint (rad/s or rad/s^2).");
        ZR_ARRAY(r, zr::JointVelcAccParam, jointPara);
        finish(r, 6);
    }
    {
        Record<zr::wayPoint_S> r(m, "wayPoint_S", "A waypoint: flange pose in the base frame and the six joint angles.");
        // nested fields are references into the owning struct, so editing wp.cartPos.x edits the
        // waypoint itself.
        r.nested("cartPos", &zr::wayPoint_S::cartPos);
        r.nested("orientation", &zr::wayPoint_S::orientation);
        ZR_ARRAY(r, zr::wayPoint_S, jointpos);
        finish(r);
        // WayPoint is a second name for the same class object, so isinstance checks pass under
        // either name.
        m.attr("WayPoint") = r.cls;
    }
    {
        using S = zr::FlangeAndToolInfo;
        Record<S> r(m, "FlangeAndToolInfo", "One pose of a pose file: the flange waypoint found for it by inverse "
                                            "kinematics, and the tool pose as the file gave it (m, quaternion).");
        r.nested("flangeWaypoint", &S::flangeWaypoint);
        r.nested("toolPosition", &S::toolPosition);
        r.nested("toolOrientation", &S::toolOrientation);
        finish(r);
    }
    {
        Record<zr::ToolInEndDesc> r(m, "ToolInEndDesc", "Tool centre point relative to the flange.");
        r.nested("toolInEndPosition", &zr::ToolInEndDesc::toolInEndPosition);
        r.nested("toolInEndOrientation", &zr::ToolInEndDesc::toolInEndOrientation);
        finish(r);
    }
    {
        Record<zr::MoveRelative> r(m, "MoveRelative", "A relative offset for moves: enable flag, position offset "
                                                      "(single precision) and orientation offset.");
        ZR_SCALAR(r, zr::MoveRelative, ena);
        ZR_ARRAY(r, zr::MoveRelative, relativePosition);
        r.nested("relativeOri", &zr::MoveRelative::relativeOri);
        finish(r);
    }
    {
        // With no flat size, this record is built only from keywords or positionally in field
        // order: coordType, methods, jointAngleArray, toolDesc.
        Record<zr::CoordCalibrateByJointAngleAndTool> r(
            m, "CoordCalibrateByJointAngleAndTool",
            "A coordinate frame: coordType 0 base, 1 end (flange), 2 user; the calibration method, three postures "
            "as joint angles and the tool they were taught with.");
        ZR_SCALAR(r, zr::CoordCalibrateByJointAngleAndTool, coordType);
        ZR_SCALAR(r, zr::CoordCalibrateByJointAngleAndTool, methods);
        ZR_ARRAY(r, zr::CoordCalibrateByJointAngleAndTool, jointAngleArray);
        r.nested("toolDesc", &zr::CoordCalibrateByJointAngleAndTool::toolDesc);
        finish(r);
    }
    {
        Record<zr::MoveProfile_t> r(m, "MoveProfile_t", "A caller's move profile for the joint and line moves that take one.");
        r.nested("jointMaxAcc", &zr::MoveProfile_t::jointMaxAcc);
        r.nested("jointMaxVelc", &zr::MoveProfile_t::jointMaxVelc);
        ZR_SCALAR(r, zr::MoveProfile_t, endMaxLineAcc);
        ZR_SCALAR(r, zr::MoveProfile_t, endMaxLineVelc);
        r.nested("relativeMove", &zr::MoveProfile_t::relativeMove);
        r.nested("userCoord", &zr::MoveProfile_t::userCoord);
        r.nested("toolInEndDesc", &zr::MoveProfile_t::toolInEndDesc);
        finish(r);
    }
    {
        Record<zr::JointRangeOfMotion> r(m, "JointRangeOfMotion", "Enable flag and two limit values per joint.");
        ZR_SCALAR(r, zr::JointRangeOfMotion, enable);
        ZR_ARRAY(r, zr::JointRangeOfMotion, jointLimit);
        finish(r);
    }
    {
        Record<zr::RobotJointOffset> r(m, "RobotJointOffset", "Six joint offsets.");
        ZR_SCALAR(r, zr::RobotJointOffset, joint1); ZR_SCALAR(r, zr::RobotJointOffset, joint2);
        ZR_SCALAR(r, zr::RobotJointOffset, joint3); ZR_SCALAR(r, zr::RobotJointOffset, joint4);
        ZR_SCALAR(r, zr::RobotJointOffset, joint5); ZR_SCALAR(r, zr::RobotJointOffset, joint6);
        finish(r, 6);
    }
    {
        Record<zr::RobotDhPara> r(m, "RobotDhPara", "The controller's DH lengths in metres.");
        ZR_SCALAR(r, zr::RobotDhPara, A3); ZR_SCALAR(r, zr::RobotDhPara, A4); ZR_SCALAR(r, zr::RobotDhPara, D1);
        ZR_SCALAR(r, zr::RobotDhPara, D2); ZR_SCALAR(r, zr::RobotDhPara, D5); ZR_SCALAR(r, zr::RobotDhPara, D6);
        finish(r, 6);
    }
    {
        Record<zr::ToolInertia> r(m, "ToolInertia", "Tool inertia tensor.");
        ZR_SCALAR(r, zr::ToolInertia, xx); ZR_SCALAR(r, zr::ToolInertia, xy); ZR_SCALAR(r, zr::ToolInertia, xz);
        ZR_SCALAR(r, zr::ToolInertia, yy); ZR_SCALAR(r, zr::ToolInertia, yz); ZR_SCALAR(r, zr::ToolInertia, zz);
        finish(r, 6);
    }
    {
        Record<zr::ToolDynamicsParam> r(m, "ToolDynamicsParam", "Tool centre of mass (m), payload (kg) and inertia.");
        ZR_SCALAR(r, zr::ToolDynamicsParam, positionX); ZR_SCALAR(r, zr::ToolDynamicsParam, positionY);
        ZR_SCALAR(r, zr::ToolDynamicsParam, positionZ); ZR_SCALAR(r, zr::ToolDynamicsParam, payload);
        r.nested("toolInertia", &zr::ToolDynamicsParam::toolInertia);
        finish(r);
    }

    /* ---------- status, diagnosis and device ---------- */
    {
        Record<zr::JointStatus> r(m, "JointStatus", "The status of one joint.");
        ZR_SCALAR(r, zr::JointStatus, jointCurrentI); ZR_SCALAR(r, zr::JointStatus, jointSpeedMoto);
        ZR_SCALAR(r, zr::JointStatus, jointPosJ); ZR_SCALAR(r, zr::JointStatus, jointCurVol);
        ZR_SCALAR(r, zr::JointStatus, jointCurTemp); ZR_SCALAR(r, zr::JointStatus, jointTagCurrentI);
        ZR_SCALAR(r, zr::JointStatus, jointTagSpeedMoto); ZR_SCALAR(r, zr::JointStatus, jointTagPosJ);
        ZR_SCALAR(r, zr::JointStatus, jointErrorNum);
        finish(r);
    }
    {
        // Bound directly with py::class_ rather than Record. It gets only read access and the
        // sequence methods below, and no field setters.
        py::class_<JointStatusList> c(m, "JointStatusList",
                                      "One joint-status push: a read-only sequence of JointStatus, one per joint.");
        c.def("__len__", [](const JointStatusList& l) { return l.count; });
        // A negative index wraps once. With count 6, -1 reads index 5, while -7 becomes -1 and
        // raises IndexError. The parameter is an int, so slices are not accepted.
        c.def("__getitem__", [](const JointStatusList& l, int i) {
            if (i < 0) i += l.count;
            if (i < 0 || i >= l.count) throw py::index_error("joint index out of range");
            // The lambda's deduced return type is a value, so each access returns a copy. Changing
            // it does not change the list.
            return l.status[static_cast<std::size_t>(i)];
        });
        // Copies the first count entries into a list and iterates that, so unused slots past count
        // are never shown.
        c.def("__iter__", [](py::handle self) {
            const auto& l = self.cast<const JointStatusList&>();
            py::list out;
            for (int i = 0; i < l.count; ++i) out.append(l.status[static_cast<std::size_t>(i)]);
            return out.attr("__iter__")();
        });
        // Both operands are turned into lists and compared element by element, which uses
        // JointStatus's own __eq__.
        c.def("__eq__", [](py::handle self, py::handle other) -> bool {
            return py::list(py::reinterpret_borrow<py::object>(self)).equal(py::list(py::reinterpret_borrow<py::object>(other)));
        });
        c.def("__repr__", [](py::handle self) -> std::string {
            return "JointStatusList(" + std::string(py::repr(py::list(py::reinterpret_borrow<py::object>(self)))) + ")";
        });
        // Unhashable, like the records.
        c.attr("__hash__") = py::none();
    }
    {
        Record<zr::JointCommonData> r(m, "JointCommonData", "25 driver values of one joint.");
        ZR_SCALAR(r, zr::JointCommonData, JointCurVol); ZR_SCALAR(r, zr::JointCommonData, JointCurTemp);
        ZR_SCALAR(r, zr::JointCommonData, JointWorkMode); ZR_SCALAR(r, zr::JointCommonData, JointDriEnable);
        ZR_SCALAR(r, zr::JointCommonData, JointOpenPwm); ZR_SCALAR(r, zr::JointCommonData, JointTagCurrent);
        ZR_SCALAR(r, zr::JointCommonData, JointTagSpeed); ZR_SCALAR(r, zr::JointCommonData, JointTagPos);
        ZR_SCALAR(r, zr::JointCommonData, JointMaxCur); ZR_SCALAR(r, zr::JointCommonData, JointMaxSpeed);
        ZR_SCALAR(r, zr::JointCommonData, JointMaxAcc); ZR_SCALAR(r, zr::JointCommonData, JointMINPos);
        ZR_SCALAR(r, zr::JointCommonData, JointMAXPos); ZR_SCALAR(r, zr::JointCommonData, JointSEVLock);
        ZR_SCALAR(r, zr::JointCommonData, JointCurP); ZR_SCALAR(r, zr::JointCommonData, JointCurI);
        ZR_SCALAR(r, zr::JointCommonData, JointCurD); ZR_SCALAR(r, zr::JointCommonData, JointSpeedP);
        ZR_SCALAR(r, zr::JointCommonData, JointSpeedI); ZR_SCALAR(r, zr::JointCommonData, JointSpeedD);
        ZR_SCALAR(r, zr::JointCommonData, JointSpeedDS); ZR_SCALAR(r, zr::JointCommonData, JointPosP);
        ZR_SCALAR(r, zr::JointCommonData, JointPosI); ZR_SCALAR(r, zr::JointCommonData, JointPosD);
        ZR_SCALAR(r, zr::JointCommonData, JointPosDS);
        finish(r);
    }
    {
        using D = zr::RobotDiagnosis;
        Record<D> r(m, "RobotDiagnosis", "The controller's diagnosis snapshot.");
        ZR_SCALAR(r, D, armCanbusStatus); ZR_SCALAR(r, D, armPowerCurrent); ZR_SCALAR(r, D, armPowerVoltage);
        ZR_SCALAR(r, D, armPowerStatus); ZR_SCALAR(r, D, contorllerTemp); ZR_SCALAR(r, D, contorllerHumidity);
        ZR_SCALAR(r, D, remoteHalt); ZR_SCALAR(r, D, softEmergency); ZR_SCALAR(r, D, remoteEmergency);
        ZR_SCALAR(r, D, robotCollision); ZR_SCALAR(r, D, forceControlMode); ZR_SCALAR(r, D, brakeStuats);
        ZR_SCALAR(r, D, robotEndSpeed); ZR_SCALAR(r, D, robotMaxAcc); ZR_SCALAR(r, D, orpeStatus);
        ZR_SCALAR(r, D, enableReadPose); ZR_SCALAR(r, D, robotMountingPoseChanged); ZR_SCALAR(r, D, encoderErrorStatus);
        ZR_SCALAR(r, D, staticCollisionDetect); ZR_SCALAR(r, D, jointCollisionDetect); ZR_SCALAR(r, D, encoderLinesError);
        ZR_SCALAR(r, D, jointErrorStatus); ZR_SCALAR(r, D, singularityOverSpeedAlarm); ZR_SCALAR(r, D, robotCurrentAlarm);
        ZR_SCALAR(r, D, toolIoError); ZR_SCALAR(r, D, robotMountingPoseWarning); ZR_SCALAR(r, D, macTargetPosBufferSize);
        ZR_SCALAR(r, D, macTargetPosDataSize); ZR_SCALAR(r, D, macDataInterruptWarning);
        finish(r);
    }
    {
        Record<zr::RobotJointVersion> r(m, "RobotJointVersion", "Hardware and software version of one joint.");
        ZR_ARRAY(r, zr::RobotJointVersion, hwVersion); ZR_ARRAY(r, zr::RobotJointVersion, swVersion);
        finish(r);
    }
    {
        using D = zr::RobotDevInfo;
        Record<D> r(m, "RobotDevInfo", "Device information of the arm and its controller.");
        ZR_SCALAR(r, D, type); ZR_ARRAY(r, D, revision); ZR_ARRAY(r, D, manuID); ZR_ARRAY(r, D, jointType);
        ZR_ARRAY(r, D, jointVer); ZR_ARRAY(r, D, desc); ZR_ARRAY(r, D, jointProductID);
        ZR_ARRAY(r, D, slaveDevVersion); ZR_ARRAY(r, D, extendIoBoardVersion);
        finish(r);
    }
    {
        Record<zr::RobotDiagnosisIODesc> r(m, "RobotDiagnosisIODesc", "One digital IO point (addr, value, type).");
        ZR_SCALAR(r, zr::RobotDiagnosisIODesc, addr); ZR_SCALAR(r, zr::RobotDiagnosisIODesc, value);
        ZR_SCALAR(r, zr::RobotDiagnosisIODesc, type);
        finish(r);
    }
    {
        Record<zr::RobotAnalogIODesc> r(m, "RobotAnalogIODesc", "One analog IO point (addr, value, type).");
        ZR_SCALAR(r, zr::RobotAnalogIODesc, addr); ZR_SCALAR(r, zr::RobotAnalogIODesc, value);
        ZR_SCALAR(r, zr::RobotAnalogIODesc, type);
        finish(r);
    }
    {
        Record<zr::RobotIoDesc> r(m, "RobotIoDesc", "One IO point of the catalogue: id, type, name, address, value.");
        ZR_ARRAY(r, zr::RobotIoDesc, ioId); ZR_SCALAR(r, zr::RobotIoDesc, ioType); ZR_ARRAY(r, zr::RobotIoDesc, ioName);
        ZR_SCALAR(r, zr::RobotIoDesc, ioAddr); ZR_SCALAR(r, zr::RobotIoDesc, ioValue);
        finish(r);
    }
    {
        Record<zr::RobotGravityComponent> r(m, "RobotGravityComponent", "Gravity component (x, y, z).");
        ZR_SCALAR(r, zr::RobotGravityComponent, x); ZR_SCALAR(r, zr::RobotGravityComponent, y);
        ZR_SCALAR(r, zr::RobotGravityComponent, z);
        finish(r, 3);
    }
    {
        using S = zr::RobotSafetyConfig;
        Record<S> r(m, "RobotSafetyConfig", "Reduced-mode limits and safety configuration.");
        ZR_ARRAY(r, S, robotReducedConfigJointSpeed); ZR_SCALAR(r, S, robotReducedConfigTcpSpeed);
        ZR_SCALAR(r, S, robotReducedConfigTcpForce); ZR_SCALAR(r, S, robotReducedConfigMomentum);
        ZR_SCALAR(r, S, robotReducedConfigPower); ZR_SCALAR(r, S, robotSafeguradResetConfig);
        ZR_SCALAR(r, S, robotOperationalModeConfig);
        finish(r);
    }
    {
        using S = zr::OrpeSafetyStatus;
        Record<S> r(m, "OrpeSafetyStatus", "Safety status.");
        ZR_SCALAR(r, S, orpePause); ZR_SCALAR(r, S, orpeStop); ZR_ARRAY(r, S, orpeError);
        ZR_SCALAR(r, S, systemEmergencyStop); ZR_SCALAR(r, S, reducedModeError); ZR_SCALAR(r, S, safetyguardResetSucc);
        finish(r);
    }
    {
        Record<zr::RobotEventInfo> r(m, "RobotEventInfo", "One robot event: type, code and text.");
        ZR_SCALAR(r, zr::RobotEventInfo, eventType); ZR_SCALAR(r, zr::RobotEventInfo, eventCode);
        // The getter decodes the text with replacement, so bad bytes from the controller read as
        // U+FFFD. The setter takes anything that converts to std::string.
        r.field(
            "eventContent", [](const zr::RobotEventInfo& e) { return toText(e.eventContent); },
            [](zr::RobotEventInfo& e, py::handle v) { e.eventContent = fieldValue<std::string>(v, "eventContent"); });
        finish(r);
        // RobotEvent is an alias of the same class object.
        m.attr("RobotEvent") = r.cls;
    }

    /* ---------- peripheral and process ---------- */
    {
        using S = zr::SeamTracking;
        Record<S> r(m, "SeamTracking", "Seam-tracking parameters.");
        ZR_SCALAR(r, S, trackEnable); r.nested("currentRoadPoint", &S::currentRoadPoint);
        r.nested("nextRoadPoint", &S::nextRoadPoint); ZR_SCALAR(r, S, timeInterval); ZR_ARRAY(r, S, currentPosError);
        ZR_SCALAR(r, S, maxVel); ZR_SCALAR(r, S, maxAcc); ZR_SCALAR(r, S, paraChanged);
        finish(r);
    }
    {
        using S = zr::WeaveMove;
        Record<S> r(m, "WeaveMove", "Weaving parameters.");
        ZR_SCALAR(r, S, enable); ZR_SCALAR(r, S, intParam); ZR_SCALAR(r, S, param1); ZR_SCALAR(r, S, param2);
        ZR_SCALAR(r, S, param3); ZR_SCALAR(r, S, param4);
        finish(r);
    }
    {
        using S = zr::RegulateSpeedModeConfig_t;
        Record<S> r(m, "RegulateSpeedModeConfig_t", "Speed-regulation mode configuration.");
        ZR_SCALAR(r, S, value1); ZR_SCALAR(r, S, value2); ZR_ARRAY(r, S, jointValues1); ZR_ARRAY(r, S, jointValues2);
        finish(r);
    }
    {
        using S = zr::RobotRecongnitionParam;
        Record<S> r(m, "RobotRecongnitionParam", "A recognition parameter block: kind, number of valid bytes, bytes. "
                                                 "data reads as 256 bytes and takes at most 256.");
        ZR_SCALAR(r, S, type); ZR_SCALAR(r, S, dataLen);
        // The getter returns all bytes of the array, whatever dataLen says. The setter does not
        // update dataLen, so the caller keeps the two in step.
        r.field(
            "data", [](const S& s) { return py::bytes(reinterpret_cast<const char*>(s.data), sizeof s.data); },
            [](S& s, py::handle v) {
                // fieldValue converts with pybind11's std::string caster, which accepts bytes as
                // they are and str encoded as UTF-8.
                const std::string bytes = fieldValue<std::string>(v, "data");
                // The size is checked before anything is written, so too long a value leaves data
                // unchanged.
                if (bytes.size() > sizeof s.data) throw py::value_error("data holds at most 256 bytes");
                // Zeroing first means a shorter value leaves zeros in the tail. For example, b"ab"
                // sets the first two bytes and clears the rest.
                std::fill(std::begin(s.data), std::end(s.data), 0);
                std::copy(bytes.begin(), bytes.end(), s.data);
            });
        finish(r);
    }
}

}  // namespace zarnpy
