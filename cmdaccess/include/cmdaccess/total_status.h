#pragma once
// The printer's total status read by SNMP: one 512-byte value, or the
// two-part record (a signed 32-bit length, then the text of both parts).

#include <cstdint>

#include "cmdaccess/command_job.h"
#include "cmdaccess/module_type.h"
#include "cmdaxa_core_export.h"

// The single form's buffer. The two-part form fills a TotalStatusRecord
// (the length, 508 + 508 bytes of text and a terminator).
#define TOTAL_STATUS_VALUE_BYTES 512

extern "C" {

// The first part's value into 512 bytes, over UDP to the host (a dotted
// address or a name). With the ask flag's low byte 0 the buffer is cleared
// and nothing is sent. -1 when no session opens; else the round trip's
// result; a reply with an error status leaves the buffer and gives 0.
CMDAXA_EXPORT int32_t GetTotalStatusMib(void* out, const char* host, int32_t ask);

// Both parts into a TotalStatusRecord, always terminated. -1 when no session opens; else the second round trip's
// result (0 with the ask flag 0).
CMDAXA_EXPORT int32_t GetTotalStatusMib2(int32_t* out, const char* host, int32_t ask);

// The same through the I/O framework on the queue's device, as I/O type 4
// (network flag set) or 3.
CMDAXA_EXPORT int32_t GetTotalStatusMibWithXIO(void* out, char* queue, int32_t networkFlag, int32_t printerID);
CMDAXA_EXPORT int32_t GetTotalStatusMib2WithXIO(int32_t* out, char* queue, int32_t networkFlag, int32_t printerID);

// From OS 10.6 on, except for the command filter itself, the total status
// comes through a command job of the queue (Cmdaxa loaded by name; 0 with
// the buffer untouched when it or its function cannot be had; a failing
// request is made once more); else as GetTotalStatusMib(2). The single
// form takes the first 512 bytes of the command job's record.
CMDAXA_EXPORT int32_t GetTotalStatusMibForModuleType(void* out, const char* host, int32_t ask, const char* queue,
                                                     _ModuleType moduleType);
CMDAXA_EXPORT int32_t GetTotalStatusMib2ForModuleType(int32_t* out, const char* host, int32_t ask, const char* queue,
                                                      _ModuleType moduleType);
// The same; on the SNMP road, with the I/O-framework flag set, through the
// I/O framework on the queue named by host (ask choosing I/O type 4 or 3).
CMDAXA_EXPORT int32_t GetTotalStatusMibForModuleType2(void* out, char* host, int32_t ask, const char* queue,
                                                      _ModuleType moduleType, int32_t useXIO, int32_t* printerID);
CMDAXA_EXPORT int32_t GetTotalStatusMib2ForModuleType2(int32_t* out, char* host, int32_t ask, const char* queue,
                                                       _ModuleType moduleType, int32_t useXIO, int32_t* printerID);
}
