#pragma once
// Decoding the binary replies of the host-based generations 02, 01 and 00
// into the status record. Byte 0 of a reply is its code: 'P' and 'Q' in
// generation 02; 0x10, 0x11 and 0x14 in generation 01; 5, 6 and 7 in
// generation 00. Numbers are big-endian unless a decoder says otherwise.
//
// A reply is outside input. Pass the bytes of one Read and the count it
// delivered: bytes at or past that count are taken as 0, exactly as if the
// reply buffer had been cleared before the read, so a short reply is never
// decoded together with what an older reply left in the buffer. A negative
// count counts as 0; a NULL reply or record changes nothing.

#include <cstdint>

#include "cmdaxa_core_export.h"
#include "common/zrk_status.h"

extern "C" {

// The working-status word of generation 02 into its flags (each 0 or 1).
CMDAXA_EXPORT void parseWorkingStatus(int32_t word, _ZRKStatus* status);

// Generation 02: the standard part of the 'P' reply, then its request part
// (which also keeps the reply's first 126 bytes in orgData), and the 'Q'
// configuration reply.
CMDAXA_EXPORT void parseStdStatus(const unsigned char* reply, int32_t length, _ZRKStatus* status);
CMDAXA_EXPORT void parseReqStatus(const unsigned char* reply, int32_t length, _ZRKStatus* status);
CMDAXA_EXPORT void parseConfig(const unsigned char* reply, int32_t length, _ZRKStatus* status);

// Generation 01: the standard part of the 0x11 reply, its request part, and
// the 0x10 configuration reply. The standard part sets version to 33.
CMDAXA_EXPORT void parseStdStatusS01(const unsigned char* reply, int32_t length, _ZRKStatus* status);
CMDAXA_EXPORT void parseReqStatusS01(const unsigned char* reply, int32_t length, _ZRKStatus* status);
CMDAXA_EXPORT void parseConfigS01(const unsigned char* reply, int32_t length, _ZRKStatus* status);

// Generation 00: the standard part of the 6 reply, its request part, the 5
// configuration reply and the 7 maintenance reply. The standard part sets
// version to 33.
CMDAXA_EXPORT void parseStdStatusS00(const unsigned char* reply, int32_t length, _ZRKStatus* status);
CMDAXA_EXPORT void parseReqStatusS00(const unsigned char* reply, int32_t length, _ZRKStatus* status);
CMDAXA_EXPORT void parseConfigS00(const unsigned char* reply, int32_t length, _ZRKStatus* status);
CMDAXA_EXPORT void parseMainteS00(const unsigned char* reply, int32_t length, _ZRKStatus* status);
}

namespace cmdaccess {

// The 0x14 reply of generation 01: usbID from bytes 18 to 35, terminated.
void parseUsbIDS01(const unsigned char* reply, int32_t length, _ZRKStatus* status);

}  // namespace cmdaccess
