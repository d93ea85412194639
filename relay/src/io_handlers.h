#pragma once
// The relay's I/O handlers over the common library's CIOHandler:
// CPIOHandler for page printers (retries a busy device and reads its status
// through the job language meanwhile) and CPIOHandlerHB for host-based
// printers (retries and reports failures only). Every wait is bounded on
// the platform clock and checks cancel.

#include <atomic>
#include <cstdint>
#include <optional>

#include "common/io_handler.h"
#include "common/zrk_status.h"
#include "job_notices.h"

namespace ferlay {

// Limits and pauses of the handlers' loops, in clock milliseconds.
constexpr uint64_t kOpenRetryMs = 1500;
constexpr uint64_t kOpenPeriodMs = 30000;
constexpr int kHostBasedOpenPeriods = 3;
constexpr uint64_t kBusyStatusIntervalMs = 10000;  // status read while a write or flush is stuck
constexpr uint64_t kEmptyStatusLimitMs = 30000;    // a printer that answers no status text
constexpr uint64_t kOpenStatusLimitMs = 15000;     // Status2 at open
constexpr uint64_t kReadLimitMs = 10000;
constexpr uint64_t kBusyPrinterLimitMs = 3600000;  // a printer that stays busy
constexpr uint64_t kRetryPauseMs = 100;            // between busy or empty answers

// The page printers' job-language status request (20 bytes).
inline constexpr char kStatusRequest[] = "\x1b\x01@ZRK RQ STATUS=1\r\n";
constexpr long kStatusRequestLength = 20;
static_assert(sizeof kStatusRequest - 1 == kStatusRequestLength);

constexpr size_t kStatusTextBytes = 264;

class RelayIOHandler : public CIOHandler {
public:
    RelayIOHandler(const CIOAddress* address, XIOInstance* instance, const char* queue, int32_t ioType, uint8_t proxy,
                   int32_t printerID);

    // Sets the cancelled flag and cancels the device; the base's result.
    int32_t Cancel() override;
    // Not supported: -1.
    int32_t Control(ControlElement* element) override;
    bool cancelled() const { return cancelled_.load() != 0; }
    // The channel kind that Open learnt; 0 (one-way) before.
    int16_t channelKind() const { return info_.channelKind; }

protected:
    // The cancel path: cancelled, device cancelled, the given result.
    int32_t cancelPath(int32_t result);
    // True when the loops must stop: this handler was cancelled, or (for a
    // handler that honours it) the relay's job was.
    bool stopRequested() const;
    // A zeroed record with the address, I/O type and isPMRunning 1.
    void prepareRecord(_ZRKStatus& record) const;
    // Parses a job-language status reply into a fresh record and stores it
    // (and pushes the text when asked): what a status read leaves.
    void storeReply(const char* text, bool push) const;
    // Stores the failure record: status code -1, not running.
    void storeFailure() const;
    // Base Status until a text comes: 0 with a text, kRelayNoReply when none
    // came within limitMs, or the failed call's result (not cancelled).
    int32_t waitForStatusText(char* buffer, uint64_t limitMs);
    // waitForStatusText for a status the job needs: no text within limitMs
    // is the job's failure, and the handler is cancelled.
    int32_t requireStatusText(char* buffer, uint64_t limitMs);
    // A write or flush that failed: the failure record stored, the job's
    // failure noted (unless cancelled), the cancel path taken.
    int32_t failTransfer(int32_t result);
    // A read or status call that failed (the connection is gone): the
    // job's failure noted (unless cancelled), the cancel path taken.
    int32_t failRead(int32_t result);
    // Base Open, retried every kOpenRetryMs for limitMs while the device
    // does not open and no cancel came; shows the connection being made.
    int32_t openWithin(uint64_t limitMs);

    XIOXInfo info_{};
    std::atomic<uint8_t> cancelled_{0};
    const CIOAddress* address_;  // not owned
    char queue_[256]{};
    int32_t ioType_;
    int32_t printerID_;
    uint8_t proxy_;
    bool followsRelayCancel_ = false;
};

class CPIOHandler final : public RelayIOHandler {
public:
    CPIOHandler(const CIOAddress* address, XIOInstance* instance, const char* queue, int32_t ioType, uint8_t proxy,
                int32_t printerID);

    int32_t Open() override;
    int32_t Write(char* buffer, long* length) override;
    int32_t Flush(unsigned char mode) override;
    int32_t Read(char* buffer, long* length) override;
    // Waits for a non-empty status text (at most kEmptyStatusLimitMs).
    int32_t Status(char* buffer) override;
    // The same with the open's shorter limit.
    int32_t Status2(char* buffer);

private:
    // A busy device: reads and stores its status every interval; false
    // (with *result set) when the wait must end.
    bool whileBusy(uint64_t busySince, uint64_t& lastStatus, std::optional<WaitNotice>& notice, int32_t* result);
};

class CPIOHandlerHB final : public RelayIOHandler {
public:
    CPIOHandlerHB(const CIOAddress* address, XIOInstance* instance, const char* queue, int32_t ioType, uint8_t proxy,
                  int32_t printerID);

    int32_t Open() override;
    int32_t Write(char* buffer, long* length) override;
    int32_t Flush(unsigned char mode) override;
    // -2 when no data came within kReadLimitMs; the handler stays usable.
    int32_t Read(char* buffer, long* length) override;
    int32_t Status(char* buffer) override;
};

}  // namespace ferlay
