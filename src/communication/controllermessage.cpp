/*
 * Keeps the controller's refusal text for each calling thread and finds that text inside raw
 * answers. clear, record and keep overwrite a thread-local string that last() returns as a copy.
 * findInAnswer parses an answer without knowing its message type: it looks at the length-delimited
 * fields numbered 2 or 3, decodes each as a common response and returns the text of the first one
 * whose code matches.
 */
#include "communication/controllermessage.h"

#include <google/protobuf/unknown_field_set.h>

#include "interface/robotlogprint.h"
#include "robotcommunication.pb.h"

namespace controllermessage {

namespace {
// Each thread has its own copy, so a request on one thread never overwrites the text another
// thread reads.
thread_local std::string t_lastMessage;

// The error information is field 2 or 3 of every answer that carries it.
bool isErrorInfoField(int number)
{
    return number == 2 || number == 3;
}

bool commonResultOf(const std::string& bytes, int serverCode, std::string& text)
{
    zarn::robot::communication::ProtoRobotCommonResponse common;
    // On a parse failure or a different code, `text` is left as it was, so a field that does not
    // match leaves nothing behind for the next one.
    if (!common.ParseFromString(bytes) || common.errorcode() != serverCode) return false;
    text = common.errormsg();
    return true;
}
}  // namespace

void clear()
{
    t_lastMessage.clear();
}

void record(const std::string& commandDesc, int serverCode, const std::string& text)
{
    t_lastMessage = text;
    // An empty text still replaces the kept one, but nothing is logged for it.
    if (!text.empty())
        ZARN_LOG(3, "sdk log: Controller message. cmd Type:%s  errorCode:%d  text:%s", commandDesc.c_str(), serverCode,
                 text.c_str());
}

void keep(const std::string& text)
{
    t_lastMessage = text;
}

std::string last()
{
    return t_lastMessage;
}

std::string findInAnswer(const char* data, int length, int serverCode)
{
    if (data == nullptr || length <= 0) return std::string();
    google::protobuf::UnknownFieldSet fields;
    // Bytes that do not parse give the same empty string as an answer with no matching field.
    if (!fields.ParseFromArray(data, length)) return std::string();
    std::string text;
    // The first match wins: with field 2 carrying code 5 and field 3 carrying code 7, a
    // `serverCode` of 7 returns field 3's text.
    for (int i = 0; i < fields.field_count(); ++i) {
        const google::protobuf::UnknownField& field = fields.field(i);
        if (field.type() == google::protobuf::UnknownField::TYPE_LENGTH_DELIMITED && isErrorInfoField(field.number()) &&
            commonResultOf(field.length_delimited(), serverCode, text))
            return text;
    }
    return std::string();
}

}  // namespace controllermessage
