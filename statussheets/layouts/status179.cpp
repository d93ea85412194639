// The item layout of Status179, the reference of family A.

#include "layout_kit.h"

namespace statussheets {

// Most values come from the sheet information, a block read at fixed byte positions, while the
// status record supplies just the warning bits. The left column is drawn in two blocks of rows,
// each with its headings at a fixed indent and its labels drawn once its values are done. A second
// column on the right lists messages for flags that are set, with a row counter of its own. The
// footer is a text taken from the sheet information. Positions and row order are fixed in the
// code, so a new value needs both its position in the block and its row among the labels.
const SheetModel& thisSheet()
{
    return sheetModel<179>();
}

namespace {

constexpr SheetRows kRows{90, 871.667, 25};
constexpr int16_t kHeadingX = 1645;
constexpr int16_t kLabelX = 1695;
constexpr int16_t kValueX = 3111;
constexpr int16_t kWarningX = 2478;
constexpr int16_t kRightX = 3728;
constexpr int16_t kSize = 58;

struct Gauge {
    size_t position;  // in the sheet information
    uint16_t warning;
    bool orOutOfToner;  // the mark also for bit 0x20
};

// The first four gauges are also marked when bit 0x20 is set, whatever their own bits say; the
// last three answer to their own bit alone.
constexpr Gauge kGauges[] = {
    {2, 0x80, true}, {4, 0x100, true}, {6, 0x200, true}, {8, 0x40, true},
    {16, 0x01, false}, {18, 0x8000, false}, {20, 0x08, false},
};

// A paper source's size: code 0 none, else the paper list's entry.
SheetText paperSize(int16_t code)
{
    return code == 0 ? str(-9933) : strn(-8602, klxPagePaperToDriverPaper(code));
}

SheetText paperType(int16_t code)
{
    // Here -1 stands for none and 0 is the first type, unlike the sizes, where 0 stands for none.
    return code == -1 ? str(-9933) : strn(-9916, clampToSheet(code + 1));
}

SheetText listEntry(int16_t listID, const uint8_t* info, size_t position, int32_t add = 1)
{
    // The default of 1 turns a value counted from 0 into a list entry counted from 1; a caller
    // passes 0 when the stored value is the entry itself.
    return strn(listID, clampToSheet(sheetInfoShort(info, position) + add));
}

// The options installed, joined by the separator.
SheetText optionList(const uint8_t* info)
{
    SheetText list;
    const SheetText separator = str(-9928) + str(-9952);
    const auto add = [&](int16_t id) {
        // The separator goes in front of an option when another precedes it, so a single option
        // stands alone and none gives an empty text.
        if (!list.empty()) {
            list += separator;
        }
        list += str(id);
    };
    if (sheetInfoShort(info, 68) != 0) {
        add(-9932);
    }
    if (sheetInfoShort(info, 72) != 0) {
        add(-9931);
    }
    if (sheetInfoShort(info, 78) != 0) {
        add(-9930);
    }
    return list;
}

SheetText installedItems(const uint8_t* info)
{
    SheetText items = str(-9950);
    const SheetText separator = str(-9928) + str(-9952);
    // These are the positions of the second to fourth paper sizes, so a source is listed when its
    // size is not 0. The text before the loop is there in any case.
    const size_t sources[] = {38, 40, 42};
    for (int16_t i = 0; i < 3; ++i) {
        if (sheetInfoShort(info, sources[i]) != 0) {
            items += separator + strn(-9917, clampToSheet(i + 1));
        }
    }
    const int16_t flags = sheetInfoShort(info, 114);
    // The check takes an address, so the flags are copied into a local first.
    if (ConsumptionCheck(&flags, 0) != 0) {
        items += separator + str(-9929);
    }
    return items;
}

}  // namespace

}  // namespace statussheets

using namespace statussheets;

