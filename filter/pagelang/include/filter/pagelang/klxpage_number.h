#pragma once
// The text form of numbers in KLX/Page commands: integers as "%d" and reals
// with at most three truncated decimals, both written without the stdio
// formatter because every coordinate of a page goes through them.

#include <cstddef>
#include <cstdint>

namespace klxpage {

// The longest text of doubleToStr with its NUL: "-", ten digits, ".",
// three decimals.
inline constexpr size_t kDoubleTextSize = 16;
// The longest text of copyLong: "-2147483648".
inline constexpr size_t kLongTextSize = 11;

// The device point of a user point under the matrix [a b c d e f]:
// X = a x + c y + e, Y = b x + d y + f, plus add, truncated toward zero.
void userToDevice(const double* ctm, double x, double y, double add, int32_t* dx, int32_t* dy);
// getScale from the matrix: the scales, and the device position of the
// user point (0, 1) rounded.
void scaleOf(const double* ctm, double* xScale, double* yScale, int32_t* x, int32_t* y);

// Writes the text of value and a NUL into out (kDoubleTextSize bytes).
// Magnitudes beyond the int range saturate at its ends; NaN reads 0.
void doubleToStr(double value, char* out);
// Appends the decimal text of value without NUL; returns its end.
char* copyLong(char* out, int32_t value);
// Appends the doubleToStr text without NUL; returns its end.
char* copyDouble(char* out, double value);

// Offsets in millimetres to dots of the resolution class (1 = 300,
// 2 = 600, anything else 1200 dots per inch), cut to 16 bits.
int16_t getOffsetValue1200(int16_t length, int16_t resolutionClass);
int16_t getOffsetMinusValue1200(int16_t length, int16_t resolutionClass);

}  // namespace klxpage
