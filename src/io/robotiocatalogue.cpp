/*
 * Builds fixed lookup tables from IO point names to addresses for the tool and the board, filling
 * them once in the constructor. After that, only the const queries read them. Board tables are
 * keyed by IO type, and each type's address set is derived from its names so address checks and
 * name lookups agree. Tool digital points also keep an address-to-name map. Every lookup reports
 * failure by returning false or null and leaves its output argument untouched.
 */
#include "io/robotiocatalogue.h"

#include "zarnrobottypes.h"

using namespace zarn_robot_namespace;

const char* const RobotIoCatalogue::TOOL_POWER_NAME = "T_POWER";

RobotIoCatalogue::RobotIoCatalogue()
{
    initToolIoConfig();
    initBoardIoConfig();
}

// Maps prefix followed by each digit from first to last onto consecutive addresses starting at
// firstAddr. For example, prefix SI1 with 0..7 and firstAddr 8 gives SI10→8 through SI17→15. A
// repeated name overwrites the earlier address.
void RobotIoCatalogue::addRun(NameMap& names, const std::string& prefix, int first, int last, int firstAddr)
{
    for (int digit = first; digit <= last; ++digit) names[prefix + std::to_string(digit)] = firstAddr + digit - first;
}

void RobotIoCatalogue::initToolIoConfig()
{
    // T_DI/O_00 to T_DI/O_03 get addresses 0-3. The reverse map and address set are built from
    // them, so this run must come first.
    addRun(m_toolDigitalNames, "T_DI/O_0", 0, 3, 0);
    for (const auto& point : m_toolDigitalNames) {
        m_toolDigitalAddressNames[point.second] = point.first;
        m_toolDigitalAddresses.insert(point.second);
    }
    addRun(m_toolAnalogNames, "T_AI_0", 0, 1, 0);
    m_toolPower[TOOL_POWER_NAME] = 0;
}

// Controller and user sections share one address numbering per direction:
// digital inputs 0-29 controller, 30-51 user; digital outputs 0-27
// controller, 32-47 user. The runs of eight end at digit 7 (no SI08).
void RobotIoCatalogue::initBoardIoConfig()
{
    // Every int from BoardControllerDigitalInput to BoardUserAnalogOutput becomes an accepted
    // type.
    for (int type = BoardControllerDigitalInput; type <= BoardUserAnalogOutput; ++type) {
        m_boardTypes.insert(type);
        // operator[] default-constructs an empty name map, so boardNames returns an empty map for
        // such a type, not null.
        m_boardNames[type];  // types 2 and 3 exist with no points
    }

    NameMap& controllerInputs = m_boardNames[BoardControllerDigitalInput];
    addRun(controllerInputs, "SI0", 0, 7, 0);
    addRun(controllerInputs, "SI1", 0, 7, 8);
    // CI00-CI03 occupy 16-19 and CI10-CI13 occupy 20-23.
    addRun(controllerInputs, "CI0", 0, 3, 16);
    addRun(controllerInputs, "CI1", 0, 3, 20);
    addRun(controllerInputs, "LI0", 0, 5, 24);

    NameMap& controllerOutputs = m_boardNames[BoardControllerDigitalOutput];
    addRun(controllerOutputs, "SO0", 0, 7, 0);
    addRun(controllerOutputs, "SO1", 0, 7, 8);
    addRun(controllerOutputs, "CO0", 0, 3, 16);
    addRun(controllerOutputs, "CO1", 0, 3, 20);
    addRun(controllerOutputs, "LO0", 0, 3, 24);

    NameMap& userInputs = m_boardNames[BoardUserDigitalInput];
    // The run starts at digit 1, so F1 is 30 + 1 - 1 = 30 and F6 is 35.
    addRun(userInputs, "F", 1, 6, 30);
    addRun(userInputs, "U_DI_0", 0, 7, 36);
    addRun(userInputs, "U_DI_1", 0, 7, 44);

    NameMap& userOutputs = m_boardNames[BoardUserDigitalOutput];
    addRun(userOutputs, "U_DO_0", 0, 7, 32);
    addRun(userOutputs, "U_DO_1", 0, 7, 40);

    addRun(m_boardNames[BoardUserAnalogInput], "VI", 0, 3, 0);

    // Two name families on one address range.
    NameMap& userAnalogOutputs = m_boardNames[BoardUserAnalogOutput];
    addRun(userAnalogOutputs, "VO", 0, 1, 0);
    // CO00 and CO01 take 2 and 3. CO names also appear among controller outputs, but each type has
    // its own map, so they never collide.
    addRun(userAnalogOutputs, "CO", 0, 1, 2);

    // Derived after all runs so each address set matches its name map exactly; an empty map yields
    // an empty set.
    for (const auto& type : m_boardNames) {
        std::set<int>& addresses = m_boardAddresses[type.first];
        for (const auto& point : type.second) addresses.insert(point.second);
    }
}

bool RobotIoCatalogue::boardTypeAccepted(int type) const
{
    return m_boardTypes.count(type) != 0;
}

const RobotIoCatalogue::NameMap* RobotIoCatalogue::boardNames(int type) const
{
    // The accepted-type check runs first.
    if (!boardTypeAccepted(type)) return nullptr;
    const auto found = m_boardNames.find(type);
    return found == m_boardNames.end() ? nullptr : &found->second;
}

bool RobotIoCatalogue::boardAddressAccepted(int type, int addr) const
{
    const auto found = m_boardAddresses.find(type);
    // Only addresses produced by the runs pass. For example, user digital output 30 is refused
    // because its runs cover 32-47.
    return boardTypeAccepted(type) && found != m_boardAddresses.end() && found->second.count(addr) != 0;
}

bool RobotIoCatalogue::boardNameToAddress(int type, const std::string& name, int& addr) const
{
    const NameMap* names = boardNames(type);
    if (names == nullptr) return false;
    const auto found = names->find(name);
    if (found == names->end()) return false;
    addr = found->second;
    return true;
}

bool RobotIoCatalogue::toolDigitalAddressAccepted(int addr) const
{
    // Only 0-3 pass, the addresses of the four tool digital points.
    return m_toolDigitalAddresses.count(addr) != 0;
}

bool RobotIoCatalogue::toolDigitalNameToAddress(const std::string& name, int& addr) const
{
    const auto found = m_toolDigitalNames.find(name);
    if (found == m_toolDigitalNames.end()) return false;
    addr = found->second;
    return true;
}

bool RobotIoCatalogue::toolDigitalAddressToName(int addr, std::string& name) const
{
    // Reverse lookup, filled from the tool digital names only; analog and power points have no
    // entry.
    const auto found = m_toolDigitalAddressNames.find(addr);
    if (found == m_toolDigitalAddressNames.end()) return false;
    name = found->second;
    return true;
}

bool RobotIoCatalogue::toolAnalogNameToAddress(const std::string& name, int& addr) const
{
    const auto found = m_toolAnalogNames.find(name);
    if (found == m_toolAnalogNames.end()) return false;
    addr = found->second;
    return true;
}
