// Numbers as decimal text and values in tenths.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "common/number_text.h"
#include "common/text_strings.h"

namespace {

// Turns numbers into decimal text and back, for terminated and for length-prefixed strings.
// Integers go through snprintf and strtol; readDigits and readFraction parse decimals by moving
// one shared pointer along the text. Of the decimal writers, doubleToStr gives up to three places
// without trailing zeros, while twoDecimals gives exactly two and serves four functions that
// differ in rounding and string form. roundValue and OffsetValue handle tenths in steps of half a
// unit.
constexpr size_t kNumberBuffer = 32;

// A digit from a quotient, capped to 0..9 (NaN counts 0).
int digitOf(double quotient)
{
    // The cap turns a number too large for the ten whole digits of doubleToStr into nines instead
    // of characters past '9'.
    if (quotient >= 9.0) {
        return 9;
    }
    return quotient > 0.0 ? static_cast<int>(quotient) : 0;
}

void appendPascal(unsigned char* text, const char* piece)
{
    unsigned char addition[256];
    strCToPCopy(addition, piece);
    Pstrcat(text, addition);
}

// Two decimals; roundUpFrom is the third decimal from which the second is
// raised by one.
void twoDecimals(unsigned char* buffer, double value, int roundUpFrom)
{
    // Pstrcat reads the length byte, so the buffer must start as an empty string.
    buffer[0] = 0;
    if (value < 0) {
        appendPascal(buffer, "-");
        value = -value;
    }
    // Magnitudes are capped so that the thousandths fit an integer.
    constexpr double kMaxMagnitude = 1e15;
    // NaN is caught first because fmin would return the cap for it. The largest product, 1e18,
    // still fits a long long.
    const double scaled = std::isnan(value) ? 0.0 : std::fmin(value, kMaxMagnitude) * 1000.0;
    auto t = static_cast<long long>(scaled);
    // The raise comes before the split into digits, so a carry reaches the whole part: 1996
    // becomes 2006 and prints 2.00. For 2.0625 the thousandths are 2062, which prints 2.07 with
    // roundUpFrom 1 and 2.06 with 5.
    if (t % 10 >= roundUpFrom) {
        t += 10;
    }
    char piece[kNumberBuffer];
    std::snprintf(piece, sizeof piece, "%lld", t / 1000);
    appendPascal(buffer, piece);
    appendPascal(buffer, ".");
    std::snprintf(piece, sizeof piece, "%lld", (t / 100) % 10);
    appendPascal(buffer, piece);
    std::snprintf(piece, sizeof piece, "%lld", (t / 10) % 10);
    appendPascal(buffer, piece);
}

// Reads decimal digits; returns the value and moves the text past them.
double readDigits(const char*& text)
{
    double value = 0;
    while (*text >= '0' && *text <= '9') {
        value = value * 10 + (*text - '0');
        ++text;
    }
    return value;
}

double readFraction(const char*& text)
{
    double fraction = 0;
    if (*text == '.') {
        ++text;
        double scale = 0.1;
        while (*text >= '0' && *text <= '9') {
            fraction += (*text - '0') * scale;
            scale /= 10;
            ++text;
        }
    }
    return fraction;
}

}  // namespace

extern "C" long strToLong(const char* text)
{
    return text == nullptr ? 0 : std::strtol(text, nullptr, 10);
}

extern "C" int32_t StrToNum(const char* text, int32_t* value)
{
    const auto result = static_cast<int32_t>(strToLong(text));
    if (value != nullptr) {
        *value = result;
    }
    return result;
}

extern "C" int32_t NumToStr(int32_t value, char* buffer)
{
    if (buffer == nullptr) {
        return 0;
    }
    // The longest int32 text, -2147483648, needs 12 bytes with its terminator.
    return std::snprintf(buffer, kNumberBuffer, "%d", value);
}

extern "C" char* longToStr(int32_t value, char* buffer)
{
    if (buffer != nullptr) {
        std::snprintf(buffer, kNumberBuffer, "%d", value);
    }
    return buffer;
}

extern "C" void NumToPStr(int32_t value, unsigned char* buffer)
{
    if (buffer == nullptr) {
        return;
    }
    char text[kNumberBuffer];
    std::snprintf(text, sizeof text, "%d", value);
    strCToPCopy(buffer, text);
}

extern "C" void PStrToNum(const unsigned char* text, int32_t* value)
{
    if (text == nullptr || value == nullptr) {
        return;
    }
    char terminated[256];
    strPToCCopy(terminated, text);
    *value = static_cast<int32_t>(std::strtol(terminated, nullptr, 10));
}

