// The building blocks of the item layouts.

#include "layout_kit.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/utf8_text.h"

namespace statussheets {

// Builds the sheet's texts as length-prefixed SheetText values and passes them, with a position,
// to the drawing layer. Texts come from string resources, numbers or UTF-8 literals. Those made or
// joined here pass through text(), which keeps them within the one length byte. Font and size are
// set by separate calls and stay in the drawing layer, so a layout sets them before it draws.
SheetText str(int16_t id)
{
    SheetText t;
    MyGetPSTR(id, t.bytes.data());
    return t;
}

SheetText strn(int16_t id, int16_t index)
{
    SheetText t;
    MyGetPSTRS(id, index, t.bytes.data());
    return t;
}

SheetText text(std::string_view utf8)
{
    SheetText t;
    // The length must fit the single byte at index 0, hence 255; the cut also leaves no partial
    // UTF-8 character at the end.
    const size_t length = platform::base::utf8CutLength(utf8, 255);
    t.bytes[0] = static_cast<unsigned char>(length);
    std::memcpy(t.bytes.data() + 1, utf8.data(), length);
    return t;
}

SheetText number(int32_t value)
{
    SheetText t;
    MyNumToString(value, t.bytes.data());
    return t;
}

SheetText& operator+=(SheetText& to, const SheetText& more)
{
    // Two full texts can reach 510 bytes, more than the buffer holds, so they are joined in a
    // string and text() cuts the result back to 255.
    std::string joined(reinterpret_cast<const char*>(to.bytes.data() + 1), to.bytes[0]);
    joined.append(reinterpret_cast<const char*>(more.bytes.data() + 1), more.bytes[0]);
    to = text(joined);
    return to;
}

SheetText operator+(SheetText left, const SheetText& right)
{
    left += right;
    return left;
}

bool setFont(int16_t fontID, int16_t size)
{
    const SheetText name = str(fontID);
    return MySetTextFont(name.data(), size) == 0;
}

bool setSize(int16_t size)
{
    return MySetTextSize(size) == 0;
}

void drawAt(int16_t x, int16_t y, const SheetText& text)
{
    MyMoveTo(x, y);
    MyDrawString(text.data());
}

void drawGauge(int16_t x, int16_t y, int32_t amount)
{
    SheetText gauge;
    getTonerString(amount, gauge.bytes.data());
    MyMoveTo(x, y);
    MyDrawTonerString(gauge.data());
}

void drawLabels(int16_t listID, int16_t x, const SheetRows& rows, int16_t first, int16_t last)
{
    // The counter is wider than last, so the loop still ends when last is 32767.
    for (int32_t row = first; row <= last; ++row) {
        drawAt(x, rows.y(row), strn(listID, clampToSheet(row)));
    }
}

SheetText memoryText(int32_t megabytes, int32_t maxLimit)
{
    SheetText t = number(megabytes) + text("MB");
    // The size itself is not capped: 64 with a limit of 32 gives "64MB (Max)", 64 with a limit of
    // 64 just "64MB".
    if (megabytes > maxLimit) {
        t += text(" (Max)");
    }
    return t;
}

SheetText versionText(int32_t version)
{
    // setval reads up to index 7 without looking at the length, so the zero fill makes a shorter
    // number end in NULs there.
    char field[16] = {};
    std::snprintf(field, sizeof field, "%d", version);
    char shortText[16] = {};
    setval(shortText, field);
    return text(shortText);
}

SheetText hexText(int32_t value)
{
    char digits[9];
    hexToStr(value, digits);
    return text(digits);
}

SheetText paddedText(int32_t value, int32_t width)
{
    char decimal[16];
    std::snprintf(decimal, sizeof decimal, "%d", value);
    // Room for 31 characters and the NUL, so width must not exceed 31. A value of 5 with width 9
    // gives "000000005".
    char padded[32];
    if (width == 9) {
        setMcVal(padded, decimal);
    } else {
        setLenVal(padded, decimal, width);
    }
    return text(padded);
}

SheetText hexVersionText(int16_t value, bool skipZeroHigh)
{
    const auto high = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
    const auto low = static_cast<uint8_t>(value & 0xFF);
    // 0x0102 gives "01.02"; 0x0005 gives "0" with skipZeroHigh and "00.05" without it.
    if (skipZeroHigh && high == 0) {
        return text("0");
    }
    char digits[3];
    get2DigitHexString(high, digits);
    SheetText t = text(digits) + text(".");
    get2DigitHexString(low, digits);
    return t + text(digits);
}

SheetText familyBPaper(int16_t code)
{
    if (code == 0) {
        return str(-20014);
    }
    // A code missing from the paper table comes back as 1, so it shows the first entry of the
    // list.
    return code == -2 ? str(-20012) : strn(-8011, klxPagePaperToDriverPaper(code));
}

int16_t priorityEntry(int16_t priorityMP)
{
    return priorityMP == 2 ? 3 : priorityMP == 1 ? 2 : 1;
}

SheetText usbText(const _ZRKStatus* status)
{
    // The identity may fill its array with no NUL, so the array size bounds the search.
    return text(std::string_view(status->usbID, strnlen(status->usbID, sizeof status->usbID)));
}

SheetText infoText(const uint8_t* information, size_t position, size_t width)
{
    char field[128];
    return text(sheetInfoText(information, position, width, field));
}

void drawWrapped(int16_t x, int16_t y, const SheetText& t, size_t limit, int16_t lineStep)
{
    const std::string all(reinterpret_cast<const char*>(t.bytes.data() + 1), t.bytes[0]);
    if (all.size() <= limit) {
        drawAt(x, y, t);
        return;
    }
    size_t cut = std::string::npos;
    // Index limit itself is included, since a white space there leaves a head of exactly limit
    // bytes. With limit 10, "Paper tray empty" is cut at index 10 into "Paper tray" and "empty".
    for (size_t i = 0; i <= limit && i < all.size(); ++i) {
        if (all[i] == ' ' || all[i] == '\t') {
            cut = i;
        }
    }
    // With no white space to cut at, the text goes out on one line even though it is over the
    // limit.
    if (cut == std::string::npos) {
        drawAt(x, y, t);
        return;
    }
    drawAt(x, y, text(std::string_view(all).substr(0, cut)));
    // The white space at the cut is dropped, and the rest is not split again however long it is.
    drawAt(x, clampToSheet(y + lineStep), text(std::string_view(all).substr(cut + 1)));
}

}  // namespace statussheets
