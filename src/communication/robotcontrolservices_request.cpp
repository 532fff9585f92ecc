/*
 * Sends requests to the controller and hands each answer back to the thread that asked.
 * sendRequestWaitResponse serialises callers per command type, clears that type's response slot,
 * sends, then waits on the slot's condition until the receive thread stores an answer, the link is
 * lost, or REQUEST_TIMEOUT_MS passes. On the receive side, responseProcess reads a 4-byte type
 * prefix, stamps the last-heard time, and routes push types to their handlers and every other type
 * into its slot. The wrappers take ownership of the caller's payload, clear the controller
 * message, and then either judge the common result or return the text for a reader. A reader's
 * non-zero server code is recorded as a refusal and mapped to an error code.
 */
#include <chrono>
#include <cstring>

#include "codec/protoencodedecode.h"
#include "communication/controllermessage.h"
#include "communication/robotcontrolservices.h"
#include "interface/robotlogprint.h"

using namespace zarn_robot_namespace;

namespace {

// Bounds every index into the per-type send locks and response slots.
const int kCommandTypeCount = CommunicationMateType::COMMAND_TYPE_COUNT;

std::string commandDesc(int type)
{
    return CommunicationMateType::getCommandDescByType(static_cast<CommunicationMateType::CommunicationCommandType>(type));
}

void logBeforeSend(int type)
{
    if (type == CommunicationMateType::CommunicationType_RobotMove)
        ZARN_LOG(0, "sdk log: Ready to send a motion request.");
    else if (type == CommunicationMateType::CommunicationType_RobotMoveControlType_Pause)
        ZARN_LOG(0, "sdk log: Ready to send a pause request.");
}

void logAfterSend(int type)
{
    if (type == CommunicationMateType::CommunicationType_RobotMove)
        ZARN_LOG(0, "sdk log: Sending robotMove request was successful, waiting response.");
    else if (type == CommunicationMateType::CommunicationType_RobotMoveControlType_Pause)
        ZARN_LOG(0, "sdk log: Sending pause request was successful, waiting response.");
}

void logAfterWait(int type)
{
    if (type == CommunicationMateType::CommunicationType_RobotMove)
        ZARN_LOG(0, "sdk log: Successfully waited for a robotMove response from the server.");
    else if (type == CommunicationMateType::CommunicationType_RobotMoveControlType_Pause)
        ZARN_LOG(0, "sdk log: Successfully waited for a move pause response from the server.");
    else if (type == CommunicationMateType::CommunicationType_RobotMoveControlType_Continue)
        ZARN_LOG(0, "sdk log: Successfully waited for a move continue response from the server.");
}

void logOnReceive(int type)
{
    if (type == CommunicationMateType::CommunicationType_RobotMove)
        ZARN_LOG(0, "sdk log: Processing the robotMove response from the server..");
    else if (type == CommunicationMateType::CommunicationType_RobotMoveControlType_Pause)
        ZARN_LOG(0, "sdk log: Processing the pause response from the server..");
    else if (type == CommunicationMateType::CommunicationType_RobotMoveControlType_Continue)
        ZARN_LOG(0, "sdk log: Processing the continue response from the server..");
}

// These types are pushed by the controller and never requested; their frames go to handlers, not
// to a waiting caller.
bool isPushType(int type)
{
    return type == CommunicationMateType::CommunicationType_Event ||
           type == CommunicationMateType::CommunicationType_RealTimeJointStatus ||
           type == CommunicationMateType::CommunicationType_RealTimeRobotJointAngle ||
           type == CommunicationMateType::CommunicationType_RealTimeRobotEndSpeed ||
           type == CommunicationMateType::CommunicationType_RealTimeMovepProgressNotify;
}

// Requests whose acceptance a blocking move then waits on.
bool startsMove(int type)
{
    // Their answers are flagged through markMoveAnswer before being stored, so a blocking move can
    // tell that its start was answered.
    return type == CommunicationMateType::CommunicationType_RobotMove ||
           type == CommunicationMateType::CommunicationType_OfflineTrackMoveStartup ||
           type == CommunicationMateType::CommunicationType_StartupOfflineExcitTraj;
}

}  // namespace

// Example: 0 gives success, 4 gives ErrCode_RealRobotNotExist, and 7 or any other non-zero code
// gives ErrCode_ResponseHasError.
int RobotControlServices::getErrCodeByServerResponse(int serverCode)
{
    if (serverCode == 0) return ErrCode_Success;
    if (serverCode == 4) return ErrCode_RealRobotNotExist;
    return ErrCode_ResponseHasError;
}

