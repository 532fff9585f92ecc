#include "controller_link.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace zr = zarn_robot_namespace;

namespace zarnview {

namespace {

// Polls without an answer before a silent connection counts as lost: a peer
// that vanished without closing the socket is noticed only this way.
constexpr int kSilentPollsTolerated = 3;
constexpr int kRetryMs = 1000;

std::vector<IoPoint> pointsOfType(const std::vector<zr::RobotIoDesc>& descs, zr::RobotIoType type)
{
    std::vector<IoPoint> points;
    for (const zr::RobotIoDesc& d : descs) {
        if (d.ioType != type)
            continue;
        IoPoint p;
        p.name.assign(d.ioName, ::strnlen(d.ioName, sizeof d.ioName));
        p.addr = d.ioAddr;
        p.value = d.ioValue;
        points.push_back(std::move(p));
    }
    return points;
}

}  // namespace

ControllerLink::ControllerLink(const Options& options, LiveState& live)
    : options_(options),
      controller_(options.controllerHost + ":" + std::to_string(options.controllerPort)),
      live_(live)
{
    // Events need no switch on the controller: registered once, they arrive
    // from every connection this facade makes.
    robot_.robotServiceRegisterRobotEventInfoCallback(&ControllerLink::onEvent, this);
    // Standard output carries the view's one ready line, which scripts read:
    // the library's own lines there ("rootServiceRobotMoveControl called...")
    // go to the log instead. Process-wide, as the view has one facade.
    robot_.robotServiceSetConsoleLinesToLog(true);
    if (options_.verbose)
        robot_.robotServiceRegisterLogPrintCallback(&ControllerLink::onLibraryLog, this);
}

ControllerLink::~ControllerLink()
{
    stop();
}

void ControllerLink::start()
{
    thread_ = std::thread([this] { run(); });
}

void ControllerLink::stop()
{
    {
        std::lock_guard<std::mutex> lock(wakeMutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
    std::lock_guard<std::mutex> session(sessionMutex_);
    if (connected_) {
        robot_.robotServiceLogout();
        connected_ = false;
        linkUp_.store(false);
    }
}

int ControllerLink::withSession(const std::function<int(ServiceInterface&)>& call)
{
    std::lock_guard<std::mutex> session(sessionMutex_);
    return connected_ ? call(robot_) : zr::ErrCode_SocketDisconnect;
}

std::string ControllerLink::errorText(int code)
{
    return robot_.getErrDescByCode(static_cast<zr::RobotErrorCode>(code));
}

std::string ControllerLink::resultText(int code)
{
    std::string text = errorText(code);
    // Kept per thread by the library: this thread's request, if refused.
    const std::string reason = code == 0 ? "" : robot_.robotServiceGetLastControllerMessage();
    if (!reason.empty())
        text += " Controller: " + reason;
    return text;
}

void ControllerLink::onWaypoint(const zr::wayPoint_S* waypoint, void* self)
{
    if (waypoint)
        static_cast<ControllerLink*>(self)->live_.setJoints(*waypoint);
}

void ControllerLink::onEvent(const zr::RobotEventInfo* event, void* self)
{
    if (!event)
        return;
    auto* link = static_cast<ControllerLink*>(self);
    EventRecord record;
    record.timeMs = wallClockMs();
    record.type = event->eventType;
    record.code = event->eventCode;
    record.text = event->eventContent;
    link->live_.addEvent(std::move(record));
    if (event->eventType == zr::RobotEvent_socketDisconnected) {
        // Only wake the link thread: logging out from here would join the
        // thread that is delivering this event's connection.
        {
            std::lock_guard<std::mutex> lock(link->wakeMutex_);
            link->lostReported_.store(true);
        }
        link->wake_.notify_all();
    }
}

void ControllerLink::onLibraryLog(zr::LOG_LEVEL level, const char* text, void*)
{
    if (level >= zr::LOG_LEVEL_WARNING && text)
        std::fprintf(stderr, "zarn-view: library: %s\n", text);
}

void ControllerLink::report(const std::string& line)
{
    // One line per change of the link's condition, not one per retry.
    if (line == lastReport_)
        return;
    lastReport_ = line;
    std::fprintf(stderr, "zarn-view: controller %s: %s\n", controller_.c_str(), line.c_str());
}

void ControllerLink::pause(int ms)
{
    std::unique_lock<std::mutex> lock(wakeMutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_ || lostReported_.load(); });
}

void ControllerLink::run()
{
    live_.setLink(false, "connecting");
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(wakeMutex_);
            if (stopping_)
                return;
        }
        if (!connected_) {
            if (!login())
                pause(kRetryMs);
            continue;
        }
        if (!poll()) {
            dropConnection("connection lost, reconnecting");
            continue;
        }
        pause(options_.pollMs);
    }
}

