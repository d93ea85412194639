// The two-way protocol's exchange primitives over the job's write function.

#include "hb_exchange.h"

#include <cstring>
#include <new>

#include "hb_flow.h"
#include "hb_replies.h"
#include "platform/core/clock.h"
#include "results.h"

namespace ferlay {

namespace {

// Carries commands to the printer and replies back, all through the job's gPMProc. SendCommand
// picks the write mode from expectReply. SendCmdAndReadStatus and GetStatus then read with
// readRepliesUntil, which hands replies to AnalizeResponse before testing them. The functions
// share the one HBProtocol that protocol() gives, so the flags spooling and expectReply steer
// later calls as well. Records kept by the Save functions go out again through the matching Send
// functions.
uint64_t now()
{
    return platform::core::clock().nowMillis();
}

int32_t saveRecord(std::vector<unsigned char>& slot)
{
    const HBProtocol& p = protocol();
    try {
        // assign replaces an earlier copy, so a slot holds the last record saved. Running out of
        // memory becomes a result code here, and the exception does not reach the caller.
        slot.assign(p.record, p.record + p.recordLength);
    } catch (const std::bad_alloc&) {
        return kProtocolNoMemory;
    }
    return kRelayNoErr;
}

// Writes all bytes to the page file; false when the file took fewer.
bool spoolBytes(FILE* file, const void* data, size_t length)
{
    const size_t written = std::fwrite(data, 1, length, file);
    if (written == length) {
        return true;
    }
    // A full disk may be passing; ask the printer meanwhile, then once more.
    GetPrinterStatus();
    // Only the unwritten tail goes out again: of 100 bytes with 60 taken, the retry starts at byte
    // 60 and must write 40. Starting over would repeat bytes and break the length-prefixed layout
    // of the file.
    const auto* rest = static_cast<const unsigned char*>(data) + written;
    return std::fwrite(rest, 1, length - written, file) == length - written;
}

}  // namespace

size_t functionOffset(const unsigned char* record, uint32_t length)
{
    // The strict bound leaves at least one byte after the introducer, so callers may index the
    // record with a non-zero result. If the introducer takes 5 bytes and starts at 0, a length of
    // 5 gives 0 and a length of 6 gives 5.
    for (size_t i = 0; i + sizeof kIntroducer < length; ++i) {
        if (std::memcmp(record + i, kIntroducer, sizeof kIntroducer) == 0) {
            return i + sizeof kIntroducer;
        }
    }
    return 0;
}

WaitLimit::WaitLimit(uint64_t limitMs) : start_(now()), limit_(limitMs)
{}

bool WaitLimit::cancelled() const
{
    return protocolCancelled();
}

// Loops call this once they have found nothing to return, and it feeds the notice as a side
// effect, hence the mutable member. With a limit of 1000, 999 ms elapsed goes on and 1000 ends the
// wait.
bool WaitLimit::more() const
{
    notice_.stillWaiting();
    return !cancelled() && now() - start_ < limit_;
}

// Call this only after more() said no: without a cancel it notes the failure and stops the
// device's job. After a cancel neither is done again.
int32_t WaitLimit::ended() const
{
    if (!cancelled()) {
        noteFailure(Failure::Stuck, limit_);
        SendCancel();
    }
    return kRelayFailed;
}

int16_t SendCommand(const unsigned char* data, long length)
{
    HBProtocol& p = protocol();
    // gPMProc takes a pointer to the length, so a local copy keeps the caller's value. expectReply
    // must be set before this call, because the mode is chosen here.
    long sent = length;
    return p.gPMProc(reinterpret_cast<char*>(const_cast<unsigned char*>(data)), &sent,
                     p.expectReply ? kPMWriteUnit : kPMWriteData);
}

int16_t SendCancel()
{
    long length = 0;
    return protocol().gPMProc(nullptr, &length, kPMCancelDevice);
}

// The buffer must hold kReplyBytes, as that capacity is offered anew before each read. A reply
// that has arrived is returned even after a cancel; the cancel and the time limit are looked at
// only when a read came back empty.
int32_t ReciveResponse(unsigned char* buffer, long* length)
{
    const uint64_t start = now();
    for (;;) {
        *length = kReplyBytes;
        const int16_t result = protocol().gPMProc(reinterpret_cast<char*>(buffer), length, kPMReadReply);
        if (result != kRelayNoErr) {
            return result;
        }
        if (*length > 0) {
            return kRelayNoErr;
        }
        if (protocolCancelled()) {
            return kRelayFailed;
        }
        if (now() - start >= kResponseLimitMs) {
            return kProtocolNoAnswer;
        }
        platform::core::delayMillis(kPaceMs);
    }
}

int32_t readRepliesUntil(unsigned char code)
{
    const int generation = generationOf(protocol().bd);
    // This limit bounds the whole run of replies, while ReciveResponse bounds the silence before a
    // single one. Without it, a printer that keeps sending other replies would hold the loop.
    const WaitLimit limit;
    unsigned char reply[kReplyBytes];
    for (;;) {
        long length = 0;
        const int32_t result = ReciveResponse(reply, &length);
        if (result != kRelayNoErr) {
            return result;
        }
        const auto got = static_cast<size_t>(length > 0 ? length : 0);
        if (got > 0) {
            AnalizeResponse(reply, got, reply[0]);
        }
        platform::core::delayMillis(kPaceMs);
        // A reply too short for its code has been decoded by now but does not end the wait. If the
        // least length were 10, a 4-byte reply with the right code would lead to another read.
        if (got > 0 && reply[0] == code && got >= replyLeastLength(generation, code)) {
            return kRelayNoErr;
        }
        if (!limit.more()) {
            return limit.ended();
        }
    }
}

int32_t spoolRecord(HBProtocol& p, const unsigned char* record, uint32_t length)
{
    if (!p.spooling || !p.pageFile) {
        return kRelayNoErr;
    }
    // The length goes out as the raw bytes of a uint32_t in this machine's byte order, so a reader
    // must take it the same way. A record of 300 bytes takes 304 in the file.
    const uint32_t prefix = length;
    if (!spoolBytes(p.pageFile.get(), &prefix, sizeof prefix) || !spoolBytes(p.pageFile.get(), record, length)) {
        return kProtocolSpoolFailed;
    }
    return kRelayNoErr;
}

int32_t SaveAndSendCommand(const unsigned char* data, uint32_t length)
{
    // Spooling comes first and its failure stops the send, so a record sent during spooling is
    // already in the page file.
    const int32_t spooled = spoolRecord(protocol(), data, length);
    if (spooled != kRelayNoErr) {
        return spooled;
    }
    return SendCommand(data, length);
}

int32_t SendCmdAndReadStatus(const unsigned char* data, long length, unsigned char code)
{
    HBProtocol& p = protocol();
    const bool spooling = p.spooling;
    // spoolRecord writes nothing while this is false, which keeps the exchange out of the page
    // file. The old value is put back after a failure too, since later bands depend on it.
    p.spooling = false;
    int32_t result = SendCommand(data, length);
    if (result == kRelayNoErr && p.expectReply) {
        result = readRepliesUntil(code);
    }
    p.spooling = spooling;
    return result;
}

int32_t GetStatus(const unsigned char* data, long length, unsigned char code)
{
    HBProtocol& p = protocol();
    for (int attempt = 0;; ++attempt) {
        int32_t result = SendCommand(data, length);
        if (result != kRelayNoErr || !p.expectReply) {
            return result;
        }
        result = readRepliesUntil(code);
        // Only kRelayNoReply leads to another attempt; other results go straight back. Attempt 0
        // and attempt 1 each send the request, so it goes out twice at most.
        if (result != kRelayNoReply) {
            return result;
        }
        if (attempt > 0) {
            noteFailure(Failure::NoReply);
            SendCancel();
            return kRelayNoReply;
        }
    }
}

namespace {

// A length-prefixed packet sent by send with a reply expected for this call
// only.
int32_t exchangePacket(const unsigned char* entry, unsigned char code,
                       int32_t (*send)(const unsigned char*, long, unsigned char))
{
    HBProtocol& p = protocol();
    const bool expect = p.expectReply;
    p.expectReply = true;
    // entry[0] counts the bytes after itself: an entry of 3, a, b, c sends three bytes from entry
    // + 1. The flag is put back afterwards, so the mode of later writes is unchanged.
    const int32_t result = send(entry + 1, entry[0], code);
    p.expectReply = expect;
    return result;
}

}  // namespace

int32_t sendPacket(const unsigned char* entry, unsigned char code)
{
    return exchangePacket(entry, code, SendCmdAndReadStatus);
}

int32_t requestPacket(const unsigned char* entry, unsigned char code)
{
    return exchangePacket(entry, code, GetStatus);
}

int32_t SaveStartDocCmd()
{
    return saveRecord(protocol().startDoc);
}

int32_t SaveStartJobCmd()
{
    return saveRecord(protocol().startJob);
}

int32_t SaveTableDataCmd()
{
    return saveRecord(protocol().tableData);
}

int32_t SaveDocInfoCmd()
{
    return saveRecord(protocol().docInfo);
}

int32_t SavePostZRKCmd()
{
    return saveRecord(protocol().trailer);
}

// Whether a reply is awaited depends on expectReply as the caller left it; this function does not
// set it.
int32_t SendStartJobCmd(unsigned char code)
{
    const HBProtocol& p = protocol();
    return p.startJob.empty() ? kRelayNoErr
                              : SendCmdAndReadStatus(p.startJob.data(), static_cast<long>(p.startJob.size()), code);
}

int32_t SendDocInfoCmd(unsigned char code)
{
    const HBProtocol& p = protocol();
    return p.docInfo.empty() ? kRelayNoErr
                             : SendCmdAndReadStatus(p.docInfo.data(), static_cast<long>(p.docInfo.size()), code);
}

int32_t SendTableDataCmd(unsigned char code)
{
    HBProtocol& p = protocol();
    // With the flag off, SendCmdAndReadStatus returns right after the write and code is not waited
    // for. It stays off afterwards, and is cleared even when no table data was saved.
    p.expectReply = false;
    return p.tableData.empty() ? kRelayNoErr
                               : SendCmdAndReadStatus(p.tableData.data(), static_cast<long>(p.tableData.size()), code);
}

int32_t SendPostZRKCmd()
{
    HBProtocol& p = protocol();
    // The trailer goes out as plain data, so the 0 passed as code is not compared with a reply.
    p.expectReply = false;
    return p.trailer.empty() ? kRelayNoErr
                             : SendCmdAndReadStatus(p.trailer.data(), static_cast<long>(p.trailer.size()), 0);
}

}  // namespace ferlay
