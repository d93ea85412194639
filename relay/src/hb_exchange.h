#pragma once
// The two-way protocol's exchange primitives: sending commands through the
// job's write function, reading replies, spooling what is sent, and the
// commands the stream saves for a restart.

#include <cstdint>
#include <vector>

#include "hb_protocol.h"
#include "job_notices.h"

namespace ferlay {

// One wait that may not last for ever: ends on cancel or after limitMs of
// the platform clock, and shows what it waits for once it lasts.
class WaitLimit {
public:
    explicit WaitLimit(uint64_t limitMs = kProtocolWaitLimitMs);
    // True while the wait may go on: no cancel and the limit not passed.
    bool more() const;
    bool cancelled() const;
    // The result for a wait that ended: kRelayFailed, with the device
    // cancelled when the limit (not a cancel) ended it.
    int32_t ended() const;

private:
    uint64_t start_;
    uint64_t limit_;
    mutable WaitNotice notice_{Awaited::Reply, kReplyNoticeGraceMs};
};

// The offset of a framed command's function byte (right after the
// introducer "vrn{I"); 0 when the record has no introducer or ends there.
size_t functionOffset(const unsigned char* record, uint32_t length);

// Write function with mode 2 while a reply is expected, else mode 0.
int16_t SendCommand(const unsigned char* data, long length);
// Write mode 6: the device's job is cancelled and status code -1 stored.
int16_t SendCancel();
// Reads one reply (capacity kReplyBytes) into buffer: 0 with *length bytes,
// the read's error, or kProtocolNoAnswer after kResponseLimitMs of empty reads.
int32_t ReciveResponse(unsigned char* buffer, long* length);
// Reads replies, each decoded, until one of at least its least length begins
// with code: 0 or the read's error; kRelayFailed on cancel or past the wait limit.
int32_t readRepliesUntil(unsigned char code);
// Appends a record to the page file while spooling: 0 or kProtocolSpoolFailed.
int32_t spoolRecord(HBProtocol& p, const unsigned char* record, uint32_t length);
// Appends the record to the current page file while spooling, then sends it.
int32_t SaveAndSendCommand(const unsigned char* data, uint32_t length);
// Sends without spooling and, when a reply is expected, reads until code.
int32_t SendCmdAndReadStatus(const unsigned char* data, long length, unsigned char code);
// A status request: sent, replies read until code; a silent printer gets the
// request once more, then the device is cancelled and kRelayNoReply returned.
int32_t GetStatus(const unsigned char* data, long length, unsigned char code);

// A request packet (length byte first) sent with a reply expected for the
// call, by SendCmdAndReadStatus or GetStatus.
int32_t sendPacket(const unsigned char* entry, unsigned char code);
int32_t requestPacket(const unsigned char* entry, unsigned char code);

// Copies of the current record: 0, or kProtocolNoMemory.
int32_t SaveStartDocCmd();
int32_t SaveStartJobCmd();
int32_t SaveTableDataCmd();
int32_t SaveDocInfoCmd();
int32_t SavePostZRKCmd();
// Send a saved command (nothing when none was saved).
int32_t SendStartJobCmd(unsigned char code);
int32_t SendDocInfoCmd(unsigned char code);
int32_t SendTableDataCmd(unsigned char code);
int32_t SendPostZRKCmd();

}  // namespace ferlay
