#ifndef ZARN_ROBOTIOREQUESTS_H
#define ZARN_ROBOTIOREQUESTS_H

#include <vector>

#include "codec/codecrecords.h"
#include "communication/robotcontrolservices.h"
#include "zarnrobottypes.h"

// The single-purpose controller requests of board and tool IO (commands 41 to
// 59 and 81), one row each, sent through the controller link. They check
// nothing against the IO catalogue: that is the IO service's job.
//
// Points travel as bytes; a field that does not fit its byte is refused with
// 10002 instead of being cut down to another address or code.
class RobotIoRequests {
public:
    typedef RobotControlServices::CommandType CommandType;
    typedef std::vector<zarn_robot_namespace::RobotDiagnosisIODesc> DigitalPoints;
    typedef std::vector<zarn_robot_namespace::RobotAnalogIODesc> AnalogPoints;

    explicit RobotIoRequests(RobotControlServices* link) : m_link(link) {}

    /* ---------- board lists (41-44) ---------- */
    int getInterfaceBoardAllDIStatusService(DigitalPoints& points);
    int getInterfaceBoardAllDOStatusService(DigitalPoints& points);
    int getInterfaceBoardAllAIStatusService(AnalogPoints& points);
    int getInterfaceBoardAllAOStatusService(AnalogPoints& points);

    /* ---------- board single points (46-51) ---------- */
    int getInterfaceBoardDIStatusService(int addr, zarn_robot_namespace::IO_STATUS& status);
    int getInterfaceBoardDOStatusService(int addr, zarn_robot_namespace::IO_STATUS& status);
    int getInterfaceBoardAIStatusService(int addr, double& value);
    int getInterfaceBoardAOStatusService(int addr, double& value);
    int setInterfaceBoardDOStatusService(int addr, zarn_robot_namespace::IO_STATUS status);
    int setInterfaceBoardAOStatusService(int addr, double value);

    /* ---------- tool (52-59, 81) ---------- */
    int getToolPowerVoltageTypeService(zarn_robot_namespace::ToolPowerType& code);
    int setToolPowerVoltageTypeService(zarn_robot_namespace::ToolPowerType code);
    int setToolPowerTypeAndDigitalIOTypeService(zarn_robot_namespace::ToolPowerType code,
                                                zarn_robot_namespace::ToolIOType t0,
                                                zarn_robot_namespace::ToolIOType t1,
                                                zarn_robot_namespace::ToolIOType t2,
                                                zarn_robot_namespace::ToolIOType t3);
    int setToolDigitalIOTypeService(zarn_robot_namespace::ToolDigitalIOAddr addr,
                                    zarn_robot_namespace::ToolIOType direction);
    int getToolPowerVoltageStatusService(double& voltage);
    int getToolAllDigitalIOStatusService(DigitalPoints& points);
    int getToolAllAIStatusService(AnalogPoints& points);
    int setToolDigitalIOStatusService(zarn_robot_namespace::ToolDigitalIOAddr addr,
                                      zarn_robot_namespace::IO_STATUS status);
    int getToolAllIOStatusService(RobotToolAllIOStatus& status);

    /* ---------- the two single-point workers ---------- */
    // The first returned point's value. A successful answer without any point
    // gives 10010 rather than a success that leaves `value` stale.
    int getRobotDigitalIOStatusService(CommandType type, int addr, int& value);
    int getRobotAnalogIOStatusService(CommandType type, int addr, double& value);

private:
    int readDigitalList(CommandType type, DigitalPoints& points, const char* failLine);
    int readAnalogList(CommandType type, AnalogPoints& points, const char* failLine);
    // failLine may be null: that request reports a failed build without a line.
    int sendDigitalPoints(CommandType type, const DigitalPoints& points, const char* failLine);

    RobotControlServices* m_link;
};

#endif  // ZARN_ROBOTIOREQUESTS_H
