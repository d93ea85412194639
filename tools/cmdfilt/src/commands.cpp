// The command filter's commands: status sheets, the supply report, the
// ticket-info keys, status, inquiries, total status, command bytes and
// default values.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "cmdaccess/default_values.h"
#include "cmdaccess/entrances.h"
#include "cmdaccess/hb_exchange.h"
#include "cmdaccess/inquiry.h"
#include "cmdaccess/printer_address.h"
#include "cmdaccess/queue_info.h"
#include "cmdaccess/reply_writers.h"
#include "cmdaccess/status_string.h"
#include "cmdaccess/total_status.h"
#include "command_filter.h"
#include "messages.h"
#include "modeltables/tabrix.h"
#include "supply_report.h"

namespace cmdfilt {

namespace {

// Interface types of the I/O framework and the address types it answers.
constexpr int16_t kAppleTalk = 3;
constexpr int16_t kTcpIp = 4;
constexpr int32_t kAddressTcpIp = 4;
constexpr int32_t kAddressPrintsByItself = 9;

struct NextRelease {
    void operator()(_TabrixEnvironmentNext* next) const { PPReleaseTabrixEnvironmentNext(next); }
};
using NextRecord = std::unique_ptr<_TabrixEnvironmentNext, NextRelease>;

// A printer's answer as a reply carries it: up to its terminator (or the
// buffer's end), without the CR LF that ends the printer's line.
template <size_t N>
std::string answerText(const char (&answer)[N])
{
    std::string text(answer, ::strnlen(answer, N));
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

int32_t CommandFilter::readStatus(_ZRKStatus& status)
{
    return getPrinterStatusForModuleTypeCancellable(environment_.get(), &status, queue_.c_str(), 2,
                                                    kModuleTypeCommandFilter, &cancelFlag());
}

void CommandFilter::configurationSheet()
{
    printSheet(kConfigurationSheet);
}

void CommandFilter::suppliesSheet()
{
    printSheet(kSuppliesSheet);
}

void CommandFilter::usageHistorySheet()
{
    printSheet(kUsageHistorySheet);
}

void CommandFilter::reportLevels()
{
    // On some network devices the relay job carries no bytes at all.
    bool withoutBytes = false;
    if (interfaceType_ == kTcpIp) {
        int32_t addressType = 0;
        withoutBytes = getAddressTypeFromIolink(queue_.c_str(), &addressType) == 0 &&
                       (addressType == kAddressTcpIp || addressType == kAddressPrintsByItself);
    }
    _ZRKStatus record = presetStatus();
    lastResult_ = readStatus(record);
    if (lastResult_ != 0) {
        return;
    }
    lastResult_ = doReportLevels(environment_.get(), &record, queue_.c_str(), printerID_, interfaceType_);
    if (RelayJob* relay = startRelay(); relay != nullptr && !withoutBytes) {
        relay->writeKLXPage();
    }
}

// The scheduler stores what "PPD:" names in the queue's PPD, where any local
// user's command job could reach: only the ticket info's keys and values
// pass, as one line each.
void CommandFilter::userDefault()
{
    while (readLine()) {
        const std::string_view key = line_;
        std::string text(value());
        std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
        if (!isTicketInfoKey(key) || !isTicketInfoValue(text)) {
            std::fprintf(stderr, "DEBUG: The PPD key \"%.*s\" of a command job was skipped\n",
                         static_cast<int>(std::min<size_t>(key.size(), 64)), key.data());
            continue;
        }
        std::fprintf(stderr, "PPD:%s=%s\n", line_, text.c_str());
    }
    std::fflush(stderr);
}

void CommandFilter::status()
{
    const NextRecord next(PPCreateDependEnvironmentNext(environment_->mPrinterID));
    _ZRKStatus record = presetStatus();
    if (const int32_t result = readStatus(record); result != 0) {
        attributesCommandERRORCode(result);
        abandoned_ = true;
        return;
    }
    // Host-based printers send no status text; it is made from the record.
    const bool s04 = next != nullptr && next->mS04Printer != 0;
    char* text = reinterpret_cast<char*>(record.orgData);
    if (environment_->mHostbasedPrinter != 0 && environment_->mKLXPAGES03Support == 0 && !s04) {
        makeZRKStatusString(&record, text, environment_->mColorPrinter);
    }
    const std::string_view statusText(text, ::strnlen(text, sizeof record.orgData));
    if (statusText.empty()) {
        attributesCommandERRORCode(-1);
        abandoned_ = true;
        return;
    }
    std::optional<std::string_view> tag;
    if (readLine()) {
        tag = line_;
    }
    attributesCommandStatus(statusReplyText(tag, statusText).c_str());
    startRelayWithOpening();
    lastResult_ = 0;
}

// Each following line is one inquiry; after a failure the lines left are
// read as commands.
void CommandFilter::inquireCmd()
{
    while (readLine()) {
        if (lastResult_ != 0) {
            continue;
        }
        _ZRKStatus record = presetStatus();
        std::string inquiry(line_);
        char answer[INQUIRY_ANSWER_BYTES] = {};
        const int32_t result = hostBaseInquireCommandForModuleType(&record, inquiry.data(), answer, queue_.c_str(), 2,
                                                                   kModuleTypeCommandFilter);
        if (result != 0) {
            attributesCommandERRORCode(result);
            lastResult_ = result;
            return;
        }
        attributesCommandInquireCmd(answerText(answer).c_str());
        lastResult_ = 0;
        startRelayWithOpening();
    }
}

void CommandFilter::totalStatusMib()
{
    totalStatus(false);
}

void CommandFilter::totalStatusMib2()
{
    totalStatus(true);
}

// The total status by SNMP: over the network to the device's IPv4 address;
// an AppleTalk device answers an empty text without being asked.
void CommandFilter::totalStatus(bool both)
{
    char address[PRINTER_IP_TEXT_BYTES] = {};
    int32_t ask = 1;
    if (interfaceType_ == kTcpIp) {
        uint32_t ipv4 = 0;
        printerGetIPAddressFromQueueName(queue_.c_str(), &ipv4, address, kPrinterIOFramework);
    } else if (interfaceType_ == kAppleTalk) {
        char entity[XIO_ENTITY_NAME_BYTES] = {};
        printerGetAppleTalkEntityFromQueueName(queue_.c_str(), entity, address, kPrinterIOFramework);
        ask = 0;
    }
    // The two-part record is the larger; both forms fill it from its start.
    TotalStatusRecord record{};
    const int32_t result = both ? GetTotalStatusMib2(reinterpret_cast<int32_t*>(&record), address, ask)
                                : GetTotalStatusMib(&record, address, ask);
    lastResult_ = result;
    if (result != 0) {
        attributesCommandERRORCode(result);
        return;
    }
    const std::string text(record.text, ::strnlen(record.text, sizeof record.text));
    if (both) {
        attributesCommandTotalStatusMib2(text.c_str());
    } else {
        attributesCommandTotalStatusMib(text.c_str());
    }
    startRelayWithOpening();
}

void CommandFilter::sendCmdToPrinter()
{
    const std::string bytes = commandBytes(value());
    _ZRKStatus record;
    std::memset(&record, 0, sizeof record);
    lastResult_ = sendCommandToPrinterForModuleType(&record, queue_.c_str(), 2, bytes.c_str(),
                                                    static_cast<int32_t>(bytes.size()), kModuleTypeCommandFilter);
    attributesCommandERRORCode(lastResult_);
}

void CommandFilter::hbCmdUSB()
{
    _ZRKStatus record = presetStatus();
    lastResult_ = readStatus(record);
    if (lastResult_ != 0) {
        return;
    }
    while (readLine()) {
        lastResult_ =
            sendEncodeCommandData(environment_.get(), queue_.c_str(), &record, line_, kModuleTypeCommandFilter);
    }
    if (lastResult_ == 0) {
        startRelayWithOpening();
    }
}

void CommandFilter::getDefault()
{
    _ZRKStatus record;
    std::memset(&record, 0, sizeof record);
    const std::string request(value());
    char answer[DEFAULT_VALUE_ANSWER_BYTES] = {};
    lastResult_ = getDefaultStatus(queue_.c_str(), &record, request.c_str(), answer);
    if (lastResult_ != 0) {
        attributesCommandERRORCode(lastResult_);
        return;
    }
    attributesCommandGetDefault(answerText(answer).c_str());
}

// Answered by SNMP, with the default-value reply.
void CommandFilter::getMibInfo()
{
    _ZRKStatus record = presetStatus();
    lastResult_ = readStatus(record);
    if (lastResult_ != 0) {
        return;
    }
    const NextRecord next(PPCreateDependEnvironmentNext(environment_->mPrinterID));
    const std::string request(value());
    char answer[DEFAULT_VALUE_ANSWER_BYTES] = {};
    lastResult_ = getMibInfoFromSNMP(queue_.data(), &record, environment_.get(), next.get(), request.c_str(), answer);
    if (lastResult_ != 0) {
        attributesCommandERRORCode(lastResult_);
        return;
    }
    attributesCommandGetDefault(answerText(answer).c_str());
    startRelayWithOpening();
}

void CommandFilter::unknownCommand()
{
    LogMessage(strings_, "Unknown printer command \"%@\"!", {line_});
    startRelayWithOpening();
}

}  // namespace cmdfilt
