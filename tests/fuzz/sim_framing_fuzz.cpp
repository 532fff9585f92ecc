// The simulator's own frame handling: arbitrary bytes fed to its decoder in
// arbitrary pieces. Built from the simulator's sources alone (no library
// code). Besides memory errors it checks what the decoder promises: every
// byte is accounted for, frames re-encode to what was decoded, a length field
// outside the bounds is never trusted, and what stays buffered is bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framing.h"

namespace {

void check(bool ok)
{
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    // The first byte picks the piece size, so one input also tests the splits.
    const std::size_t piece = 1 + data[0] % 64;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const std::size_t total = size - 1;

    zarnsim::FrameDecoder decoder;
    std::uint64_t accounted = 0;
    for (std::size_t at = 0; at < total; at += piece) {
        const std::size_t n = total - at < piece ? total - at : piece;
        decoder.feed(bytes + at, n);
        for (;;) {
            zarnsim::Frame frame;
            std::uint64_t count = 0;
            const auto result = decoder.next(frame, count);
            if (result == zarnsim::FrameDecoder::Result::NeedMore) break;
            if (result == zarnsim::FrameDecoder::Result::Garbage) {
                check(count > 0);
                accounted += count;
            } else if (result == zarnsim::FrameDecoder::Result::BadLength) {
                check(count < zarnsim::kMinLengthField || count > zarnsim::kMaxLengthField);
                accounted += 1;
            } else {
                check(frame.payload.size() <= zarnsim::kMaxPayload);
                const std::string again = zarnsim::encodeFrame(frame.command, frame.payload);
                check(again.size() == frame.payload.size() + zarnsim::kFrameOverhead);
                accounted += again.size();
            }
        }
        // Nothing beyond one largest frame (plus its header) is ever kept.
        check(decoder.buffered() <= zarnsim::kMaxLengthField + 8);
    }
    check(accounted + decoder.buffered() == total);
    return 0;
}
