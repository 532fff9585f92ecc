// Tool flange IO: digital outputs, the labelled tool lists, single tool
// points by name, supply voltage.
#include "interface/robotlogprint.h"
#include "io/robotioservice.h"

using namespace zarn_robot_namespace;

// Sends the request straight to the controller and passes its return code back unchanged.
int RobotIoService::setToolDOStatus(ToolDigitalIOAddr addr, IO_STATUS status)
{
    return m_requests.setToolDigitalIOStatusService(addr, status);
}

int RobotIoService::setToolDOStatus(const std::string& name, IO_STATUS status)
{
    int addr = 0;
    // The name is looked up only among the tool digital points. An unknown name is refused before
    // any request goes out; a known one goes through the overload above as its address.
    if (!m_catalogue.toolDigitalNameToAddress(name, addr)) {
        ZARN_LOG(3, "sdk log: setToolDOStatus name not exist.");
        return ErrCode_ParamError;
    }
    return setToolDOStatus(static_cast<ToolDigitalIOAddr>(addr), status);
}

// Points in the controller's order; the type byte gives the direction.
int RobotIoService::getAllToolDigitalIOStatus(IoDescs& out)
{
    out.clear();
    RobotIoRequests::DigitalPoints points;
    const int result = m_requests.getToolAllDigitalIOStatusService(points);
    if (result != ErrCode_Success) return result;
    for (const RobotDiagnosisIODesc& point : points) {
        std::string name;
        // Points whose address has no name in the catalogue are dropped. The list can therefore be
        // shorter than the controller's answer, and a position in it then no longer equals an
        // address.
        if (!m_catalogue.toolDigitalAddressToName(point.addr, name)) continue;
        RobotIoDesc desc;
        initRobotIoDesc(desc, name, point.type != 0 ? ToolDigitalOutput : ToolDigitalInput, name, point.addr,
                        point.value);
        out.push_back(desc);
    }
    return result;
}

// Catalogue order; the list is read by position.
int RobotIoService::getAllToolAIStatus(IoDescs& out)
{
    out.clear();
    RobotIoRequests::AnalogPoints points;
    const int result = m_requests.getToolAllAIStatusService(points);
    if (result != ErrCode_Success) return result;
    // Each catalogue entry pairs a name with a position in the controller's answer. Entries whose
    // position lies past the answer's end are skipped, so a short answer gives a shorter list, not
    // an error.
    for (const auto& point : m_catalogue.toolAnalogNames()) {
        const std::size_t position = static_cast<std::size_t>(point.second);
        if (position >= points.size()) continue;
        RobotIoDesc desc;
        initRobotIoDesc(desc, point.first, ToolAnalogInput, point.first, points[position].addr,
                        points[position].value);
        out.push_back(desc);
    }
    return result;
}

int RobotIoService::getToolIoStatusByName(const std::string& name, double& value)
{
    int addr = 0;
    IoDescs list;
    int result = ErrCode_Success;
    // Digital names are tried first, so a name found in both catalogues is read as a digital
    // point. The whole list is fetched, and the address found is then used as an index into it.
    if (m_catalogue.toolDigitalNameToAddress(name, addr)) {
        result = getAllToolDigitalIOStatus(list);
    } else if (m_catalogue.toolAnalogNameToAddress(name, addr)) {
        result = getAllToolAIStatus(list);
    } else {
        ZARN_LOG(3, "sdk log: Call getToolIoStatus name error.");
        return ErrCode_ParamError;
    }
    if (result != ErrCode_Success) return result;
    // An answer without the asked point is no success: value would be stale.
    if (static_cast<std::size_t>(addr) >= list.size()) {
        ZARN_LOG(3, "sdk log: Call getToolIoStatus point missing from the answer.");
        return ErrCode_ResolveResponseFailed;
    }
    value = list[addr].ioValue;
    return ErrCode_Success;
}

int RobotIoService::getToolPowerVoltageType(ToolPowerType& code)
{
    return m_requests.getToolPowerVoltageTypeService(code);
}

int RobotIoService::getToolPowerVoltageStatus(double& voltage)
{
    return m_requests.getToolPowerVoltageStatusService(voltage);
}
