#pragma once
// Terminated strings, length-prefixed strings (one length byte, then at most
// 255 bytes, in a 256-byte buffer) and raw memory. The caller owns every
// buffer and gives room for the result.

#include <cstdint>

#include "kernova_common_export.h"

extern "C" {

// Terminated strings. Functions that return a position return NULL, doing
// nothing, when a pointer argument is NULL.
KERNOVA_EXPORT int32_t strLength(const char* text);
// Returns the position of the destination's new terminator.
KERNOVA_EXPORT char* strCopy(char* destination, const char* source);
KERNOVA_EXPORT char* strCat(char* destination, const char* source);
// At most count characters (as a signed 16-bit count), always terminated:
// the destination needs count + 1 bytes.
KERNOVA_EXPORT char* strnCopy(char* destination, const char* source, int32_t count);
KERNOVA_EXPORT char* strnCat(char* destination, const char* source, int32_t count);
// 0 when equal, 1 when different.
KERNOVA_EXPORT int32_t strCmp(const char* a, const char* b);
// Scans from the end for a run of characters of the set as long as the set;
// returns the run's first character, NULL when there is none.
KERNOVA_EXPORT char* strRStr(const char* text, const char* set);
KERNOVA_EXPORT char* strToLower(char* text);
KERNOVA_EXPORT char* strToUpper(char* text);
KERNOVA_EXPORT void zeroMemory(void* buffer, long length);
// Overlapping areas allowed; the source comes first.
KERNOVA_EXPORT void BlockMove(const void* source, void* destination, long length);

// Length-prefixed strings. Results never pass 255 bytes.
KERNOVA_EXPORT void strCToPascal(char* buffer);
KERNOVA_EXPORT int32_t strPascalToC(unsigned char* buffer);
KERNOVA_EXPORT void strCToPCopy(unsigned char* destination, const char* text);
KERNOVA_EXPORT int32_t strPToCCopy(char* destination, const unsigned char* source);
KERNOVA_EXPORT void pStrCopy(unsigned char* destination, const unsigned char* source);
KERNOVA_EXPORT void Pstrcpy(unsigned char* destination, const unsigned char* source);
KERNOVA_EXPORT void pStrCat(unsigned char* destination, const unsigned char* source);
KERNOVA_EXPORT void Pstrcat(unsigned char* destination, const unsigned char* source);
// Puts the source's bytes in front of the destination's.
KERNOVA_EXPORT void pStrInsert(unsigned char* destination, const unsigned char* source);
// 0 when equal, 1 when different.
KERNOVA_EXPORT int32_t pStrCmp(const unsigned char* a, const unsigned char* b);
}
