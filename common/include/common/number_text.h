#pragma once
// Numbers as decimal text, values in tenths, and the colour-balance sign flip.

#include <cstdint>

#include "kernova_common_export.h"

extern "C" {

KERNOVA_EXPORT long strToLong(const char* text);
// Also stores the value into *value (when not NULL).
KERNOVA_EXPORT int32_t StrToNum(const char* text, int32_t* value);
// "%d" into at most 32 bytes; returns the length.
KERNOVA_EXPORT int32_t NumToStr(int32_t value, char* buffer);
KERNOVA_EXPORT char* longToStr(int32_t value, char* buffer);
// "%d" as a length-prefixed string.
KERNOVA_EXPORT void NumToPStr(int32_t value, unsigned char* buffer);
KERNOVA_EXPORT void PStrToNum(const unsigned char* text, int32_t* value);
// Returns the position of the terminator; NULL for a NULL buffer.
KERNOVA_EXPORT char* copyLong(char* buffer, int32_t value);

// Digits with an optional fraction; no sign.
KERNOVA_EXPORT double strToDouble(const char* text);
// An optional '-', digits, an optional "-digits" added to them, an optional
// fraction.
KERNOVA_EXPORT double strToDouble2(const char* text);
// Up to three decimals, trailing zeros dropped; at most 15 characters and the
// terminator.
KERNOVA_EXPORT void doubleToStr(char* buffer, double value);
KERNOVA_EXPORT char* copyDouble(char* buffer, double value);
// Two decimals; any third decimal rounds the second up.
KERNOVA_EXPORT void doubleToPStr(unsigned char* buffer, double value);
KERNOVA_EXPORT int32_t doubleToCStr(char* buffer, double value);
// Two decimals, rounded half up.
KERNOVA_EXPORT void doubleToPStr2(unsigned char* buffer, double value);
KERNOVA_EXPORT int32_t doubleToCStr2(char* buffer, double value);

// A value in tenths cut towards zero to a multiple of 5.
KERNOVA_EXPORT int32_t roundValue(int32_t tenths);
// A value in tenths as text with halves ("2.5", "-0.5", "2").
KERNOVA_EXPORT void OffsetValue(int32_t tenths, unsigned char* text);

// Negate the three values: a cyan, magenta, yellow balance becomes the
// opposite red, green, blue balance and back.
KERNOVA_EXPORT void rgb2cmy(int16_t* a, int16_t* b, int16_t* c);
KERNOVA_EXPORT void cmy2rgb(int16_t* a, int16_t* b, int16_t* c);
}
