#pragma once
// What the remote panel reads from a printer before it acts: the status
// record, the total-status text and the current setting values.

#include <cstdint>
#include <string>

#include "common/zrk_status.h"
#include "modeltables/capability_record.h"
#include "modeltables/extended_record.h"

// Status results.
#define RCP_STATUS_OK 0
#define RCP_STATUS_NO_ANSWER (-1)
#define RCP_STATUS_PRINTER_IN_USE (-10)

// The total-status read's answer for an I/O type without a road.
#define RCP_NO_TOTAL_STATUS_ROAD (-1)

// rcpGETDEFAULT's failures.
#define RCP_DEFAULTS_NO_CHANNEL (-56)
#define RCP_DEFAULTS_OPENING_WRITE (-51)
#define RCP_DEFAULTS_OPENING_READ (-50)
#define RCP_DEFAULTS_QUESTION_WRITE (-53)
#define RCP_DEFAULTS_QUESTION_READ (-52)
#define RCP_DEFAULTS_CLOSING_WRITE (-54)

// The address buffer of the total-status read and of
// rcpMakeStringFromQueueName, and the total-status text buffer.
#define RCP_ADDRESS_BYTES 256
#define RCP_TOTAL_STATUS_BYTES 516

extern "C" {

// Fills the status record from the queue's status file while a monitor keeps
// it current, else from the printer (the file then gets the new record).
// 0, -1 when the printer did not answer, -10 while a print job owns it.
int32_t rcpGetPrinterStatus(_TabrixEnvironment* env, _ZRKStatus* status, const char* queue, int16_t ioType);

// The network name of the queue's printer into out (RCP_ADDRESS_BYTES):
// "<queue less its last character>:<entity>@*" (AppleTalk) or the queue
// less its last character (TCP/IP) for low-numbered models, else the name
// the queue's device gives. Other I/O types leave out alone.
int32_t rcpMakeStringFromQueueName(const char* queue, const char* entity, int16_t ioType, char* out);
}

namespace panel {

// The printer the total-status read is for.
struct TotalStatusTarget {
    const char* queue = nullptr;   // the queue name, UTF-8
    const char* entity = nullptr;  // the network entity name
    _ZRKStatus* status = nullptr;  // its pIOXType picks the road
    _TabrixEnvironment* env = nullptr;
    const _TabrixEnvironmentNext* next = nullptr;  // may be null
};

// The total-status text into text (RCP_TOTAL_STATUS_BYTES) by the record's
// I/O type; address (RCP_ADDRESS_BYTES) receives the printer's network
// name when one is needed. 0, -1 for an I/O type without a total-status
// road, else the read's error.
int16_t readTotalStatus(const TotalStatusTarget& target, char* address, char* text);

// Appends group's default-value question ("\033\001@ZRK \r\n@ZRK GD" and
// the items the model has, then "\r\n"); true when it names an item.
bool makeCommandStr(std::string& question, int group, const _TabrixEnvironment* env,
                    const _TabrixEnvironmentNext* next);

// Asks the printer its default values over a data channel and appends each
// group's reply to replies. 0; -56 no channel; -51/-50 the opening line's
// write/read; -53/-52 a question's write/read; -54 the closing line
// (RCP_DEFAULTS_...).
// Status reporting is switched back on whenever it was switched off.
int32_t rcpGETDEFAULT(const char* queue, int16_t ioType, const _TabrixEnvironment* env,
                      const _TabrixEnvironmentNext* next, std::string& replies, _ZRKStatus status);

}  // namespace panel
