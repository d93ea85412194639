#pragma once
// What the item layouts are made of: rows, texts built from the sheet's
// strings, and items drawn at sheet points, all through the drawing layer
// and the converters.

#include <array>
#include <cstdint>
#include <string_view>

#include "common/zrk_status.h"
#include "drawing_layer.h"
#include "sheet_data.h"

namespace statussheets {

// A length-prefixed text in a 256-byte buffer.
struct SheetText {
    std::array<unsigned char, 256> bytes{};
    const unsigned char* data() const { return bytes.data(); }
    bool empty() const { return bytes[0] == 0; }
};

// The single string of an ID and the entry of a list.
SheetText str(int16_t id);
SheetText strn(int16_t id, int16_t index);
// A text of the layout's own (UTF-8).
SheetText text(std::string_view utf8);
SheetText number(int32_t value);
// Appends, cutting on a character boundary at 255 bytes.
SheetText& operator+=(SheetText& to, const SheetText& more);
SheetText operator+(SheetText left, const SheetText& right);

// A layout's rows: y(n) = trunc(n x spacing + base - lift), computed in
// doubles (the same value as in integers for a whole spacing).
class SheetRows {
public:
    constexpr SheetRows(double spacing, double base, double lift) : spacing_(spacing), base_(base), lift_(lift) {}
    int16_t y(int32_t row) const { return truncToSheet(row * spacing_ + base_ - lift_); }

private:
    double spacing_;
    double base_;
    double lift_;
};

// The layout's row counter, starting at row 1.
class RowCounter {
public:
    int16_t row() const { return row_; }
    // The current row; the counter moves on by one.
    int16_t next() { return row_++; }
    void skip(int16_t rows = 1) { row_ = clampToSheet(row_ + rows); }

private:
    int16_t row_ = 1;
};

// Sets the font named by the single string fontID at the size; false when
// the layout is to stop.
bool setFont(int16_t fontID, int16_t size);
bool setSize(int16_t size);

void drawAt(int16_t x, int16_t y, const SheetText& text);
// The gauge text of an amount, drawn as a gauge.
void drawGauge(int16_t x, int16_t y, int32_t amount);
// Labels: entry i + 1 of the list at (x, rows.y(i + 1)) for the rows from
// first to last, both included.
void drawLabels(int16_t listID, int16_t x, const SheetRows& rows, int16_t first, int16_t last);

// Common item texts.
// "MB", and " (Max)" when the size exceeds the limit.
SheetText memoryText(int32_t megabytes, int32_t maxLimit);
// setval of a version number written in decimal.
SheetText versionText(int32_t version);
// hexToStr / setMcVal / setLenVal of a number.
SheetText hexText(int32_t value);
SheetText paddedText(int32_t value, int32_t width);
// A 16-bit value's high and low byte as hex joined by "."; with
// skipZeroHigh, a high byte of 0 gives "0" alone and the low byte follows
// only a non-zero high byte.
SheetText hexVersionText(int16_t value, bool skipZeroHigh);
// Family B's paper source: code 0 none, -2 an unknown size, else the
// entry of the paper list.
SheetText familyBPaper(int16_t code);
// Family B's entry of the MP tray's priority list: 3 for priority 2, 2 for
// 1, else 1.
int16_t priorityEntry(int16_t priorityMP);
// The status's USB identity, empty when it has none.
SheetText usbText(const _ZRKStatus* status);
// A raw text field of the sheet information.
SheetText infoText(const uint8_t* information, size_t position, size_t width);

// The bit of the status's consumption warning word.
inline bool warningBit(const _ZRKStatus* status, uint16_t mask)
{
    return (static_cast<uint16_t>(status->consumptionWarningStatus) & mask) != 0;
}

// A text wider than limit characters split at the last white space at or
// before the limit: the head drawn at (x, y), the rest lineStep lower.
void drawWrapped(int16_t x, int16_t y, const SheetText& text, size_t limit, int16_t lineStep);

}  // namespace statussheets
