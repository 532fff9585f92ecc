"""The Robot methods that forward one facade operation each: one row per
operation, turned into ordinary methods (real signatures, docstrings, no
per-call argument parsing) when the package is imported."""

from .errors import check

# (method, C++ operation, parameters, mode, docstring). The parameters are
# passed on in order. A row whose operation returns a code raises on failure
# and returns the outputs (none, one, or a tuple); rows marked RAW return
# what the operation returns (the C++ getters that return no code); rows
# marked WAIT block while their wait argument is true, and a silent
# controller ends them with ControllerSilent.
RAW = "raw"
WAIT = "wait"

ROWS = [
    # ---------- connection ----------
    ("joint6_rotate_360", "robotServiceGetJoint6Rotate360EnableFlag", "", None,
     "Whether joint 6 may turn without limit (read from the controller at login)."),

    # ---------- controller state and control ----------
    ("handshake", "robotServiceRobotHandShake", "wait=True", WAIT,
     "Hand-shake with the controller; with wait, up to 30 s for its verdict."),
    ("shutdown", "robotServiceRobotShutdown", "wait=True", WAIT,
     "Shut the arm down; with wait, until the controller reports it done."),
    ("control", "rootServiceRobotControl", "command", None,
     "Send a RobotControlCommand (brake, release, overspeed recover, ...)."),
    ("power", "robotServicePowerControl", "on=True", None, "Switch the arm's power on or off."),
    ("release_brake", "robotServiceReleaseBrake", "", None, "Release the brakes."),
    ("collision_recover", "robotServiceCollisionRecover", "", None, "Recover from a collision stop."),
    ("work_mode", "robotServiceGetRobotWorkMode", "", None, "The controller's work mode (RobotWorkMode)."),
    ("set_work_mode", "robotServiceSetRobotWorkMode", "mode", None, "Set the work mode (RobotWorkMode)."),
    ("state", "robotServiceGetRobotCurrentState", "", None, "The current robot state (RobotState)."),
    ("diagnosis", "robotServiceGetRobotDiagnosisInfo", "", None, "The controller's diagnosis (RobotDiagnosis)."),
    ("real_robot_exists", "robotServiceGetIsRealRobotExist", "", None, "Whether a real arm is attached."),
    ("device_info", "robotServiceGetRobotDevInfoService", "", None, "Device information (RobotDevInfo)."),
    ("gravity_component", "robotServiceGetRobotGravityComponent", "", None,
     "The gravity component (RobotGravityComponent)."),
    ("joint_status", "robotServiceGetRobotJointStatus", "count=6", None,
     "The status of each joint, a list of JointStatus."),
    ("corrected_waypoint", "robotServiceGetCorrectedWaypoint", "waypoint", None,
     "The controller's correction of a waypoint (wayPoint_S)."),
    ("set_at_origin_pose", "robotServiceSetRobotAtOriginPose", "", None, "Declare the current pose the origin pose."),
    ("safety_config", "robotServiceGetRobotSafetyConfig", "", None, "The safety configuration (RobotSafetyConfig)."),
    ("set_safety_config", "robotServiceSetRobotSafetyConfig", "config", None,
     "Set the safety configuration; returns once the controller reports it."),
    ("orpe_safety_status", "robotServiceGetOrpeSafetyStatus", "", None, "The safety status (OrpeSafetyStatus)."),
    ("set_orpe_pause", "robotServiceSetRobotOrpePause", "data", None, "Set the safety pause byte."),
    ("set_orpe_stop", "robotServiceSetRobotOrpeStop", "data", None, "Set the safety stop byte."),
    ("set_orpe_error", "robotServiceSetRobotOrpeError", "data", None, "Set the safety error bytes (a sequence of ints)."),
    ("clear_system_emergency_stop", "robotServiceClearSystemEmergencyStop", "data=1", None,
     "Clear the system emergency stop."),
    ("clear_reduced_mode_error", "robotServiceClearReducedModeError", "data=1", None, "Clear the reduced-mode error."),
    ("safeguard_reset_succeeded", "robotServiceRobotSafetyguardResetSucc", "data=1", None,
     "Report a successful safeguard reset."),
    ("project_startup", "robotServiceSetRobotProjectStartup", "", None, "Tell the controller a project started."),
    ("project_stop", "robotServiceSetRobotProjectStop", "", None, "Tell the controller the project stopped."),
    ("mac_communication_status", "robotServiceGetMacCommunicationStatus", "", None,
     "The MAC communication status (bool)."),

    # ---------- controller parameters ----------
    ("set_tool_dynamics", "robotServiceSetToolDynamicsParam", "param", None,
     "Set the tool's dynamics (ToolDynamicsParam) on the controller."),
    ("clear_tool_dynamics", "robotServiceSetNoneToolDynamicsParam", "", None, "Run without tool dynamics."),
    ("tool_dynamics", "robotServiceGetToolDynamicsParam", "", None, "The tool's dynamics (ToolDynamicsParam)."),
    ("set_collision_class", "robotServiceSetRobotCollisionClass", "grade", None,
     "Set the collision class; returns once the controller reports it."),
    ("collision_class", "robotServiceGetRobotCollisionCurrentService", "", None, "The collision class in force."),
    ("set_joint_offset", "robotServiceSetRobotJointOffset", "offset", None,
     "Set the joint offsets (RobotJointOffset or six floats)."),
    ("joint_common_data", "robotServiceGetJointCommonData", "count=6", None,
     "The driver values of each joint, a list of JointCommonData."),
    ("set_joint_current_p", "robotServiceSetJointParam_CurrentIP", "joint, value", None, "Current-loop P gain of a joint."),
    ("set_joint_current_i", "robotServiceSetJointParam_CurrentII", "joint, value", None, "Current-loop I gain of a joint."),
    ("set_joint_current_d", "robotServiceSetJointParam_CurrentID", "joint, value", None, "Current-loop D gain of a joint."),
    ("set_joint_speed_p", "robotServiceSetJointParam_SpeedP", "joint, value", None, "Speed-loop P gain of a joint."),
    ("set_joint_speed_i", "robotServiceSetJointParam_SpeedI", "joint, value", None, "Speed-loop I gain of a joint."),
    ("set_joint_speed_d", "robotServiceSetJointParam_SpeedD", "joint, value", None, "Speed-loop D gain of a joint."),
    ("set_joint_speed_ds", "robotServiceSetJointParam_SpeedDS", "joint, value", None, "Speed-loop DS gain of a joint."),
    ("set_joint_pos_p", "robotServiceSetJointParam_PosP", "joint, value", None, "Position-loop P gain of a joint."),
    ("set_joint_pos_i", "robotServiceSetJointParam_PosI", "joint, value", None, "Position-loop I gain of a joint."),
    ("set_joint_pos_d", "robotServiceSetJointParam_PosD", "joint, value", None, "Position-loop D gain of a joint."),
    ("set_joint_pos_ds", "robotServiceSetJointParam_PosDS", "joint, value", None, "Position-loop DS gain of a joint."),
    ("save_joint_flash", "robotServiceJointSaveDataFlash", "joint", None, "Save a joint's parameters to its flash."),
    ("update_board_firmware", "robotServiceUpdateRobotBoardFirmware", "cmd, data", None,
     "Send one firmware upgrade step (update_board_firmware_cmd, bytes)."),
    ("board_firmware_update_result", "robotServiceGetBoardFirmwareUpdateResultService", "", None,
     "Whether the last firmware upgrade succeeded."),
    ("ethernet_device_name", "robotServiceGetRobotEthernetDeviceName", "", None, "The controller's network device name."),
    ("server_version", "robotServiceGetServerVersionInfo", "", None, "The controller's version text."),
    ("set_force_teach_when_project_running", "robotServiceSetEnableForceTeachWhenProjectIsRunning", "enable=True", None,
     "Allow hand guiding while a project runs."),
    ("set_max_acc", "robotServiceSetRobotMaxACC", "max_acc", None, "Accepted for compatibility; sends nothing."),

    # ---------- orientation and frame transforms ----------
    ("matrix_to_quaternion", "robotServiceOriMatrixToQuaternion", "matrix", None,
     "The quaternion (Ori) of a rotation matrix given as nine values, row by row."),
    ("quaternion_to_rpy", "quaternionToRPY", "orientation", None, "Roll, pitch, yaw (Rpy) of a quaternion."),
    ("rpy_to_quaternion", "RPYToQuaternion", "rpy", None, "The quaternion (Ori) of roll, pitch, yaw."),
    ("base_to_user", "baseToUserCoordinate", "flange_position, flange_orientation, user_coord, tool", None,
     "The tool point in a user frame from a flange pose in the base frame: (Pos, Ori)."),
    ("base_to_base_with_tool", "baseToBaseAdditionalTool", "flange_position, flange_orientation, tool", None,
     "The tool point in the base frame from a flange pose: (Pos, Ori)."),
    ("user_to_base", "userToBaseCoordinate", "tool_position, tool_orientation, user_coord, tool", None,
     "The flange pose in the base frame from a tool pose in a user frame: (Pos, Ori)."),
    ("user_point_to_base", "userCoordPointToBasePoint", "point, user_coord", None,
     "A point of a user frame in the base frame (Pos)."),
    ("end_to_tool_orientation", "endOrientation2ToolOrientation", "tool_in_end_orientation, end_orientation", None,
     "The tool's orientation from the flange's."),
    ("tool_to_end_orientation", "toolOrientation2EndOrientation", "tool_in_end_orientation, tool_orientation", None,
     "The flange's orientation from the tool's."),

    # ---------- calibration ----------
    ("check_user_coordinate", "robotServiceCheckUserCoordinate", "user_coord", None,
     "Raise unless the three postures of a user frame make a frame."),
    ("user_coordinate_calibration", "robotServiceUserCoordinateCalibration", "user_coord", None,
     "Calibrate a user frame: (t[3], R[9] rows = user axes in base, origin[3])."),

    # ---------- move profile and global motion settings (process-wide) ----------
    ("set_joint_max_acc", "robotServiceSetGlobalMoveJointMaxAcc", "values", None,
     "Joint acceleration limits, six values in rad/s^2, each in (0, 167.55]."),
    ("set_joint_max_velc", "robotServiceSetGlobalMoveJointMaxVelc", "values", None,
     "Joint velocity limits, six values in rad/s, each in (0, 8.7268]."),
    ("joint_max_acc", "robotServiceGetGlobalMoveJointMaxAcc", "", RAW,
     "The joint acceleration limits (JointVelcAccParam)."),
    ("joint_max_velc", "robotServiceGetGlobalMoveJointMaxVelc", "", RAW, "The joint velocity limits (JointVelcAccParam)."),
    ("set_end_max_line_acc", "robotServiceSetGlobalMoveEndMaxLineAcc", "value", None,
     "End linear acceleration limit, (0, 80.01] m/s^2."),
    ("set_end_max_line_velc", "robotServiceSetGlobalMoveEndMaxLineVelc", "value", None,
     "End linear velocity limit, (0, 5.01] m/s."),
    ("set_end_max_angle_acc", "robotServiceSetGlobalMoveEndMaxAngleAcc", "value", None,
     "End angular acceleration limit, (0, 3.1417] rad/s^2."),
    ("set_end_max_angle_velc", "robotServiceSetGlobalMoveEndMaxAngleVelc", "value", None,
     "End angular velocity limit, (0, 3.1417] rad/s."),
    ("end_max_line_acc", "robotServiceGetGlobalMoveEndMaxLineAcc", "", RAW, "The end linear acceleration limit."),
    ("end_max_line_velc", "robotServiceGetGlobalMoveEndMaxLineVelc", "", RAW, "The end linear velocity limit."),
    ("end_max_angle_acc", "robotServiceGetGlobalMoveEndMaxAngleAcc", "", RAW, "The end angular acceleration limit."),
    ("end_max_angle_velc", "robotServiceGetGlobalMoveEndMaxAngleVelc", "", RAW, "The end angular velocity limit."),
    ("set_jerk_acc_ratio", "robotServiceSetJerkAccRatio", "ratio", None, "Jerk to acceleration ratio, [0, 1]."),
    ("jerk_acc_ratio", "robotServiceGetJerkAccRatio", "", RAW, "The jerk to acceleration ratio."),
    ("clear_waypoints", "robotServiceClearGlobalWayPointVector", "", RAW, "Empty the global waypoint list of track moves."),
    ("add_waypoint", "robotServiceAddGlobalWayPoint", "waypoint", None,
     "Append a wayPoint_S, or six joint angles (forward kinematics first), to the global waypoint list."),
    ("waypoints", "robotServiceGetGlobalWayPointVector", "", RAW, "The global waypoint list."),
    ("set_blend_radius", "robotServiceSetGlobalBlendRadius", "radius", None, "Blend radius of track moves, (0, 0.0501) m."),
    ("blend_radius", "robotServiceGetGlobalBlendRadius", "", RAW, "The blend radius."),
    ("set_track_playback_cycle", "robotServiceSetTrackPlaybackCycle", "seconds", None, "Track playback cycle."),
    ("track_playback_cycle", "robotServiceGetTrackPlaybackCycle", "", RAW, "The track playback cycle."),
    ("set_circular_loop_times", "robotServiceSetGlobalCircularLoopTimes", "times", RAW, "How often circles repeat."),
    ("circular_loop_times", "robotServiceGetGlobalCircularLoopTimes", "", RAW, "How often circles repeat."),
    ("set_no_arrival_ahead", "robotServiceSetNoArrivalAhead", "", None, "Moves end on arrival."),
    ("set_arrival_ahead_distance", "robotServiceSetArrivalAheadDistanceMode", "distance", None,
     "Moves end this far (m) before the target."),
    ("set_arrival_ahead_time", "robotServiceSetArrivalAheadTimeMode", "seconds", None,
     "Moves end this long before the target."),
    ("set_arrival_ahead_blend_distance", "robotServiceSetArrivalAheadBlendDistanceMode", "distance", None,
     "Moves blend into the next this far (m) before the target."),
    ("set_teach_coordinate_system", "robotServiceSetTeachCoordinateSystem", "coord", None,
     "Frame of Cartesian teach jogging (CoordCalibrateByJointAngleAndTool)."),
    ("set_tool", "robotServiceSetToolKinematicsParam", "tool", None,
     "The tool (ToolInEndDesc) that moves carry; nothing is sent to the controller."),
    ("clear_tool", "robotServiceSetNoneToolKinematicsParam", "", None, "Moves carry no tool."),
    ("tool", "robotServiceGetToolKinematicsParam", "", None, "The tool that moves carry (ToolInEndDesc)."),

    # ---------- motion ----------
    ("follow_joint", "robotServiceFollowModeJointMove", "joints", None, "Retarget a running follow move; never blocks."),
    ("teach_start", "robotServiceTeachStart", "mode, direction=True", None,
     "Jog one joint or Cartesian axis (teach_mode) until teach_stop()."),
    ("teach_stop", "robotServiceTeachStop", "", None, "End teach jogging."),
    ("move_control", "rootServiceRobotMoveControl", "command", None,
     "Slow stop, pause or continue (RobotMoveControlCommand)."),
    ("fast_stop", "robotMoveFastStop", "", None, "Stop the arm at once."),
    ("stop_with_board_event", "robotMoveStop", "", None, "Slow stop that also raises the interface board's event."),
    ("enter_tcp2canbus_mode", "robotServiceEnterTcp2CanbusMode", "", None, "Enter the TCP-to-CAN-bus mode."),
    ("leave_tcp2canbus_mode", "robotServiceLeaveTcp2CanbusMode", "", None, "Leave the TCP-to-CAN-bus mode."),
    ("set_pos_data_to_canbus", "robotServiceSetRobotPosData2Canbus", "waypoints", None,
     "In the TCP-to-CAN-bus mode: send a list of waypoints, or the position of six joint angles."),
    ("set_weave_move", "robotServiceSetWeaveMoveParameters", "weave", None, "Weaving parameters (WeaveMove)."),
    ("set_joint_range_of_motion", "robotServiceSetJointRangeOfMotion", "range", None,
     "Joint range of motion (JointRangeOfMotion)."),
    ("joint_range_of_motion", "robotServiceGetJointRangeOfMotion", "", None, "The joint range of motion."),
    ("current_waypoint", "robotServiceGetCurrentWaypointInfo", "", None,
     "The waypoint of the current joint angles (wayPoint_S)."),

    # ---------- online mode ----------
    ("is_online_mode", "robotServiceIsOnlineMode", "", None, "Board input CI00: whether online mode is on."),
    ("is_online_master_mode", "robotServiceIsOnlineMasterMode", "", None, "Board input CI01: online master mode."),

    # ---------- conveyor tracking ----------
    ("conveyor_encoder_reset", "robotServiceSetConveyorEncoderReset", "", None, "Reset the belt's encoder."),
    ("conveyor_start", "robotServiceSetConveyorStartup", "", None, "Start conveyor tracking."),
    ("conveyor_stop", "robotServiceSetConveyorStop", "", None, "Stop conveyor tracking."),
    ("set_conveyor_direction", "robotServiceSetConveyorDir", "direction", None, "The belt's direction."),
    ("set_camera_calibration", "robotServiceSetRobotCameraCalib", "calibration", None,
     "The camera calibration (ToolInEndDesc)."),
    ("set_conveyor_velocity", "robotServiceSetConveyorVelc", "velocity", None, "The belt's velocity."),
    ("set_encoder_counts_per_metre", "robotServiceSetEncoderValPerMeter", "counts", None, "Encoder counts per metre."),
    ("set_start_window_upstream", "robotServiceSetStartWindowUpstream", "distance", None, "Start window, upstream."),
    ("set_start_window_downstream", "robotServiceSetStartWindowDownstream", "distance", None, "Start window, downstream."),
    ("set_conveyor_track_downstream", "robotServiceSetConveyorTrackDownstream", "distance", None,
     "Tracking limit downstream."),
    ("enable_conveyor_track", "robotServiceEnableConveyorTrack", "", None, "Enable conveyor tracking."),
    ("conveyor_encoder_value", "robotServiceGetConveyorEncoderVal", "", None, "The belt's encoder count."),
    ("append_conveyor_object", "robotServiceAppendObject2ConveyorTrackQueue", "position, orientation, timestamp", None,
     "Queue an object to pick."),
    ("set_conveyor_track_max_velocity", "robotServiceSetRobotConveyorTrackMaxVelc", "velocity", None,
     "Tracking velocity limit."),
    ("set_conveyor_track_max_acc", "robotServiceSetRobotConveyorTrackMaxAcc", "acceleration", None,
     "Tracking acceleration limit."),
    ("set_conveyor_system_delay", "robotServiceSetRobotConveyorSystemDelay", "delay", None, "The system's delay."),
    ("set_conveyor_tool", "robotServiceSetRobotTool", "tool", None, "The tool of conveyor tracking (ToolInEndDesc)."),

    # ---------- force control ----------
    ("enable_force_control", "robotServiceEnableForceControlPlan", "enable=True", None,
     "Switch force control on or off (the call pauses one second first)."),
    ("set_force_deviation", "robotServiceSetForceDeviation", "values", None, "Force deviation, six values."),
    ("set_force_max", "robotServiceSetForceMaxValue", "values", None, "Force limits, six values."),
    ("set_force_stiffness", "robotServiceSetForceControlStiffness", "values", None, "Stiffness, six values."),
    ("set_force_damping", "robotServiceSetForceControlDamp", "values", None, "Damping, six values."),
    ("set_force_mass", "robotServiceSetForceControlMass", "values", None, "Mass, six values."),
    ("zero_force_sensor", "robotServiceForceControlCalibrationZero", "", None, "Zero the force/torque sensor."),

    # ---------- seam tracking and recognition ----------
    ("set_seam_tracking", "robotServiceSetSeamTrackingParameters", "params", None, "Seam-tracking parameters."),
    ("seam_tracking", "robotServiceGetSeamTrackingParameters", "", None, "The seam-tracking parameters."),
    ("set_recognition_param", "robotServiceSetRobotRecognitionParam", "param", None,
     "Store a recognition parameter block (RobotRecongnitionParam)."),
    ("recognition_param", "robotServiceGetRobotRecognitionParam", "kind", None, "The recognition block of a kind."),
]


def _argument_names(params):
    names = []
    for part in params.split(","):
        part = part.strip()
        if part:
            names.append(part.split("=")[0].strip())
    return ", ".join(names)


def install(cls, rows=ROWS):
    """Define each row as a method of cls."""
    for name, cpp, params, mode, doc in rows:
        args = _argument_names(params)
        signature = f"self, {params}" if params else "self"
        if mode == RAW:
            body = f"    return self._si.{cpp}({args})\n"
        elif mode == WAIT:
            body = f"    return self._outputs(self._si.{cpp}({args}), wait)\n"
        else:
            body = f"    return self._outputs(self._si.{cpp}({args}))\n"
        source = f"def {name}({signature}):\n    {doc!r}\n{body}"
        namespace = {}
        exec(source, {}, namespace)
        method = namespace[name]
        method.__qualname__ = f"{cls.__name__}.{name}"
        method.__module__ = cls.__module__
        setattr(cls, name, method)


def _outputs(result):
    """Raise for a failure code; return the outputs of a (code, outputs...) result.
    For code without a Robot at hand (Robot._outputs knows more)."""
    if isinstance(result, tuple):
        check(result[0])
        if len(result) == 2:
            return result[1]
        return result[1:]
    check(result)
    return None
