// Job-language inquiries over an I/O handler.

#include "cmdaccess/inquiry.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "cached_address_call.h"
#include "cmdaccess/hb_exchange.h"
#include "cmdaccess/io_handler.h"
#include "cmdaccess/printer_address.h"
#include "hb_exchange_steps.h"
#include "io_handler_limits.h"
#include "results.h"

namespace {

using cmdaccess::kNoAnswer;
using platform::core::kParamErr;
constexpr unsigned char kFlushAfterWrite = 0;

constexpr uint64_t kOpenRetryMillis = 167;  // about 1/6 second
constexpr uint64_t kSettleMillis = 2000;

// A reply: a 4-byte header, then the text; one more byte than asked for
// keeps a full text terminated.
constexpr int32_t kReplyAsked = 512;
constexpr size_t kReplyHeader = 4;
using Reply = std::array<char, kReplyAsked + kReplyHeader>;

// How many replies and status texts an inquiry takes while it waits for its
// answer before it gives up like a read that never came.
constexpr int kMaxReplies = 16;
constexpr int kMaxStatusDrains = 64;

constexpr std::string_view kOpening{"\x1B\x01@ZRK \r\n", 9};
constexpr std::string_view kClosing{"\x1B\x01", 2};
constexpr std::string_view kLineEnd{"\r\n"};

// Writes the bytes with the retrying write; its result.
int32_t writeText(CXIOHandler& handler, std::string_view text)
{
    std::array<char, 32> bytes{};
    std::string_view rest = text;
    // Every fixed line fits; a longer text (a keyword) goes in pieces.
    while (!rest.empty()) {
        const size_t piece = std::min(rest.size(), bytes.size());
        std::copy_n(rest.data(), piece, bytes.data());
        auto length = static_cast<int32_t>(piece);
        if (const int32_t result = hostBaseIOWrite(&handler, bytes.data(), &length); result != 0) {
            return result;
        }
        rest.remove_prefix(piece);
    }
    return 0;
}

// Writes the lines one write each, then flushes. On a failure the record
// says so and the handler is closed.
int32_t sendLines(CXIOHandler& handler, _ZRKStatus& status, std::initializer_list<std::string_view> lines)
{
    for (const std::string_view line : lines) {
        if (const int32_t result = writeText(handler, line); result != 0) {
            return cmdaccess::failExchange(handler, status, result);
        }
    }
    if (const int32_t result = hostBaseIOFlash(&handler, kFlushAfterWrite); result != 0) {
        return cmdaccess::failExchange(handler, status, result);
    }
    return 0;
}

int32_t openInquiry(CXIOHandler& handler)
{
    const cmdaccess::StepLimit limit(cmdaccess::kExchangeOpenSeconds);
    for (;;) {
        const int32_t result = handler.Open();
        if (result == 0) {
            return 0;
        }
        if (limit.passed()) {
            handler.Close();
            return result;
        }
        platform::core::delayMillis(kOpenRetryMillis);
    }
}

// Reads one reply into the cleared buffer; the read's result, the length
// that it reported in length.
int32_t readReply(CXIOHandler& handler, Reply& reply, int32_t& length)
{
    reply.fill(0);
    length = kReplyAsked;
    return hostBaseIORead(&handler, reply.data(), &length);
}

bool isAnswer(const Reply& reply, int32_t length, std::string_view keyword)
{
    if (reply[0] == '\0' || length <= static_cast<int32_t>(kReplyHeader)) {
        return false;
    }
    const std::string_view text(reply.data() + kReplyHeader, std::strlen(reply.data() + kReplyHeader));
    return text.find(keyword) != std::string_view::npos;
}

void drainStatus(CXIOHandler& handler)
{
    std::array<char, XIO_STATUS_TEXT_MAX + 1> text{};
    for (int drained = 0; drained < kMaxStatusDrains; ++drained) {
        text.fill(0);
        if (handler.Status(text.data()) != 0 || text[0] == '\0') {
            return;
        }
    }
}

}  // namespace

extern "C" int32_t hostBaseRequestStopCommandSend(CXIOHandler* handler, _ZRKStatus* status)
{
    if (handler == nullptr || status == nullptr) {
        return kParamErr;
    }
    return sendLines(*handler, *status, {"@ZRK RQ STATUS = 0 ", kLineEnd});
}

extern "C" int32_t hostBaseInquireCommandSend(CXIOHandler* handler, _ZRKStatus* status, char* keyword)
{
    if (handler == nullptr || status == nullptr || keyword == nullptr) {
        return kParamErr;
    }
    return sendLines(*handler, *status, {"@ZRK INQUIRE ", keyword, kLineEnd});
}

extern "C" int32_t hostBaseInquireCommandSub(CXIOHandler* handler, _ZRKStatus* status, char* keyword, char* answer)
{
    if (handler == nullptr || status == nullptr || keyword == nullptr || answer == nullptr) {
        return kParamErr;
    }
    CXIOHandler& device = *handler;
    if (const int32_t opened = openInquiry(device); opened != 0) {
        return opened;
    }
    if (const int32_t result = writeText(device, kOpening); result != 0) {
        return cmdaccess::failExchange(device, *status, result);
    }
    if (const int32_t result = hostBaseRequestStopCommandSend(handler, status); result != 0) {
        return result;
    }
    std::array<char, XIO_STATUS_TEXT_MAX + 1> ignored{};
    device.Status(ignored.data());
    if (const int32_t result = hostBaseInquireCommandSend(handler, status, keyword); result != 0) {
        return result;
    }
    Reply reply{};
    int32_t length = 0;
    if (const int32_t result = readReply(device, reply, length); result != 0) {
        device.Close();
        return result;
    }
    if (!isAnswer(reply, length, keyword)) {
        // Status reporting got in first: stop it again, let the printer
        // settle and ask once more.
        if (const int32_t result = hostBaseRequestStopCommandSend(handler, status); result != 0) {
            return result;
        }
        platform::core::delayMillis(kSettleMillis);
        drainStatus(device);
        if (const int32_t result = hostBaseInquireCommandSend(handler, status, keyword); result != 0) {
            return result;
        }
        int replies = 0;
        do {
            if (const int32_t result = readReply(device, reply, length); result != 0) {
                device.Close();
                return result;
            }
        } while (!isAnswer(reply, length, keyword) && ++replies < kMaxReplies);
        if (!isAnswer(reply, length, keyword)) {
            device.Close();
            return kNoAnswer;
        }
    }
    // The buffer was cleared before the read, so the text is terminated.
    const size_t copied = std::min(static_cast<size_t>(length), reply.size() - kReplyHeader);
    std::memcpy(answer, reply.data() + kReplyHeader, copied);
    answer[copied] = '\0';
    if (const int32_t result = sendLines(device, *status, {"@ZRK RQ STATUS = 1 ", kLineEnd}); result != 0) {
        return result;
    }
    if (const int32_t result = sendLines(device, *status, {kClosing}); result != 0) {
        return result;
    }
    device.Close();
    return 0;
}

extern "C" int32_t hostBaseInquireCommand(_ZRKStatus* status, char* keyword, char* answer)
{
    return cmdaccess::onCachedAddress(
        status, [&](CXIOHandler& handler) { return hostBaseInquireCommandSub(&handler, status, keyword, answer); });
}

extern "C" int32_t GetTotalStatus(char* answer, _ZRKStatus* status)
{
    char keyword[] = "TOTALSTATUS";
    return hostBaseInquireCommand(status, keyword, answer);
}
