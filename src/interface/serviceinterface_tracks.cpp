// Facade: offline tracks, joint-angle and pose files, the excitation
// trajectory and its identification results.
#include "communication/robotcontrolservices.h"
#include "motion/robotmoveservice.h"
#include "serviceinterface.h"

namespace zr = zarn_robot_namespace;

int ServiceInterface::robotServiceOfflineTrackWaypointAppend(const std::vector<zr::wayPoint_S>& wayPointVector)
{
    return m_robotMoveService->offlineTrackWaypointAppend(wayPointVector);
}

int ServiceInterface::robotServiceOfflineTrackWaypointAppend(const char* filePath)
{
    // The file path is forwarded unchecked, null included.
    return m_robotMoveService->offlineTrackWaypointAppend(filePath);
}

int ServiceInterface::robotServiceOfflineTrackWaypointClear() { return m_robotMoveService->offlineTrackWaypointClear(); }

int ServiceInterface::robotServiceOfflineTrackMoveStartup(bool isBlock)
{
    // The waypoint append, clear, startup and stop calls all go to the same move service.
    return m_robotMoveService->offlineTrackMoveStartupService(isBlock);
}

int ServiceInterface::robotServiceOfflineTrackMoveStop() { return m_robotMoveService->offlineTrackMoveStop(); }

int ServiceInterface::robotServiceSetRobotPosData2Canbus(double* jointAngle)
{
    // A joint-array overload of robotServiceSetRobotPosData2Canbus, which otherwise takes a
    // waypoint vector.
    return m_robotMoveService->setRobotPosData2Canbus(jointAngle);
}

int ServiceInterface::startupOfflineExcitTrajService(const char* trackFile, zr::Robot_Dyn_identify_traj type,
                                                      int subtype, bool isBlock)
{
    return m_robotMoveService->startupOfflineExcitTraj(trackFile, type, subtype, isBlock);
}

int ServiceInterface::getDynIdentifyResultsService(std::vector<int>& result)
{
    // Identification results come from the controller link, not the move service like the rest of
    // these calls.
    return m_robotControlServices->getDynIdentifyResultsService(result);
}

int ServiceInterface::HandlePosesFromFile(const char* filePath, const double* startJoint, zr::ToolInEndDesc& tool,
                                          std::vector<FlangeAndToolInfo>& points)
{
    // A static helper, so it runs without this facade's services. The tool is passed by non-const
    // reference and may be written by the helper.
    return RobotMoveService::HandlePosesFromFile(filePath, startJoint, tool, points);
}

int ServiceInterface::sorvikRoadPointHandle(const char* filePath, const double* startJoint, zr::ToolInEndDesc& tool,
                                            std::vector<FlangeAndToolInfo>& points, std::vector<int>& splitIndex)
{
    return RobotMoveService::sorvikRoadPointHandle(filePath, startJoint, tool, points, splitIndex);
}

int ServiceInterface::sorvikRoadPointHandle(const char* filePath, const double* startJoint, zr::ToolInEndDesc& tool,
                                            zr::wayPoint_S& firstPoint)
{
    return RobotMoveService::sorvikRoadPointHandle(filePath, startJoint, tool, firstPoint);
}

int ServiceInterface::moveSorvikTrack(const char* filePath, double* startJoint, zr::ToolInEndDesc& tool)
{
    return m_robotMoveService->moveSorvikTrack(filePath, startJoint, tool);
}

// With no arguments this overload relies only on state held inside the move service.
int ServiceInterface::moveSorvikTrack() { return m_robotMoveService->moveSorvikTrack(); }