extern "C" void DoPrintStatusSheetItems(const _ZRKStatus* status, const uint8_t* info)
{
    static const uint8_t kNoInformation[kSheetInfoSize] = {};
    // With no sheet information a block of zeros stands in, so the reads below stay valid: the
    // gauges get 0 and the paper sizes show the text for none. The block is static, so it does not
    // take up the stack.
    if (info == nullptr) {
        info = kNoInformation;
    }
    if (!setFont(-9917, kSize)) {
        return;
    }
    drawAt(kHeadingX, 846, str(-9940));

    RowCounter rows;
    for (const Gauge& gauge : kGauges) {
        const int16_t y = kRows.y(rows.next());
        if (warningBit(status, gauge.warning) || (gauge.orOutOfToner && warningBit(status, 0x20))) {
            drawAt(kWarningX, y, str(-9927));
        }
        // The amount is read from the sheet information, while the mark beside it comes from the
        // status record.
        drawGauge(kValueX, y, sheetInfoShort(info, gauge.position));
    }
    // These counts are four bytes long, so their positions lie four apart. The third row is worked
    // out here: 1200 and 450 give 750.
    const int32_t count1 = sheetInfoLong(info, 24);
    const int32_t count2 = sheetInfoLong(info, 28);
    drawAt(kValueX, kRows.y(rows.next()), number(count1));
    drawAt(kValueX, kRows.y(rows.next()), number(count2));
    drawAt(kValueX, kRows.y(rows.next()), number(count1 - count2));
    rows.skip();

    // Headings use up rows of the same grid as the values, so the label range covers them too.
    drawAt(kHeadingX, kRows.y(rows.next()), str(-9941));
    // The four sizes and the four types after them belong to the same sources in the same order:
    // position 36 goes with 44, and 42 with 50.
    for (const size_t position : {36, 38, 40, 42}) {
        drawAt(kValueX, kRows.y(rows.next()), paperSize(sheetInfoShort(info, position)));
    }
    for (const size_t position : {44, 46, 48, 50}) {
        drawAt(kValueX, kRows.y(rows.next()), paperType(sheetInfoShort(info, position)));
    }
    rows.skip();

    drawAt(kHeadingX, kRows.y(rows.next()), str(-9942));
    drawAt(kValueX, kRows.y(rows.next()), listEntry(-9908, info, 52));
    drawAt(kValueX, kRows.y(rows.next()), listEntry(-9909, info, 58));
    drawAt(kValueX, kRows.y(rows.next()), listEntry(-9910, info, 62));
    drawAt(kValueX, kRows.y(rows.next()), listEntry(-9911, info, 64));
    // This setting is stored as its entry number, so nothing is added.
    drawAt(kValueX, kRows.y(rows.next()), listEntry(-9912, info, 66, 0));
    rows.skip();

    drawAt(kHeadingX, kRows.y(rows.next()), str(-9944));
    drawAt(kValueX, kRows.y(rows.next()), listEntry(-9913, info, 72));
    drawAt(kValueX, kRows.y(rows.next()), listEntry(-9915, info, 74));
    rows.skip();
    drawAt(kHeadingX, kRows.y(rows.next()), str(-9945));
    drawAt(kValueX, kRows.y(rows.next()), listEntry(-9913, info, 78));

    // The labels of the first block are drawn before the next row is skipped, so the range ends at
    // its last value. The second block then starts its own range at the row noted below.
    drawLabels(-9900, kLabelX, kRows, 1, clampToSheet(rows.row() - 1));
    rows.skip();
    const int16_t secondBlock = rows.row();

    drawAt(kHeadingX, kRows.y(rows.next()), str(-9946));
    drawAt(kValueX, kRows.y(rows.next()), infoText(info, 80, 10));
    drawAt(kValueX, kRows.y(rows.next()), memoryText(sheetInfoShort(info, 112), 255));
    // The short is read as signed; without the cast a stored 40000 would print as -25536.
    drawAt(kValueX, kRows.y(rows.next()), number(static_cast<uint16_t>(sheetInfoShort(info, 92))));
    drawAt(kValueX, kRows.y(rows.next()), optionList(info));
    drawAt(kValueX, kRows.y(rows.next()), infoText(info, 94, 12));
    drawAt(kValueX, kRows.y(rows.next()), hexVersionText(sheetInfoShort(info, 108), true));
    drawAt(kValueX, kRows.y(rows.next()), hexVersionText(sheetInfoShort(info, 110), false));
    drawAt(kValueX, kRows.y(rows.next()), installedItems(info));
    drawLabels(-9900, kLabelX, kRows, secondBlock, clampToSheet(rows.row() - 1));

    if (!setSize(54)) {
        return;
    }
    drawAt(kRightX, 846, str(-9920));
    // A fresh counter starts this column at the top of the same grid without disturbing the left
    // one.
    RowCounter right;
    const int16_t flags = sheetInfoShort(info, 156);
    const int32_t bits[] = {7, 8, 9, 6, 10, 4, 3};
    for (int16_t entry = 1; entry <= 7; ++entry) {
        // The table gives the bit for each entry, which sets the order of the messages apart from
        // that of the bits. A row is taken just for a set bit, so the list has no gaps: with bits
        // 7 and 6 set, entries 1 and 4 stand on the first two rows.
        if (ConsumptionCheck(&flags, bits[entry - 1]) != 0) {
            drawAt(kRightX, kRows.y(right.next()), strn(-9901, entry));
        }
    }

    // The right column used a smaller size, and the footer goes back to that of the values.
    if (!setSize(kSize)) {
        return;
    }
    drawAt(75, thisSheet().footerY, infoText(info, 160, 90));
}
