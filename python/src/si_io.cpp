// Board and tool IO by type and address or by name.
#include <vector>

#include "binding.h"
#include "blocking.h"

namespace zr = zarn_robot_namespace;

namespace zarnpy {

// Adds the IO methods. Several names are registered more than once, and pybind11 picks the
// overload from the Python argument types.
void bindIo(SiClass& c)
{
    c.def(
        "robotServiceGetBoardIOConfig",
        [](PyServiceInterface& s, std::vector<zr::RobotIoType> types) {
            // descs starts empty and the service fills it. The types list arrives as a copied
            // std::vector built from the Python sequence.
            std::vector<zr::RobotIoDesc> descs;
            const int code = ZR_LOCAL(s, robotServiceGetBoardIOConfig(types, descs));
            return codeAnd(code, descs);
        },
        py::arg("types"), "Every point of the given board types (value -1); no traffic. Returns (code, [RobotIoDesc]).");
    c.def(
        "robotServiceGetBoardIOStatus",
        [](PyServiceInterface& s, std::vector<zr::RobotIoType> types) {
            std::vector<zr::RobotIoDesc> descs;
            // Same name as the next two registrations. A list of types selects this one, an int
            // address the next, and a string name the last.
            const int code = ZR_CALL(s, robotServiceGetBoardIOStatus(types, descs));
            return codeAnd(code, descs);
        },
        py::arg("types"), "Every point of the given board types with its value. Returns (code, [RobotIoDesc]).");
    c.def(
        "robotServiceGetBoardIOStatus",
        [](PyServiceInterface& s, zr::RobotIoType type, int addr) {
            // Starts at 0, so 0 is returned with the code if the service leaves it unwritten.
            double value = 0;
            const int code = ZR_CALL(s, robotServiceGetBoardIOStatus(type, addr, value));
            return codeAnd(code, value);
        },
        py::arg("type"), py::arg("addr"), "Returns (code, value).");
    c.def(
        "robotServiceGetBoardIOStatus",
        [](PyServiceInterface& s, zr::RobotIoType type, const std::string& name) {
            // Selected when the second argument is a str. The board type still has to be given
            // with the name.
            double value = 0;
            const int code = ZR_CALL(s, robotServiceGetBoardIOStatus(type, name, value));
            return codeAnd(code, value);
        },
        py::arg("type"), py::arg("name"), "Returns (code, value).");
    // The setters mirror the getters: this one takes an int address, the next a point name.
    c.def("robotServiceSetBoardIOStatus", [](PyServiceInterface& s, zr::RobotIoType type, int addr, double value) {
        return ZR_CALL(s, robotServiceSetBoardIOStatus(type, addr, value));
    }, py::arg("type"), py::arg("addr"), py::arg("value"));
    c.def("robotServiceSetBoardIOStatus", [](PyServiceInterface& s, zr::RobotIoType type, const std::string& name, double value) {
        return ZR_CALL(s, robotServiceSetBoardIOStatus(type, name, value));
    }, py::arg("type"), py::arg("name"), py::arg("value"));
    // Tool digital outputs are addressed either by the ToolDigitalIOAddr enum here or by name in
    // the next overload.
    c.def("robotServiceSetToolDOStatus", [](PyServiceInterface& s, zr::ToolDigitalIOAddr addr, zr::IO_STATUS status) {
        return ZR_CALL(s, robotServiceSetToolDOStatus(addr, status));
    }, py::arg("addr"), py::arg("status"));
    c.def("robotServiceSetToolDOStatus", [](PyServiceInterface& s, const std::string& name, zr::IO_STATUS status) {
        return ZR_CALL(s, robotServiceSetToolDOStatus(name, status));
    }, py::arg("name"), py::arg("status"));
    c.def(
        "robotServiceGetToolIoStatus",
        [](PyServiceInterface& s, const std::string& name) {
            double value = 0;
            // Tool IO is looked up by name only; there is no address form of this getter.
            const int code = ZR_CALL(s, robotServiceGetToolIoStatus(name, value));
            return codeAnd(code, value);
        },
        py::arg("name"), "Returns (code, value).");
    c.def("robotServiceGetAllToolDigitalIOStatus", [](PyServiceInterface& s) {
        // readRecord with a vector type returns the whole list of tool digital points from one
        // call.
        return readRecord<std::vector<zr::RobotIoDesc>>(
            s, [](ServiceInterface& si, std::vector<zr::RobotIoDesc>& o) { return si.robotServiceGetAllToolDigitalIOStatus(o); });
    });
    c.def("robotServiceGetAllToolAIStatus", [](PyServiceInterface& s) {
        return readRecord<std::vector<zr::RobotIoDesc>>(
            s, [](ServiceInterface& si, std::vector<zr::RobotIoDesc>& o) { return si.robotServiceGetAllToolAIStatus(o); });
    });
    c.def("robotServiceGetToolPowerVoltageType", [](PyServiceInterface& s) {
        return readRecord<zr::ToolPowerType>(
            s, [](ServiceInterface& si, zr::ToolPowerType& o) { return si.robotServiceGetToolPowerVoltageType(o); });
    });
    c.def("robotServiceGetToolPowerVoltageStatus", [](PyServiceInterface& s) {
        return readRecord<double>(s, [](ServiceInterface& si, double& o) { return si.robotServiceGetToolPowerVoltageStatus(o); });
    });
    c.def("robotServiceSetToolPowerVoltageType", [](PyServiceInterface& s, zr::ToolPowerType type) {
        // Uses ZR_WAIT, as do the two tool-type setters after it, while other setters in this file
        // use ZR_CALL.
        return ZR_WAIT(s, robotServiceSetToolPowerVoltageType(type));
    }, py::arg("type"));
    c.def("robotServiceSetToolDigitalIOType", [](PyServiceInterface& s, zr::ToolDigitalIOAddr addr, zr::ToolIOType type) {
        return ZR_WAIT(s, robotServiceSetToolDigitalIOType(addr, type));
    }, py::arg("addr"), py::arg("type"));
    c.def(
        "robotServiceSetToolPowerTypeAndDigitalIOType",
        [](PyServiceInterface& s, zr::ToolPowerType type, zr::ToolIOType io0, zr::ToolIOType io1, zr::ToolIOType io2,
           zr::ToolIOType io3) { return ZR_WAIT(s, robotServiceSetToolPowerTypeAndDigitalIOType(type, io0, io1, io2, io3)); },
        py::arg("type"), py::arg("io0"), py::arg("io1"), py::arg("io2"), py::arg("io3"));
    c.def("robotServiceIsOnlineMode", [](PyServiceInterface& s) {
        // Both online-mode queries come back as bools through readRecord.
        return readRecord<bool>(s, [](ServiceInterface& si, bool& o) { return si.robotServiceIsOnlineMode(o); });
    });
    c.def("robotServiceIsOnlineMasterMode", [](PyServiceInterface& s) {
        return readRecord<bool>(s, [](ServiceInterface& si, bool& o) { return si.robotServiceIsOnlineMasterMode(o); });
    });
}

}  // namespace zarnpy
