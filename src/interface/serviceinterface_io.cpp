// Board and tool IO: forwards to the IO service, and the two online-mode
// queries built on the board's controller inputs.
#include <locale>
#include <sstream>

#include "interface/consolelines.h"
#include "io/robotioservice.h"
#include "serviceinterface.h"

using namespace zarn_robot_namespace;

namespace {

// Named controller inputs read by the two online-mode queries at the end of this file.
const char* const kOnlineModeInput = "CI00";
const char* const kOnlineMasterModeInput = "CI01";

}  // namespace

// The type list is taken by value; results are written into ioDescs.
int ServiceInterface::robotServiceGetBoardIOConfig(std::vector<RobotIoType> types, std::vector<RobotIoDesc>& ioDescs)
{
    return m_robotIoService->getBoardIOConfig(types, ioDescs);
}

int ServiceInterface::robotServiceGetBoardIOStatus(std::vector<RobotIoType> types, std::vector<RobotIoDesc>& ioDescs)
{
    return m_robotIoService->getBoardIOStatus(types, ioDescs);
}

int ServiceInterface::robotServiceGetBoardIOStatus(RobotIoType type, int addr, double& value)
{
    return m_robotIoService->getBoardIOStatus(type, addr, value);
}

int ServiceInterface::robotServiceGetBoardIOStatus(RobotIoType type, std::string name, double& value)
{
    return m_robotIoService->getBoardIOStatus(type, name, value);
}

int ServiceInterface::robotServiceSetBoardIOStatus(RobotIoType type, int addr, double value)
{
    return m_robotIoService->setBoardIOStatus(type, addr, value);
}

int ServiceInterface::robotServiceSetBoardIOStatus(RobotIoType type, std::string name, double value)
{
    // Callers that scrape standard output expect this text as it is, without a line end.
    std::ostringstream line;
    line.imbue(std::locale::classic());  // as standard output has it, whatever the application's locale
    // The classic locale keeps the number format fixed: a value of 0.5 prints as 0.5, never 0,5.
    line << "robotServiceSetBoardIOStatus type : " << static_cast<int>(type) << " name : " << name
         << " value : " << value;
    // Written before forwarding, so the line appears even when the write is then rejected.
    consolelines::write(line.str(), false);
    return m_robotIoService->setBoardIOStatus(type, name, value);
}

int ServiceInterface::robotServiceSetToolDOStatus(ToolDigitalIOAddr addr, IO_STATUS status)
{
    return m_robotIoService->setToolDOStatus(addr, status);
}

int ServiceInterface::robotServiceSetToolDOStatus(std::string name, IO_STATUS status)
{
    return m_robotIoService->setToolDOStatus(name, status);
}

int ServiceInterface::robotServiceGetToolIoStatus(std::string name, double& value)
{
    return m_robotIoService->getToolIoStatusByName(name, value);
}

int ServiceInterface::robotServiceGetAllToolDigitalIOStatus(std::vector<RobotIoDesc>& ioDescs)
{
    return m_robotIoService->getAllToolDigitalIOStatus(ioDescs);
}

int ServiceInterface::robotServiceGetAllToolAIStatus(std::vector<RobotIoDesc>& ioDescs)
{
    return m_robotIoService->getAllToolAIStatus(ioDescs);
}

int ServiceInterface::robotServiceGetToolPowerVoltageType(ToolPowerType& type)
{
    return m_robotIoService->getToolPowerVoltageType(type);
}

int ServiceInterface::robotServiceGetToolPowerVoltageStatus(double& voltage)
{
    return m_robotIoService->getToolPowerVoltageStatus(voltage);
}

int ServiceInterface::robotServiceSetToolPowerVoltageType(ToolPowerType type)
{
    return m_robotIoService->setToolPowerVoltageType(type);
}

int ServiceInterface::robotServiceSetToolDigitalIOType(ToolDigitalIOAddr addr, ToolIOType type)
{
    return m_robotIoService->setToolDigitalIOType(addr, type);
}

int ServiceInterface::robotServiceSetToolPowerTypeAndDigitalIOType(ToolPowerType type, ToolIOType io0, ToolIOType io1,
                                                                   ToolIOType io2, ToolIOType io3)
{
    return m_robotIoService->setToolPowerTypeAndDigitalIOType(type, io0, io1, io2, io3);
}

int ServiceInterface::robotServiceIsOnlineMode(bool& isOnlineMode)
{
    // Starts at 0 so a failed read cannot leave garbage behind.
    double value = 0;
    const int result = robotServiceGetBoardIOStatus(BoardControllerDigitalInput, kOnlineModeInput, value);
    // Offline unless the read succeeds and the value exceeds 0.5: a value of 1.0 gives true, 0.0
    // gives false, and any error gives false while its code is still returned.
    isOnlineMode = result == ErrCode_Success && value > 0.5;
    return result;
}

// Unknown counts as master: a controller that cannot tell is not assumed to be a slave.
int ServiceInterface::robotServiceIsOnlineMasterMode(bool& isOnlineMasterMode)
{
    double value = 0;
    const int result = robotServiceGetBoardIOStatus(BoardControllerDigitalInput, kOnlineMasterModeInput, value);
    // This is the opposite default from the online-mode query. Any error code sets the flag true
    // even though value stays 0. On success, 1.0 gives true and 0.0 gives false.
    isOnlineMasterMode = result != ErrCode_Success || value > 0.5;
    return result;
}
