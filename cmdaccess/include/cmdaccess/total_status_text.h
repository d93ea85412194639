#pragma once
// Decoding the printer's total-status text: a run of fixed-width hex fields
// (b two digits, a byte stored sign-extended; w four digits; l eight digits),
// characters passed over, and raw runs copied as they stand.
//
// Records hold one field per decoded item in the order of the text; runs of
// items of one kind are arrays, numbered per kind in the order they come.
// Raw runs are not terminated.
//
// The text is outside input and must end with a zero; nothing past that zero
// is read. Once the data is found the record is cleared, so an item that the
// text does not reach stays 0 and a raw run cut by the end of the text keeps
// zeros in its rest. A NULL text or record does nothing.
//
// With findMarker 0 the text is the data. Otherwise the data follows the
// first "ST:"; when a character whose signed value is below 0x20 comes
// before it, the data follows the first '=' from the second character on,
// and such a character before that '=' ends the call with the record
// untouched.

#include <cstdint>

#include "cmdaxa_core_export.h"

// Layout 1 behind its layout number, as parseTotalStatus reads it. Fields
// carry the names of their counterparts in _TotalStatus17.
struct _TotalStatusLayout1 {
    int32_t count1;
    int32_t count2;
    int16_t word1;
    int16_t bytes1[8];
    int16_t bytes2[4];
    int16_t word2;
    int16_t byte3;
    int16_t bytes4[13];
    char text1[78];
    int16_t word3;
    int16_t byte6;
    char text2[16];
    char text3[16];
};

// Layouts 17 and 1. Layout 1 fills text1 with 78 characters and leaves
// bytes5, words4, text4 and text5 at 0.
struct _TotalStatus17 {
    int16_t layoutNumber;
    int32_t count1;
    int32_t count2;
    int16_t word1;
    int16_t bytes1[8];
    int16_t bytes2[4];
    int16_t word2;
    int16_t byte3;
    int16_t bytes4[13];
    char text1[90];
    int16_t bytes5[3];
    int16_t word3;
    int16_t byte6;
    char text2[16];
    char text3[16];
    int16_t words4[3];
    char text4[12];
    char text5[10];
};

// Layout 33. bytes3 holds the five pairs that each follow four characters
// passed over.
struct _TotalStatus33 {
    int16_t layoutNumber;
    int16_t word1;
    int16_t word2;
    int16_t bytes1[4];
    int16_t bytes2[4];
    int16_t bytes3[5][2];
    int32_t count1;
    int32_t count2;
    int16_t bytes4[2];
    int16_t word3;
    int16_t byte5;
    int16_t bytes6[9];
    char text1[90];
    int16_t bytes7[3];
    char text2[16];
    char text3[16];
    int16_t words4[3];
    char text4[12];
    char text5[10];
};

extern "C" {

// Layout 1, its first 12 characters passed over whatever number they hold.
CMDAXA_EXPORT void parseTotalStatus(const char* text, _TotalStatusLayout1* out, int32_t findMarker);

// Stores the layout number; decodes layout 17 or layout 1 and nothing more
// for any other number.
CMDAXA_EXPORT void parseTotalStatus17(const char* text, _TotalStatus17* out, int32_t findMarker);

// Stores the layout number and, for 33 only, decodes the layout; then
// layoutNumber receives the low two bits of bytes4[1].
CMDAXA_EXPORT void parseTotalStatus33(const char* text, _TotalStatus33* out, int32_t findMarker);
}
