#pragma once
// The host-based two-way protocol's record: one per process, cleared at the
// start of every job, touched by the relay thread alone. Also the request
// packets, the result codes and the limits the protocol shares.

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/zrk_status.h"
#include "relay/ferlay.h"

namespace ferlay {

// Results of the protocol beyond those of results.h.
constexpr int32_t kReprintNeeded = -2000;     // generations 00 and 02: resend the lost pages
constexpr int32_t kReprintNeeded01 = 4010;    // generation 01: the same
constexpr int32_t kProtocolNoMemory = 1;      // a buffer or saved command could not be made
constexpr int32_t kProtocolNoAnswer = 1;      // only empty reads for kResponseLimitMs
constexpr int32_t kProtocolReadError = 1;     // the stream broke inside a record
constexpr int32_t kProtocolSpoolFailed = 1;   // the page's spool file cannot be made
constexpr int32_t kProtocolPrinterReset = 1;  // the printer was reset after an unrecoverable error
constexpr int32_t kProtocolOpenFailed = 1;    // the job's pipe cannot be opened

// Record sizes of the stream.
constexpr uint32_t kSharedRecordBytes = 65536;
constexpr uint32_t kMaxRecordBytes = 16u * 1024u * 1024u;  // a longer length is a broken stream
constexpr size_t kReplyBytes = 256;
constexpr size_t kStatusTextLength = 233;  // length byte, 231 characters, NUL
constexpr size_t kLastTextBytes = 256;
constexpr size_t kHostNameBytes = 64;

// Pacing and limits, clock milliseconds.
constexpr uint64_t kPaceMs = 5;
constexpr uint64_t kResponseLimitMs = 8000;
constexpr uint64_t kPollIntervalMs = 1000;
constexpr uint64_t kStartPollIntervalMs = 5000;
constexpr uint64_t kSettleMs = 10000;  // before a reset, and WaitStartPage02's interval
constexpr uint64_t kCopyErrorSettleMs = 5000;
constexpr uint64_t kMonitorLaunchMs = 10000;
constexpr uint64_t kMonitorLaunchPollMs = 500;
constexpr uint64_t kProtocolWaitLimitMs = 3600000;  // a printer that answers but does not get on
constexpr uint64_t kReplyNoticeGraceMs = 10000;     // a protocol wait shows after this

// Status-monitor answers.
constexpr int32_t kMonitorContinue = 2;
constexpr int32_t kMonitorReset = 3;
constexpr int32_t kMonitorReprint = 4;
constexpr int32_t kMonitorAcknowledge = 6;
constexpr int32_t kMonitorResetToner = 7;

// The function of generation 01 and 02 commands.
inline constexpr unsigned char kGS = 0x1D;
inline constexpr unsigned char kIntroducer[] = {'v', 'r', 'n', '{', 'I'};

// Request packets: a length byte (not sent), then the bytes sent.
inline constexpr unsigned char kREQCONFIG00[] = {2, 0x05, 0x01};
inline constexpr unsigned char kREQSETINFO00[] = {2, 0x06, 0x01};
inline constexpr unsigned char kREQMAINTEINFO00[] = {2, 0x07, 0x01};
inline constexpr unsigned char kREQSTATUSINFO00[] = {2, 0x08, 0x01};
inline constexpr unsigned char kRESETTONER00[] = {12, 0x09, 0x01, 'R', 'E', 'S', 'E', 'T', ' ', 'T', 'N', 'R', 'C'};
inline constexpr unsigned char kRESETPRINTJOB00[] = {3, 0x0E, 0x01, 0x00};
inline constexpr unsigned char kRESETPRINTER00[] = {3, 0x0E, 0x01, 0x01};
inline constexpr unsigned char kENDJOB00[] = {2, 0x01, 0x01};
#define VORNA_HB_PACKET(digit, ...)                                                                                    \
    {                                                                                                                  \
        static_cast<unsigned char>(7 + (digit)), 0x1D, '0' + (digit), 'v', 'r', 'n', '{', 'I', __VA_ARGS__             \
    }
inline constexpr unsigned char kREQCONFIG01[] = VORNA_HB_PACKET(2, 0x10, 0x01);
inline constexpr unsigned char kREQSETINFO01[] = VORNA_HB_PACKET(2, 0x11, 0x01);
inline constexpr unsigned char kREQSTATUSINFO01[] = VORNA_HB_PACKET(2, 0x12, 0x01);
inline constexpr unsigned char kCONTINUE01[] = VORNA_HB_PACKET(2, 0x26, 0x01);
inline constexpr unsigned char kRESETPRINTJOB01[] = VORNA_HB_PACKET(3, 0x25, 0x01, 0x00);
inline constexpr unsigned char kRESETPRINTER01[] = VORNA_HB_PACKET(3, 0x25, 0x01, 0x01);
inline constexpr unsigned char kENDDOC01[] = VORNA_HB_PACKET(2, 0x01, 0x01);
inline constexpr unsigned char kENDJOB01[] = VORNA_HB_PACKET(2, 0x03, 0x01);
inline constexpr unsigned char kREQSTATUS02[] = VORNA_HB_PACKET(2, 0x50, 0x01);
inline constexpr unsigned char kREQCONFIG02[] = VORNA_HB_PACKET(2, 0x51, 0x01);
inline constexpr unsigned char kNOOPERATION02[] = VORNA_HB_PACKET(2, 0x7F, 0x01);
inline constexpr unsigned char kCONTINUE02[] = VORNA_HB_PACKET(2, 0x71, 0x01);
inline constexpr unsigned char kRESETPRINTJOB02[] = VORNA_HB_PACKET(4, 0x70, 0x01, 0x00, 0x00);
inline constexpr unsigned char kRESETPRINTER02[] = VORNA_HB_PACKET(4, 0x70, 0x01, 0x01, 0x00);
inline constexpr unsigned char kENDDOC02[] = VORNA_HB_PACKET(2, 0x41, 0x01);
inline constexpr unsigned char kENDJOB02[] = VORNA_HB_PACKET(2, 0x43, 0x01);
inline constexpr unsigned char kRSTCONWARNFLG02[] = VORNA_HB_PACKET(4, 0x73, 0x01, 0x06, 0x00);
inline constexpr unsigned char kRSTPRNWARNFLG02[] = VORNA_HB_PACKET(4, 0x73, 0x01, 0x05, 0x00);
inline constexpr unsigned char kRSTCLRERRFLG02[] = VORNA_HB_PACKET(4, 0x73, 0x01, 0x04, 0x00);
inline constexpr unsigned char kRSTCOPYERRFLG02[] = VORNA_HB_PACKET(4, 0x73, 0x01, 0x01, 0x00);
#undef VORNA_HB_PACKET
static_assert(sizeof kREQSTATUS02 == 10 && sizeof kRESETPRINTER02 == 12 && sizeof kRESETTONER00 == 13);

// Generation of a printer type (1 -> 0, 2 -> 1, anything else -> 2).
int generationOf(int32_t printerType);

struct FileCloser {
    void operator()(FILE* file) const
    {
        if (file != nullptr) {
            std::fclose(file);
        }
    }
};
using PageFile = std::unique_ptr<FILE, FileCloser>;

class RecordBuffer;

struct HBProtocol {
    int32_t bd = 3;  // printer type
    uint8_t colour = 0;
    _ZRKStatus status{};
    PMWriteProc gPMProc = nullptr;

