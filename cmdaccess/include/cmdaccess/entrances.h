#pragma once
// The entrances through which the other deliverables ask printers for their
// status and send them commands. The ...Entrance functions always open the
// queue's device themselves (the direct road); the ...ForModuleType
// functions and the by-name wrappers take the command filter's road from OS
// 10.6 on (the command-access framework is loaded by name for the call),
// except for the requesters that must reach the device themselves (the job
// filter's status request and every request of the command filter).
//
// Direct road: the printer address comes from the record's cache, else from
// the queue (then cached); the I/O information's type goes to pIOXType.
// Command-filter road: a framework that does not load or lacks its sender
// gives -1 (nothing was asked).

#include <atomic>
#include <cstdint>

#include "cmdaccess/module_type.h"
#include "cmdaxa_core_export.h"
#include "common/zrk_status.h"
#include "modeltables/tabrix.h"

extern "C" {

// Status request for module type 9, tried once more when it leaves
// statusCode -1. -1 without address; -2 without plug-in instance.
CMDAXA_EXPORT int32_t getStatusFromPrinterEntrance(_TabrixEnvironment* env, _ZRKStatus* status, const char* queue);
// The same for a device URI: -10 without address; -20 without instance.
CMDAXA_EXPORT int32_t getStatusByDeviceURIFromPrinterEntrance(_TabrixEnvironment* env, _ZRKStatus* status,
                                                              const char* deviceURI);
// The same for an asker that can be cancelled, as
// getPrinterStatusForModuleTypeCancellable below: -128 once cancelled.
CMDAXA_EXPORT int32_t getStatusByDeviceURIFromPrinterEntranceCancellable(_TabrixEnvironment* env, _ZRKStatus* status,
                                                                         const char* deviceURI,
                                                                         const std::atomic<int32_t>* cancel);
// The status monitors' request. While the print system's state message
// carries the printer's line ("[process]", a job is printing) it is decoded
// into the record (isPMRunning 1, CUPSStatus 4) and the device is not
// touched; else the printer is asked directly (statusCode -1 when that
// fails), CUPSStatus becomes 5 for a stopped queue, and the record is
// stored. 0 without asking when the print system reports state 0; the I/O
// type lookup's failure unchanged.
CMDAXA_EXPORT int32_t GetStatusV2ForVPW(const char* queue, _TabrixEnvironment* env, void* ignored, _ZRKStatus* status);
// Direct for the job filter and the command filter (their queue named to the
// I/O plug-in) and before 10.6; else the command filter's status reply,
// asked twice when the first fails: 0 when it carried a status (orgData not
// empty or pIOXType 1), else -1.
CMDAXA_EXPORT int32_t getPrinterStatusForModuleType(_TabrixEnvironment* env, _ZRKStatus* status, const char* queue,
                                                    int32_t ignored, _ModuleType moduleType);
// The same for an asker that can be cancelled: on the direct road, a cancel
// flag (nullptr for none) that becomes non-zero ends the request at its next
// check (within a second of device wait), with the device closed and the
// printer's busy flag gone; it gives -128 and is not asked again.
CMDAXA_EXPORT int32_t getPrinterStatusForModuleTypeCancellable(_TabrixEnvironment* env, _ZRKStatus* status,
                                                               const char* queue, int32_t ignored,
                                                               _ModuleType moduleType,
                                                               const std::atomic<int32_t>* cancel);

// The queue's printer-state number through the command filter; 0 before 10.6.
CMDAXA_EXPORT int32_t isPrinterWorking(const char* queue);

// Host-based command bytes through execHBPrinterCommandUSBSub on the direct
// road; the ForModuleType form names the queue to the I/O plug-in for module
// types 1 and 8.
CMDAXA_EXPORT int32_t execHBPrinterCommandUSBEntrance(_TabrixEnvironment* env, char* command, int32_t length,
                                                      _ZRKStatus* status, const char* queue);
CMDAXA_EXPORT int32_t execHBPrinterCommandUSBForModuleType(_TabrixEnvironment* env, char* command, int32_t length,
                                                           _ZRKStatus* status, const char* queue, int32_t ignored,
                                                           _ModuleType moduleType);
// A list of 256-byte entries (a length byte, then the command bytes): from
// 10.6 on, for all but the command filter, encoded and sent through the
// command filter (asked twice when the first fails); else entry by entry on
// the direct road, giving the last entry's result (0 for an empty list).
CMDAXA_EXPORT int32_t execHBPrinterCommandUSBDivergence(_TabrixEnvironment* env, const void* list, int32_t count,
                                                        _ZRKStatus* status, const char* queue, int32_t ignored,
                                                        _ModuleType moduleType);

// Free command bytes on the direct road: the device opened, the bytes
// written once and drained (open and drain waits of up to 30 s with pauses
// of 1.5 s). 1 when the device stayed busy; else the first failure.
CMDAXA_EXPORT int32_t sendCommandToPrinterEntrance(_ZRKStatus* status, const char* queue, int32_t ignored,
                                                   const char* data, int32_t length);
// From 10.6 on, for all but the command filter, the bytes go to the command
// filter (its result), or -50 when they hold a zero, which that text would
// cut; else the direct road with the
// queue named to the I/O plug-in for module types 1 and 8, and the model's
// ultra-sleep wake-up before the open.
CMDAXA_EXPORT int32_t sendCommandToPrinterForModuleType(_ZRKStatus* status, const char* queue, int32_t ignored,
                                                        const char* data, int32_t length, _ModuleType moduleType);

// The generation-02 reset packet on the direct road: control code 4, Open,
// the packet written, Flush(1) (its result, or the first failure), Close.
CMDAXA_EXPORT int32_t resetPrinterToPrinterEntrance(_ZRKStatus* status, const char* queue);
// The resets of the two engine families on the direct road.
CMDAXA_EXPORT int32_t sendResetPrinterForWendleEntrance(_ZRKStatus* status, const char* queue);
CMDAXA_EXPORT int32_t sendResetPrinterForBrennetEntrance(_ZRKStatus* status, const char* queue);

// Job-language inquiry: answer of at least 1024 bytes.
CMDAXA_EXPORT int32_t hostBaseInquireCommandEntrance(_ZRKStatus* status, char* question, char* answer,
                                                     const char* queue);
// Through the command filter from 10.6 on for all but the command filter
// (asked twice when the first fails), else on the direct road.
CMDAXA_EXPORT int32_t hostBaseInquireCommandForModuleType(_ZRKStatus* status, char* question, char* answer,
                                                          const char* queue, int32_t ignored, _ModuleType moduleType);

// Through the command filter (asked twice when the first fails); 0 before
// 10.6. printerState receives the queue's IPP printer-state number.
CMDAXA_EXPORT int32_t getMibInfoFromCommandFilter(const char* queue, void* ignored1, void* ignored2,
                                                  const char* request, char* answer, int32_t* printerState);
CMDAXA_EXPORT int32_t getDefaultStatusFromCommandFilter(const char* queue, const char* request, char* answer,
                                                        int32_t* printerState);
// Asks the command filter (twice when the first fails) to print a status
// sheet; nothing before 10.6. Always 0: no answer is awaited.
CMDAXA_EXPORT int32_t sendStatusSheetCmdToCommandFiler(const char* queue, uint32_t sheet);
}
