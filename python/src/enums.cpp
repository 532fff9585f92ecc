// The library's enumerations. Values are exported into the module as in the
// C++ namespace, and every enumeration also accepts a plain int.
#include "binding.h"

namespace zr = zarn_robot_namespace;

namespace zarnpy {

namespace {

// Builds the pybind11 enum for E in module m; every enumeration below goes through this helper, so
// each one gets the same arithmetic behaviour, and each block pairs it with done() once its values
// are listed.
template <typename E>
py::enum_<E> enumeration(py::module_& m, const char* name, const char* doc)
{
    // py::arithmetic gives the Python type ordering, bitwise and arithmetic operators on the
    // underlying int, so a member can be compared with or combined like a number, not only tested
    // for equality with another member.
    return py::enum_<E>(m, name, doc, py::arithmetic());
}

// Finishes an enumeration and has to run after the last .value() of its block: export_values
// copies only the members registered so far into the module, so a value chained on later would be
// reachable only as an attribute of the enum class.
template <typename E>
void done(py::enum_<E>& e)
{
    // Members land in the module itself, so every member name must stay distinct across all the
    // enumerations here; a repeated name would leave the module attribute naming only one of them.
    e.export_values();
    // Lets a bound function whose parameter is E take a plain Python int; pybind11 converts it
    // through the enum's constructor, which casts the number without checking it against the
    // listed names, so a number with no member still gets through.
    py::implicitly_convertible<int, E>();
}

}  // namespace

// Registers every enumeration of the library, each in its own brace block so the local e can be
// reused; the module init calls this before the records and ServiceInterface are bound.
void bindEnums(py::module_& m)
{
    {
        // Operations return these codes; with the names exported, a Python caller can test a
        // returned code against ErrCode_Success or any other code at module level, without naming
        // the enum class.
        auto e = enumeration<zr::RobotErrorCode>(m, "RobotErrorCode", "Codes of every operation; 0 is success.");
        // The names mirror the library's enumerators one for one; a code the library adds needs
        // its own .value() here, or it reaches Python as a value without a name.
        e.value("ErrCode_Success", zr::ErrCode_Success).value("ErrCode_Base", zr::ErrCode_Base)
            .value("ErrCode_Failed", zr::ErrCode_Failed).value("ErrCode_ParamError", zr::ErrCode_ParamError)
            .value("ErrCode_SocketConnectFailed", zr::ErrCode_SocketConnectFailed)
            .value("ErrCode_SocketDisconnect", zr::ErrCode_SocketDisconnect)
            .value("ErrCode_CreateRequestFailed", zr::ErrCode_CreateRequestFailed)
            .value("ErrCode_InternalVariableError", zr::ErrCode_InternalVariableError)
            .value("ErrCode_RequestTimeout", zr::ErrCode_RequestTimeout)
            .value("ErrCode_SendRequestError", zr::ErrCode_SendRequestError)
            .value("ErrCode_ResponseIsNull", zr::ErrCode_ResponseIsNull)
            .value("ErrCode_ResolveResponseFailed", zr::ErrCode_ResolveResponseFailed)
            .value("ErrCode_ForwardKinFailed", zr::ErrCode_ForwardKinFailed)
            .value("ErrCode_InverseKinFailed", zr::ErrCode_InverseKinFailed)
            .value("ErrCode_ToolCalibrationError", zr::ErrCode_ToolCalibrationError)
            .value("ErrCode_ToolCalibrationParamError", zr::ErrCode_ToolCalibrationParamError)
            .value("ErrCode_CoordinateSystemCalibrationError", zr::ErrCode_CoordinateSystemCalibrationError)
            .value("ErrCode_BaseToUserCoordinateError", zr::ErrCode_BaseToUserCoordinateError)
            .value("ErrCode_UserToBaseCoordinateError", zr::ErrCode_UserToBaseCoordinateError)
            .value("ErrCode_MotionVariableError", zr::ErrCode_MotionVariableError)
            .value("ErrCode_MotionRequestError", zr::ErrCode_MotionRequestError)
            .value("ErrCode_MotionCreateRequestError", zr::ErrCode_MotionCreateRequestError)
            .value("ErrCode_MoveInterruptedByEvent", zr::ErrCode_MoveInterruptedByEvent)
            .value("ErrCode_WaypointVectorLengthError", zr::ErrCode_WaypointVectorLengthError)
            .value("ErrCode_ResponseHasError", zr::ErrCode_ResponseHasError)
            .value("ErrCode_RealRobotNotExist", zr::ErrCode_RealRobotNotExist)
            .value("ErrCode_SlowStopFailed", zr::ErrCode_SlowStopFailed)
            .value("ErrCode_FastStopFailed", zr::ErrCode_FastStopFailed)
            .value("ErrCode_PauseFailed", zr::ErrCode_PauseFailed)
            .value("ErrCode_ContinueFailed", zr::ErrCode_ContinueFailed);
        done(e);
    }
    {
        // The log callback set through LogBridge receives its level as this type, while
        // pythonLevel in logbridge.cpp maps the same numbers to logging's levels (0 info, 1 debug,
        // 2 warning, 3 error, 4 critical), so the two must agree.
        auto e = enumeration<zr::LOG_LEVEL>(m, "LOG_LEVEL", "Level of a library log line.");
        e.value("LOG_LEVEL_INFO", zr::LOG_LEVEL_INFO).value("LOG_LEVEL_DEBUG", zr::LOG_LEVEL_DEBUG)
            .value("LOG_LEVEL_WARNING", zr::LOG_LEVEL_WARNING).value("LOG_LEVEL_ERROR", zr::LOG_LEVEL_ERROR)
            .value("LOG_LEVEL_CRITICAL", zr::LOG_LEVEL_CRITICAL);
        done(e);
    }
    {
        // Eleven kinds: board controller and board user IO, each digital and analog, input and
        // output, plus tool digital input, tool digital output and tool analog input.
        auto e = enumeration<zr::RobotIoType>(m, "RobotIoType", "Board and tool IO types.");
        e.value("BoardControllerDigitalInput", zr::BoardControllerDigitalInput)
            .value("BoardControllerDigitalOutput", zr::BoardControllerDigitalOutput)
            .value("BoardControllerAnalogInput", zr::BoardControllerAnalogInput)
            .value("BoardControllerAnalogOutput", zr::BoardControllerAnalogOutput)
            .value("BoardUserDigitalInput", zr::BoardUserDigitalInput)
            .value("BoardUserDigitalOutput", zr::BoardUserDigitalOutput)
            .value("BoardUserAnalogInput", zr::BoardUserAnalogInput)
            .value("BoardUserAnalogOutput", zr::BoardUserAnalogOutput)
            .value("ToolDigitalInput", zr::ToolDigitalInput).value("ToolDigitalOutput", zr::ToolDigitalOutput)
            .value("ToolAnalogInput", zr::ToolAnalogInput);
        done(e);
    }
    {
        // Two named states; with py::arithmetic either one also compares with a plain int.
        auto e = enumeration<zr::IO_STATUS>(m, "IO_STATUS", "State of a tool digital output.");
        e.value("IO_STATUS_OFF", zr::IO_STATUS_OFF).value("IO_STATUS_ON", zr::IO_STATUS_ON);
        done(e);
    }
    {
        // Four tool digital IO addresses, TOOL_DIGITAL_IO_0 to TOOL_DIGITAL_IO_3; an int passed
        // where this type is expected converts without a range check, as done() arranges.
        auto e = enumeration<zr::ToolDigitalIOAddr>(m, "ToolDigitalIOAddr", "Tool digital IO address.");
        e.value("TOOL_DIGITAL_IO_0", zr::TOOL_DIGITAL_IO_0).value("TOOL_DIGITAL_IO_1", zr::TOOL_DIGITAL_IO_1)
            .value("TOOL_DIGITAL_IO_2", zr::TOOL_DIGITAL_IO_2).value("TOOL_DIGITAL_IO_3", zr::TOOL_DIGITAL_IO_3);
        done(e);
    }
    {
        auto e = enumeration<zr::ToolIOType>(m, "ToolIOType", "Direction of a tool digital IO.");
        e.value("TOOL_IO_IN", zr::TOOL_IO_IN).value("TOOL_IO_OUT", zr::TOOL_IO_OUT);
        done(e);
    }
    {
        // Three supply codes, named by voltage; only these three have names, and any other int
        // converts to a value without one.
        auto e = enumeration<zr::ToolPowerType>(m, "ToolPowerType", "Tool supply voltage code.");
        e.value("OUT_0V", zr::OUT_0V).value("OUT_12V", zr::OUT_12V).value("OUT_24V", zr::OUT_24V);
        done(e);
    }
    {
        // The docstring's "any other number" holds because done() registers the int conversion and
        // the constructor does not check the number: a value outside these fourteen names is still
        // accepted where this type is expected, only without a member name.
        auto e = enumeration<zr::RobotEventType>(m, "RobotEventType", "Robot events the library reacts to; the "
                                                                      "controller may send any other number.");
        e.value("RobotEvent_moveControlDoneA", zr::RobotEvent_moveControlDoneA)
            .value("RobotEvent_collision", zr::RobotEvent_collision)
            .value("RobotEvent_startupDone", zr::RobotEvent_startupDone)
            .value("RobotEvent_shutdownDone", zr::RobotEvent_shutdownDone)
            .value("RobotEvent_atTrackTargetPos", zr::RobotEvent_atTrackTargetPos)
            .value("RobotEvent_controllerAbnormal", zr::RobotEvent_controllerAbnormal)
            .value("RobotEvent_socketDisconnected", zr::RobotEvent_socketDisconnected)
            .value("RobotEvent_handShakeSucc", zr::RobotEvent_handShakeSucc)
            .value("RobotEvent_handShakeFailed", zr::RobotEvent_handShakeFailed)
            .value("RobotEvent_initIkParam", zr::RobotEvent_initIkParam)
            .value("RobotEvent_moveControlDoneB", zr::RobotEvent_moveControlDoneB)
            .value("RobotEvent_pauseDone", zr::RobotEvent_pauseDone)
            .value("RobotEvent_continueDone", zr::RobotEvent_continueDone)
            .value("RobotEvent_none", zr::RobotEvent_none);
        done(e);
    }
    {
        // Sixteen track kinds, kept exactly as the library spells them, since Python code looks
        // them up by these strings; short ones such as ARC and TRACKING become module attributes
        // too.
        auto e = enumeration<zr::move_track>(m, "move_track", "Track kind of a track move.");
        e.value("NO_TRACK", zr::NO_TRACK).value("TRACKING", zr::TRACKING).value("ARC_CIR", zr::ARC_CIR)
            .value("CARTESIAN_MOVEP", zr::CARTESIAN_MOVEP).value("CARTESIAN_CUBICSPLINE", zr::CARTESIAN_CUBICSPLINE)
            .value("CARTESIAN_UBSPLINEINTP", zr::CARTESIAN_UBSPLINEINTP)
            .value("CARTESIAN_GNUBSPLINEINTP", zr::CARTESIAN_GNUBSPLINEINTP)
            .value("CARTESIAN_LOOKAHEAD", zr::CARTESIAN_LOOKAHEAD).value("JIONT_CUBICSPLINE", zr::JIONT_CUBICSPLINE)
            .value("JOINT_UBSPLINEINTP", zr::JOINT_UBSPLINEINTP).value("JOINT_GNUBSPLINEINTP", zr::JOINT_GNUBSPLINEINTP)
            .value("ARC", zr::ARC).value("CARTESIAN_MOVEP_ARC", zr::CARTESIAN_MOVEP_ARC)
            .value("CARTESIAN_CIRCLE", zr::CARTESIAN_CIRCLE).value("CARTESIAN_ARC_ORI_FIXED", zr::CARTESIAN_ARC_ORI_FIXED)
            .value("CARTESIAN_CIRCLE_ORI_FIXED", zr::CARTESIAN_CIRCLE_ORI_FIXED);
        done(e);
    }
    {
        // NO_TEACH, JOINT1 to JOINT6, and MOV_ and ROT_ for X, Y and Z: thirteen names in all,
        // each exported as a bare module attribute such as JOINT1.
        auto e = enumeration<zr::teach_mode>(m, "teach_mode", "Jog axis of teach moves.");
        e.value("NO_TEACH", zr::NO_TEACH).value("JOINT1", zr::JOINT1).value("JOINT2", zr::JOINT2)
            .value("JOINT3", zr::JOINT3).value("JOINT4", zr::JOINT4).value("JOINT5", zr::JOINT5)
            .value("JOINT6", zr::JOINT6).value("MOV_X", zr::MOV_X).value("MOV_Y", zr::MOV_Y).value("MOV_Z", zr::MOV_Z)
            .value("ROT_X", zr::ROT_X).value("ROT_Y", zr::ROT_Y).value("ROT_Z", zr::ROT_Z);
        done(e);
    }
    {
        // Only three commands are named; they are exported at module level next to the
        // RobotControlCommand members, so names added to either list must not collide.
        auto e = enumeration<zr::RobotMoveControlCommand>(m, "RobotMoveControlCommand", "Motion control.");
        e.value("RobotMoveSlowStop", zr::RobotMoveSlowStop).value("RobotMovePause", zr::RobotMovePause)
            .value("RobotMoveContinue", zr::RobotMoveContinue);
        done(e);
    }
    {
        // The six calibration method names are exported verbatim, the long compound ones included,
        // so Python refers to them exactly as the C++ enumerators read.
        auto e = enumeration<zr::ToolKinematicsOriCalibrateMathod>(m, "ToolKinematicsOriCalibrateMathod",
                                                                   "Tool orientation calibration method.");
        e.value("ToolOriCalibrateMathod_xOxy", zr::ToolOriCalibrateMathod_xOxy)
            .value("ToolOriCalibrateMathod_yOyz", zr::ToolOriCalibrateMathod_yOyz)
            .value("ToolOriCalibrateMathod_zOzx", zr::ToolOriCalibrateMathod_zOzx)
            .value("ToolOriCalibrateMathod_TxRBz_TxyPBzAndTyABnz", zr::ToolOriCalibrateMathod_TxRBz_TxyPBzAndTyABnz)
            .value("ToolOriCalibrateMathod_TyRBz_TyzPBzAndTzABnz", zr::ToolOriCalibrateMathod_TyRBz_TyzPBzAndTzABnz)
            .value("ToolOriCalibrateMathod_TzRBz_TzxPBzAndTxABnz", zr::ToolOriCalibrateMathod_TzRBz_TzxPBzAndTxABnz);
        done(e);
    }
    {
        // Ten numbered names, RobotType_0 to RobotType_9; nothing here ties a number to a
        // particular robot.
        auto e = enumeration<zr::RobotType>(m, "RobotType", "The controller's robot type number.");
        e.value("RobotType_0", zr::RobotType_0).value("RobotType_1", zr::RobotType_1).value("RobotType_2", zr::RobotType_2)
            .value("RobotType_3", zr::RobotType_3).value("RobotType_4", zr::RobotType_4).value("RobotType_5", zr::RobotType_5)
            .value("RobotType_6", zr::RobotType_6).value("RobotType_7", zr::RobotType_7).value("RobotType_8", zr::RobotType_8)
            .value("RobotType_9", zr::RobotType_9);
        done(e);
    }
    {
        // Four named states; a state number outside them still converts through the int
        // conversion, but without a name.
        auto e = enumeration<zr::RobotState>(m, "RobotState", "Current robot state.");
        e.value("RobotStopped", zr::RobotStopped).value("RobotRunning", zr::RobotRunning)
            .value("RobotPaused", zr::RobotPaused).value("RobotResumed", zr::RobotResumed);
        done(e);
    }
    {
        auto e = enumeration<zr::RobotWorkMode>(m, "RobotWorkMode", "Work mode.");
        e.value("RobotModeSimulator", zr::RobotModeSimulator).value("RobotModeReal", zr::RobotModeReal);
        done(e);
    }
    {
        // Sixteen commands, each exported at module level under its own name alongside the members
        // of every other enumeration.
        auto e = enumeration<zr::RobotControlCommand>(m, "RobotControlCommand", "Robot control command.");
        e.value("RobotRelease", zr::RobotRelease).value("RobotBrake", zr::RobotBrake)
            .value("OverspeedWarning", zr::OverspeedWarning).value("OverspeedRecover", zr::OverspeedRecover)
            .value("DisableForceJoint", zr::DisableForceJoint).value("EnableForceJoint", zr::EnableForceJoint)
            .value("ToProcedure", zr::ToProcedure).value("ToNormal", zr::ToNormal)
            .value("EnableReadPose", zr::EnableReadPose).value("DisableReadPose", zr::DisableReadPose)
            .value("MountingPoseChanged", zr::MountingPoseChanged).value("MountingPoseUnChanged", zr::MountingPoseUnChanged)
            .value("EnableStaticCollisionDetect", zr::EnableStaticCollisionDetect)
            .value("DisableStaticCollisionDetect", zr::DisableStaticCollisionDetect)
            .value("ClearSingularityOverSpeedAlarm", zr::ClearSingularityOverSpeedAlarm)
            .value("ClearRobotCurrentAlarm", zr::ClearRobotCurrentAlarm);
        done(e);
    }
    {
        // Eight start-up states, the last three named as faults; Python code compares a result
        // against these exported names.
        auto e = enumeration<zr::ROBOT_SERVICE_STATE>(m, "ROBOT_SERVICE_STATE", "Start-up result.");
        e.value("ROBOT_SERVICE_READY", zr::ROBOT_SERVICE_READY).value("ROBOT_SERVICE_STARTING", zr::ROBOT_SERVICE_STARTING)
            .value("ROBOT_SERVICE_WORKING", zr::ROBOT_SERVICE_WORKING).value("ROBOT_SERVICE_CLOSING", zr::ROBOT_SERVICE_CLOSING)
            .value("ROBOT_SERVICE_CLOSED", zr::ROBOT_SERVICE_CLOSED)
            .value("ROBOT_SETVICE_FAULT_POWER", zr::ROBOT_SETVICE_FAULT_POWER)
            .value("ROBOT_SETVICE_FAULT_BRAKE", zr::ROBOT_SETVICE_FAULT_BRAKE)
            .value("ROBOT_SETVICE_FAULT_NO_ROBOT", zr::ROBOT_SETVICE_FAULT_NO_ROBOT);
        done(e);
    }
    {
        // Six commands: start, data and end, for the master board and for the slave board.
        auto e = enumeration<zr::update_board_firmware_cmd>(m, "update_board_firmware_cmd", "Firmware upgrade command.");
        e.value("update_master_board_firmware_trans_start", zr::update_master_board_firmware_trans_start)
            .value("update_master_board_firmware_trans_data", zr::update_master_board_firmware_trans_data)
            .value("update_master_board_firmware_trans_end", zr::update_master_board_firmware_trans_end)
            .value("update_slave_board_firmware_trans_start", zr::update_slave_board_firmware_trans_start)
            .value("update_slave_board_firmware_trans_data", zr::update_slave_board_firmware_trans_data)
            .value("update_slave_board_firmware_trans_end", zr::update_slave_board_firmware_trans_end);
        done(e);
    }
    {
        auto e = enumeration<zr::Robot_Dyn_identify_traj>(m, "Robot_Dyn_identify_traj", "Excitation trajectory type.");
        e.value("Dyn_identify_traj_none", zr::Dyn_identify_traj_none)
            .value("Dyn_identify_traj_robot", zr::Dyn_identify_traj_robot)
            .value("Dyn_identify_traj_tool", zr::Dyn_identify_traj_tool);
        done(e);
    }
}

}  // namespace zarnpy
