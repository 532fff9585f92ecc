/*
 * Builds the facade that owns one controller link and the move, IO, conveyor, other and force
 * services, each handed that same link. It also owns a process-wide log sink, created under a
 * mutex by whichever constructor runs first. The constructor creates the link before the services
 * that take its pointer, then calls registerTrampolines last. The destructor deletes the link
 * before the services. Login, logout, status and diagnostic calls forward to the link or to static
 * helpers and return their codes unchanged.
 */
#include "serviceinterface.h"

#include <string>

#include "communication/controllermessage.h"
#include "communication/robotcontrolservices.h"
#include "interface/consolelines.h"
#include "interface/errorinfoservice.h"
#include "interface/robotlogprint.h"
#include "io/robotioservice.h"
#include "motion/robotmoveservice.h"
#include "peripheral/forcecontrol.h"
#include "peripheral/robotconveyortrack.h"
#include "peripheral/robototherservice.h"

using namespace zarn_robot_namespace;

// Shared by every ServiceInterface instance; it is set by the first constructor, and nothing in
// this file deletes it.
RobotLogPrint* ServiceInterface::S_RobotLogPrintPtr = nullptr;

namespace {
std::mutex g_logSinkCreation;

// Creates the sink only when none exists yet; the lock stops two facades built on different
// threads from both seeing null and each creating a sink.
RobotLogPrint* createLogSinkOnce()
{
    std::lock_guard<std::mutex> lock(g_logSinkCreation);
    if (ServiceInterface::S_RobotLogPrintPtr == nullptr) ServiceInterface::S_RobotLogPrintPtr = new RobotLogPrint();
    return ServiceInterface::S_RobotLogPrintPtr;
}
}  // namespace

ServiceInterface::ServiceInterface()
    : m_robotControlServices(nullptr),
      m_robotIoService(nullptr),
      m_robotMoveService(nullptr),
      m_robotConveyorTrack(nullptr),
      m_robotOtherService(nullptr),
      m_forceControl(nullptr)
{
    createLogSinkOnce();
    m_robotControlServices = new RobotControlServices();
    m_robotMoveService = new RobotMoveService(m_robotControlServices);
    m_robotIoService = new RobotIoService(m_robotControlServices);
    m_robotConveyorTrack = new RobotConveyorTrack(m_robotControlServices);
    m_robotOtherService = new robotOtherService(m_robotControlServices);
    m_forceControl = new ForceControl(m_robotControlServices);
    // Called only after every member pointer has been set.
    registerTrampolines();
}

ServiceInterface::~ServiceInterface()
{
    // Deleting the controller link stops its receive and event threads first,
    // so no trampoline can run against a facade being destroyed.
    delete m_robotControlServices;
    // Nulled right after deletion so nothing later in the destructor can reach the freed link.
    m_robotControlServices = nullptr;
    delete m_forceControl;
    delete m_robotOtherService;
    delete m_robotConveyorTrack;
    delete m_robotIoService;
    delete m_robotMoveService;
}

int ServiceInterface::robotServiceLogin(const char* host, int port, const char* userName, const char* password)
{
    // Placeholders for the output arguments this overload does not return; whatever the login
    // writes into them is discarded.
    RobotType robotType = RobotType_0;
    RobotDhPara dhPara = {};
    return robotServiceLogin(host, port, userName, password, robotType, dhPara);
}

int ServiceInterface::robotServiceLogin(const char* host, int port, const char* userName, const char* password,
                                        RobotType& robotType, RobotDhPara& dhPara)
{
    // Null texts cannot be copied; refuse them before touching the link.
    if (host == nullptr || userName == nullptr || password == nullptr) {
        ZARN_LOG(3, "sdk log: Login parameter error: null host, user name or password.");
        return ErrCode_ParamError;
    }
    return m_robotControlServices->loginService(host, port, std::string(userName), std::string(password), robotType,
                                                dhPara);
}

int ServiceInterface::robotServiceLogout()
{
    return m_robotControlServices->logoutService();
}

int ServiceInterface::robotServiceGetConnectStatus(bool& status)
{
    status = m_robotControlServices->getCurrentConnectStatus();
    // The return value mirrors the flag rather than giving an error code: 1 when connected, 0 when
    // not.
    return status ? 1 : 0;
}

int ServiceInterface::robotServiceGetJoint6Rotate360EnableFlag(bool& enable)
{
    return m_robotControlServices->getJoint6Rotate360EnableFlag(enable);
}

std::string ServiceInterface::getErrDescByCode(RobotErrorCode code)
{
    return ErrorInfoService::getErrDescByCode(code);
}

std::string ServiceInterface::robotServiceGetLastControllerMessage()
{
    return controllermessage::last();
}

int ServiceInterface::robotServiceSetConsoleLinesToLog(bool toLog)
{
    consolelines::setToLog(toLog);
    return ErrCode_Success;
}

int ServiceInterface::robotServiceSetLivenessCheck(int intervalMs, int silenceLimitMs)
{
    return m_robotControlServices->setLivenessCheck(intervalMs, silenceLimitMs);
}

int ServiceInterface::robotServiceRegisterLogPrintCallback(RobotLogPrintCallback cb, void* arg)
{
    // With no sink yet the callback is dropped, yet success is still returned; after any facade
    // has been constructed the sink exists.
    if (S_RobotLogPrintPtr != nullptr)
        S_RobotLogPrintPtr->registerRobotLogPrintCallback(cb, arg);
    return ErrCode_Success;
}
