/*
 * Turns error codes into descriptive texts. A static map is filled from a fixed table by the
 * constructor or by the first lookup, under one mutex. A lookup that misses the map falls back to
 * the ranges for blocking-move results, and a code outside those ranges gives an empty string. Map
 * reads, fills and the size query all take g_mapMutex, so they never overlap.
 */
#include "interface/errorinfoservice.h"

#include <mutex>

using namespace zarn_robot_namespace;

std::map<RobotErrorCode, std::string> ErrorInfoService::S_errInfoDescMaping;
// Set only after the map has been filled, and read only under g_mapMutex; lookups use it to decide
// whether to fill first.
bool ErrorInfoService::S_isInitInfoDescMaping = false;

namespace {

// Results of blocking moves outside the enumeration: 20000 + the type of the
// event that ended the move, and 21301 for any other ending. The map keeps
// the enumeration's texts only; these come from this one table.
struct MoveResultText {
    int low;
    int high;
    const char* text;  // "%d" stands for the event type
};
// The ranges do not overlap, so the first match is the only match; 22123 lies in no row and so
// gets an empty text.
const MoveResultText kMoveResultTexts[] = {
    {20008, 20008, "Motion interrupted by a collision."},
    {20026, 20026, "Motion interrupted by a controller fault."},
    {21001, 21299, "Motion interrupted by controller event %d."},
    {21300, 21300, "Motion stopped by a stop event."},
    {21301, 21301, "Motion interrupted by an unexpected event."},
    {22001, 22122, "Motion interrupted by hardware event %d."},
    {22124, 22999, "Motion interrupted by hardware event %d."},
};

// Example: 21055 falls in 21001 to 21299, so "%d" becomes 1055 and the text reads "Motion
// interrupted by controller event 1055."; 20008 has no "%d" and is returned as it stands.
std::string moveResultText(int code)
{
    for (const MoveResultText& row : kMoveResultTexts) {
        if (code < row.low || code > row.high) continue;
        std::string text = row.text;
        const std::size_t at = text.find("%d");
        if (at != std::string::npos) text.replace(at, 2, std::to_string(code - 20000));
        return text;
    }
    return std::string();
}

// Callers on several threads may trigger the first fill at once; rebuilding
// the map under their feet would be a data race, so fills are serialised.
std::mutex g_mapMutex;
}  // namespace

ErrorInfoService::ErrorInfoService()
{
    initErrInfoDescMaping();
}

void ErrorInfoService::initErrInfoDescMaping()
{
    static const std::pair<RobotErrorCode, const char*> table[] = {
        {ErrCode_Success, "Success."},
        {ErrCode_Base, "Error number base value."},
        {ErrCode_Failed, "Failed."},
        {ErrCode_ParamError, "Parameter error."},
        {ErrCode_SocketConnectFailed, "Socket connect failed."},
        {ErrCode_SocketDisconnect, "Socket disconnect."},
        {ErrCode_CreateRequestFailed, "Create request failed."},
        {ErrCode_InternalVariableError, "Internal variable error."},
        {ErrCode_RequestTimeout, "Request timeout."},
        {ErrCode_SendRequestError, "Send request error."},
        {ErrCode_ResponseIsNull, "Response is NULL."},
        {ErrCode_ResolveResponseFailed, "Resolve response failed."},
        {ErrCode_ForwardKinFailed, "forward kin failed."},
        {ErrCode_InverseKinFailed, "inverse kin failed."},
        {ErrCode_ToolCalibrationError, "Tool calibration error."},
        {ErrCode_ToolCalibrationParamError, "Tool calibration parameter error."},
        {ErrCode_CoordinateSystemCalibrationError, "Coordinate system calibration error."},
        {ErrCode_BaseToUserCoordinateError, "Base coordinate to user coordinate error."},
        {ErrCode_UserToBaseCoordinateError, "User coordinate to base coordinate error."},
        {ErrCode_MotionVariableError, "Motion-related variable error."},
        {ErrCode_MotionRequestError, "Motion-related request error."},
        {ErrCode_MotionCreateRequestError, "Motion-related create request error."},
        {ErrCode_MoveInterruptedByEvent, "The movement was interrupted by the event."},
        {ErrCode_WaypointVectorLengthError, "Waypoint vector length issue."},
        {ErrCode_ResponseHasError, "There is an error message in the response."},
        {ErrCode_RealRobotNotExist, "Real robotic arm does not exist."},
        {ErrCode_SlowStopFailed, "call slowStop return error."},
        {ErrCode_FastStopFailed, "call fastStop return error."},
        {ErrCode_PauseFailed, "call pause return error."},
        {ErrCode_ContinueFailed, "call continue return error."},
    };
    std::lock_guard<std::mutex> lock(g_mapMutex);
    // The map is cleared before it is refilled, so calling this again restores exactly the table's
    // entries, one per code.
    S_errInfoDescMaping.clear();
    for (const auto& entry : table) S_errInfoDescMaping.emplace(entry.first, entry.second);
    S_isInitInfoDescMaping = true;
}

std::string ErrorInfoService::getErrDescByCode(RobotErrorCode code)
{
    {
        std::lock_guard<std::mutex> lock(g_mapMutex);
        if (S_isInitInfoDescMaping) {
            auto it = S_errInfoDescMaping.find(code);
            // The map is checked first, so a code in both the enumeration and the move table gets
            // the enumeration's text.
            return it == S_errInfoDescMaping.end() ? moveResultText(code) : it->second;
        }
    }
    // The lock is released before this call because the fill takes the same non-recursive mutex;
    // the recursive call then finds the flag set.
    initErrInfoDescMaping();
    return getErrDescByCode(code);
}

std::size_t ErrorInfoService::mapSize()
{
    // The size is read under the lock, so it never reports a map that is halfway through being
    // cleared and refilled.
    std::lock_guard<std::mutex> lock(g_mapMutex);
    return S_errInfoDescMaping.size();
}
