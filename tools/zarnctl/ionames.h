// IO points by name: the library's catalogue of board points (read from the
// facade, no traffic), the fixed tool points, IO type names, and the closest
// names for a name that is not in the catalogue.
#ifndef ZARNCTL_IONAMES_H
#define ZARNCTL_IONAMES_H

#include <string>
#include <vector>

#include "serviceinterface.h"

namespace zarnctl {

struct IoPoint {
    std::string name;
    int type = 0;  // RobotIoType
    int address = 0;
};

// "controller-di" ... "tool-ai" for the types 0-10.
const char* ioTypeName(int type);
bool isOutputType(int type);
bool isDigitalType(int type);

// Every board point of the catalogue (types 0-7) and the tool points
// (digital pins as type 9, analog inputs as type 10).
std::vector<IoPoint> ioCatalogue(ServiceInterface& robot);

// The point of that name; a name not in the catalogue throws a UsageError
// that lists the closest names.
IoPoint findIoPoint(ServiceInterface& robot, const std::string& name);

// IO types named on the command line: 0-10, a type name, "board" or "tool".
std::vector<int> parseIoTypes(const std::vector<std::string>& texts);

// The `count` catalogue names nearest to `name` (edit distance, case ignored).
std::vector<std::string> closestNames(const std::vector<IoPoint>& points, const std::string& name, std::size_t count);

bool isToolDigitalName(const std::string& name);
bool isToolAnalogName(const std::string& name);

}  // namespace zarnctl

#endif  // ZARNCTL_IONAMES_H
