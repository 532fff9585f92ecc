/*
 * Checks board IO requests against the read-only catalogue before handing them to RobotIoRequests.
 * Names are turned into addresses, and returned entries are labelled with catalogue names.
 * getBoardIOConfig only walks the catalogue. The list form of getBoardIOStatus fetches all four
 * board lists and picks each catalogue point's value by its address. The single-point reads and
 * writes validate the type and address, or the name, before sending exactly one request.
 */
#include "io/robotioservice.h"

#include <cstring>

#include "interface/robotlogprint.h"

using namespace zarn_robot_namespace;

namespace {

// The width of ioName, also used as the limit when copying the id into ioId.
const std::size_t kIoNameField = sizeof(RobotIoDesc::ioName);

// The only digital board types setBoardIOStatus will write.
bool isDigitalOutputType(int type)
{
    return type == BoardControllerDigitalOutput || type == BoardUserDigitalOutput;
}

bool isAnalogOutputType(int type)
{
    return type == BoardControllerAnalogOutput || type == BoardUserAnalogOutput;
}

// The value at the position equal to the address: the controller's lists are
// read by position in the board's address numbering.
template <class Points>
double valueAtPosition(const Points& points, int addr)
{
    // Position equals address. An address outside the list gives -1: with 4 points, address 5
    // yields -1.0.
    return addr >= 0 && static_cast<std::size_t>(addr) < points.size() ? points[addr].value : -1.0;
}

}  // namespace

// The request rows and the service share the same link pointer.
RobotIoService::RobotIoService(RobotControlServices* robotControlServices)
    : m_requests(robotControlServices), m_link(robotControlServices)
{
}

void RobotIoService::initRobotIoDesc(RobotIoDesc& desc, const std::string& id, RobotIoType type,
                                     const std::string& name, int addr, double value)
{
    // The fill also clears every field this function does not set.
    std::memset(&desc, 0, sizeof(desc));
    // The zero fill supplies the terminator.
    id.copy(desc.ioId, kIoNameField - 1);
    name.copy(desc.ioName, kIoNameField - 1);
    desc.ioType = type;
    desc.ioAddr = addr;
    desc.ioValue = value;
}

/* ---------- board lists ---------- */

int RobotIoService::getBoardIOConfig(const std::vector<RobotIoType>& types, IoDescs& out)
{
    out.clear();
    for (RobotIoType type : types) {
        const RobotIoCatalogue::NameMap* names = m_catalogue.boardNames(type);
        if (names == nullptr) {
            // A bad type empties the whole output, including the entries of earlier types.
            out.clear();
            ZARN_LOG(3, "sdk log: Call getBoardIOConfig IO type error.");
            return ErrCode_ParamError;
        }
        // Entries follow catalogue order, and each uses the name as both id and name.
        for (const auto& point : *names) {
            RobotIoDesc desc;
            initRobotIoDesc(desc, point.first, type, point.first, point.second, -1);
            out.push_back(desc);
        }
    }
    return ErrCode_Success;
}

int RobotIoService::getBoardIOStatus(const std::vector<RobotIoType>& types, IoDescs& out)
{
    out.clear();
    RobotIoRequests::DigitalPoints inputs, outputs;
    RobotIoRequests::AnalogPoints analogInputs, analogOutputs;
    // The four lists are fetched in order, all of them whatever types asks for. The first failure
    // stops the rest and is returned with out still empty.
    int result = m_requests.getInterfaceBoardAllDIStatusService(inputs);
    if (result == ErrCode_Success) result = m_requests.getInterfaceBoardAllDOStatusService(outputs);
    if (result == ErrCode_Success) result = m_requests.getInterfaceBoardAllAIStatusService(analogInputs);
    if (result == ErrCode_Success) result = m_requests.getInterfaceBoardAllAOStatusService(analogOutputs);
    if (result != ErrCode_Success) return result;

    for (RobotIoType type : types) {
        const RobotIoCatalogue::NameMap* names = m_catalogue.boardNames(type);
        if (names == nullptr) {
            // The entries of earlier types stay.
            ZARN_LOG(3, "sdk log: Call getBoardIOStatus RobotIoType not Exist.");
            return ErrCode_ParamError;
        }
        for (const auto& point : *names) {
            // The value stays -1 when the list has no entry at the point's position.
            double value = -1;
            switch (type) {
            case BoardControllerDigitalInput:
            case BoardUserDigitalInput: value = valueAtPosition(inputs, point.second); break;
            case BoardControllerDigitalOutput:
            case BoardUserDigitalOutput: value = valueAtPosition(outputs, point.second); break;
            case BoardControllerAnalogInput:
            case BoardUserAnalogInput: value = valueAtPosition(analogInputs, point.second); break;
            // Every other accepted type, analog outputs included, reads from the analog output
            // list.
            default: value = valueAtPosition(analogOutputs, point.second); break;
            }
            RobotIoDesc desc;
            initRobotIoDesc(desc, point.first, type, point.first, point.second, value);
            out.push_back(desc);
        }
    }
    return ErrCode_Success;
}

