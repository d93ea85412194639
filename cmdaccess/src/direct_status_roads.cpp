// The roads of the direct status request: the job-language status line and
// the binary request packets of the host-based generations.

#include "direct_status_roads.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "cmdaccess/binary_status.h"
#include "cmdaccess/request_packets.h"
#include "cmdaccess/status_codes.h"
#include "cmdaccess/status_text_parse.h"
#include "io_handler_limits.h"
#include "results.h"

namespace cmdaccess {
namespace {

// One buffer size for status texts and binary replies; a status text and
// its terminator fill it at most.
constexpr size_t kReplyBytes = 256;
// CXIOHandler::Status() is handed the buffer without its size, so the buffer has to hold the
// longest status text with its terminator.
static_assert(kReplyBytes == XIO_STATUS_TEXT_MAX + 1);
using ReplyBuffer = std::array<unsigned char, kReplyBytes>;

// How often a configuration exchange starts again after replies of another
// kind before the road gives up.
constexpr int kMaxStartsAgain = 8;

constexpr unsigned char kFlushBeforeWrite = 1;
constexpr unsigned char kFlushAfterWrite = 0;

// What exchange() does with a reply whose first byte is not the awaited one. ReadPast drops it and
// reads on within the same limit; StartAgain flushes, sends the packet once more and begins a new
// read limit.
enum class OtherReplies { ReadPast, StartAgain };

// The span does not own its bytes, so the packet must live as long as the exchange.
struct Exchange {
    std::span<const unsigned char> packet;
    unsigned char code;  // the first byte of the awaited reply
    OtherReplies others;
};

// Limits in seconds. flushWrite applies to each of the flush, write and flush calls separately,
// and read begins anew with every sending of the packet.
struct StepLimits {
    uint64_t flushWrite;
    uint64_t read;
    CancelCheck cancel;
};

char* text(ReplyBuffer& buffer)
{
    return reinterpret_cast<char*>(buffer.data());
}

// strnlen() keeps the count inside the buffer even when no zero byte is left in it.
int32_t textLength(const ReplyBuffer& buffer)
{
    return static_cast<int32_t>(::strnlen(reinterpret_cast<const char*>(buffer.data()), buffer.size()));
}

// Repeats the call while it answers busy, within the step's limit; true
// once it answers 0.
template <class Call>
bool whileBusy(Call call, uint64_t seconds, CancelCheck cancel)
{
    const StepLimit limit(seconds, cancel);
    PollPacer pacer;
    for (;;) {
        const int32_t result = call();
        if (result == 0) {
            return true;
        }
        // Only kXIOBusy is worth another try; any other error ends the loop at once. The limit is
        // checked after the call, so the call is made at least once.
        if (result != kXIOBusy || limit.passed()) {
            return false;
        }
        pacer.beforeNextTry();
    }
}

// The length of the status text that Status gave, 0 for none, or -1 when
// the connection is gone.
int32_t askStatus(CXIOHandler& handler, ReplyBuffer& reply)
{
    // Emptied before each question, so that textLength() cannot count text from an earlier poll.
    reply.fill(0);
    const int32_t result = handler.Status(text(reply));
    if (result == 0) {
        return textLength(reply);
    }
    // Only a lost connection is final. Any other failure counts as no text yet, and pollStatus()
    // goes on asking.
    return connectionGone(result) ? cmdaccess::kNoAnswer : 0;
}

// Polls Status until a text comes; its length, or -1 when the connection
// went or the limit passed first.
int32_t pollStatus(CXIOHandler& handler, uint64_t seconds, CancelCheck cancel, ReplyBuffer& reply)
{
    const StepLimit limit(seconds, cancel);
    PollPacer pacer;
    for (;;) {
        // Not zero covers both outcomes that end the polling: a positive text length and the -1 of
        // a lost connection.
        if (const int32_t length = askStatus(handler, reply); length != 0) {
            return length;
        }
        if (limit.passed()) {
            return cmdaccess::kNoAnswer;
        }
        pacer.beforeNextTry();
    }
}

// Write takes a mutable buffer.
int32_t writePacket(CXIOHandler& handler, std::span<const unsigned char> packet)
{
    // The copy holds kReplyBytes at most, and a longer packet would be cut to that.
    std::array<char, kReplyBytes> bytes{};
    const size_t size = std::min(packet.size(), bytes.size());
    std::memcpy(bytes.data(), packet.data(), size);
    long length = static_cast<long>(size);
    return handler.Write(bytes.data(), &length);
}

// Sends the packet and reads until the awaited reply comes. The reply is
// cleared before every read, so that only the bytes of one read are
// decoded. Its length, or -1 when a step failed or timed out.
int32_t exchange(CXIOHandler& handler, const Exchange& request, const StepLimits& limits, ReplyBuffer& reply)
{
    // Start 0 is the first sending, so the packet goes out nine times at most. Only StartAgain
    // leads to another round; with ReadPast the function returns from within the first.
    for (int start = 0; start <= kMaxStartsAgain; ++start) {
        // The order matters: flush, write, flush. The || stops at the first step that fails, so
        // nothing is written after a failed flush.
        if (!whileBusy([&] { return handler.Flush(kFlushBeforeWrite); }, limits.flushWrite, limits.cancel) ||
            !whileBusy([&] { return writePacket(handler, request.packet); }, limits.flushWrite, limits.cancel) ||
            !whileBusy([&] { return handler.Flush(kFlushAfterWrite); }, limits.flushWrite, limits.cancel)) {
            return cmdaccess::kDeviceFailed;
        }
        const StepLimit limit(limits.read, limits.cancel);
        PollPacer pacer;
        bool startAgain = false;
        while (!startAgain) {
            reply.fill(0);
            long length = static_cast<long>(reply.size());
            const int32_t result = handler.Read(text(reply), &length);
            // A read that succeeds with no bytes means that nothing has come yet and is treated as
            // a wait, not as a reply.
            const bool delivered = result == 0 && length > 0;
            if (delivered) {
                if (reply[0] == request.code) {
                    // The length is held to the buffer size, so the parsers that receive it stay
                    // inside the buffer.
                    return static_cast<int32_t>(std::min<long>(length, static_cast<long>(reply.size())));
                }
                startAgain = request.others == OtherReplies::StartAgain;
            } else if (connectionGone(result)) {
                return cmdaccess::kNoAnswer;
            }
            if (!startAgain) {
                // Checked after foreign replies as well as after empty reads; otherwise a printer
                // that keeps sending other replies could hold ReadPast here without end.
                if (limit.passed()) {
                    return cmdaccess::kNoAnswer;
                }
                // After a foreign reply the awaited one may follow directly, so the pacer starts
                // over; beforeNextTry() is used only when a read brought nothing.
                if (delivered) {
                    pacer.restart();
                } else {
                    pacer.beforeNextTry();
                }
            }
        }
    }
    // Reached when all nine sendings were met by a reply of another kind.
    return cmdaccess::kNoAnswer;
}

// Keeps the low 16 bits for the printer ID of the record: 70000 becomes 4464, and a value with bit
// 15 set comes out negative.
int16_t lowBitsOf(int32_t printerID)
{
    return static_cast<int16_t>(printerID & 0xFFFF);
}

// Gets a status line in the job language. With I/O type 1 or 2 the request is written if no line
// is waiting; with other types the line is only polled for. The record is parsed into only after
// the header check.
bool jobLanguageRoad(CXIOHandler& handler, _ZRKStatus& status, int32_t ioType, const RoadLimits& limits)
{
    ReplyBuffer reply{};
    int32_t length = -1;
    if (ioType == 1 || ioType == 2) {
        // A status line the printer sent on its own is the answer already.
        length = askStatus(handler, reply);
        if (length < 0) {
            return false;
        }
        if (length == 0) {
            if (writePacket(handler, packetOf(kZRKSTATUSREQUESTCMD)) != 0) {
                return false;
            }
            // The result is not checked here; whether the request got through shows in the polling
            // that follows.
            handler.Flush(kFlushAfterWrite);
            length = pollStatus(handler, limits.reply, limits.cancel, reply);
        }
    } else {
        length = pollStatus(handler, limits.reply, limits.cancel, reply);
    }
    // A reply without a readable status line is no status: the exchange
    // failed, and the record must say so.
    if (length < 0 || !statusLineHasHeader(text(reply), length)) {
        return false;
    }
    parseStatus(text(reply), length, &status);
    return true;
}

// Types 3 and 4 deliver a status text, while 1 and 2 need two binary exchanges, 'Q' for the
// configuration and then 'P' for the status. With any other type nothing is asked, the record
// stays as it is and the result is true.
bool generation02Road(CXIOHandler& handler, _ZRKStatus& status, int32_t ioType, const RoadLimits& limits)
{
    ReplyBuffer reply{};
    if (ioType == 3 || ioType == 4) {
        const int32_t length = pollStatus(handler, limits.reply, limits.cancel, reply);
        if (length < 0) {
            return false;
        }
        parseStatusHB(text(reply), length, &status, ioType);
        return true;
    }
    if (ioType != 1 && ioType != 2) {
        return true;
    }
    const StepLimits steps{limits.flushWrite, limits.read02, limits.cancel};
    int32_t length = exchange(handler, {packetOf(kREQCONFIG02), 'Q', OtherReplies::ReadPast}, steps, reply);
    if (length < 0) {
        return false;
    }
    // Both exchanges use the same reply buffer, so this reply has to be parsed before the next
    // exchange clears it.
    parseConfig(reply.data(), length, &status);
    length = exchange(handler, {packetOf(kREQSTATUS02), 'P', OtherReplies::ReadPast}, steps, reply);
    if (length < 0) {
        return false;
    }
    parseStdStatus(reply.data(), length, &status);
    // The same 'P' reply feeds both parsers, each of which fills in the record from it.
    parseReqStatus(reply.data(), length, &status);
    return true;
}

// Runs three exchanges in a row, awaiting the codes 5, 7 and 6, and parses each reply before the
// next request. When a later one fails, the parts already parsed stay in the record, and
// statusFromPrinter() marks it with a status code of -1.
bool generation00Road(CXIOHandler& handler, const _TabrixEnvironment& environment, _ZRKStatus& status,
                      const RoadLimits& limits)
{
    ReplyBuffer reply{};
    const StepLimits steps{limits.step00, limits.step00, limits.cancel};
    int32_t length = exchange(handler, {packetOf(kREQCONFIGINFO00), 5, OtherReplies::StartAgain}, steps, reply);
    if (length < 0) {
        return false;
    }
    parseConfigS00(reply.data(), length, &status);
    length = exchange(handler, {packetOf(kREQMAINTEINFO00), 7, OtherReplies::ReadPast}, steps, reply);
    if (length < 0) {
        return false;
    }
    parseMainteS00(reply.data(), length, &status);
    length = exchange(handler, {packetOf(kREQSETTINGINFO00), 6, OtherReplies::ReadPast}, steps, reply);
    if (length < 0) {
        return false;
    }
    parseStdStatusS00(reply.data(), length, &status);
    parseReqStatusS00(reply.data(), length, &status);
    // The code is worked out from the record alone, so both parsers must have run before.
    status.statusCode = setStatusCode00(&status);
    status.printerID = lowBitsOf(environment.mPrinterID);
    return true;
}

// Like generation00Road(), but with the reply codes 0x10, 0x11 and 0x14 and with separate limits
// for writing and reading. Only the first exchange starts again on a foreign reply; the other two
// read past it.
bool generation01Road(CXIOHandler& handler, const _TabrixEnvironment& environment, _ZRKStatus& status,
                      const RoadLimits& limits)
{
    ReplyBuffer reply{};
    const StepLimits steps{limits.flushWrite, limits.read01, limits.cancel};
    int32_t length = exchange(handler, {packetOf(kREQCONFIGINFO01), 0x10, OtherReplies::StartAgain}, steps, reply);
    if (length < 0) {
        return false;
    }
    parseConfigS01(reply.data(), length, &status);
    length = exchange(handler, {packetOf(kREQSETTINGINFO01), 0x11, OtherReplies::ReadPast}, steps, reply);
    if (length < 0) {
        return false;
    }
    parseStdStatusS01(reply.data(), length, &status);
    parseReqStatusS01(reply.data(), length, &status);
    // Set before the last exchange. If that one fails, statusFromPrinter() replaces the code with
    // -1.
    status.statusCode = setStatusCode01(&status);
    length = exchange(handler, {packetOf(kREQUSB01), 0x14, OtherReplies::ReadPast}, steps, reply);
    if (length < 0) {
        return false;
    }
    parseUsbIDS01(reply.data(), length, &status);
    status.printerID = lowBitsOf(environment.mPrinterID);
    return true;
}

}  // namespace

// The order of the checks is the precedence. A printer with mHostbasedPrinter at 0 takes the job
// language whatever the other flags say, and one with both mKLXPAGES02Support and mClassicHostbase
// at 1 takes Generation02. Generation01 is what remains.
StatusRoad statusRoadOf(const _TabrixEnvironment& environment, bool s04Printer)
{
    if (environment.mHostbasedPrinter == 0 || environment.mKLXPAGES03Support == 1 || s04Printer) {
        return StatusRoad::JobLanguage;
    }
    if (environment.mKLXPAGES02Support == 1) {
        return StatusRoad::Generation02;
    }
    if (environment.mClassicHostbase == 1) {
        return StatusRoad::Generation00;
    }
    return StatusRoad::Generation01;
}

// Limits in seconds, shorter for the command filter: opening may take 5 instead of 15. The cancel
// check is left empty here, and statusFromPrinter() puts its own in afterwards.
RoadLimits roadLimitsFor(_ModuleType moduleType)
{
    if (moduleType == kModuleTypeCommandFilter) {
        return {.open = 5, .reply = 5, .flushWrite = 5, .read01 = 5, .read02 = 5, .step00 = 10, .cancel = {}};
    }
    return {.open = 15, .reply = 10, .flushWrite = 10, .read01 = 10, .read02 = 5, .step00 = 10, .cancel = {}};
}

// False means that no usable status was obtained. Only generations 00 and 01 receive the
// environment, from which they take the printer ID for the record.
bool runStatusRoad(StatusRoad road, CXIOHandler& handler, const _TabrixEnvironment& environment, _ZRKStatus& status,
                   int32_t ioType, const RoadLimits& limits)
{
    switch (road) {
    case StatusRoad::JobLanguage:
        return jobLanguageRoad(handler, status, ioType, limits);
    case StatusRoad::Generation02:
        return generation02Road(handler, status, ioType, limits);
    case StatusRoad::Generation00:
        return generation00Road(handler, environment, status, limits);
    case StatusRoad::Generation01:
        return generation01Road(handler, environment, status, limits);
    }
    // Reached only by a value outside the enumeration, as each road returns from its own case.
    return false;
}

}  // namespace cmdaccess
