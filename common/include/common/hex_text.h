#pragma once
// Nibble text (two characters 0x30 | nibble per byte), the hex fields of
// printer replies, and Base64.

#include <cstdint>

#include "kernova_common_export.h"

extern "C" {

// Replaces the text in place by its nibble text; returns the new length.
// Text beyond 127 bytes is left out: the result has at most 254 characters.
KERNOVA_EXPORT int32_t HexToChar(char* text);
// Replaces nibble text in place by the bytes it codes, terminated; returns
// the number of bytes. A lone last character is dropped.
KERNOVA_EXPORT int32_t CharToHex(char* text);

// Fixed-width fields of hex digits ('0'-'9', 'A'-'F', 'a'-'f'; any other
// character counts 0). Each returns the text behind the field; a field whose
// first character is below 0x20 (as a signed byte) gives 0 and is not
// passed. A NUL inside a field ends it: the missing digits count 0 and the
// text returned stops at the NUL.
KERNOVA_EXPORT const char* getCharFromHexstr(uint8_t* value, const char* text);
KERNOVA_EXPORT const char* getShortFromHexstr(uint16_t* value, const char* text);
KERNOVA_EXPORT const char* getLongFromHexstr(uint32_t* value, const char* text);
// width 3 or 4: 6 or 8 digits; width 6 or 8: 12 or 16 characters of which
// every second is a digit; any other width changes nothing.
KERNOVA_EXPORT const char* getFromHexstr(uint32_t* value, const char* text, int32_t width);
// Pads text shorter than four characters in place with leading '0's, then
// reads four digits; stores and returns the identifier.
KERNOVA_EXPORT int16_t getPrinterIDFromHexstr(int16_t* printerID, char* text);

// Base64 of [start, end). A last group of one or two bytes is written only
// when the low byte of final is non-zero; otherwise the caller passes it
// again in front of the next chunk. Returns the end of the output.
KERNOVA_EXPORT char* Base64Enclode(const unsigned char* start, const unsigned char* end, char* out, int32_t final);
// Decodes [start, end), skipping characters outside the alphabet. Returns
// the end of the output.
KERNOVA_EXPORT unsigned char* Base64Decode(const char* start, const char* end, unsigned char* out);
}