/* ---------- single board points ---------- */

int RobotIoService::readBoardPoint(RobotIoType type, int addr, double& value)
{
    // Read into locals: a failed read leaves the caller's value as it was.
    IO_STATUS status = IO_STATUS_OFF;
    double analog = 0;
    int result = ErrCode_ParamError;
    switch (type) {
    case BoardControllerDigitalInput:
    case BoardUserDigitalInput: result = m_requests.getInterfaceBoardDIStatusService(addr, status); break;
    case BoardControllerDigitalOutput:
    case BoardUserDigitalOutput: result = m_requests.getInterfaceBoardDOStatusService(addr, status); break;
    case BoardUserAnalogInput: result = m_requests.getInterfaceBoardAIStatusService(addr, analog); break;
    case BoardUserAnalogOutput: result = m_requests.getInterfaceBoardAOStatusService(addr, analog); break;
    default: return ErrCode_ParamError;  // types 2 and 3 have no points to read
    }
    if (result != ErrCode_Success) return result;
    // Digital status is folded to 1.0 for any state other than IO_STATUS_OFF and to 0.0 for off.
    // Analog values pass through as read.
    value = type == BoardUserAnalogInput || type == BoardUserAnalogOutput ? analog
                                                                          : (status != IO_STATUS_OFF ? 1.0 : 0.0);
    return result;
}

int RobotIoService::getBoardIOStatus(RobotIoType type, int addr, double& value)
{
    // The catalogue check comes before any traffic, so an unknown pair sends nothing.
    if (!m_catalogue.boardAddressAccepted(type, addr)) {
        ZARN_LOG(3, "sdk log:  Call getBoardIOStatus, type addr mismatch.");
        return ErrCode_ParamError;
    }
    return readBoardPoint(type, addr, value);
}

int RobotIoService::getBoardIOStatus(RobotIoType type, const std::string& name, double& value)
{
    int addr = 0;
    if (!m_catalogue.boardNameToAddress(type, name, addr)) {
        ZARN_LOG(3, "sdk log: Call getBoardIOStatus, type name mismatch.");
        return ErrCode_ParamError;
    }
    return readBoardPoint(type, addr, value);
}

/* ---------- board outputs ---------- */

int RobotIoService::setBoardIOStatus(RobotIoType type, int addr, double value)
{
    // Each output kind is checked against the catalogue on its own before its own request is sent.
    if (isDigitalOutputType(type)) {
        if (!m_catalogue.boardAddressAccepted(type, addr)) {
            ZARN_LOG(3, "sdk log: Call setBoardIOStatusByaddr DO, type addr mismatch.");
            return ErrCode_ParamError;
        }
        // The threshold is strict: 0.5 itself and any negative value switch the output off, while
        // 0.51 switches it on.
        return m_requests.setInterfaceBoardDOStatusService(addr, value > 0.5 ? IO_STATUS_ON : IO_STATUS_OFF);
    }
    if (isAnalogOutputType(type)) {
        if (!m_catalogue.boardAddressAccepted(type, addr)) {
            ZARN_LOG(3, "sdk log: Call setBoardIOStatusByaddr AO,  type addr mismatch.");
            return ErrCode_ParamError;
        }
        return m_requests.setInterfaceBoardAOStatusService(addr, value);
    }
    ZARN_LOG(3, "sdk log: Call setBoardIOStatusByaddr, type invalid.");
    return ErrCode_ParamError;
}

int RobotIoService::setBoardIOStatus(RobotIoType type, const std::string& name, double value)
{
    // The type is checked first, so a non-output type is reported as such before any name lookup.
    if (!isDigitalOutputType(type) && !isAnalogOutputType(type)) {
        ZARN_LOG(3, "sdk log: Call setBoardIOStatus, type not exist.");
        return ErrCode_ParamError;
    }
    int addr = 0;
    if (!m_catalogue.boardNameToAddress(type, name, addr)) {
        ZARN_LOG(3, "sdk log: Call setBoardIOStatus, type addr mismatch.");
        return ErrCode_ParamError;
    }
    // The address form checks the looked-up address against the catalogue once more before
    // sending.
    return setBoardIOStatus(type, addr, value);
}
