#pragma once
// The image encoders' per-pixel rule, written apart from them: which image
// pixel a device pixel of a record takes under a device-to-image matrix, in
// 64-bit arithmetic with plain divisions, for checking what an encoder
// recorded.

#include <cstdint>

namespace test_support {

// a, b, c, d in 16.16; u, v the image point of device pixel (0, 0) in 16.16.
struct OracleMatrix {
    int64_t a, b, c, d, u, v;
};

enum class OracleForm {
    kExact,  // 16.16 (the plain and wide encoders)
    kFX4,    // start and steps in 28.4, each product floored on its own
};

struct OraclePixel {
    int64_t column;
    int64_t row;
};

// The image pixel under pixel i of row r of a record whose first pixel is
// device pixel (x0, top), held inside a width x height image.
OraclePixel oracleSource(const OracleMatrix& m, OracleForm form, int64_t width, int64_t height, int64_t x0, int64_t top,
                         int64_t i, int64_t r);

// Under the row repeat of a scan buffer, the row of the record whose pixels
// row r takes: a row whose first pixel lands on the same image pixel as the
// row above it copies that row.
int64_t oracleRepeatedRow(const OracleMatrix& m, OracleForm form, int64_t width, int64_t height, int64_t x0,
                          int64_t top, int64_t r);

// The form the plain encoders take for an image of width x height.
OracleForm oraclePlainForm(int64_t width, int64_t height);

}  // namespace test_support
