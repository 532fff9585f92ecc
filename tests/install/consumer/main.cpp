#include <cstdio>
#include <cstring>
#include "serviceinterface.h"
#include "zarnrobotversion.h"
// An application of the installed library: the headers, the version header
// and the shared library, found by find_package or pkg-config.
int main(int argc, char** argv) {
    ServiceInterface robot;
    double q[6] = {0, 0, 0, 0, 0, 0};
    zarn_robot_namespace::wayPoint_S wp;
    int rc = robot.robotServiceRobotFk(q, 6, wp);
    std::printf("installed library %s: fk %d, flange z %.4f, %s\n", ZARN_ROBOT_VERSION_STRING, rc, wp.cartPos.z,
                robot.getErrDescByCode(zarn_robot_namespace::ErrCode_Success).c_str());
    // The version the headers carry must be the one the build was asked for.
    if (argc > 1 && std::strcmp(argv[1], ZARN_ROBOT_VERSION_STRING) != 0) {
        std::printf("version header says %s, expected %s\n", ZARN_ROBOT_VERSION_STRING, argv[1]);
        return 1;
    }
    return rc;
}
