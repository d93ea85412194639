// The converters that turn status values into the sheet's texts.

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "sheet_data.h"

namespace statussheets {
namespace {

// The lowest amount of each step k >= 2 (k = 0 is exactly 0, k = 1 below
// the first bound).
constexpr std::array<int32_t, 5> kSevenStepsA{17, 34, 51, 67, 84};
// Differs from the first table in two bounds: an amount of 17 is step 2 there but step 1 here, and
// 67 is step 5 there but step 4 here.
constexpr std::array<int32_t, 5> kSevenStepsB{18, 34, 51, 68, 84};
constexpr std::array<int32_t, 3> kFiveSteps{26, 51, 76};

// Counts the bounds that amount has reached, starting from 1 for a non-zero amount. With
// kSevenStepsA, 50 reaches 17 and 34 and gives 3. A negative amount gives 1, and the highest step
// is N + 1.
template <size_t N>
int32_t stepOf(int32_t amount, const std::array<int32_t, N>& bounds)
{
    if (amount == 0) {
        return 0;
    }
    int32_t k = 1;
    for (const int32_t bound : bounds) {
        if (amount >= bound) {
            ++k;
        }
    }
    return k;
}

// "E", k pairs " *", the spaces that make up the width, "F".
void gaugeText(int32_t k, int32_t spaces, unsigned char* buffer)
{
    std::string text = "E";
    for (int32_t i = 0; i < k; ++i) {
        text += " *";
    }
    // Each pair adds two characters and takes away three spaces, so the text gets shorter as k
    // grows: with 19 spaces it is 21 bytes at k = 0 and 15 at k = 6. spaces must be at least 3 *
    // k, or the cast turns a negative count into a huge one. The forms used keep one space at
    // their highest step: 19 - 18 and 13 - 12.
    text.append(static_cast<size_t>(spaces - 3 * k), ' ');
    text += 'F';
    buffer[0] = static_cast<unsigned char>(text.size());
    std::memcpy(buffer + 1, text.data(), text.size());
}

// (page-language code, driver paper number) in the order they are searched.
constexpr std::array<std::array<int16_t, 2>, 31> kPaperID{{
    {13, 6},  {14, 8},  {15, 10}, {24, 7},  {25, 9},  {30, 11}, {31, 12}, {32, 13}, {33, 14}, {34, 16}, {35, 15},
    {36, 17}, {37, 18}, {75, 5},  {38, 19}, {39, 20}, {76, 21}, {60, 28}, {64, 29}, {66, 30}, {43, 31}, {44, 32},
    {52, 33}, {53, 34}, {80, 22}, {81, 23}, {90, 24}, {91, 25}, {92, 26}, {99, 27}, {77, 35},
}};

// Left-pads text with '0' to width characters.
void padded(char* destination, const char* text, size_t width)
{
    const size_t length = std::strlen(text);
    // The sizes are unsigned, so the comparison comes first; a longer text would otherwise wrap to
    // a huge count.
    const size_t zeros = length < width ? width - length : 0;
    std::memset(destination, '0', zeros);
    // The extra byte carries the NUL along.
    std::memcpy(destination + zeros, text, length + 1);
}

}  // namespace

void tonerString(int32_t amount, GaugeForm form, unsigned char* buffer)
{
    switch (form) {
    case GaugeForm::SevenStepsA:
        gaugeText(stepOf(amount, kSevenStepsA), 19, buffer);
        break;
    case GaugeForm::SevenStepsB:
        gaugeText(stepOf(amount, kSevenStepsB), 19, buffer);
        break;
    case GaugeForm::FiveSteps:
        gaugeText(stepOf(amount, kFiveSteps), 13, buffer);
        break;
    case GaugeForm::None:
        // A length byte of 0 is the whole empty text; the rest of the buffer is left as it was.
        buffer[0] = 0;
        break;
    }
}

void getTonerString(int32_t amount, unsigned char* buffer)
{
    tonerString(amount, thisSheet().gauge, buffer);
}

char getHexChar(int32_t nibble)
{
    if (nibble < 0 || nibble > 15) {
        return '0';
    }
    return "0123456789ABCDEF"[nibble];
}

void get2DigitHexString(uint8_t value, char* buffer)
{
    buffer[0] = getHexChar(value >> 4);
    buffer[1] = getHexChar(value & 0x0F);
    buffer[2] = '\0';
}

int32_t ConsumptionCheck(const int16_t* flags, int32_t bit)
{
    // The range check keeps the shift inside the 16-bit word; a missing word or a bit outside it
    // counts as not set.
    if (flags == nullptr || bit < 0 || bit > 15) {
        return 0;
    }
    return (static_cast<uint16_t>(*flags) >> bit) & 1;
}

void setMcVal(char* destination, const char* text)
{
    padded(destination, text, 9);
}

void setLenVal(char* destination, const char* text, int32_t width)
{
    // A zero or negative width means no padding; cast directly, a negative one would become
    // enormous.
    padded(destination, text, width > 0 ? static_cast<size_t>(width) : 0);
}

char hexchar(int32_t nibble)
{
    if (nibble < 0 || nibble > 15) {
        return '.';
    }
    return "0123456789ABCDEF"[nibble];
}

void hexToStr(int32_t value, char* buffer)
{
    // Unsigned, so the shifts bring in zeros for negative values. The loop takes the top four bits
    // first: 255 gives "000000FF" and -1 gives "FFFFFFFF".
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 8; ++i) {
        buffer[i] = hexchar(static_cast<int32_t>((bits >> (28 - 4 * i)) & 0x0F));
    }
    buffer[8] = '\0';
}

void setval(char* destination, const char* field)
{
    size_t n = 0;
    // Takes characters 6 and 7, then 3, and skips NULs. The field must be readable up to index 7,
    // and destination needs 5 bytes. For "20020701" this gives "01" and "2", and the branch below
    // adds "7", so the result is "0127".
    for (const size_t i : {6, 7, 3}) {
        if (field[i] != '\0') {
            destination[n++] = field[i];
        }
    }
    if (field[4] != '\0') {
        if (field[4] == '0') {
            if (field[5] != '\0') {
                destination[n++] = field[5];
            }
        } else if (field[5] >= '0' && field[5] <= '2') {
            // Folds two digits into one letter: characters 4 and 5 of "20021101" are "11", which
            // gives 'B' and the text "012B". Another character at index 5 adds nothing.
            destination[n++] = static_cast<char>('A' + (field[5] - '0'));
        }
    }
    destination[n] = '\0';
}

int16_t klxPagePaperToDriverPaper(int16_t code)
{
    for (const auto& [pageCode, number] : kPaperID) {
        if (pageCode == code) {
            return number;
        }
    }
    // No table entry has the number 1, so this answer cannot be confused with a match.
    return 1;
}

}  // namespace statussheets
