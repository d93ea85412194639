// The two-way protocol's command stream: BackendBiDSendFileFW reads the
// job's records, AnalizeCmdID hands each to its generation's step, and the
// recovery resends the lost pages from their spool files.

#include "hb_stream.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "hb_exchange.h"
#include "hb_flow.h"
#include "hb_replies.h"
#include "hb_spool.h"
#include "platform/core/clock.h"
#include "relay_state.h"
#include "results.h"
#include "send_loops.h"

namespace ferlay {

namespace {

// Relays a job of length-prefixed records from a pipe to a printer that answers. Each record goes
// to the step of the printer's generation, which also keeps the page counters and the page's spool
// file in the state behind protocol(). When a step returns a reprint code, the recovery closes the
// spool, repeats the job start and resends the spooled pages after the last printed one; then
// reading goes on where it stopped. Once the pipe has ended, the same recovery serves the wait for
// the job's completion. Other errors drain the pipe and end up in the job's pmError.
void pace()
{
    platform::core::delayMillis(kPaceMs);
}

// Sends the record (spooled while spooling) and, while a reply is expected,
// reads replies until one begins with code.
int32_t sendAndWait(const unsigned char* record, uint32_t length, unsigned char code)
{
    // A failed send returns before any reading, and expectReply is tested only after the send.
    const int32_t result = SaveAndSendCommand(record, length);
    if (result != kRelayNoErr || !protocol().expectReply) {
        return result;
    }
    return readRepliesUntil(code);
}

// The flag falls together with the file, so that no later record counts as belonging to a closed
// page.
void endPageSpool(HBProtocol& p)
{
    p.spooling = false;
    p.pageFile.reset();
}

// Generation 01 reports a reprint with a code of its own while the others share kReprintNeeded, so
// code that serves all generations has to test both.
bool isReprint(int32_t result)
{
    return result == kReprintNeeded || result == kReprintNeeded01;
}

// Reads exactly size bytes: false at the end of the pipe or on an error.
bool readExactly(int fd, unsigned char* into, size_t size, bool paced)
{
    size_t done = 0;
    while (done < size) {
        // A pipe may hand over less than was asked for, so each pass asks for the rest: of 1000
        // bytes, a first read of 400 leaves 600 to be placed at offset 400.
        const ssize_t got = readPipe(fd, reinterpret_cast<char*>(into) + done, size - done);
        if (got <= 0) {
            return false;
        }
        done += static_cast<size_t>(got);
        if (paced) {
            pace();
        }
    }
    return true;
}

// End means that the file stopped exactly between two records. A partial length or body is Broken,
// so a truncated page is not taken for a complete one.
enum class SpoolRead { Record, End, Broken, NoMemory };

// Reads one spooled record; Broken when the file is cut short or a length
// passes the limit.
SpoolRead readSpooledRecord(FILE* file, RecordBuffer& buffer, unsigned char** record, uint32_t* length)
{
    uint32_t size = 0;
    const size_t got = std::fread(&size, 1, sizeof size, file);
    if (got == 0) {
        return SpoolRead::End;
    }
    if (got != sizeof size) {
        return SpoolRead::Broken;
    }
    unsigned char* into = buffer.take(size);
    if (into == nullptr) {
        // take returns null for two reasons, and the length tells them apart: past the limit the
        // file is damaged, otherwise memory ran short.
        return size > kMaxRecordBytes ? SpoolRead::Broken : SpoolRead::NoMemory;
    }
    if (std::fread(into, 1, size, file) != size) {
        return SpoolRead::Broken;
    }
    *record = into;
    *length = size;
    return SpoolRead::Record;
}

// Feeds the spooled records of reprintPage to step in the order they were written and stops at the
// first result that is not kRelayNoErr, so a reprint code reaches recoverPages unchanged. step may
// use the record only during its call, because the next read reuses the buffer.
template <typename Step>
int32_t resendPage(Step step)
{
    HBProtocol& p = protocol();
    const PageFile file = openPageFile(p, p.reprintPage, PageFileMode::Read);
    if (!file) {
        // Nothing of the page was kept: it was never started.
        return kRelayNoErr;
    }
    RecordBuffer buffer;
    if (!buffer.init()) {
        return kProtocolNoMemory;
    }
    for (;;) {
        if (protocolCancelled()) {
            return kRelayFailed;
        }
        unsigned char* record = nullptr;
        uint32_t length = 0;
        switch (readSpooledRecord(file.get(), buffer, &record, &length)) {
        case SpoolRead::End:
            return kRelayNoErr;
        case SpoolRead::Broken:
            return kRelayFailed;
        case SpoolRead::NoMemory:
            return kProtocolNoMemory;
        case SpoolRead::Record:
            break;
        }
        // An empty record is valid for the reader, but the generation 00 step reads record[0]
        // without a check.
        if (length == 0) {
            continue;
        }
        const int32_t result = step(record, length);
        pace();
        if (result != kRelayNoErr) {
            return result;
        }
    }
}

// Resends the pages from the one after the last printed up to the last
// received; restartCode from a page starts the recovery over.
template <typename Restart, typename Page>
int32_t recoverPages(Restart restart, Page page, int32_t restartCode)
{
    HBProtocol& p = protocol();
    // The start time is taken only while recovering is not set, and nothing here clears the flag,
    // so a call that finds it set goes on counting from the earlier start.
    if (!p.recovering) {
        p.recovering = true;
        p.recoveryStart = platform::core::clock().nowMillis();
    }
    for (;;) {
        if (protocolCancelled()) {
            return kRelayFailed;
        }
        // Restarts count against the one limit of the job's recovery.
        if (platform::core::clock().nowMillis() - p.recoveryStart >= kProtocolWaitLimitMs) {
            SendCancel();
            return kRelayFailed;
        }
        int32_t result = restart();
        if (result != kRelayNoErr) {
            return result;
        }
        bool again = false;
        // With lastPrintedPage 3 and pagesReceived 5 this resends pages 4 and 5; with both at 5
        // only the job start is repeated. The counter has 32 bits because a 16-bit one would wrap
        // to 0 after page 65535 and never pass that bound.
        for (uint32_t n = p.lastPrintedPage + 1u; n <= p.pagesReceived; ++n) {
            p.reprintPage = static_cast<uint16_t>(n);
            result = page();
            // Leaves the page loop to begin again with restart(); lastPrintedPage is read anew
            // then, so the range shrinks if it has moved on.
            if (result == restartCode) {
                again = true;
                break;
            }
            if (result != kRelayNoErr) {
                return result;
            }
        }
        if (!again) {
            return kRelayNoErr;
        }
    }
}

}  // namespace

// Must succeed before take is used: until then shared_ is empty and gives no room for a record.
bool RecordBuffer::init()
{
    try {
        shared_.resize(kSharedRecordBytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Each call ends the use of the pointer given out before: short records overwrite the shared
// bytes, and a long one's storage is emptied first, even when the new length is then refused.
unsigned char* RecordBuffer::take(uint32_t length)
{
    own_ = {};
    if (length > kMaxRecordBytes) {
        return nullptr;
    }
    if (length <= shared_.size()) {
        return shared_.data();
    }
    try {
        own_.resize(length);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return own_.data();
}

void RecordBuffer::releaseLarge()
{
    own_ = {};
}

int32_t AnalizeCmdID(unsigned char* record, uint32_t length)
{
    if (protocolCancelled()) {
        return kRelayFailed;
    }
    HBProtocol& p = protocol();
    // The Save...Cmd calls take no arguments, so the record is left here for them. The pointer
    // holds only until the buffer's next take or releaseLarge.
    p.record = record;
    p.recordLength = length;
    switch (generationOf(p.bd)) {
    case 0:
        return AnalizeCmdID00(record, length);
    case 1:
        return AnalizeCmdID01(record, length);
    default:
        return AnalizeCmdID02(record, length);
    }
}

// Needs a length of at least 1; BackendBiDSendFileFW drops empty records before they get here. The
// first byte is the code, and the reply to a record is expected to begin with the same code.
int32_t AnalizeCmdID00(unsigned char* record, uint32_t length)
{
    HBProtocol& p = protocol();
    p.expectReply = true;
    switch (record[0]) {
    case 0:
        // Saved before it is sent, because a recovery calls BeginJob00(false) when this record's
        // buffer has long been reused.
        return SaveStartJobCmd() != kRelayNoErr ? kProtocolNoMemory : BeginJob00(true);
    case 1:
        p.endOfJob = true;
        return sendAndWait(record, length, 1);
    case 2: {
        // Counted before the send, so that a reprint asked for by this very record has the new
        // page in its range.
        p.pagesReceived = static_cast<uint16_t>(p.pagesReceived + 1);
        const int32_t result = BeginPage00(record, length);
        return result != kRelayNoErr ? result : sendAndWait(record, length, 2);
    }
    case 3: {
        // The page counts as ended before its reply is awaited, so a recovery during that wait
        // does not lead to its spool being reopened. The spool closes only after the send, which
        // still has to store the end record.
        p.pagesEnded = static_cast<uint16_t>(p.pagesEnded + 1);
        const int32_t result = sendAndWait(record, length, 3);
        endPageSpool(p);
        return result;
    }
    case 4:
        return SendBand00(record, length);
    default:
        return sendAndWait(record, length, record[0]);
    }
}

namespace {

// The handling of generations 01 and 02, which differ in function bytes.
struct FramedCodes {
    unsigned char startDoc, startJob, endDoc, startPage, endPage, band;
};
constexpr FramedCodes kCodes01{0, 2, 1, 4, 5, 6};
constexpr FramedCodes kCodes02{'@', 'B', 'A', 'F', 'G', 'L'};

// Handles a record in which functionOffset finds no function. trailerNext, set by the
// end-of-document record, makes the next such record the trailer, which is saved before it is
// sent. The flag is used up at once, so a further text record goes out as an ordinary one.
int32_t textRecord(unsigned char* record, uint32_t length)
{
    HBProtocol& p = protocol();
    if (!p.trailerNext) {
        p.expectReply = false;
        return SaveAndSendCommand(record, length);
    }
    p.trailerNext = false;
    if (SavePostZRKCmd() != kRelayNoErr) {
        return kProtocolNoMemory;
    }
    return SendPostZRKCmd();
}

}  // namespace

int32_t AnalizeCmdID01(unsigned char* record, uint32_t length)
{
    HBProtocol& p = protocol();
    p.expectReply = false;
    const size_t at = functionOffset(record, length);
    if (at == 0) {
        return textRecord(record, length);
    }
    const unsigned char function = record[at];
    if (function == kCodes01.startDoc) {
        // The job number lies at at + 2 and at + 3, so the second byte must be inside the record:
        // with at 5, a length of 9 is enough, while 8 leaves the number as it was.
        if (at + 3 < length) {
            p.jobNumber = static_cast<uint16_t>(setvalue(record + at + 2, 2));
        }
        return SaveStartDocCmd() != kRelayNoErr ? kProtocolNoMemory : BeginJob01();
    }
    if (function == kCodes01.startJob) {
        if (SaveStartJobCmd() != kRelayNoErr) {
            return kProtocolNoMemory;
        }
        p.expectReply = true;
        return SendStartJobCmd(kCodes01.startJob);
    }
    if (function == kCodes01.band) {
        return SendBand01(record, length);
    }
    p.expectReply = true;
    if (function == kCodes01.endDoc) {
        // Takes effect only when the pipe has ended: BackendBiDSendFileFW then waits for the
        // printer to finish. It clears the flag again if the stream fails.
        p.endOfJob = true;
        p.trailerNext = true;
    } else if (function == kCodes01.startPage) {
        p.pagesReceived = static_cast<uint16_t>(p.pagesReceived + 1);
        const int32_t result = BeginPage01(record, length);
        if (result != kRelayNoErr) {
            return result;
        }
        // Set again so that the wait below does not depend on what BeginPage01 left in the shared
        // flag.
        p.expectReply = true;
    } else if (function == kCodes01.endPage) {
        p.pagesEnded = static_cast<uint16_t>(p.pagesEnded + 1);
        const int32_t result = sendAndWait(record, length, function);
        endPageSpool(p);
        return result;
    }
    return sendAndWait(record, length, function);
}

int32_t AnalizeCmdID02(unsigned char* record, uint32_t length)
{
    HBProtocol& p = protocol();
    p.expectReply = false;
    const size_t at = functionOffset(record, length);
    if (at == 0) {
        return textRecord(record, length);
    }
    const unsigned char function = record[at];
    switch (function) {
    case '@':
        if (at + 3 < length) {
            p.jobNumber = static_cast<uint16_t>(setvalue(record + at + 2, 2));
        }
        return SaveStartDocCmd() != kRelayNoErr ? kProtocolNoMemory : BeginJob02();
    case 'B':
        if (SaveStartJobCmd() != kRelayNoErr) {
            return kProtocolNoMemory;
        }
        p.expectReply = true;
        return SendStartJobCmd('B');
    case 'A':
        p.endOfJob = true;
        p.trailerNext = true;
        p.expectReply = true;
        return sendAndWait(record, length, 'A');
    case 'F': {
        p.pagesReceived = static_cast<uint16_t>(p.pagesReceived + 1);
        const int32_t result = BeginPage02(record, length);
        if (result != kRelayNoErr) {
            return result;
        }
        p.expectReply = true;
        return sendAndWait(record, length, 'F');
    }
    case 'G': {
        p.pagesEnded = static_cast<uint16_t>(p.pagesEnded + 1);
        p.expectReply = true;
        const int32_t result = sendAndWait(record, length, 'G');
        endPageSpool(p);
        return result;
    }
    case 'L':
        return SendBand02(record, length);
    case 'M':
        return SaveTableDataCmd() != kRelayNoErr ? kProtocolNoMemory : SendTableDataCmd('M');
    case 'O':
        if (SaveDocInfoCmd() != kRelayNoErr) {
            return kProtocolNoMemory;
        }
        p.expectReply = true;
        return SendDocInfoCmd('O');
    case 'R':
    case 0x7F:
        p.expectReply = true;
        return sendAndWait(record, length, function);
    default:
        // expectReply was lowered at the top and not raised here, in contrast to generation 01,
        // which raises it for functions it does not list.
        return sendAndWait(record, length, function);
    }
}

int32_t PrintRecoverPage00()
{
    return resendPage([](unsigned char* record, uint32_t length) {
        if (record[0] == 4) {
            return SendBand00(record, length);
        }
        const int32_t result = SaveAndSendCommand(record, length);
        return result != kRelayNoErr || !protocol().expectReply ? result : readRepliesUntil(record[0]);
    });
}

int32_t PrintRecoverPage01()
{
    // A record without a function has no code to wait for, so it uses the last one seen in this
    // page: a text record after a start page (4) waits for 4.
    unsigned char lastFunction = 0;
    return resendPage([&lastFunction](unsigned char* record, uint32_t length) {
        const size_t at = functionOffset(record, length);
        if (at != 0 && record[at] == kCodes01.band) {
            return SendBand01(record, length);
        }
        if (at != 0) {
            lastFunction = record[at];
        }
        const int32_t result = SaveAndSendCommand(record, length);
        return result != kRelayNoErr || !protocol().expectReply ? result : readRepliesUntil(lastFunction);
    });
}

// Unlike the other two generations, this sends bands like any other record, through SendCommand,
// and calls no reply reader itself. expectReply is raised for the end of the page and lowered
// after each send.
int32_t PrintRecoverPage02()
{
    return resendPage([](unsigned char* record, uint32_t length) {
        HBProtocol& p = protocol();
        const size_t at = functionOffset(record, length);
        // The start record is held back until WaitStartPage02 succeeds; a reprint code from it
        // ends this page and makes recoverPages start over.
        if (at != 0 && record[at] == 'F') {
            const int32_t waited = WaitStartPage02();
            if (waited != kRelayNoErr) {
                return waited;
            }
        }
        if (at != 0 && record[at] == 'G') {
            p.expectReply = true;
        }
        const int32_t result = SendCommand(record, length);
        p.expectReply = false;
        return static_cast<int32_t>(result);
    });
}

int32_t PreReprint01()
{
    int32_t result = BeginJob01();
    if (result == kRelayNoErr) {
        protocol().expectReply = true;
        result = SendStartJobCmd(kCodes01.startJob);
    }
    return result;
}

// Each step runs only if the one before it succeeded, so recoverPages gets the first error.
// expectReply is raised anew before 'O' and 'B', as AnalizeCmdID02 does for the same commands.
int32_t PreReprint02()
{
    HBProtocol& p = protocol();
    int32_t result = BeginJob02();
    if (result == kRelayNoErr) {
        p.expectReply = true;
        result = SendDocInfoCmd('O');
    }
    if (result == kRelayNoErr) {
        p.expectReply = true;
        result = SendStartJobCmd('B');
    }
    if (result == kRelayNoErr) {
        result = SendTableDataCmd('M');
    }
    return result;
}

int32_t RecoverPrint()
{
    HBProtocol& p = protocol();
    // Spooling must end before anything is resent: SaveAndSendCommand would otherwise store the
    // resent records a second time, and the open page's file is about to be read.
    p.spooling = false;
    p.pageFile.reset();
    if (p.recordBuffer != nullptr) {
        p.recordBuffer->releaseLarge();
    }
    switch (generationOf(p.bd)) {
    case 0:
        return recoverPages(
            [] {
                protocol().expectReply = true;
                return BeginJob00(false);
            },
            PrintRecoverPage00, kReprintNeeded);
    case 1:
        return recoverPages(PreReprint01, PrintRecoverPage01, kReprintNeeded01);
    default:
        return recoverPages(PreReprint02, PrintRecoverPage02, kReprintNeeded);
    }
}

// Returns an error only when the set-up fails, for want of memory or the pipe. What goes wrong
// later is left in state.pmError while the result stays kRelayNoErr, so a caller has to look at
// both.
int32_t BackendBiDSendFileFW(const char* path, PMWriteProc write)
{
    JobState& state = job();
    resetProtocol(state.pmPrinterType, state.model.colour, write);
    HBProtocol& p = protocol();
    p.queue = state.pmPrintNamePREF;
    p.model = state.model.modelName;
    p.printSharing = state.printSharing;
    p.launchMonitor = state.launchMonitor;

    RecordBuffer buffer;
    if (!buffer.init()) {
        return kProtocolNoMemory;
    }
    const platform::core::UniqueFd pipe = openPipe(path);
    if (!pipe.valid()) {
        return kProtocolOpenFailed;
    }
    flags().gIsOpenComplete.store(1);
    // Lends the local buffer to RecoverPrint. The pointer goes back to null after the loop, which
    // is why RecoverPrint tests it when the completion wait calls.
    p.recordBuffer = &buffer;

    int32_t failure = kRelayNoErr;
    for (;;) {
        uint32_t length = 0;
        if (!readExactly(pipe.get(), reinterpret_cast<unsigned char*>(&length), sizeof length, false)) {
            break;
        }
        if (length == 0) {
            continue;
        }
        unsigned char* record = buffer.take(length);
        if (record == nullptr) {
            // A length past the limit is a broken stream, not a record.
            failure = length > kMaxRecordBytes ? kProtocolReadError : kProtocolNoMemory;
            drainPipe(pipe.get());
            // The end-of-document record may already have been seen, and a failed stream must not
            // go on to wait for completion.
            p.endOfJob = false;
            break;
        }
        if (!readExactly(pipe.get(), record, length, true)) {
            break;
        }
        const int32_t result = AnalizeCmdID(record, length);
        if (result == kRelayNoErr) {
            pace();
            continue;
        }
        if (isReprint(result)) {
            const int32_t recovered = RecoverPrint();
            if (recovered != kRelayNoErr) {
                failure = recovered;
                drainPipe(pipe.get());
                p.endOfJob = false;
                break;
            }
            // The rest of the page joins what its spool file holds.
            if (p.pagesEnded < p.pagesReceived) {
                // With pagesReceived 3 and pagesEnded 2, page 3 is still open. RecoverPrint closed
                // its file, so it is reopened for appending and another reprint finds the earlier
                // records as well as the new ones.
                p.pageFile = openPageFile(p, p.pagesReceived, PageFileMode::Append);
                p.spooling = static_cast<bool>(p.pageFile);
            }
            pace();
            continue;
        }
        failure = result;
        drainPipe(pipe.get());
        p.endOfJob = false;
        break;
    }
    p.recordBuffer = nullptr;
    if (p.endOfJob) {
        // PostReprint runs only after a successful recovery, and its result is tested like that of
        // the first wait, so the loop goes round while a reprint code comes back and no cancel
        // does.
        int32_t r = WaitPrintComplete();
        while (!protocolCancelled() && isReprint(r)) {
            r = RecoverPrint();
            if (r == kRelayNoErr) {
                r = PostReprint();
            }
        }
        if (r != kRelayNoErr && !protocolCancelled()) {
            failure = r;
        }
        p.endOfJob = false;
    }
    p.pageFile.reset();
    p.spooling = false;
    RemoveAllPageFiles();
    // A stream that ended on an error is no finished job.
    if (failure != kRelayNoErr && !protocolCancelled() && state.pmError == kRelayNoErr) {
        // An error stored earlier is kept and a cancel is not counted as one. The failure's own
        // value is not passed on: whichever it was, kRelayFailed is stored.
        state.pmError = kRelayFailed;
    }
    return kRelayNoErr;
}

}  // namespace ferlay
