#pragma once
// The direct status request: asks a printer for its status over an I/O
// handler and decodes the replies into the caller's status record, by the
// model's generation: a job-language status line for page-language models
// (and the newest host-based ones), binary request packets for the host-based
// generations 02, 01 and 00. The printer's busy flag keeps other askers and
// the relay away during the exchange; at its end the record is stored in the
// queue's status file (statusFileName, pIOXType).
//
// The effective I/O type is pIOXType, less 10 when above 10. It names the
// busy flag (with the record's printerID) and chooses the variant of a road.
// The command filter (module type 8) gets shorter time limits. Host-based
// printers asked on a binary road are given 2 seconds before the request.

#include <cstdint>

#include "cmdaccess/module_type.h"
#include "cmdaxa_core_export.h"
#include "common/io_handler.h"
#include "common/zrk_status.h"
#include "modeltables/tabrix.h"

extern "C" {

// Opens the handler (retried every 1.5 s for 15 s, 5 s for the command
// filter), runs the exchange and closes it. Results:
//   0    the exchange ran; a failed or timed-out exchange leaves statusCode
//        -1, with the fields decoded before the failure kept;
//   -10  the printer is busy: its flag exists (or appeared while opening, or
//        was taken by another asker between the check and the creation);
//   -1   the busy flag could not be created for another reason;
//   -50  a NULL argument, or the effective I/O type is 0;
//   the handler's Open result when the device did not open in time (the
//        record is then stored, statusCode unchanged).
// isVPWOpen is left 0 unless the printer was busy or its flag could not be
// created (the record is then untouched).
CMDAXA_EXPORT int32_t getStatusFromPrinterSub(CXIOHandler* handler, _TabrixEnvironment* environment, _ZRKStatus* status,
                                              _ModuleType moduleType);

// The same on a handler of the I/O plug-in made from the printer address
// that the record caches, for module type 9. -1 for a NULL record or an
// empty cache.
CMDAXA_EXPORT int32_t getStatusFromPrinter(_TabrixEnvironment* environment, _ZRKStatus* status);
}
