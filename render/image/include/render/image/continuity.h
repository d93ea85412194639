#pragma once
// Run-continuity marks and white tests of a finished band: run lengths in
// the attribute bytes of its RGBX words, all-white lines marked, and the
// test that lets the band end drop a white band.

#include <cstdint>

#include "render/core/services.h"

namespace render::image {

// Attribute-byte marks.
constexpr uint8_t kAllWhiteMark = 0x20;  // the whole line is white
constexpr uint8_t kLongRunMark = 0x10;   // the length stands in the next word

// ORs the length of the run that starts at word into its attribute byte
// (n x 2 in the 1-bit form, n x 4 in the 2-bit form) or, from 4 on, the long
// mark with n written over the next word. word + 1 must be in the run.
void WriteCount(const CContinuity& counter, uint32_t* word, int32_t n);

// Marks the line of the band whose first word is given as all white.
void SetAllWhiteInLine(uint32_t* word);

// Marks runs of equal words in rows top..bottom, columns left..right (all
// inclusive, clipped to the band) and marks every white line; a word is white
// when it equals whiteWord whole. 0 when every word of the area is white
// (also for an empty area), kNotWhite otherwise.
int32_t CountContiLen(CContinuity* counter, int32_t rowWords, int32_t rows, uint32_t* words, uint32_t whiteWord,
                      int32_t top, int32_t bottom, int32_t left, int32_t right);

// 0 when all count words equal whiteWord, else kNotWhite.
int32_t CheckWHITE(int32_t count, const uint32_t* words, uint32_t whiteWord);
// 0 when all count words are 0xFFFFFFFF (four white gray pixels each).
int32_t CheckWHITEGray(int32_t count, const uint32_t* words);

}  // namespace render::image