int RobotControlServices::sendRequestWaitResponse(const CommunicationRequest& request, CommunicationResponse& response)
{
    // Noted before the status check: a loss after this point ends the wait below.
    const unsigned long losses = linkLossCount();
    if (!getCurrentConnectStatus()) {
        ZARN_LOG(3, "sdk log: Current connect disconnect.");
        return ErrCode_SocketDisconnect;
    }
    const int type = request.commandType;
    // Checked before the type indexes the lock and slot arrays.
    if (type < 0 || type >= kCommandTypeCount) return ErrCode_ParamError;

    // Two callers of the same type queue here, while different types proceed in parallel; this
    // lock is always taken before the slot's mutex.
    std::lock_guard<std::mutex> sendLock(m_sendLocks[type]);
    CommunicationResponse& slot = m_responseSlots[type];
    // The slot mutex is held through the send and released only inside wait_until, so an answer
    // that comes back quickly blocks in storeResponse until this thread waits; it can neither be
    // missed nor wiped by the clear.
    std::unique_lock<std::mutex> slotLock(slot.mutex);
    // Drops an answer left over from an earlier request of this type that timed out.
    slot.clear();

    logBeforeSend(type);
    if (!encodeAndSendCommunicationPackage(request)) {
        ZARN_LOG(3, "sdk log: encode and send request failed.");
        return ErrCode_SendRequestError;
    }
    logAfterSend(type);

    // A steady clock: a wall-clock jump must neither cut the wait short nor stretch it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(REQUEST_TIMEOUT_MS);
    // The predicate also absorbs spurious wake-ups; only an answer, a new link loss or the
    // deadline ends the wait.
    slot.condition.wait_until(slotLock, deadline,
                              [this, &slot, losses] { return !slot.isEmpty() || linkLossCount() != losses; });
    // When an answer and a link loss both happen, the answer wins.
    if (slot.isEmpty()) {
        if (linkLossCount() != losses) {
            // No answer can come over a closed connection: do not sit out the deadline.
            ZARN_LOG(3, "sdk log: Server disconnected while waiting for the response. cmd type: %d %s", type,
                     commandDesc(type).c_str());
            return ErrCode_SocketDisconnect;
        }
        ZARN_LOG(3, "sdk log: Wait response timeout. cmd type: %d %s", type, commandDesc(type).c_str());
        return ErrCode_RequestTimeout;
    }

    // The caller gets its own copy of the text; the slot keeps its buffer until the next clear or
    // store.
    response.clear();
    response.socketFd = slot.socketFd;
    response.textLength = slot.textLength;
    response.commandType = slot.commandType;
    if (slot.text != nullptr) {
        response.text = new char[slot.textLength];
        std::memcpy(response.text, slot.text, slot.textLength);
    } else {
        // A null text still returns success here; both wrappers turn it into
        // ErrCode_ResponseIsNull.
        ZARN_LOG(3, "recv response text is NULL, command:%d", type);
    }
    logAfterWait(type);
    return ErrCode_Success;
}

int RobotControlServices::requestServiceOnlyCheckSendResultMode(CommandType type, void* payload, int length)
{
    // The payload must come from new[] or be null; it is freed with delete[] on every return path.
    std::unique_ptr<char[]> owned(static_cast<char*>(payload));
    // Cleared first, so that any message recorded afterwards belongs to this request.
    controllermessage::clear();
    CommunicationRequest request;
    request.socketFd = -1;
    request.text = owned.get();
    request.textLength = length;
    request.commandType = type;

    CommunicationResponse response;
    int result = sendRequestWaitResponse(request, response);
    if (result != ErrCode_Success) return result;
    if (response.text == nullptr) {
        ZARN_LOG(3, "sdk log: robot server response text is NULL.");
        return ErrCode_ResponseIsNull;
    }
    // A text that does not parse leaves the code at 0; the codec reports it.
    CommunicationCommonResultResponse common{0, std::string()};
    ProtoEncodeDecode::resolveResponse_commonFormat(response.text, response.textLength, common);
    // Only the common error code decides the result; the rest of the answer is not read.
    result = getErrCodeByServerResponse(common.errorCode);
    if (result != ErrCode_Success) {
        ZARN_LOG(3, "sdk log: Response return false. cmd Type:%s  errorCode:%d", commandDesc(type).c_str(),
                 common.errorCode);
        // Keeps the command's description, code and text as the controller message for the caller
        // to query.
        controllermessage::record(commandDesc(type), common.errorCode, common.errorMsg);
    }
    return result;
}

int RobotControlServices::requestServiceGetResponseContentMode(CommandType type, void* payload, int length,
                                                               CommunicationResponse& response)
{
    std::unique_ptr<char[]> owned(static_cast<char*>(payload));
    controllermessage::clear();
    // The type is set even before sending, so a failed call still leaves it on the response.
    response.clear();
    response.commandType = type;
    CommunicationRequest request;
    request.socketFd = -1;
    request.text = owned.get();
    request.textLength = length;
    request.commandType = type;

    int result = sendRequestWaitResponse(request, response);
    if (result == ErrCode_Success && response.text == nullptr) {
        ZARN_LOG(3, "sdk log: robot server response text is NULL.");
        result = ErrCode_ResponseIsNull;
    }
    return result;
}

