// Printer resets of the host-based generations: the two engine families'
// resets, which wait for the printer's answer, and the generation-02 reset
// packet, which is only written.

#include <algorithm>
#include <array>
#include <span>

#include "cached_address_call.h"
#include "cmdaccess/hb_exchange.h"
#include "cmdaccess/io_handler.h"
#include "cmdaccess/printer_address.h"
#include "cmdaccess/request_packets.h"
#include "hb_exchange_steps.h"
#include "platform/core/errors.h"

namespace {

using cmdaccess::failExchange;
using cmdaccess::onCachedAddress;

using platform::core::kParamErr;
constexpr int32_t kTimedOut = 1;
// How often a reset is sent again after replies of another kind before it
// gives up like a step that timed out.
constexpr int kMaxResetCycles = 8;
constexpr unsigned char kFlushBeforeWrite = 1;
constexpr unsigned char kFlushAfterWrite = 0;

struct Reset {
    std::array<unsigned char, 16> bytes{};
    int32_t length = 0;
    unsigned char answer = 0;  // the first byte of the printer's reply
};

// Sends the reset until the printer answers it.
int32_t runReset(CXIOHandler* handler, _ZRKStatus* status, Reset reset)
{
    if (handler == nullptr || status == nullptr || reset.length <= 0) {
        return kParamErr;
    }
    if (const int32_t opened = cmdaccess::openWithin(*handler, cmdaccess::kExchangeOpenSeconds); opened != 0) {
        return opened;
    }
    for (int cycle = 0; cycle < kMaxResetCycles; ++cycle) {
        int32_t length = reset.length;
        int32_t result = hostBaseIOFlash(handler, kFlushBeforeWrite);
        if (result == 0) {
            result = hostBaseIOWrite(handler, reinterpret_cast<char*>(reset.bytes.data()), &length);
        }
        if (result == 0) {
            result = hostBaseIOFlash(handler, kFlushAfterWrite);
        }
        std::array<char, cmdaccess::kExchangeReplyBytes> reply{};
        int32_t replyLength = static_cast<int32_t>(reply.size());
        if (result == 0) {
            // A read that never succeeds is a step that timed out.
            result = hostBaseIORead(handler, reply.data(), &replyLength) == 0 ? 0 : kTimedOut;
        }
        if (result != 0) {
            return failExchange(*handler, *status, result);
        }
        if (static_cast<unsigned char>(reply[0]) == reset.answer) {
            return 0;
        }
    }
    return failExchange(*handler, *status, kTimedOut);
}

// The reset's bytes, framed or bare, and the answer it awaits.
Reset resetOf(bool header, std::span<const unsigned char> packet, unsigned char answer)
{
    Reset reset;
    reset.answer = answer;
    reset.length = cmdaccess::frameCommandPacket(header, packet.data(), static_cast<int32_t>(packet.size()),
                                                 reset.bytes.data(), static_cast<int32_t>(reset.bytes.size()));
    return reset;
}

}  // namespace

extern "C" int32_t sendResetPrinterForWendleSub(CXIOHandler* handler, _ZRKStatus* status)
{
    return runReset(handler, status, resetOf(false, cmdaccess::packetOf(kRESETPRINTER00), 0x0E));
}

extern "C" int32_t sendResetPrinterForBrennetSub(CXIOHandler* handler, _ZRKStatus* status)
{
    return runReset(handler, status, resetOf(true, cmdaccess::packetOf(kDRESETPRINTER01), 0x25));
}

extern "C" int32_t sendResetPrinterForWendle(_ZRKStatus* status)
{
    return onCachedAddress(status,
                           [&](CXIOHandler& handler) { return sendResetPrinterForWendleSub(&handler, status); });
}

extern "C" int32_t sendResetPrinterForBrennet(_ZRKStatus* status)
{
    return onCachedAddress(status,
                           [&](CXIOHandler& handler) { return sendResetPrinterForBrennetSub(&handler, status); });
}

extern "C" int32_t resetPrinterToPrinter(_ZRKStatus* status)
{
    return onCachedAddress(status, [](CXIOHandler& handler) {
        if (const int32_t opened = handler.Open(); opened != 0) {
            return opened;
        }
        const auto packet = cmdaccess::packetOf(kRESETPRINTER02);
        std::array<char, sizeof kRESETPRINTER02> bytes{};
        std::copy(packet.begin(), packet.end(), bytes.begin());
        long length = static_cast<long>(packet.size());
        // A reset that was not written is not reported as done.
        int32_t result = handler.Write(bytes.data(), &length);
        if (result == 0) {
            result = handler.Flush(kFlushBeforeWrite);
        }
        handler.Close();
        return result;
    });
}
