// Controller parameter operations.
#include <vector>

#include "binding.h"
#include "blocking.h"

namespace zr = zarn_robot_namespace;

namespace zarnpy {

namespace {

using JointParamSetter = int (ServiceInterface::*)(int, unsigned short);

// Binds a per-joint setter taking a joint number and an unsigned short value. facadeCall runs it,
// and joint and value are referenced from this frame through [&].
void jointParam(SiClass& c, const char* name, JointParamSetter setter)
{
    c.def(
        name,
        [setter](PyServiceInterface& s, int joint, unsigned short value) {
            return facadeCall(s, [&](ServiceInterface& si) { return (si.*setter)(joint, value); });
        },
        py::arg("joint"), py::arg("value"));
}

}  // namespace

void bindParameters(SiClass& c)
{
    c.def("robotServiceSetToolDynamicsParam", [](PyServiceInterface& s, const zr::ToolDynamicsParam& p) {
        return ZR_CALL(s, robotServiceSetToolDynamicsParam(p));
    }, py::arg("toolDynamicsParam"));
    c.def("robotServiceSetNoneToolDynamicsParam", [](PyServiceInterface& s) { return ZR_CALL(s, robotServiceSetNoneToolDynamicsParam()); });
    c.def("robotServiceGetToolDynamicsParam", [](PyServiceInterface& s) {
        // readRecord provides the ToolDynamicsParam that the getter fills.
        return readRecord<zr::ToolDynamicsParam>(
            s, [](ServiceInterface& si, zr::ToolDynamicsParam& o) { return si.robotServiceGetToolDynamicsParam(o); });
    });
    c.def("robotServiceSetRobotCollisionClass", [](PyServiceInterface& s, int grade) {
        // Uses ZR_WAIT rather than ZR_CALL, the same wrapper robotServiceEnableForceControlPlan
        // uses in the peripheral bindings.
        return ZR_WAIT(s, robotServiceSetRobotCollisionClass(grade));
    }, py::arg("grade"));
    c.def("robotServiceGetRobotCollisionCurrentService", [](PyServiceInterface& s) {
        return readRecord<int>(s, [](ServiceInterface& si, int& o) { return si.robotServiceGetRobotCollisionCurrentService(o); });
    });
    c.def("robotServiceSetRobotJointOffset", [](PyServiceInterface& s, zr::RobotJointOffset offset) {
        return ZR_CALL(s, robotServiceSetRobotJointOffset(offset));
    }, py::arg("jointOffset"));
    c.def(
        "robotServiceGetJointCommonData",
        [](PyServiceInterface& s, int count) {
            // Checked before the cast below. Otherwise -1 cast to std::size_t would become the
            // largest size_t value, and the vector allocation would fail instead of raising this
            // error.
            if (count < 0) throw py::value_error("count must not be negative");
            // Holds one default-constructed record per requested entry; the default count of 6
            // gives six. With count 0 the vector is empty and the call receives 0.
            std::vector<zr::JointCommonData> out(static_cast<std::size_t>(count));
            // The pointer and count together describe the buffer the call fills.
            const int code = ZR_CALL(s, robotServiceGetJointCommonData(out.data(), count));
            return codeAnd(code, out);
        },
        py::arg("count") = 6, "Returns (code, [JointCommonData] * count).");
    // All eleven joint gain setters share the signature (int, unsigned short), so jointParam binds
    // each with the same keywords.
    jointParam(c, "robotServiceSetJointParam_CurrentIP", &ServiceInterface::robotServiceSetJointParam_CurrentIP);
    jointParam(c, "robotServiceSetJointParam_CurrentII", &ServiceInterface::robotServiceSetJointParam_CurrentII);
    jointParam(c, "robotServiceSetJointParam_CurrentID", &ServiceInterface::robotServiceSetJointParam_CurrentID);
    jointParam(c, "robotServiceSetJointParam_SpeedP", &ServiceInterface::robotServiceSetJointParam_SpeedP);
    jointParam(c, "robotServiceSetJointParam_SpeedI", &ServiceInterface::robotServiceSetJointParam_SpeedI);
    jointParam(c, "robotServiceSetJointParam_SpeedD", &ServiceInterface::robotServiceSetJointParam_SpeedD);
    jointParam(c, "robotServiceSetJointParam_SpeedDS", &ServiceInterface::robotServiceSetJointParam_SpeedDS);
    jointParam(c, "robotServiceSetJointParam_PosP", &ServiceInterface::robotServiceSetJointParam_PosP);
    jointParam(c, "robotServiceSetJointParam_PosI", &ServiceInterface::robotServiceSetJointParam_PosI);
    jointParam(c, "robotServiceSetJointParam_PosD", &ServiceInterface::robotServiceSetJointParam_PosD);
    jointParam(c, "robotServiceSetJointParam_PosDS", &ServiceInterface::robotServiceSetJointParam_PosDS);
    c.def("robotServiceJointSaveDataFlash", [](PyServiceInterface& s, int joint) {
        return ZR_CALL(s, robotServiceJointSaveDataFlash(joint));
    }, py::arg("joint"));
    c.def(
        "robotServiceUpdateRobotBoardFirmware",
        [](PyServiceInterface& s, zr::update_board_firmware_cmd cmd, const py::bytes& data) {
            // Copies the bytes object into a std::string, whose size becomes the block length.
            const std::string bytes = data;
            // The length travels as unsigned short, so it must fit 0..65535. A 65536-byte block
            // would otherwise be sent with length 0 after the cast.
            if (bytes.size() > 0xffff) throw py::value_error("a firmware block holds at most 65535 bytes");
            return ZR_CALL(s, robotServiceUpdateRobotBoardFirmware(cmd, bytes.data(), static_cast<unsigned short>(bytes.size())));
        },
        py::arg("cmd"), py::arg("data"), "data: bytes; its length is the C++ length.");
    c.def("robotServiceGetBoardFirmwareUpdateResultService", [](PyServiceInterface& s) {
        // The bool result of the firmware update is read through readRecord.
        return readRecord<bool>(s, [](ServiceInterface& si, bool& o) { return si.robotServiceGetBoardFirmwareUpdateResultService(o); });
    });
    c.def("robotServiceGetRobotEthernetDeviceName", [](PyServiceInterface& s) {
        // String results come back through readRecord with an empty std::string as the starting
        // value.
        return readRecord<std::string>(s, [](ServiceInterface& si, std::string& o) { return si.robotServiceGetRobotEthernetDeviceName(o); });
    });
    c.def("robotServiceGetServerVersionInfo", [](PyServiceInterface& s) {
        return readRecord<std::string>(s, [](ServiceInterface& si, std::string& o) { return si.robotServiceGetServerVersionInfo(o); });
    });
    c.def("robotServiceSetEnableForceTeachWhenProjectIsRunning", [](PyServiceInterface& s, bool enable) {
        return ZR_CALL(s, robotServiceSetEnableForceTeachWhenProjectIsRunning(enable));
    }, py::arg("enable"));
    c.def("robotServiceSetRobotMaxACC", [](PyServiceInterface& s, int maxAcc) {
        return ZR_CALL(s, robotServiceSetRobotMaxACC(maxAcc));
    }, py::arg("maxAcc"));
}

}  // namespace zarnpy
