#pragma once
// Decoding the printer's status line (the job-language status reply and the
// host-based line of the same kind) into the status record.
//
// The line is outside input. Callers pass the bytes they hold and their
// count (the count a Status or Read call delivered, or the size of the
// buffer); nothing past that count, past a zero byte or past the first 1023
// bytes is read. The data of the line ends at its first control character
// (a byte whose signed value is below 0x20, CR included); every field beyond
// that end decodes as 0, so a short line never mixes with what an older,
// longer line left in the caller's buffer.

#include <cstdint>

#include "cmdaxa_core_export.h"
#include "common/zrk_status.h"

extern "C" {

// The job-language status line: copies it into orgData (at most 263
// characters, the rest of orgData cleared), then decodes the fields behind
// "ST:" or, failing that, behind the first '=' by the layout of the record
// version the line states. Fields the layout does not name keep their values.
CMDAXA_EXPORT void parseStatus(const char* text, int32_t length, _ZRKStatus* status);
// Steps of parseStatus: the layouts of versions 145 and 146 from the data
// behind the status code (length counts from data).
CMDAXA_EXPORT void parseStatusVersion145(const char* data, int32_t length, _ZRKStatus* status);
CMDAXA_EXPORT void parseStatusVersion146(const char* data, int32_t length, _ZRKStatus* status);

// The host-based status line: copies it into orgData as parseStatus does and
// keeps the low byte of ioType in orgData[253]; the data follows "ST:" for
// I/O type 3 and the first '=' for every other type.
CMDAXA_EXPORT void parseStatusHB(const char* text, int32_t length, _ZRKStatus* status, int32_t ioType);
}