int RobotControlServices::requestAndReadResponse(CommandType type, char* payload, int length,
                                                 const ResponseReader& reader, const char* failLine, int failCode)
{
    CommunicationResponse response;
    int result = requestServiceGetResponseContentMode(type, payload, length, response);
    if (result != ErrCode_Success) return result;
    int serverCode = 0;
    // When the reader fails, its server code is ignored and failCode is returned with failLine
    // logged.
    if (!reader(response.text, response.textLength, serverCode)) {
        ZARN_LOG(3, "%s", failLine);
        return failCode;
    }
    // The refusal text is looked up in the answer itself and stored with the code.
    if (serverCode != 0) recordRefusal(type, response, serverCode);
    return getErrCodeByServerResponse(serverCode);
}

void RobotControlServices::responseProcess(int socketFd, const char* data, int length)
{
    // A frame too short for its type is dropped without even updating the last-heard time.
    if (data == nullptr || length < 4) return;
    // Any frame with a type updates this, even an unknown one; lastHeard turns the stored tick
    // count back into a steady_clock time.
    m_lastHeard.store(std::chrono::steady_clock::now().time_since_epoch().count());
    int32_t type = 0;
    // Copied rather than cast, so an unaligned buffer is read safely; the value is taken in host
    // byte order.
    std::memcpy(&type, data, sizeof(type));
    if (type < 0 || type >= kCommandTypeCount) {
        ZARN_LOG(3, "sdk log:  Command type not exist.");
        return;
    }
    // An empty payload is still an answer: it is stored as a text of zero
    // bytes, which the readers then judge like any other text.
    const int payloadLength = length - 4;
    // A frame of exactly 4 bytes gives a zero-length allocation, which counts as an answer.
    char* payload = new char[payloadLength];
    std::memcpy(payload, data + 4, payloadLength);

    if (isPushType(type)) {
        // The payload's ownership passes to the push slot, which releases it on the next push of
        // that type.
        dispatchPush(socketFd, type, payload, payloadLength);
        return;
    }
    logOnReceive(type);
    // The move flag is set before the answer is stored, so it is already set when the waiting
    // caller wakes.
    if (startsMove(type)) markMoveAnswer();
    storeResponse(socketFd, type, payload, payloadLength);
}

void RobotControlServices::storeResponse(int socketFd, int type, char* payload, int length)
{
    // The type was range-checked by responseProcess, the only caller shown.
    CommunicationResponse& slot = m_responseSlots[type];
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.store(socketFd, payload, length, type);
    // notify_all wakes whichever thread waits on this type; the per-type send lock lets at most
    // one be waiting.
    slot.condition.notify_all();
}

void RobotControlServices::dispatchPush(int socketFd, int type, char* payload, int length)
{
    // Push slots are touched only by the receive thread: no request uses these types.
    CommunicationResponse& slot = m_responseSlots[type];
    slot.store(socketFd, payload, length, type);  // releases the previous push
    switch (type) {
    case CommunicationMateType::CommunicationType_Event:
        realTimeRobotEventResponseService(slot);
        break;
    case CommunicationMateType::CommunicationType_RealTimeJointStatus:
        realTimeJointStatusService(slot);
        break;
    case CommunicationMateType::CommunicationType_RealTimeRobotJointAngle:
        realTimeJointAngleService(slot);
        break;
    case CommunicationMateType::CommunicationType_RealTimeRobotEndSpeed:
        realTimeEndSpeedService(slot);
        break;
    // Of the five push types, only the movep progress notice reaches here.
    default:
        realTimeMovepProgressNotifyService(slot);
        break;
    }
}

void RobotControlServices::recordRefusal(CommandType type, const CommunicationResponse& answer, int serverCode)
{
    controllermessage::record(commandDesc(type), serverCode,
                              controllermessage::findInAnswer(answer.text, answer.textLength, serverCode));
}

// An empty heartbeat; a null payload is valid for the owning wrapper, and the controller's common
// result decides success.
int RobotControlServices::heartbeatService()
{
    return requestServiceOnlyCheckSendResultMode(CommunicationMateType::CommunicationType_communicationHeart,
                                                 nullptr, 0);
}

// A link loss reaches the application as an ordinary robot event, with code 0 and a fixed text.
void RobotControlServices::disconnectProcess()
{
    RobotEventInfo event;
    event.eventType = RobotEvent_socketDisconnected;
    event.eventCode = 0;
    event.eventContent = "Server disconnected.";
    robotRealTimeEventProcess(event);
}
