/*
 * Builds the JSON texts of the page's stream from a ViewState, plus the words the page shows for
 * the library's robot states, work modes and event types. Each message keeps a fixed shape: a
 * section whose data is absent (no model, no poll, no joints yet) is written as null rather than
 * left out. Every text goes through dump(), which writes compact JSON and replaces invalid UTF-8
 * instead of throwing.
 */
#include "state_json.h"

#include <nlohmann/json.hpp>

namespace zarnview {

namespace {

using nlohmann::json;

std::string dump(const json& value)
{
    // Indent -1 gives one line with no spaces; error_handler_t::replace writes U+FFFD for invalid
    // UTF-8 where dump() would otherwise throw.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

json ioList(const std::vector<IoPoint>& points)
{
    // Starting from json::array() makes an empty list dump as [] rather than null.
    json list = json::array();
    for (const IoPoint& p : points)
        list.push_back({{"name", p.name}, {"addr", p.addr}, {"value", p.value}});
    return list;
}

}  // namespace

const char* robotStateName(int state)
{
    // Any value not listed gives "unknown" rather than failing.
    switch (state) {
    case zarn_robot_namespace::RobotStopped: return "stopped";
    case zarn_robot_namespace::RobotRunning: return "running";
    case zarn_robot_namespace::RobotPaused: return "paused";
    case zarn_robot_namespace::RobotResumed: return "resumed";
    default: return "unknown";
    }
}

const char* workModeName(int mode)
{
    switch (mode) {
    case zarn_robot_namespace::RobotModeSimulator: return "simulator";
    case zarn_robot_namespace::RobotModeReal: return "real arm";
    default: return "unknown";
    }
}

const char* eventTypeName(int type)
{
    using namespace zarn_robot_namespace;
    switch (type) {
    // Both move-done events share one name.
    case RobotEvent_moveControlDoneA:
    case RobotEvent_moveControlDoneB: return "move control done";
    case RobotEvent_startupDone: return "startup done";
    case RobotEvent_shutdownDone: return "shutdown done";
    case RobotEvent_atTrackTargetPos: return "at target";
    case RobotEvent_controllerAbnormal: return "controller abnormal";
    case RobotEvent_socketDisconnected: return "disconnected";
    case RobotEvent_handShakeSucc: return "handshake ok";
    case RobotEvent_handShakeFailed: return "handshake failed";
    case RobotEvent_initIkParam: return "ik parameters";
    case RobotEvent_pauseDone: return "pause done";
    case RobotEvent_continueDone: return "continue done";
    default:
        // Unnamed types are grouped by range, e.g. 1150 gives "controller event" and 2500
        // "hardware event", while 1000 and 2000 themselves fall through to "event".
        if (type > 1000 && type <= 1300) return "controller event";
        if (type > 2000 && type <= 2999) return "hardware event";
        return "event";
    }
}

std::string modelJson(const ViewState& state, const PageConfig& config)
{
    // robotType and dh stay null until the controller has supplied the model.
    json model = {
        {"allowControl", config.allowControl},
        {"tool", {config.tool[0], config.tool[1], config.tool[2]}},
        {"trailSeconds", config.trailSeconds},
        {"maxRate", config.maxRate},
        {"robotType", state.haveModel ? json(state.robotType) : json()},
        {"dh", json()},
    };
    if (state.haveModel) {
        const auto& dh = state.dh;
        // The six DH lengths are sent by name.
        model["dh"] = {{"A3", dh.A3}, {"A4", dh.A4}, {"D1", dh.D1}, {"D2", dh.D2}, {"D5", dh.D5}, {"D6", dh.D6}};
    }
    return dump(model);
}

std::string eventsJson(const ViewState& state)
{
    json list = json::array();
    for (const EventRecord& e : state.events)
        list.push_back({{"time", e.timeMs}, {"type", e.type}, {"name", eventTypeName(e.type)}, {"code", e.code},
                        {"text", e.text}});
    // The count is the same eventCount that the feed compares to decide whether to re-encode this
    // text.
    return dump({{"count", state.eventCount}, {"events", list}});
}

std::string statusJson(const ViewState& state)
{
    // The link section is always filled; robot stays null until a poll has answered.
    json message = {
        {"link", {{"connected", state.connected}, {"text", state.linkText}, {"controller", state.controller}}},
        {"robot", json()},
        {"io", {{"inputs", ioList(state.userInputs)}, {"outputs", ioList(state.userOutputs)}}},
    };
    if (state.havePoll) {
        message["robot"] = {
            {"state", state.robotState},     {"stateName", robotStateName(state.robotState)},
            {"workMode", state.workMode},    {"workModeName", workModeName(state.workMode)},
            {"powered", state.powered},      {"brakesHeld", state.brakesHeld},
            {"voltage", state.powerVoltage}, {"current", state.powerCurrent},
            {"endSpeed", state.endSpeed},
        };
    }
    return dump(message);
}

std::string stateJson(const ViewState& state, const FeedRates& rates, std::uint64_t frame, std::int64_t timeMs)
{
    // Frame number and time come from the caller; joints and flange stay null until joints have
    // arrived.
    json message = {
        {"frame", frame},
        {"time", timeMs},
        {"rates", {{"jointPushes", rates.jointPushesPerSecond}, {"frames", rates.framesPerSecond}}},
        {"joints", json()},
        {"flange", json()},
    };
    if (state.haveJoints) {
        message["joints"] = state.joints;
        const auto& p = state.flangePos;
        const auto& q = state.flangeOri;
        // The orientation quaternion is written w first, then x, y, z.
        message["flange"] = {{"pos", {p.x, p.y, p.z}}, {"ori", {q.w, q.x, q.y, q.z}}};
    }
    return dump(message);
}

}  // namespace zarnview
