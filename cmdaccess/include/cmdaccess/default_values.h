#pragma once
// The printer's default values (paper source, density, buffer sizes,
// time-outs ...) as one answer line beginning "@ZRK DEFAULTVALUE": asked in
// the job language over a data channel, or read from the private MIB.

#include <cstdint>

#include "cmdaxa_core_export.h"
#include "common/zrk_status.h"
#include "modeltables/capability_record.h"
#include "modeltables/extended_record.h"

// Answer buffers hold 255 bytes and a terminator.
#define DEFAULT_VALUE_ANSWER_BYTES 256

extern "C" {

// Sends the request text to the printer between status-reporting off and
// on, and reads its answer into the buffer, terminated. The result of the
// final status-reporting line (0 or an I/O result); a failing first line
// ends the call with its result; 0 with the answer untouched when the queue
// has no data channel.
CMDAXA_EXPORT int32_t getDefaultStatus(const char* queue, _ZRKStatus* status, const char* request, char* answer);

// Reads the objects of the item codes after "GD" in the request by SNMP
// (through the I/O framework for models that ask for it, else over UDP to
// the queue's IPv4 address) and writes "@ZRK DEFAULTVALUE" with one field
// per item read, in a fixed order, terminated. The answer is untouched when
// the request names no known item. Always 0.
CMDAXA_EXPORT int32_t getMibInfoFromSNMP(char* queue, _ZRKStatus* status, _TabrixEnvironment* env,
                                         _TabrixEnvironmentNext* next, const char* request, char* answer);
}
