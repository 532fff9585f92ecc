// Seam-tracking parameters and recognition parameter blocks.
#include <cstdint>
#include <vector>

#include "arm_messages.h"
#include "exchange.h"
#include "handlers_peripheral.h"
#include "peripheral_commands.h"
#include "peripheral_lists.h"
#include "peripherals.h"

namespace zarnsim {

namespace {

namespace common = zarn::robot::common;

// The seam store in the exchange's context, used by all four handlers here.
SeamTrackingStore& store(Exchange& ex)
{
    return ex.context().peripherals.seam;
}

void setSeamTracking(Exchange& ex)
{
    common::ProtoSeamTrack_t request;
    if (!ex.parse(request))
        return;
    // The parsed message is stored whole, and getSeamTracking hands back that stored value with an
    // Ok errorinfo.
    store(ex).setSeamTracking(request);
    ex.replyResult(result::Ok, "");
}

void getSeamTracking(Exchange& ex)
{
    common::ProtoSeamTrackResponse_t answer;
    *answer.mutable_seamtrack() = store(ex).seamTracking();
    setOk(answer.mutable_errorinfo());
    ex.reply(answer);
}

// [kind 0..255, count 0..255, exactly count bytes 0..255]
void setRecognition(Exchange& ex)
{
    std::vector<int> v;
    if (!parseIntList(ex, v))
        return;
    // The size test comes first so v[0] and v[1] exist before they are read, and exactly count
    // values must follow the header; for example [3, 2, 10, 20] passes, while [3, 2, 10] fails
    // because its size 3 is not 2 + 2.
    const bool header = v.size() >= 2 && v[0] >= 0 && v[0] < SeamTrackingStore::kKinds && v[1] >= 0 &&
                        static_cast<std::size_t>(v[1]) <= SeamTrackingStore::kMaxBlock &&
                        v.size() == 2 + static_cast<std::size_t>(v[1]);
    if (!header) {
        ex.replyResult(result::BadRequest, "expected kind 0..255, count 0..255 and count bytes");
        return;
    }
    std::vector<std::uint8_t> block;
    // Every value is checked before the store is called, so one out-of-range byte leaves the
    // kind's stored block unchanged.
    for (std::size_t i = 2; i < v.size(); ++i) {
        if (v[i] < 0 || v[i] > 255) {
            ex.replyResult(result::BadRequest, "recognition bytes must be 0..255");
            return;
        }
        block.push_back(static_cast<std::uint8_t>(v[i]));
    }
    store(ex).setRecognition(v[0], block);
    ex.replyResult(result::Ok, "");
}

// [kind] → [kind, count, bytes]; a kind never written has count 0.
void getRecognition(Exchange& ex)
{
    int kind = 0;
    if (!parseOneInt(ex, kind))
        return;
    if (kind < 0 || kind >= SeamTrackingStore::kKinds) {
        ex.replyResult(result::BadRequest, "recognition kind must be 0..255");
        return;
    }
    // The reply is the kind, then the block size, then its bytes: after the set above, [3] answers
    // [3, 2, 10, 20].
    const std::vector<std::uint8_t> block = store(ex).recognition(kind);
    std::vector<int> values{kind, static_cast<int>(block.size())};
    values.insert(values.end(), block.begin(), block.end());
    replyIntList(ex, values);
}

}  // namespace

void addSeamTrackingHandlers(DispatchTable& table)
{
    table.add(cmd::SetRecognitionParam, setRecognition);
    table.add(cmd::GetRecognitionParam, getRecognition);
    table.add(cmd::SetSeamTracking, setSeamTracking);
    table.add(cmd::GetSeamTracking, getSeamTracking);
}

}  // namespace zarnsim
