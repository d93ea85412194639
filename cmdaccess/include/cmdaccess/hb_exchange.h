#pragma once
// Free commands and resets sent to host-based printers over an I/O handler:
// the retrying flush, write and read steps, the command exchange whose reply
// is decoded into the caller's record, the command filter's sender of one
// Base64-encoded command, and the printer resets of each generation.
//
// The Sub forms take a handler that belongs to the caller: they open it
// (tried again at once for 15 seconds), close it when a step fails (then
// statusCode is -1), and leave it open when they succeed. The forms without
// Sub make their own handler of the I/O plug-in from the printer address
// that the record caches. Time limits run on the platform clock.

#include <cstdint>

#include "cmdaccess/module_type.h"
#include "cmdaxa_core_export.h"
#include "common/io_handler.h"
#include "common/zrk_status.h"
#include "modeltables/tabrix.h"

extern "C" {

// Flush(mode), repeated at once while the device answers busy (1), for 10
// seconds; then 1. Any other result is returned at once.
CMDAXA_EXPORT int32_t hostBaseIOFlash(CXIOHandler* handler, unsigned char mode);
// Writes all length bytes, repeating at once while the device answers busy
// or takes only part of them, for 10 seconds; then 1. Any other failure is
// returned at once. length comes back as the number of bytes taken. -50 for
// a NULL argument or a negative length.
CMDAXA_EXPORT int32_t hostBaseIOWrite(CXIOHandler* handler, char* bytes, int32_t* length);
// Reads up to length bytes, repeating at once while a read fails or brings
// nothing yet, for 10 seconds; then -1 (length 0). On success length is the
// number of bytes read. -50 for a NULL argument or a length below 1.
CMDAXA_EXPORT int32_t hostBaseIORead(CXIOHandler* handler, char* buffer, int32_t* length);

// Sends the payload, framed for the model, and decodes the reply by the
// model's generation and the payload's first byte (its function code).
// Results: 0 (also for a model that is not host-based: nothing is sent);
// the Open result when the device did not open in 15 seconds (record
// untouched); 1 for a flush or write that stayed busy; -1 for a reply that
// never came; another failure of a step as it came; -50 for a NULL argument
// or a payload that does not fit the 256-byte framing buffer with its header
// (nothing sent).
CMDAXA_EXPORT int32_t execHBPrinterCommandUSBSub(CXIOHandler* handler, _TabrixEnvironment* environment, char* payload,
                                                 int32_t length, _ZRKStatus* status);
// The same on a handler made from the record's cached address; -1 for a
// NULL record or an empty cache.
CMDAXA_EXPORT int32_t execHBPrinterCommandUSB(_TabrixEnvironment* environment, char* payload, int32_t length,
                                              _ZRKStatus* status);

// The command filter's side of an encoded command list: decodes one Base64
// command and sends it to the queue's printer, reading (and dropping) its
// reply. The printer address comes from the record's cache, else from the
// queue, and is then cached in the record. The queue name goes to the I/O
// plug-in for the job filter and the command filter (module types 1 and 8).
// Results: 0; -2 for a model that is not host-based or an S04 model; -1
// without address or plug-in instance; -50 for a NULL argument or a text
// that decodes to nothing or to more than 256 bytes (nothing sent); the
// Open result when the device did not open in 5 seconds; else the first
// failing step's result as hostBaseIO* give it. statusCode is left alone.
CMDAXA_EXPORT int32_t sendEncodeCommandData(_TabrixEnvironment* environment, const char* queueName, _ZRKStatus* status,
                                            const char* text, _ModuleType moduleType);

// The reset of generation 00 (0E 01 01, bare; answered by 0x0E) and of
// generation 01 (25 01 01 framed; answered by 0x25). A reply of another kind
// sends the reset again, a few times at most. Results: 0 (device left
// open); the Open result when it did not open in 15 seconds; 1 for a step
// that outlasted its 10 seconds or a printer that kept answering otherwise;
// another failure as it came.
CMDAXA_EXPORT int32_t sendResetPrinterForWendleSub(CXIOHandler* handler, _ZRKStatus* status);
CMDAXA_EXPORT int32_t sendResetPrinterForBrennetSub(CXIOHandler* handler, _ZRKStatus* status);
// The same on a handler made from the record's cached address; -1 for a
// NULL record or an empty cache.
CMDAXA_EXPORT int32_t sendResetPrinterForWendle(_ZRKStatus* status);
CMDAXA_EXPORT int32_t sendResetPrinterForBrennet(_ZRKStatus* status);

// The generation-02 reset on the record's cached address: one Open, the
// reset packet written, Flush(1) and Close. The Open, write or flush
// failure; 0; -1 for a NULL record or an empty cache.
CMDAXA_EXPORT int32_t resetPrinterToPrinter(_ZRKStatus* status);
}
