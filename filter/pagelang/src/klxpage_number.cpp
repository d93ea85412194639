// Number text of KLX/Page commands and the millimetre-to-dot offsets.

#include "filter/pagelang/klxpage_number.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/base/saturate.h"

namespace klxpage {

using platform::base::truncSaturated;

void userToDevice(const double* ctm, double x, double y, double add, int32_t* dx, int32_t* dy)
{
    *dx = truncSaturated(ctm[0] * x + ctm[2] * y + ctm[4] + add);
    *dy = truncSaturated(ctm[1] * x + ctm[3] * y + ctm[5] + add);
}

void scaleOf(const double* ctm, double* xScale, double* yScale, int32_t* x, int32_t* y)
{
    const double a = ctm[0], b = ctm[1], c = ctm[2], d = ctm[3], e = ctm[4], f = ctm[5];
    if (std::fabs(b) > std::fabs(a)) {
        *xScale = -b;
        *yScale = a * d / b - c;
    } else {
        *xScale = a;
        // a is 0 here only when b is too; the quotient would be 0/0.
        *yScale = a != 0.0 ? b * c / a - d : -d;
    }
    *x = truncSaturated(c + e + 0.5);
    *y = truncSaturated(d + f + 0.5);
}

namespace {

int32_t decimalDigit(double scaled)
{
    // The small addend keeps 0.3 from reading 0.2999...; no rounding beyond it.
    return std::clamp(truncSaturated(scaled + 0.0000001), 0, 9);
}

}  // namespace

void doubleToStr(double value, char* out)
{
    char* p = out;
    if (std::isnan(value)) {
        value = 0.0;
    }
    if (value < 0.0) {
        *p++ = '-';
        value = -value;
    }
    // Ten integer digits at most: larger values saturate rather than run
    // the digit loop past its places.
    value = std::min(value, 2147483647.0);
    // Digit by digit from 10^9 down, each subtracted from the value, gives
    // the integer part's decimal text and leaves the exact fraction: below
    // 2^31 no digit can exceed 9 and every subtraction is exact.
    const int32_t whole = truncSaturated(value);
    p = copyLong(p, whole);
    value -= whole;

    *p++ = '.';
    const int32_t d1 = decimalDigit(value * 10.0);
    value -= d1 / 10.0;
    const int32_t d2 = decimalDigit(value * 100.0);
    value -= d2 / 100.0;
    const int32_t d3 = decimalDigit(value * 1000.0);
    *p++ = static_cast<char>('0' + d1);
    *p++ = static_cast<char>('0' + d2);
    *p++ = static_cast<char>('0' + d3);
    while (p[-1] == '0') {
        --p;
    }
    if (p[-1] == '.') {
        --p;
    }
    *p = '\0';
}

namespace {

// "00" to "99": two digits a division.
constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

int decimalLength(uint32_t v)
{
    if (v < 10000) {
        return v < 100 ? (v < 10 ? 1 : 2) : (v < 1000 ? 3 : 4);
    }
    if (v < 1000000) {
        return v < 100000 ? 5 : 6;
    }
    if (v < 100000000) {
        return v < 10000000 ? 7 : 8;
    }
    return v < 1000000000 ? 9 : 10;
}

}  // namespace

char* copyLong(char* out, int32_t value)
{
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0u - magnitude;
    }
    // Written backwards from the end, which the length fixes first.
    char* const end = out + decimalLength(magnitude);
    char* p = end;
    while (magnitude >= 100) {
        const uint32_t pair = magnitude % 100;
        magnitude /= 100;
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * pair, 2);
    }
    if (magnitude >= 10) {
        std::memcpy(p - 2, kDigitPairs + 2 * magnitude, 2);
    } else {
        p[-1] = static_cast<char>('0' + magnitude);
    }
    return end;
}

char* copyDouble(char* out, double value)
{
    char text[kDoubleTextSize];
    doubleToStr(value, text);
    for (const char* s = text; *s != '\0'; ++s) {
        *out++ = *s;
    }
    return out;
}

namespace {

int32_t offsetQuotient(int16_t length, int16_t resolutionClass)
{
    const int32_t perInch = resolutionClass == 2 ? 6000 : resolutionClass == 1 ? 3000 : 12000;
    return static_cast<int32_t>(length) * perInch / 254;
}

}  // namespace

int16_t getOffsetValue1200(int16_t length, int16_t resolutionClass)
{
    return static_cast<int16_t>(offsetQuotient(length, resolutionClass));
}

int16_t getOffsetMinusValue1200(int16_t length, int16_t resolutionClass)
{
    return static_cast<int16_t>(-offsetQuotient(length, resolutionClass));
}

}  // namespace klxpage