bool ControllerLink::login()
{
    zr::RobotType type = zr::RobotType_0;
    zr::RobotDhPara dh{};
    lostReported_.store(false);
    int rc;
    {
        std::lock_guard<std::mutex> session(sessionMutex_);
        rc = robot_.robotServiceLogin(options_.controllerHost.c_str(), options_.controllerPort,
                                      options_.user.c_str(), options_.password.c_str(), type, dh);
        if (rc != 0) {
            // A login that failed after connecting leaves the socket open.
            robot_.robotServiceLogout();
        } else {
            connected_ = true;
            linkUp_.store(true);
        }
    }
    if (rc != 0) {
        const std::string text = "no controller (" + std::to_string(rc) + " " + errorText(rc) + "), retrying";
        live_.setLink(false, text);
        report(text);
        return false;
    }
    live_.setModel(type, dh);
    // Registering switches the joint-angle push on for this connection. The
    // end speed comes with the polled diagnosis instead: its push would double
    // the messages decoded at high push rates for a figure the page shows a
    // few times a second.
    robot_.robotServiceRegisterRealTimeRoadPointCallback(&ControllerLink::onWaypoint, this);
    silentPolls_ = 0;
    live_.setLink(true, "connected");
    report("connected, robot type " + std::to_string(static_cast<int>(type)));
    return true;
}

bool ControllerLink::poll()
{
    bool up = false;
    robot_.robotServiceGetConnectStatus(up);
    if (!up)
        return false;
    lostReported_.store(false);  // a stale report from an earlier connection

    zr::RobotState state = zr::RobotStopped;
    zr::RobotWorkMode mode = zr::RobotModeSimulator;
    zr::RobotDiagnosis diagnosis{};
    std::vector<zr::RobotIoDesc> io;
    const std::function<int()> queries[] = {
        [&] { return robot_.robotServiceGetRobotCurrentState(state); },
        [&] { return robot_.robotServiceGetRobotWorkMode(mode); },
        [&] { return robot_.robotServiceGetRobotDiagnosisInfo(diagnosis); },
        [&] { return robot_.robotServiceGetBoardIOStatus({zr::BoardUserDigitalInput, zr::BoardUserDigitalOutput}, io); },
    };
    int codes[4] = {-1, -1, -1, -1};
    int failure = 0;
    bool timedOut = false;
    // A controller that lets one query time out is not asked the rest now:
    // each would wait as long again.
    for (int i = 0; i < 4 && !timedOut; ++i) {
        codes[i] = queries[i]();
        if (codes[i] == zr::ErrCode_SocketDisconnect)
            return false;
        timedOut = codes[i] == zr::ErrCode_RequestTimeout;
        if (codes[i] != 0 && failure == 0)
            failure = codes[i];
    }
    if (codes[0] == 0 && codes[1] == 0 && codes[2] == 0)
        live_.setPolled(state, mode, diagnosis);
    if (codes[3] == 0)
        live_.setUserIo(pointsOfType(io, zr::BoardUserDigitalInput), pointsOfType(io, zr::BoardUserDigitalOutput));

    if (timedOut) {
        if (++silentPolls_ >= kSilentPollsTolerated)
            return false;
    } else {
        silentPolls_ = 0;
    }
    live_.setLink(true, failure == 0 ? "connected"
                                     : "connected, a query failed (" + std::to_string(failure) + " " +
                                           errorText(failure) + ")");
    return true;
}

void ControllerLink::dropConnection(const std::string& why)
{
    {
        std::lock_guard<std::mutex> session(sessionMutex_);
        robot_.robotServiceLogout();
        connected_ = false;
        linkUp_.store(false);
    }
    live_.setLink(false, why);
    report(why);
}

}  // namespace zarnview
