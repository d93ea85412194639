// Free commands for host-based printers: framing, the Base64 text under
// which a command list travels through the print system, and the decoding
// of a command's reply.

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cmdaccess/binary_status.h"
#include "cmdaccess/request_packets.h"
#include "cmdaccess/status_codes.h"
#include "common/hex_text.h"
#include "model_flags.h"
#include "results.h"

namespace cmdaccess {
namespace {

// Base64 of n bytes takes four characters per started group of three.
constexpr int32_t encodedLength(int32_t bytes)
{
    // Integer division rounds the groups up: 3 bytes give 5 / 3 * 4 = 4 characters, 4 bytes give 6
    // / 3 * 4 = 8, and 0 bytes give 0.
    return (bytes + 2) / 3 * 4;
}

bool isS04Model(int32_t printerID)
{
    return cmdaccess::modelFlags(printerID).s04Printer == 1;
}

}  // namespace

bool commandNeedsHeader(const _TabrixEnvironment& environment)
{
    // Only a classic host-based model without mKLXPAGES02Support takes its commands bare. The
    // support flag wins when both are set.
    return environment.mKLXPAGES02Support == 1 || environment.mClassicHostbase != 1;
}

int32_t frameCommandPacket(bool header, const void* payload, int32_t length, unsigned char* out, int32_t capacity)
{
    if ((payload == nullptr && length > 0) || out == nullptr || length < 0 || capacity < 0) {
        return cmdaccess::kUnusableArgument;
    }
    char prefix[24] = {};
    int32_t prefixLength = 0;
    if (header) {
        // The number in the header counts the payload alone. For 5 bytes the header is the byte 1D
        // and "5vrn{I", 7 bytes in all, and the packet is 12 long. Even a ten-digit length fits
        // the 24 bytes of prefix.
        prefixLength = std::snprintf(prefix, sizeof prefix, "\x1D%dvrn{I", static_cast<int>(length));
    }
    // Written as a subtraction because adding the prefix to a very large length could overflow.
    if (prefixLength < 0 || length > capacity - prefixLength) {
        return cmdaccess::kNoRoom;
    }
    std::memcpy(out, prefix, static_cast<size_t>(prefixLength));
    if (length > 0) {
        std::memcpy(out + prefixLength, payload, static_cast<size_t>(length));
    }
    return prefixLength + length;
}

int32_t decodeCommandText(const char* text, size_t textLength, unsigned char* out, int32_t capacity)
{
    if (text == nullptr || out == nullptr || capacity < 0) {
        return cmdaccess::kUnusableArgument;
    }
    // Every four characters give at most three bytes.
    std::vector<unsigned char> decoded(textLength / 4 * 3 + 3);
    // Decoding goes to a scratch buffer sized from the text, so a command that proves too long is
    // refused with out untouched. A text of 10 characters gets 10 / 4 * 3 + 3 = 9 bytes.
    const unsigned char* end = Base64Decode(text, text + textLength, decoded.data());
    const auto count = end - decoded.data();
    if (count > capacity) {
        return cmdaccess::kNoRoom;
    }
    std::memcpy(out, decoded.data(), static_cast<size_t>(count));
    return static_cast<int32_t>(count);
}

void decodeCommandReply(const _TabrixEnvironment& environment, unsigned char code, const unsigned char* reply,
                        int32_t length, _ZRKStatus* status)
{
    if (reply == nullptr || status == nullptr) {
        return;
    }
    if (environment.mKLXPAGES02Support == 1) {
        // In each of the three families the standard part is decoded first, whatever the command
        // was; the code then adds the decoder for what that command asked for.
        parseStdStatus(reply, length, status);
        if (code == 'P') {
            parseReqStatus(reply, length, status);
        } else if (code == 'Q') {
            parseConfig(reply, length, status);
        }
    } else if (environment.mClassicHostbase == 1) {
        parseStdStatusS00(reply, length, status);
        switch (code) {
        case 0x05:
            parseConfigS00(reply, length, status);
            break;
        case 0x06:
            parseReqStatusS00(reply, length, status);
            break;
        case 0x07:
            parseMainteS00(reply, length, status);
            break;
        default:
            break;
        }
        // Worked out from the record, so it has to follow the decoders that fill it. The last
        // family does the same with its own function.
        status->statusCode = setStatusCode00(status);
    } else {
        parseStdStatusS01(reply, length, status);
        if (code == 0x10) {
            parseConfigS01(reply, length, status);
        } else if (code == 0x11) {
            parseReqStatusS01(reply, length, status);
        }
        status->statusCode = setStatusCode01(status);
    }
}

}  // namespace cmdaccess

extern "C" int32_t makeEncodeCommandData(_TabrixEnvironment* environment, const void* list, int32_t count, char* out,
                                         int32_t outSize)
{
    using namespace cmdaccess;
    if (environment == nullptr || out == nullptr || outSize <= 0 || (list == nullptr && count > 0)) {
        return platform::core::kParamErr;
    }
    // Gives 0 and leaves out as it was, so a 0 does not by itself mean that text was added.
    if (count < 1 || environment->mHostbasedPrinter == 0 || isS04Model(environment->mPrinterID)) {
        return 0;
    }
    const bool header = commandNeedsHeader(*environment);
    const auto* slots = static_cast<const unsigned char*>(list);
    std::string text;
    for (int32_t i = 0; i < count; ++i) {
        const unsigned char* slot = slots + static_cast<size_t>(i) * kCommandSlotBytes;
        std::array<unsigned char, kCommandBufferBytes> framed{};
        // A slot holds its payload length in byte 0 and the payload from byte 1. The header, where
        // the model needs one, is added per command before encoding.
        const int32_t length = frameCommandPacket(header, slot + 1, slot[0], framed.data(), kCommandBufferBytes);
        // Checked before encoding, as Base64Enclode is given no size for the buffer it writes to.
        if (length < 0 || encodedLength(length) > kCommandBufferBytes) {
            return cmdaccess::kNoRoom;
        }
        std::array<char, kCommandBufferBytes> encoded{};
        char* end = Base64Enclode(framed.data(), framed.data() + length, encoded.data(), 1);
        if (i > 0) {
            // A space is not a Base64 character, so it marks where one command ends. Two framed
            // commands of 7 bytes each become 12 + 1 + 12 = 25 characters.
            text += ' ';
        }
        text.append(encoded.data(), static_cast<size_t>(end - encoded.data()));
    }
    // New text goes behind what out already holds, so out must be a terminated string on entry. If
    // no zero is found within outSize, the result is kNoRoom.
    const size_t used = strnlen(out, static_cast<size_t>(outSize));
    // The first test keeps the subtraction from wrapping below zero; the >= in the second leaves a
    // byte for the closing zero. An empty buffer of 256 takes at most 255 characters.
    if (used >= static_cast<size_t>(outSize) || text.size() >= static_cast<size_t>(outSize) - used) {
        return cmdaccess::kNoRoom;
    }
    std::memcpy(out + used, text.c_str(), text.size() + 1);
    return 0;
}
