// The printer's default values, asked in the job language or read by SNMP.

#include "cmdaccess/default_values.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "cmdaccess/data_channel.h"
#include "cmdaccess/printer_address.h"
#include "default_values_snmp.h"

namespace {

using cmdaccess::MibItem;
using cmdaccess::MibItems;

constexpr char kOpening[] = "\x1b\x01@ZRK \r\n";
constexpr char kReportsOff[] = "\x1b\x01@ZRK \r\n@ZRK RQ STATUS=0\r\n";
constexpr char kReportsOn[] = "\x1b\x01@ZRK \r\n@ZRK RQ STATUS=1\r\n";
constexpr size_t kQuestionBytes = 255;
constexpr int kTcpIp = 4;

int32_t writeText(DataChannel* channel, std::string_view text, bool forCommandFilter)
{
    // Both write calls take the length through a pointer, so it needs a local variable of its own.
    // The text goes out by length, which is why the callers can leave out the terminator.
    long length = static_cast<long>(text.size());
    return forCommandFilter ? writeDataChannelForModuleType(channel, text.data(), &length, kModuleTypeCommandFilter)
                            : writeDataChannel(channel, text.data(), &length);
}

// Item codes of the request, in the answer's order.
struct ItemCode {
    const char* code;
    MibItem item;
};
// The table works in both directions: requestedItems() turns codes into items with it, and
// getMibInfoFromSNMP() walks it to put the fields in order. A MibItem without a row here, such as
// SizeIgnore, can neither be requested nor appear in the answer.
const ItemCode kCodes[] = {
    {"WA", MibItem::WideA4},          {"DL", MibItem::Density},
    {"DC", MibItem::DotCorrection},   {"PF", MibItem::ParallelIfBufferSize},
    {"UB", MibItem::UsbIfBufferSize}, {"AF", MibItem::AuxIfBufferSize},
    {"CM", MibItem::IfTimeout},       {"PU", MibItem::InputDefaultIndex},
    {"AP", MibItem::AutoEjectPage},   {"SG", MibItem::PageProtect},
};

// The items whose codes follow "GD" in the request.
MibItems requestedItems(const char* request)
{
    MibItems items;
    // The first "GD" anywhere in the text counts, and what stands before it is ignored. "GD WA
    // CM\r\n" gives WideA4 and IfTimeout, both still without a value.
    const char* gd = request != nullptr ? std::strstr(request, "GD") : nullptr;
    if (gd == nullptr) {
        return items;
    }
    std::string_view rest(gd + 2);
    while (!rest.empty()) {
        const size_t start = rest.find_first_not_of(" \r\n");
        if (start == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(start);
        // For the last token find_first_of() gives npos, and the minimum turns that into the rest
        // of the text.
        const size_t end = std::min(rest.find_first_of(" \r\n"), rest.size());
        const std::string_view token = rest.substr(0, end);
        rest.remove_prefix(end);
        for (const ItemCode& code : kCodes) {
            if (token == code.code) {
                // A code given twice is asked once, since emplace() leaves an existing entry
                // alone. Unknown tokens match no row and are dropped.
                items.emplace(code.item, std::nullopt);
            }
        }
    }
    return items;
}

const char* onOff(int64_t v)
{
    return v == 1 ? "ON" : "OFF";
}
const char* bufferText(int64_t v)
{
    return v == 1 ? "MIN" : v == 3 ? "MAX" : "STANDARD";
}

// Turns the input index into the PU value. With misOverseas at 1, indexes 2 to 5 become "1" to
// "4", so 3 gives "2". Otherwise 2 to 5 keep their number, unless the cassette's rest is -1, which
// gives "1". An index outside 2 to 5 is "AUTO" either way.
std::string paperSource(int64_t v, const _TabrixEnvironment* env, const _ZRKStatus* status)
{
    if (env != nullptr && env->misOverseas == 1) {
        return v >= 2 && v <= 5 ? std::to_string(v - 1) : "AUTO";
    }
    // This range check has to come before the array access below: index 2 reads restOfCassette1
    // and 5 reads restOfCassette4.
    if (v < 2 || v > 5) {
        return "AUTO";
    }
    if (status != nullptr) {
        const int16_t rest[] = {status->restOfCassette1, status->restOfCassette2, status->restOfCassette3,
                                status->restOfCassette4};
        if (rest[v - 2] == -1) {
            return "1";
        }
    }
    return std::to_string(v);
}

// Each field starts with its own space, so the caller can append them one after another. An item
// without a code gives an empty string and leaves the answer unchanged.
std::string field(MibItem item, int64_t v, const _TabrixEnvironment* env, const _ZRKStatus* status)
{
    switch (item) {
    case MibItem::WideA4:
        return std::string(" WA=") + onOff(v);
    case MibItem::Density:
        return " DL=" + std::to_string(static_cast<int32_t>(v));
    case MibItem::DotCorrection:
        return std::string(" DC=") + onOff(v);
    case MibItem::ParallelIfBufferSize:
        return std::string(" PF=") + bufferText(static_cast<int32_t>(v));
    case MibItem::UsbIfBufferSize:
        return std::string(" UB=") + bufferText(v);
    case MibItem::AuxIfBufferSize:
        return std::string(" AF=") + bufferText(v);
    case MibItem::IfTimeout:
        return " CM=" + std::to_string(static_cast<int32_t>(v));
    case MibItem::InputDefaultIndex:
        return " PU=" + paperSource(v, env, status);
    case MibItem::AutoEjectPage:
        return std::string(" AP=") + onOff(v);
    case MibItem::PageProtect:
        return std::string(" SG=") + (v == 0 ? "OFF" : v == 1 ? "ON" : "AUTO");
    default:
        return {};
    }
}

}  // namespace

// Switches the status reports off, asks the question, reads the answer and switches the reports on
// again. The return value covers only the two switching writes, and a channel that does not open
// also gives 0, so it does not tell whether an answer arrived.
extern "C" int32_t getDefaultStatus(const char* queue, _ZRKStatus* status, const char* request, char* answer)
{
    DataChannel* channel = openDataChannelForModuleType(status, queue, kModuleTypeCommandFilter);
    if (channel == nullptr) {
        return 0;
    }
    // sizeof counts the terminator of the literal, and the - 1 keeps it off the wire. If this
    // write fails nothing was switched off, so there is nothing to switch on again.
    if (const int32_t result = writeText(channel, std::string_view(kReportsOff, sizeof kReportsOff - 1), false);
        result != 0) {
        closeDataChannel(channel);
        return result;
    }
    std::string question = std::string(kOpening, sizeof kOpening - 1) + (request != nullptr ? request : "") + "\r\n";
    // The opening takes 9 bytes and the line end 2, so a request of up to 244 characters fits
    // whole; the cut falls on the end of the question.
    question.resize(std::min(question.size(), kQuestionBytes));
    if (writeText(channel, question, true) == 0 && answer != nullptr) {
        // One byte stays for the terminator.
        long length = DEFAULT_VALUE_ANSWER_BYTES - 1;
        // The length carries the room in and the number of bytes read out. Checking its range
        // keeps the terminator inside the buffer, which must hold DEFAULT_VALUE_ANSWER_BYTES.
        if (readDataChannel(channel, answer, &length) == 0 && length >= 0 && length < DEFAULT_VALUE_ANSWER_BYTES) {
            answer[length] = '\0';
        }
    }
    // Sent even when the question or the read failed, so that the reports do not stay off.
    const int32_t result = writeText(channel, std::string_view(kReportsOn, sizeof kReportsOn - 1), true);
    closeDataChannel(channel);
    return result;
}

// Builds the answer from SNMP values, for example "@ZRK DEFAULTVALUE WA=ON CM=30". It returns 0 in
// every case, and without a known code in the request the answer buffer is left as it was.
extern "C" int32_t getMibInfoFromSNMP(char* queue, _ZRKStatus* status, _TabrixEnvironment* env,
                                      _TabrixEnvironmentNext* next, const char* request, char* answer)
{
    MibItems items = requestedItems(request);
    if (items.empty() || answer == nullptr) {
        return 0;
    }
    const unsigned char overIolink = next != nullptr ? next->mIPV6SupportModel : 0;
    cmdaccess::SNMPAccess access(kTcpIp, overIolink, env);
    char ipText[PRINTER_IP_TEXT_BYTES] = {};
    if (!overIolink) {
        uint32_t ipv4 = 0;
        printerGetIPAddressFromQueueName(queue, &ipv4, ipText, kPrinterIOFramework);
    }
    // The items must be set before the groups are read, as getGroup() does nothing without them. A
    // failed open() needs no check here: both groups then return at once, and the answer holds
    // only its opening words.
    access.setRequestItem(&items);
    access.open(overIolink ? queue : ipText);
    access.getGroup1();
    access.getGroup2();
    access.close();

    // Items that could not be read are left out of the answer.
    std::string text = "@ZRK DEFAULTVALUE";
    for (const ItemCode& code : kCodes) {
        const auto it = items.find(code.item);
        if (it != items.end() && it->second) {
            text += field(code.item, *it->second, env, status);
        }
    }
    const size_t length = std::min(text.size(), static_cast<size_t>(DEFAULT_VALUE_ANSWER_BYTES - 1));
    std::memcpy(answer, text.data(), length);
    answer[length] = '\0';
    return 0;
}
