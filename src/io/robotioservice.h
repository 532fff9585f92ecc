#ifndef ZARN_ROBOTIOSERVICE_H
#define ZARN_ROBOTIOSERVICE_H

#include <string>
#include <vector>

#include "io/robotiocatalogue.h"
#include "io/robotiorequests.h"
#include "zarnrobottypes.h"

class RobotControlServices;

// Board and tool IO by type, address and name. Every request is checked
// against the catalogue before anything is sent; names become addresses and
// returned lists are labelled with catalogue names. Nothing is cached: every
// read goes to the controller. Holds no lock of its own (the catalogue is
// read-only), so any thread may call.
class RobotIoService {
public:
    typedef std::vector<zarn_robot_namespace::RobotIoDesc> IoDescs;

    explicit RobotIoService(RobotControlServices* robotControlServices);
    RobotIoService(const RobotIoService&) = delete;
    RobotIoService& operator=(const RobotIoService&) = delete;

    // Zeroes desc, then fills it; id and name keep at most 31 characters.
    static void initRobotIoDesc(zarn_robot_namespace::RobotIoDesc& desc, const std::string& id,
                                zarn_robot_namespace::RobotIoType type, const std::string& name, int addr,
                                double value);

    const RobotIoCatalogue& catalogue() const { return m_catalogue; }

    /* ---------- interface board ---------- */
    // No controller traffic: every point of the types, value -1.
    int getBoardIOConfig(const std::vector<zarn_robot_namespace::RobotIoType>& types, IoDescs& out);
    int getBoardIOStatus(const std::vector<zarn_robot_namespace::RobotIoType>& types, IoDescs& out);
    int getBoardIOStatus(zarn_robot_namespace::RobotIoType type, int addr, double& value);
    int getBoardIOStatus(zarn_robot_namespace::RobotIoType type, const std::string& name, double& value);
    // Digital outputs are switched on by a value above 0.5.
    int setBoardIOStatus(zarn_robot_namespace::RobotIoType type, int addr, double value);
    int setBoardIOStatus(zarn_robot_namespace::RobotIoType type, const std::string& name, double value);

    /* ---------- tool ---------- */
    int setToolDOStatus(zarn_robot_namespace::ToolDigitalIOAddr addr, zarn_robot_namespace::IO_STATUS status);
    int setToolDOStatus(const std::string& name, zarn_robot_namespace::IO_STATUS status);
    int getToolIoStatusByName(const std::string& name, double& value);
    int getAllToolDigitalIOStatus(IoDescs& out);
    int getAllToolAIStatus(IoDescs& out);
    int getToolPowerVoltageType(zarn_robot_namespace::ToolPowerType& code);
    int getToolPowerVoltageStatus(double& voltage);

    // The three tool configuration setters send, then read the configuration
    // back up to three times, 150 ms apart, until it holds (10001 if never).
    // A connection lost meanwhile ends them at once with 10004.
    int setToolPowerVoltageType(zarn_robot_namespace::ToolPowerType code);
    int setToolDigitalIOType(zarn_robot_namespace::ToolDigitalIOAddr addr,
                             zarn_robot_namespace::ToolIOType direction);
    int setToolPowerTypeAndDigitalIOType(zarn_robot_namespace::ToolPowerType code,
                                         zarn_robot_namespace::ToolIOType t0, zarn_robot_namespace::ToolIOType t1,
                                         zarn_robot_namespace::ToolIOType t2, zarn_robot_namespace::ToolIOType t3);

private:
    int readBoardPoint(zarn_robot_namespace::RobotIoType type, int addr, double& value);
    // The pause before a read-back; false when the connection was lost since
    // `losses` (the link's loss count taken before the setter's request).
    bool pauseBeforeReadBack(unsigned long losses);

    const RobotIoCatalogue m_catalogue;
    RobotIoRequests m_requests;
    RobotControlServices* m_link;
};

#endif  // ZARN_ROBOTIOSERVICE_H
