// Interface board and tool IO. Points travel as {addr, type, value}; lists
// hold one entry per address from 0 so that clients can read them by position.
#include <chrono>
#include <cmath>
#include <string>

#include "arm_messages.h"
#include "exchange.h"
#include "handlers.h"

namespace zarnsim {

namespace {

namespace comm = zarn::robot::communication;
using std::chrono::milliseconds;

// A real flange switches its supply and pin directions with a short delay.
constexpr milliseconds kToolApplyDelay{100};

using DigitalData = comm::ProtoCommunicationRobotDiagnosisIOData;
using AnalogData = comm::ProtoCommunicationRobotAnalogIOData;

// Board handlers share the one IoBoard in the context; set commands change what later get commands
// read.
IoBoard& board(Exchange& ex)
{
    return ex.context().io.board;
}

// The tool flange shared by all tool handlers; delayed changes below also write to it.
ToolFlange& tool(Exchange& ex)
{
    return ex.context().io.tool;
}

// Every digital reply starts here with type 0 and an Ok error entry, and points are then appended
// to it.
DigitalData digitalAnswer()
{
    DigitalData answer;
    answer.set_type(0);
    setOk(answer.add_errorinfo());
    return answer;
}

// The analog counterpart of digitalAnswer, with the same type 0 and Ok error entry.
AnalogData analogAnswer()
{
    AnalogData answer;
    answer.set_type(0);
    setOk(answer.add_errorinfo());
    return answer;
}

// Address, type and value are each cast to the unsigned message fields.
void addDigital(DigitalData& data, int addr, int type, int value)
{
    comm::ProtoRobotDiagnosisIODesc* point = data.add_iodesc();
    point->set_addr(static_cast<std::uint32_t>(addr));
    point->set_type(static_cast<std::uint32_t>(type));
    point->set_value(static_cast<std::uint32_t>(value));
}

// Analog points always carry type 0; only the address and the voltage vary.
void addAnalog(AnalogData& data, int addr, float value)
{
    comm::ProtoRobotAnalogIODesc* point = data.add_iodesc();
    point->set_addr(static_cast<std::uint32_t>(addr));
    point->set_type(0);
    point->set_value(value);
}

// The first point of a request, or an answered BadRequest.
bool parseDigitalPoint(Exchange& ex, comm::ProtoRobotDiagnosisIODesc& point)
{
    DigitalData request;
    if (!ex.parse(request))
        return false;
    if (request.iodesc_size() < 1) {
        ex.replyResult(result::BadRequest, "an IO point expected");
        return false;
    }
    // Only the first point is used; any further points in the request are ignored.
    point = request.iodesc(0);
    return true;
}

bool parseAnalogPoint(Exchange& ex, comm::ProtoRobotAnalogIODesc& point)
{
    AnalogData request;
    if (!ex.parse(request))
        return false;
    if (request.iodesc_size() < 1) {
        ex.replyResult(result::BadRequest, "an IO point expected");
        return false;
    }
    point = request.iodesc(0);
    return true;
}

void refuseAddress(Exchange& ex, std::uint32_t addr, const char* what)
{
    // For example, address 9 on the output path gives "no digital output at address 9".
    ex.replyResult(result::BadRequest, "no " + std::string(what) + " at address " + std::to_string(addr));
}

bool isLevel(std::uint32_t value)
{
    // Used both for digital output levels and for tool pin directions, which share the 0/1 range.
    return value == 0 || value == 1;
}

/* ---------- board lists ---------- */

void replyDigitalList(Exchange& ex, const std::vector<int>& levels)
{
    DigitalData answer = digitalAnswer();
    // The list index is the address, so entry n answers for address n, and the type field is 0.
    for (std::size_t addr = 0; addr < levels.size(); ++addr)
        addDigital(answer, static_cast<int>(addr), 0, levels[addr]);
    ex.reply(answer);
}

void replyAnalogList(Exchange& ex, const std::vector<float>& volts)
{
    AnalogData answer = analogAnswer();
    for (std::size_t addr = 0; addr < volts.size(); ++addr)
        addAnalog(answer, static_cast<int>(addr), volts[addr]);
    ex.reply(answer);
}

void getBoardAllDI(Exchange& ex)
{
    replyDigitalList(ex, board(ex).digitalInputs());
}

void getBoardAllDO(Exchange& ex)
{
    replyDigitalList(ex, board(ex).digitalOutputs());
}

void getBoardAllAI(Exchange& ex)
{
    replyAnalogList(ex, board(ex).analogInputs());
}

void getBoardAllAO(Exchange& ex)
{
    replyAnalogList(ex, board(ex).analogOutputs());
}

/* ---------- board single points ---------- */

void replyOneDigital(Exchange& ex, const std::vector<int>& levels, bool (*exists)(int), const char* what)
{
    comm::ProtoRobotDiagnosisIODesc point;
    if (!parseDigitalPoint(ex, point))
        return;
    // The bounds check comes first, so `exists` is only called with an address inside the list.
    // For outputs it can still refuse addresses that the list covers.
    if (point.addr() >= levels.size() || !exists(static_cast<int>(point.addr()))) {
        refuseAddress(ex, point.addr(), what);
        return;
    }
    DigitalData answer = digitalAnswer();
    addDigital(answer, static_cast<int>(point.addr()), 0, levels[point.addr()]);
    ex.reply(answer);
}

void getBoardOneDI(Exchange& ex)
{
    // Every input within the list counts as present, so only the bounds check applies.
    replyOneDigital(ex, board(ex).digitalInputs(), [](int) { return true; }, "digital input");
}

void getBoardOneDO(Exchange& ex)
{
    // Outputs can be missing inside the list's range, which digitalOutputExists decides.
    replyOneDigital(ex, board(ex).digitalOutputs(), IoBoard::digitalOutputExists, "digital output");
}

void replyOneAnalog(Exchange& ex, const std::vector<float>& volts, const char* what)
{
    comm::ProtoRobotAnalogIODesc point;
    if (!parseAnalogPoint(ex, point))
        return;
    // Analog points need only the bounds check; there is no existence test as on the digital side.
    if (point.addr() >= volts.size()) {
        refuseAddress(ex, point.addr(), what);
        return;
    }
    AnalogData answer = analogAnswer();
    addAnalog(answer, static_cast<int>(point.addr()), volts[point.addr()]);
    ex.reply(answer);
}

void getBoardOneAI(Exchange& ex)
{
    replyOneAnalog(ex, board(ex).analogInputs(), "analog input");
}

void getBoardOneAO(Exchange& ex)
{
    replyOneAnalog(ex, board(ex).analogOutputs(), "analog output");
}

void setBoardOneDO(Exchange& ex)
{
    comm::ProtoRobotDiagnosisIODesc point;
    if (!parseDigitalPoint(ex, point))
        return;
    // The level is checked before the address, so a request that is wrong in both is answered with
    // the level message.
    if (!isLevel(point.value())) {
        ex.replyResult(result::BadRequest, "digital level must be 0 or 1");
        return;
    }
    // setDigitalOutput returns false for an address with no output; that is answered with the
    // address refusal.
    if (!board(ex).setDigitalOutput(static_cast<int>(point.addr()), static_cast<int>(point.value()))) {
        refuseAddress(ex, point.addr(), "digital output");
        return;
    }
    ex.replyResult(result::Ok, "");
}

void setBoardOneAO(Exchange& ex)
{
    comm::ProtoRobotAnalogIODesc point;
    if (!parseAnalogPoint(ex, point))
        return;
    // NaN and infinities are refused here; whether the voltage is in range is left to
    // setAnalogOutput.
    if (!std::isfinite(point.value())) {
        ex.replyResult(result::BadRequest, "analog value must be finite");
        return;
    }
    if (!board(ex).setAnalogOutput(static_cast<int>(point.addr()), point.value())) {
        refuseAddress(ex, point.addr(), "analog output");
        return;
    }
    ex.replyResult(result::Ok, "");
}

/* ---------- tool ---------- */

void replyOneValue(Exchange& ex, int value)
{
    // Single tool values travel as one digital point at address 0 with the number in the value
    // field.
    DigitalData answer = digitalAnswer();
    addDigital(answer, 0, 0, value);
    ex.reply(answer);
}

void getToolPowerType(Exchange& ex)
{
    replyOneValue(ex, tool(ex).powerType());
}

void getToolPowerVoltage(Exchange& ex)
{
    // The supply voltage is answered through the same integer point as the power type.
    replyOneValue(ex, tool(ex).supplyVolts());
}

void setToolPowerType(Exchange& ex)
{
    comm::ProtoRobotDiagnosisIODesc point;
    if (!parseDigitalPoint(ex, point))
        return;
    if (!ToolFlange::validPowerType(static_cast<int>(point.value()))) {
        ex.replyResult(result::BadRequest, "tool power type must be 0, 1 or 2");
        return;
    }
    // The Ok answer goes out before the change. The flange applies the type kToolApplyDelay (100
    // ms) later, so a read right after the reply still sees the old type.
    ex.replyResult(result::Ok, "");
    ToolFlange& flange = tool(ex);
    const int code = static_cast<int>(point.value());
    // The lambda holds a reference into the context and copies of the code, not the exchange or
    // the parsed point.
    ex.after(kToolApplyDelay, [&flange, code] { flange.applyPowerType(code); });
}

bool validDirection(const comm::ProtoRobotDiagnosisIODesc& point)
{
    // Serves as both the direction check and the level check: the address must be a tool pin below
    // kDigitalCount and the value must be 0 or 1.
    return point.addr() < ToolFlange::kDigitalCount && isLevel(point.value());
}

// [{0, code, code}, then {pin, direction, direction} for pins 0 to 3]
void setToolPowerTypeAndDigitalIOType(Exchange& ex)
{
    DigitalData request;
    if (!ex.parse(request))
        return;
    // The request must hold exactly one power entry plus one entry per pin. Entry n+1 must name
    // pin n, so pins given out of order are refused.
    bool ok = request.iodesc_size() == 1 + ToolFlange::kDigitalCount &&
              ToolFlange::validPowerType(static_cast<int>(request.iodesc(0).value()));
    for (int pin = 0; ok && pin < ToolFlange::kDigitalCount; ++pin)
        ok = request.iodesc(pin + 1).addr() == static_cast<std::uint32_t>(pin) &&
             validDirection(request.iodesc(pin + 1));
    if (!ok) {
        ex.replyResult(result::BadRequest, "power type 0-2 and four pin directions 0 or 1 in pin order expected");
        return;
    }
    ex.replyResult(result::Ok, "");
    ToolFlange& flange = tool(ex);
    // The whole request is copied into the lambda so that it outlives the handler. When the delay
    // ends, the power type is applied first and the pin directions after it.
    ex.after(kToolApplyDelay, [&flange, request] {
        flange.applyPowerType(static_cast<int>(request.iodesc(0).value()));
        for (int pin = 0; pin < ToolFlange::kDigitalCount; ++pin)
            flange.applyDirection(pin, static_cast<int>(request.iodesc(pin + 1).value()));
    });
}

void setToolDigitalIOType(Exchange& ex)
{
    comm::ProtoRobotDiagnosisIODesc point;
    if (!parseDigitalPoint(ex, point))
        return;
    if (!validDirection(point)) {
        ex.replyResult(result::BadRequest, "tool pin 0-3 and direction 0 or 1 expected");
        return;
    }
    ex.replyResult(result::Ok, "");
    ToolFlange& flange = tool(ex);
    const int pin = static_cast<int>(point.addr());
    const int direction = static_cast<int>(point.value());
    ex.after(kToolApplyDelay, [&flange, pin, direction] { flange.applyDirection(pin, direction); });
}

void getToolAllDigitalIO(Exchange& ex)
{
    DigitalData answer = digitalAnswer();
    // `auto` drops any reference, so `pins` is a local copy and the reply is built from one
    // consistent snapshot.
    const auto pins = tool(ex).pins();
    for (int addr = 0; addr < ToolFlange::kDigitalCount; ++addr)
        addDigital(answer, addr, pins[addr].direction, pins[addr].level);
    ex.reply(answer);
}

void getToolAllAI(Exchange& ex)
{
    const auto volts = tool(ex).analogInputs();
    // The fixed array is copied into a vector to reuse the board list reply, so the tool inputs
    // are numbered from address 0.
    replyAnalogList(ex, std::vector<float>(volts.begin(), volts.end()));
}

void setToolDigitalIOStatus(Exchange& ex)
{
    comm::ProtoRobotDiagnosisIODesc point;
    if (!parseDigitalPoint(ex, point))
        return;
    if (!validDirection(point)) {
        ex.replyResult(result::BadRequest, "tool pin 0-3 and level 0 or 1 expected");
        return;
    }
    // A valid pin that is set as an input cannot be driven. That is answered NotAllowed rather
    // than BadRequest, so clients can tell it from a malformed request.
    if (!tool(ex).setOutputLevel(static_cast<int>(point.addr()), static_cast<int>(point.value()))) {
        ex.replyResult(result::NotAllowed, "tool pin " + std::to_string(point.addr()) + " is an input");
        return;
    }
    ex.replyResult(result::Ok, "");
}

void getToolAllIoStatus(Exchange& ex)
{
    const ToolFlange& flange = tool(ex);
    comm::ProtoCommunicationToolAllIOStatusInfoResponse answer;
    comm::toolAllIOStatus* status = answer.mutable_tooliostatus();
    status->set_powertype(static_cast<std::uint32_t>(flange.powerType()));
    status->set_systemvoltage(flange.supplyVolts());
    status->set_systemtemperature(flange.temperature());
    // The error status is always reported as 0.
    status->set_errorstatus(0);
    // Pins are added in flange order, so position n in the reply describes pin n.
    for (const auto& pin : flange.pins()) {
        comm::ToolDigitalStatus* digital = status->add_digitaliostatus();
        digital->set_iotype(static_cast<std::uint32_t>(pin.direction));
        digital->set_iodata(static_cast<std::uint32_t>(pin.level));
    }
    for (float volts : flange.analogInputs())
        status->add_aidata(volts);
    setOk(answer.mutable_errorinfo());
    ex.reply(answer);
}

}  // namespace

void addIoHandlers(DispatchTable& table)
{
    table.add(cmd::GetBoardAllDI, getBoardAllDI);
    table.add(cmd::GetBoardAllDO, getBoardAllDO);
    table.add(cmd::GetBoardAllAI, getBoardAllAI);
    table.add(cmd::GetBoardAllAO, getBoardAllAO);
    table.add(cmd::GetBoardOneDI, getBoardOneDI);
    table.add(cmd::GetBoardOneDO, getBoardOneDO);
    table.add(cmd::GetBoardOneAI, getBoardOneAI);
    table.add(cmd::GetBoardOneAO, getBoardOneAO);
    table.add(cmd::SetBoardOneDO, setBoardOneDO);
    table.add(cmd::SetBoardOneAO, setBoardOneAO);
    table.add(cmd::GetToolPowerType, getToolPowerType);
    table.add(cmd::SetToolPowerType, setToolPowerType);
    table.add(cmd::SetToolPowerTypeAndDigitalIOType, setToolPowerTypeAndDigitalIOType);
    table.add(cmd::SetToolDigitalIOType, setToolDigitalIOType);
    table.add(cmd::GetToolPowerVoltage, getToolPowerVoltage);
    table.add(cmd::GetToolAllDigitalIO, getToolAllDigitalIO);
    table.add(cmd::GetToolAllAI, getToolAllAI);
    table.add(cmd::SetToolDigitalIOStatus, setToolDigitalIOStatus);
    table.add(cmd::GetToolAllIoStatus, getToolAllIoStatus);
}

}  // namespace zarnsim
