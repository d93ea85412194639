#pragma once
// The print-data relay Ferlay: the job description its thread takes, the
// write-function contract, and the entry points other code binds by name.

#include <cstddef>
#include <cstdint>

#include "ferlay_core_export.h"

// Modes of a write function.
enum PMWriteMode : int32_t {
    kPMWriteData = 0,        // write the data
    kPMFlush = 1,            // end of data; data and length may be null
    kPMWriteUnit = 2,        // flush(1), write, flush(0)
    kPMReadReply = 3,        // read a reply (length in: capacity, out: bytes read)
    kPMReadStatus = 4,       // read the device status into the buffer
    kPMStoreStatusText = 5,  // store a host-based status text in the status file
    kPMCancelDevice = 6,     // cancel the device's job
};

// A write function: data, length in/out, mode; a 16-bit result, 0 success.
using PMWriteProc = int16_t (*)(char* data, long* length, int32_t mode);

// FerlayInfo option flags.
enum : uint8_t {
    kFerlayNoProxyStatus = 0x01,  // push no status text to the print system
    // The job's data go to standard output (address type 10), as for the
    // job filter under the scheduler, whose backend carries them on.
    kFerlayDataToStandardOutput = 0x02,
};

// The relay's job description; its address is the thread's argument and it
// must outlive the thread. The relay fills writeFunction and entityName.
struct FerlayInfo {
    char* path;                 // the pipe (or file) the relay reads
    int32_t printerID;          // model identifier
    PMWriteProc writeFunction;  // chosen by the relay
    uint8_t launchMonitor;      // write the launch-parameter file
    char* queueName;
    uint8_t capture;    // copy the stream into a capture file instead
    char* displayName;  // empty: the queue's model name is used
    char* entityName;   // the relay's own buffer
    uint8_t optionFlags;
    uint8_t printSharing;  // shared queue
};

extern "C" {

// Resets the state flags for a new job; called before the thread starts. A
// cancel asked for since the last job ended stays: the new job ends at once.
FERLAY_EXPORT void runFerlay(void);
// The thread entry (a FerlayInfo*): (void*)1 when the job ended with an I/O
// error, else (void*)0.
FERLAY_EXPORT void* Ferlay(void* info);

// The state flags, read without locks from any thread.
FERLAY_EXPORT uint8_t isFerlayOpenComplete(void);
FERLAY_EXPORT uint8_t isFerlayComplete(void);  // 1 while the thread runs
FERLAY_EXPORT uint8_t isFerlayIOError(void);
FERLAY_EXPORT uint8_t isFerlayIOOpenAndStatusError(void);
// 1 once a byte of the job has gone to the device: a job that failed
// without one may be tried again whole.
FERLAY_EXPORT uint8_t isFerlayDataSent(void);

// Asks the running job to stop. Safe in a signal handler: it only sets a
// lock-free flag; the relay thread cancels the device at its next check.
FERLAY_EXPORT void setFerlayCancelJob(void);
}
