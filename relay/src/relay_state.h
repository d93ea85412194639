#pragma once
// The relay's module state: the state flags that writers read, and the one
// job this process relays at a time (owned by the relay thread).

#include <atomic>
#include <cstdint>
#include <memory>

#include "common/framework_bundles.h"
#include "common/io_handler.h"
#include "common/zrk_status.h"
#include "relay/ferlay.h"
#include "statuslib/statlet.h"

namespace ferlay {

// Written by the relay thread and the caller's thread, read by both; each a
// lock-free byte so that a signal handler may set the cancel flag.
struct StateFlags {
    std::atomic<uint8_t> gIsOpenComplete{0};
    std::atomic<uint8_t> gIsRunning{0};
    std::atomic<uint8_t> gIsCancelJob{0};
    std::atomic<uint8_t> gIsIOError{0};
    std::atomic<uint8_t> gIsOpenAndStatusError{0};
    // A job has ended with the cancel flag up: the next job's start may
    // clear it. A cancel no job has seen is never cleared.
    std::atomic<uint8_t> cancelSeen{0};
};
static_assert(std::atomic<uint8_t>::is_always_lock_free);

StateFlags& flags();

// Printer types of the model tables.
enum PrinterType : int32_t {
    kPagePrinter = 0,
    kHostBased00 = 1,
    kHostBased01 = 2,
    kHostBased02 = 3,
    kPageLanguage3 = 4,
    kFourthGeneration = 5,
};
inline bool isPagePrinterType(int32_t type)
{
    return type == kPagePrinter || type == kPageLanguage3 || type == kFourthGeneration;
}

// What getDependInfo learns from the model tables.
struct ModelInfo {
    int32_t bd = kPagePrinter;  // printer type
    uint8_t colour = 0;
    char modelName[32]{};
    uint32_t launchSignature = 0;
    uint8_t proxy = 0;
    uint8_t ultraSleep = 0;
};

// The status string library's export, bound by name.
using OpenStatusStringProc = decltype(&OpenStatusString);

// The job being relayed. Only the relay thread touches it.
struct JobState {
    int32_t pmIOXType = 0;
    int16_t pmPrinterID = 0;
    char pmPrintNamePREF[256]{};
    int32_t mShmID = -1;
    std::unique_ptr<_ZRKStatus> pmStatus;
    CIOAddress* pmPrinterAddress = nullptr;  // owned, released at job end
    XIOInstance* pmJobContext = nullptr;     // owned, released at job end
    std::unique_ptr<CXIOHandler> pmIOHandler;
    int32_t pmError = 0;
    int32_t pmPrinterType = kPagePrinter;
    bool mIsDirectPrint = false;
    bool pmIsOpen = false;
    uint64_t pmTimeCounts = 0;  // clock milliseconds of the last status poll
    bool pmIsReadStatus = false;
    int pmFileNum = -1;  // capture file descriptor
    bool pmIsDataSend = false;
    ModelInfo model;
    FrameworkBundle* statlet = nullptr;
    OpenStatusStringProc openStatusString = nullptr;
    bool pmStatusWriteFailed = false;  // standard output refused a write
    bool statusFileUnwritable = false;  // a status-file write failed: no more are tried
    bool printSharing = false;         // shared queue: the status monitor is not asked
    bool launchMonitor = false;        // a status monitor is being launched for the job
};

JobState& job();

// Stores the record as the queue's status file with statusFileName set;
// false when it was not stored. The first write that fails is reported in
// one "WARNING:" line, and the job tries no more: a folder that takes no
// file must not slow the job down.
bool storeStatus(_ZRKStatus& status, const char* queue, int32_t ioType);
// Status code -1 and not running, stored: the device failed.
void markStatusFailed();

}  // namespace ferlay
