// The remote panel's printer reads: status record, total status and the
// printer's default values.

#include "panel/printer_reads.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "cmdaccess/data_channel.h"
#include "cmdaccess/entrances.h"
#include "cmdaccess/inquiry.h"
#include "cmdaccess/module_type.h"
#include "cmdaccess/printer_address.h"
#include "cmdaccess/total_status.h"
#include "common/status_files.h"
#include "common/system_queries.h"
#include "common/versions.h"
#include "platform/base/utf8_text.h"

namespace {

// Reads a printer's status record, total status and default values, and turns a queue name into a
// network address. The I/O type and the system version decide which command call is used.
// rcpGetPrinterStatus tries the stored record first and the printer second, and the pIOXType in a
// status record steers readTotalStatus. rcpGETDEFAULT holds its own exchange over a data channel,
// asking up to three groups of questions built by makeCommandStr between a STATUS=1 and a STATUS=0
// line.
constexpr int32_t kUnusedKind = 2;
constexpr uint32_t kOS105 = 0x100500;
constexpr int16_t kUSB = 1;
constexpr int16_t kAppleTalk = 3;
constexpr int16_t kTCPIP = 4;
// Total status treats this type like USB on older systems and refuses it with
// RCP_NO_TOTAL_STATUS_ROAD on newer ones.
constexpr int16_t kLocalInquiring = 11;

constexpr std::string_view kReportsOn{"\x1b\x01@ZRK \r\n@ZRK RQ STATUS=1\r\n"};
constexpr std::string_view kReportsOff{"\x1b\x01@ZRK \r\n@ZRK RQ STATUS=0\r\n"};
constexpr size_t kReplyBytes = 256;
constexpr size_t kQuestionBytes = 256;

bool newerThan105()
{
    // The comparison is strict: 0x100500 itself still takes the older road.
    return getOSVersion(nullptr) > kOS105;
}

// Copies text into out (RCP_ADDRESS_BYTES), cut on a character boundary.
void putAddress(char* out, std::string_view text)
{
    const size_t length = platform::base::utf8CutLength(text, RCP_ADDRESS_BYTES - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

// The queue name less its last character, as low-numbered models name
// their printer.
std::string_view queueStem(const char* queue)
{
    // "Printer1" becomes "Printer", and an empty name stays empty. The view points into queue, so
    // it must be used while that text lives.
    const std::string_view name(queue);
    return name.empty() ? name : name.substr(0, name.size() - 1);
}

// One question: its code joins the GD line when held finds the setting supported. The codes are
// the ones pdlSettingsCommand writes.
struct Item {
    const char* code;
    bool (*held)(const _TabrixEnvironment&, const _TabrixEnvironmentNext&);
};

// The default-value questions by group, in the order they are asked.
const Item kGroup0[] = {
    {"WA", [](const _TabrixEnvironment&, const _TabrixEnvironmentNext& n) { return n.mRCPA4WideSupport == 1; }},
    {"DL", [](const _TabrixEnvironment&, const _TabrixEnvironmentNext& n) { return n.mRCPThicknessSupport == 1; }},
    {"DC", [](const _TabrixEnvironment& e, const _TabrixEnvironmentNext&) { return e.mDotCorrectionSupport == 1; }},
    {"PF", [](const _TabrixEnvironment& e, const _TabrixEnvironmentNext&) { return e.mParallelBufferSupport == 1; }},
    {"UB", [](const _TabrixEnvironment& e, const _TabrixEnvironmentNext&) { return e.mUSBBufferSupport == 1; }},
    {"AF", [](const _TabrixEnvironment& e, const _TabrixEnvironmentNext&) { return e.mIFCardBufferSupport == 1; }},
};
const Item kGroup1[] = {
    {"CM", [](const _TabrixEnvironment& e, const _TabrixEnvironmentNext&) { return e.mIFTimeoutSupport == 1; }},
    {"PU", [](const _TabrixEnvironment&, const _TabrixEnvironmentNext& n) { return n.mRCPPaperSourceSupport == 1; }},
    {"AP", [](const _TabrixEnvironment&, const _TabrixEnvironmentNext& n) { return n.mRCPAutoEjectSupport == 1; }},
    {"SG", [](const _TabrixEnvironment& e, const _TabrixEnvironmentNext&) { return e.mRCPAvoidPageErrorSupport == 1; }},
};
// DG, MM and TE are asked when their field is non-zero, the rest when it is exactly 1.
const Item kGroup2[] = {
    {"US", [](const _TabrixEnvironment&, const _TabrixEnvironmentNext& n) { return n.mRCPUSBSpeedSupport == 1; }},
    {"DG",
     [](const _TabrixEnvironment&, const _TabrixEnvironmentNext& n) { return n.mRCPDisplayLanguageListCount != 0; }},
    {"SZ", [](const _TabrixEnvironment&, const _TabrixEnvironmentNext& n) { return n.mRCPPaperSizeFreeSupport == 1; }},
    {"AC", [](const _TabrixEnvironment& e, const _TabrixEnvironmentNext&) { return e.mAutoContinueSupport == 1; }},
    {"ST", [](const _TabrixEnvironment& e, const _TabrixEnvironmentNext&) { return e.mStandBySupport == 1; }},
    {"MM", [](const _TabrixEnvironment& e, const _TabrixEnvironmentNext&) { return e.mPaperSourcePriorityCount != 0; }},
    {"TE", [](const _TabrixEnvironment& e, const _TabrixEnvironmentNext&) { return e.mTonerOutErrorSupport != 0; }},
};

int32_t writeAll(DataChannel* channel, std::string_view bytes)
{
    long length = static_cast<long>(bytes.size());
    return writeDataChannel(channel, bytes.data(), &length);
}

// One reply, terminated at the length read.
int32_t readReply(DataChannel* channel, char (&reply)[kReplyBytes + 16])
{
    long length = kReplyBytes;
    const int32_t result = readDataChannel(channel, reply, &length);
    // The clamp keeps the index between 0 and 256, inside the 272-byte buffer, whatever length the
    // read leaves behind, so the reply is terminated after a failed read too.
    reply[std::clamp<long>(length, 0, kReplyBytes)] = '\0';
    return result;
}

struct ChannelCloser {
    void operator()(DataChannel* channel) const noexcept { closeDataChannel(channel); }
};

}  // namespace

extern "C" int32_t rcpGetPrinterStatus(_TabrixEnvironment* env, _ZRKStatus* status, const char* queue, int16_t ioType)
{
    *status = _ZRKStatus{};
    // A stored record with isPMRunning at 1 means in use, and any other non-zero value is answered
    // from the record alone. A value of 0 or a failed file read goes on to ask the printer.
    if (readZRKStatusFromDF(status, queue, ioType) == 0) {
        if (status->isPMRunning == 1) {
            return RCP_STATUS_PRINTER_IN_USE;
        }
        if (status->isPMRunning != 0) {
            return RCP_STATUS_OK;
        }
    }
    const int32_t asked = newerThan105()
                              ? getPrinterStatusForModuleType(env, status, queue, kUnusedKind, kModuleTypeRemotePanel)
                              : getStatusFromPrinterEntrance(env, status, queue);
    // readTotalStatusInto chooses its road by this field, so it is set whichever reader was used,
    // even when there was no answer.
    status->pIOXType = ioType;
    // The direct read answers 0 for a printer that stayed silent, leaving
    // status code -1: that is no answer either, and must not reach the file.
    if (asked != 0 || status->statusCode == -1) {
        return RCP_STATUS_NO_ANSWER;
    }
    addZRKStatusDF(status, queue, ioType);
    return RCP_STATUS_OK;
}

// Writes out only for AppleTalk and TCP/IP. Other types return 0 with out untouched, so the caller
// must pass in initialised text.
extern "C" int32_t rcpMakeStringFromQueueName(const char* queue, const char* entity, int16_t ioType, char* out)
{
    if (ioType == kAppleTalk) {
        if (isParvoMode(queue)) {
            // Queue "Desk1" with entity "Ent" gives "Desk:Ent@*"; a null entity leaves nothing
            // between the colon and the "@".
            std::string name(queueStem(queue));
            name.append(":").append(entity != nullptr ? entity : "").append("@*");
            putAddress(out, name);
            return 0;
        }
        char work[RCP_ADDRESS_BYTES] = {};
        return printerGetAppleTalkEntityFromQueueName(queue, work, out, kUnusedKind);
    }
    if (ioType == kTCPIP) {
        if (isParvoMode(queue)) {
            putAddress(out, queueStem(queue));
            return 0;
        }
        uint32_t address = 0;
        return printerGetIPAddressFromQueueName(queue, &address, out, kUnusedKind);
    }
    return 0;
}

namespace panel {

namespace {

// The roads answer into up to 1024 bytes (an inquiry's answer, the longer
// MIB record); the caller's buffer takes their first bytes.
union TotalStatusScratch {
    char bytes[INQUIRY_ANSWER_BYTES];
    TotalStatusRecord record;
};
// readTotalStatus copies a fixed number of bytes whatever the answer's length, so the scratch must
// be at least that large.
static_assert(sizeof(TotalStatusScratch) >= RCP_TOTAL_STATUS_BYTES);

// Returns the chosen call's result narrowed to 16 bits. The target's status and env must not be
// null; next may be, which rules out the framework road.
int16_t readTotalStatusInto(const TotalStatusTarget& target, char* address, TotalStatusScratch& scratch)
{
    char* const text = scratch.bytes;
    int32_t* const record = &scratch.record.length;
    const int16_t type = target.status->pIOXType;
    const int32_t networkFlag = type == kTCPIP ? 1 : 0;
    const bool overFramework = target.next != nullptr && target.next->mIPV6SupportModel != 0;
    const bool longer = target.env->mMoreTotalStatusInfomation != 0;
    char question[] = "TOTALSTATUS";
    char* queue = const_cast<char*>(target.queue);
    if (newerThan105()) {
        if (type == kUSB) {
            return static_cast<int16_t>(hostBaseInquireCommandForModuleType(target.status, question, text, target.queue,
                                                                            kUnusedKind, kModuleTypeRemotePanel));
        }
        if (type != kAppleTalk && type != kTCPIP) {
            return RCP_NO_TOTAL_STATUS_ROAD;
        }
        // Over the framework the call takes the queue name itself; otherwise it takes the address
        // made from it, which the caller also gets back through address.
        char* host = queue;
        if (!overFramework) {
            rcpMakeStringFromQueueName(target.queue, target.entity, type, address);
            host = address;
        }
        const int32_t useXIO = overFramework ? 1 : 0;
        return static_cast<int16_t>(
            longer ? GetTotalStatusMib2ForModuleType2(record, host, networkFlag, target.queue, kModuleTypeRemotePanel,
                                                      useXIO, &target.env->mPrinterID)
                   : GetTotalStatusMibForModuleType2(text, host, networkFlag, target.queue, kModuleTypeRemotePanel,
                                                     useXIO, &target.env->mPrinterID));
    }
    if (type == kUSB || type == kLocalInquiring) {
        return static_cast<int16_t>(hostBaseInquireCommandEntrance(target.status, question, text, target.queue));
    }
    if (overFramework) {
        // The printer ID comes from the status record here, while the newer systems' road takes it
        // from the environment.
        const int32_t id = target.status->printerID;
        return static_cast<int16_t>(longer ? GetTotalStatusMib2WithXIO(record, queue, networkFlag, id)
                                           : GetTotalStatusMibWithXIO(text, queue, networkFlag, id));
    }
    // Types other than AppleTalk and TCP/IP are not refused here; address then goes out as the
    // caller handed it in.
    rcpMakeStringFromQueueName(target.queue, target.entity, type, address);
    return static_cast<int16_t>(longer ? GetTotalStatusMib2(record, address, networkFlag)
                                       : GetTotalStatusMib(text, address, networkFlag));
}

}  // namespace

int16_t readTotalStatus(const TotalStatusTarget& target, char* address, char* text)
{
    TotalStatusScratch scratch{};
    const int16_t result = readTotalStatusInto(target, address, scratch);
    // Copies whatever the result was; the scratch starts zeroed, so bytes the call did not fill
    // are zero. The longer record is binary and may hold zero bytes early on, which a string copy
    // would stop at.
    std::memcpy(text, scratch.bytes, RCP_TOTAL_STATUS_BYTES - 1);
    text[RCP_TOTAL_STATUS_BYTES - 1] = '\0';
    return result;
}

// Appends to question, and writes the opening and line end even when no code fits, so on false the
// caller must drop the text. With only mIFTimeoutSupport at 1, group 1 asks "GD CM". A group
// outside 0 to 2 gives false. env must not be null.
bool makeCommandStr(std::string& question, int group, const _TabrixEnvironment* env, const _TabrixEnvironmentNext* next)
{
    static const _TabrixEnvironmentNext kNone{};
    const _TabrixEnvironmentNext& extended = next != nullptr ? *next : kNone;
    question += "\x1b\x01@ZRK \r\n@ZRK GD";
    bool any = false;
    auto ask = [&](const auto& items) {
        for (const Item& item : items) {
            if (item.held(*env, extended)) {
                question.append(" ").append(item.code);
                any = true;
            }
        }
    };
    switch (group) {
    case 0:
        ask(kGroup0);
        break;
    case 1:
        ask(kGroup1);
        break;
    case 2:
        ask(kGroup2);
        break;
    default:
        break;
    }
    question += "\r\n";
    return any;
}

// Replies are appended as they arrive, so after a failure the groups already answered remain.
// status is a copy, so opening the channel leaves the caller's record alone.
int32_t rcpGETDEFAULT(const char* queue, int16_t /*ioType*/, const _TabrixEnvironment* env,
                      const _TabrixEnvironmentNext* next, std::string& replies, _ZRKStatus status)
{
    const std::unique_ptr<DataChannel, ChannelCloser> channel(openDataChannel(&status, queue));
    if (!channel) {
        return RCP_DEFAULTS_NO_CHANNEL;
    }
    // A failure here returns without finish; the STATUS=0 line is sent only once the opening line
    // has gone out.
    if (writeAll(channel.get(), kReportsOn) != 0) {
        return RCP_DEFAULTS_OPENING_WRITE;
    }
    // From here on reporting is switched back on whatever happens; a failed
    // read has cancelled the channel, so the line then goes on a new one.
    auto finish = [&](int32_t result) {
        int32_t off = writeAll(channel.get(), kReportsOff);
        if (off != 0) {
            const std::unique_ptr<DataChannel, ChannelCloser> again(openDataChannel(&status, queue));
            off = again ? writeAll(again.get(), kReportsOff) : RCP_DEFAULTS_CLOSING_WRITE;
        }
        // The first failure wins: a read error is returned even if the closing line fails as well,
        // and the closing code appears only when all else succeeded.
        return result != 0 ? result : off != 0 ? RCP_DEFAULTS_CLOSING_WRITE : 0;
    };
    char reply[kReplyBytes + 16] = {};
    // The answer to the STATUS=1 line is read and dropped, so that the next read belongs to the
    // first group's question.
    if (readReply(channel.get(), reply) != 0) {
        return finish(RCP_DEFAULTS_OPENING_READ);
    }
    for (int group = 0; group <= 2; ++group) {
        std::string question;
        question.reserve(kQuestionBytes);
        if (!makeCommandStr(question, group, env, next)) {
            continue;
        }
        // The longest question is group 2 with all seven codes: 16 bytes of opening, 21 of codes
        // and 2 of line end make 39, well under the 256 limit.
        question.resize(std::min(question.size(), kQuestionBytes));
        if (writeAll(channel.get(), question) != 0) {
            return finish(RCP_DEFAULTS_QUESTION_WRITE);
        }
        if (readReply(channel.get(), reply) != 0) {
            return finish(RCP_DEFAULTS_QUESTION_READ);
        }
        replies += reply;
    }
    return finish(0);
}

}  // namespace panel
