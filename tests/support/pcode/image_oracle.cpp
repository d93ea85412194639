// The per-pixel rule of the image encoders, by plain floored divisions.

#include "test_support/image_oracle.h"

#include <algorithm>

namespace test_support {

namespace {

// C++ division rounds toward zero, so an inexact quotient with differing signs is lowered by one:
// -7 / 2 gives -3 and becomes -4.
int64_t floorDiv(int64_t n, int64_t d)
{
    const int64_t q = n / d;
    return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
}

}  // namespace

OraclePixel oracleSource(const OracleMatrix& m, OracleForm form, int64_t width, int64_t height, int64_t x0, int64_t top,
                         int64_t i, int64_t r)
{
    int64_t u = 0;
    int64_t v = 0;
    switch (form) {
    case OracleForm::kExact:
        u = floorDiv(m.a * (x0 + i) + m.c * (top + r) + m.u, 65536);
        v = floorDiv(m.b * (x0 + i) + m.d * (top + r) + m.v, 65536);
        break;
    case OracleForm::kFX4:
        // Dividing by 4096 leaves four fraction bits, and the steps are floored before they are
        // multiplied. With a = 4095 and the rest zero, pixel 32 stays at column 0, where kExact
        // gives column 1.
        u = floorDiv(floorDiv(m.a * x0, 4096) + floorDiv(m.c * top, 4096) + floorDiv(m.u, 4096) +
                         i * floorDiv(m.a, 4096) + r * floorDiv(m.c, 4096),
                     16);
        v = floorDiv(floorDiv(m.b * x0, 4096) + floorDiv(m.d * top, 4096) + floorDiv(m.v, 4096) +
                         i * floorDiv(m.b, 4096) + r * floorDiv(m.d, 4096),
                     16);
        break;
    }
    // Both sides must be at least 1, or the clamp's bounds would cross.
    return {std::clamp<int64_t>(u, 0, width - 1), std::clamp<int64_t>(v, 0, height - 1)};
}

int64_t oracleRepeatedRow(const OracleMatrix& m, OracleForm form, int64_t width, int64_t height, int64_t x0,
                          int64_t top, int64_t r)
{
    const auto first = [&](int64_t row) { return oracleSource(m, form, width, height, x0, top, 0, row); };
    // Climbs to the top of a run of equal rows. With d = 32768 in kExact, top 0 and the rest zero,
    // rows 2 and 3 both take image row 1, so r = 3 gives 2.
    while (r > 0 && first(r).column == first(r - 1).column && first(r).row == first(r - 1).row) {
        --r;
    }
    return r;
}

OracleForm oraclePlainForm(int64_t width, int64_t height)
{
    // 32767 is the largest whole part of a signed 32-bit 16.16 number.
    return width >= 32768 || height >= 32768 ? OracleForm::kFX4 : OracleForm::kExact;
}

}  // namespace test_support
