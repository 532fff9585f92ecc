#ifndef ZARN_ROBOTIOCATALOGUE_H
#define ZARN_ROBOTIOCATALOGUE_H

#include <map>
#include <set>
#include <string>

// Every IO point of the interface board and the tool flange by name and
// address, grouped by IO type. Built once by the constructor and never changed
// afterwards, so any number of threads may read it without a lock.
//
// Names are ordered byte by byte (std::string compares as unsigned bytes), so
// every list that walks a map comes out in the same order: "CO0" before "VO0",
// "F1" before "U_DI_00", a shorter name before a longer one it begins.
class RobotIoCatalogue {
public:
    typedef std::map<std::string, int> NameMap;

    static const char* const TOOL_POWER_NAME;  // "T_POWER", address 0; nothing looks it up

    RobotIoCatalogue();

    /* ---------- board (types 0 to 7) ---------- */
    bool boardTypeAccepted(int type) const;
    // The names of an accepted type in catalogue order; null for other types.
    const NameMap* boardNames(int type) const;
    bool boardAddressAccepted(int type, int addr) const;
    bool boardNameToAddress(int type, const std::string& name, int& addr) const;

    /* ---------- tool ---------- */
    bool toolDigitalAddressAccepted(int addr) const;
    bool toolDigitalNameToAddress(const std::string& name, int& addr) const;
    bool toolDigitalAddressToName(int addr, std::string& name) const;
    bool toolAnalogNameToAddress(const std::string& name, int& addr) const;
    const NameMap& toolAnalogNames() const { return m_toolAnalogNames; }

private:
    void initToolIoConfig();
    void initBoardIoConfig();
    // Adds prefix + digit for the digits first..last at consecutive addresses from firstAddr.
    static void addRun(NameMap& names, const std::string& prefix, int first, int last, int firstAddr);

    std::set<int> m_boardTypes;
    std::map<int, NameMap> m_boardNames;
    std::map<int, std::set<int>> m_boardAddresses;

    NameMap m_toolDigitalNames;
    std::map<int, std::string> m_toolDigitalAddressNames;
    std::set<int> m_toolDigitalAddresses;
    NameMap m_toolAnalogNames;
    NameMap m_toolPower;
};

#endif  // ZARN_ROBOTIOCATALOGUE_H