    // Names of the job: the queue keys the spool and the monitor's files.
    std::string queue;
    std::string model;
    bool printSharing = false;
    bool launchMonitor = false;

    // The command stream; the stream loop's record buffer (not owned), so
    // that a recovery frees a large record.
    RecordBuffer* recordBuffer = nullptr;
    const unsigned char* record = nullptr;
    uint32_t recordLength = 0;
    bool expectReply = false;
    bool spooling = false;
    PageFile pageFile;
    bool endOfJob = false;
    bool trailerNext = false;
    uint16_t jobNumber = 0;
    uint16_t copies = 1;
    uint16_t pagesReceived = 0;
    uint16_t pagesEnded = 0;
    uint16_t lastPrintedPage = 0;
    uint16_t lastRemovedPage = 0;
    uint16_t reprintPage = 0;
    std::vector<unsigned char> startDoc, startJob, tableData, docInfo, trailer;

    // Replies and status text.
    std::array<char, kLastTextBytes> lastText{};
    size_t lastTextLength = 0;
    bool suppressUpdates = false;
    bool sizeErrorOverride = false;
    bool pageStarted = false;
    uint8_t pagePaperSize = 0;
    uint8_t pagePaperSource = 0;
    int numberOfSources = 0;
    bool jobStartSent = false;
    bool firstStart = false;

    // Flow control.
    char hostName[kHostNameBytes + 1]{};
    size_t hostNameLength = 0;
    uint64_t lastPoll = 0;
    bool polled = false;
    uint64_t recoveryStart = 0;
    bool recovering = false;
};

HBProtocol& protocol();
// Clears the record for a new job: version 0x51, a host name of 68 blanks.
void resetProtocol(int32_t printerType, uint8_t colour, PMWriteProc write);

// The relay's cancel flag.
bool protocolCancelled();

}  // namespace ferlay