extern "C" char* copyLong(char* buffer, int32_t value)
{
    if (buffer == nullptr) {
        return nullptr;
    }
    const int length = std::snprintf(buffer, kNumberBuffer, "%d", value);
    // Points at the terminator, so the next piece of text can be appended there.
    return buffer + length;
}

extern "C" double strToDouble(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    // A separate statement, because readFraction must start where readDigits stopped and the
    // operands of + have no fixed order.
    const double whole = readDigits(text);
    return whole + readFraction(text);
}

extern "C" double strToDouble2(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    const bool negative = *text == '-';
    if (negative) {
        ++text;
    }
    double value = readDigits(text);
    // A second number behind a dash is added: 8-3.5 gives 11.5, and -8-3.5 gives -11.5.
    if (*text == '-') {
        ++text;
        value += readDigits(text);
    }
    value += readFraction(text);
    return negative ? -value : value;
}

extern "C" void doubleToStr(char* buffer, double value)
{
    if (buffer == nullptr) {
        return;
    }
    char* out = buffer;
    if (value < 0) {
        *out++ = '-';
        value = -value;
    }
    bool anyDigit = false;
    for (double power = 1e9; power >= 1; power /= 10) {
        const int digit = digitOf(value / power);
        value -= digit * power;
        if (digit != 0 || anyDigit) {
            *out++ = static_cast<char>('0' + digit);
            anyDigit = true;
        }
    }
    if (!anyDigit) {
        *out++ = '0';
    }
    *out++ = '.';
    for (double scale = 10; scale <= 1000; scale *= 10) {
        // The small addend makes up for inexact binary fractions: a quotient of 2.99999999 counts
        // as 3.
        const int digit = digitOf(value * scale + 0.0000001);
        value -= digit / scale;
        *out++ = static_cast<char>('0' + digit);
    }
    // The point stops this loop, so zeros of the whole part stay: 100.000 becomes 100.
    while (out[-1] == '0') {
        --out;
    }
    if (out[-1] == '.') {
        --out;
    }
    *out = '\0';
}

extern "C" char* copyDouble(char* buffer, double value)
{
    char text[40];
    doubleToStr(text, value);
    return buffer == nullptr ? nullptr : strCopy(buffer, text);
}

extern "C" void doubleToPStr(unsigned char* buffer, double value)
{
    if (buffer != nullptr) {
        // With 1, a nonzero third decimal raises the second; further decimals are dropped.
        twoDecimals(buffer, value, 1);
    }
}

extern "C" void doubleToPStr2(unsigned char* buffer, double value)
{
    if (buffer != nullptr) {
        // With 5, the third decimal rounds half up, by magnitude.
        twoDecimals(buffer, value, 5);
    }
}

extern "C" int32_t doubleToCStr(char* buffer, double value)
{
    if (buffer == nullptr) {
        return 0;
    }
    unsigned char text[256];
    twoDecimals(text, value, 1);
    return strPToCCopy(buffer, text);
}

extern "C" int32_t doubleToCStr2(char* buffer, double value)
{
    if (buffer == nullptr) {
        return 0;
    }
    unsigned char text[256];
    twoDecimals(text, value, 5);
    return strPToCCopy(buffer, text);
}

extern "C" int32_t roundValue(int32_t tenths)
{
    // The remainder has the sign of tenths, so the steps go toward zero on both sides: 17 gives
    // 15, 12 gives 10 and -17 gives -15.
    const int32_t last = tenths % 10;
    if (last == 0) {
        return tenths;
    }
    const int32_t whole = tenths - last;
    const int32_t magnitude = last < 0 ? -last : last;
    if (magnitude < 5) {
        return whole;
    }
    return whole + (tenths < 0 ? -5 : 5);
}

extern "C" void OffsetValue(int32_t tenths, unsigned char* text)
{
    if (text == nullptr) {
        return;
    }
    char working[kNumberBuffer];
    // Division by 10 would lose the minus here: -7 gives -0.5, while -17 gives -1.5 by the normal
    // way.
    if (tenths >= -9 && tenths <= -5) {
        std::snprintf(working, sizeof working, "-0");
    } else {
        std::snprintf(working, sizeof working, "%d", tenths / 10);
    }
    const int32_t last = tenths % 10;
    if (last >= 5 || last <= -5) {
        std::strncat(working, ".5", sizeof working - std::strlen(working) - 1);
    }
    strCToPCopy(text, working);
}

extern "C" void rgb2cmy(int16_t* a, int16_t* b, int16_t* c)
{
    for (int16_t* value : {a, b, c}) {
        if (value != nullptr) {
            *value = static_cast<int16_t>(-*value);
        }
    }
}

extern "C" void cmy2rgb(int16_t* a, int16_t* b, int16_t* c)
{
    // Negation undoes itself, so the same function serves both directions.
    rgb2cmy(a, b, c);
}
