#pragma once
// The status record as one host-based status line, "@ZRK STATUS CODE="
// followed by fixed-width upper-case hexadecimal fields, the form in which a
// command-job reply carries it and parseStatusHB reads it back.

#include <cstdint>

#include "cmdaxa_core_export.h"
#include "common/zrk_status.h"

extern "C" {

// Writes the 245-character line and its terminator into out (at least 246
// bytes). Only the low byte of colour is tested. The 64-character host-name
// slot holds jobHostName up to its first zero byte, padded with blanks; a
// byte of the name that would end the line (a control character or a byte
// of 0x80 and up) is written as a blank too.
CMDAXA_EXPORT void makeZRKStatusString(const _ZRKStatus* status, char* out, int32_t colour);

// The value's low 16, 24 or 32 bits as 4, 6 or 8 upper-case hex digits and a
// terminator (5, 7 or 9 bytes).
CMDAXA_EXPORT void get4DigitHexString(unsigned short value, char* out);
CMDAXA_EXPORT void get6DigitHexString(unsigned int value, char* out);
CMDAXA_EXPORT void get8DigitHexString(unsigned int value, char* out);
}
