// The item layouts of family A (Status179 and its variants), drawn from
// the sheet information. VORNA_SHEET_ID names the plug-in being built.

#include <array>
#include <iterator>

#include "layout_kit.h"

namespace statussheets {

// Draws the text items and gauges of a status sheet from a block of sheet information, at
// positions fixed when the plug-in is built. VORNA_SHEET_ID selects one Layout through layoutOf,
// and the drawing code follows its coordinates, counts and switches. DoPrintStatusSheetItems works
// down the page with a row counter, while small helpers turn stored codes into list texts. A
// value's place depends on how many rows were taken before it, so the order of the calls is the
// order on the sheet. Label columns are drawn after their values, once the range of rows is known.
const SheetModel& thisSheet()
{
    return sheetModel<VORNA_SHEET_ID>();
}

namespace {

// What sets the layouts of the family apart.
enum class RightList {
    ByBits,  // entries 1 to 7 for their bits, one row each
    Fixed    // entries 1 to 5 at fixed points
};

// Status179's unless a variant says otherwise.
struct Layout {
    SheetRows rows{90, 871.667, 25};
    // Differs from rows only in the second number, and only in the variants: in 181, 183 and 189
    // it is 183 larger (871.667 becomes 1054.667 in 181).
    SheetRows secondRows{90, 871.667, 25};  // the rows from the information block on
    int16_t titleX = 1645;
    int16_t titleY = 846;
    int16_t headingX = 1645;
    int16_t labelX = 1695;
    int16_t valueX = 3111;
    int16_t warningX = 2478;
    int16_t rightX = 3728;
    int16_t footerX = 75;
    size_t gauges = 7;
    size_t sources = 4;             // paper sources with a size and a type row
    bool moreSettings = false;      // the settings block's "Options" heading
    bool warningsFromInfo = false;  // warning bits from the information's flag word
    bool decimalVersion = false;    // the engine version's high byte in decimal
    RightList rightList = RightList::ByBits;
    std::array<int16_t, 5> rightY{};  // the fixed points of the right-hand list
    bool replacementNote = false;     // the lines of a due replacement
};

// Members a case leaves out keep the defaults of Layout, so 181 still has titleY 846 and 189 still
// has footerX 75. An ID without a case gets the Status179 layout unchanged. The initializers must
// stay in the order of the members.
constexpr Layout layoutOf(int32_t id)
{
    switch (id) {
    case 181:
        return {.rows = {90.4167, 871.667, 25},
                .secondRows = {90.4167, 1054.667, 25},
                .titleX = 1708,
                .headingX = 1708,
                .labelX = 1758,
                .valueX = 3174,
                .warningX = 2541,
                .rightX = 3791,
                .footerX = 91,
                .gauges = 5,
                .sources = 2,
                .moreSettings = true,
                .rightList = RightList::Fixed,
                .rightY = {937, 1027, 1117, 1208, 1298}};
    case 189:
        return {.rows = {87, 1041, 25},
                .secondRows = {87, 1224, 25},
                .titleX = 1608,
                .titleY = 1016,
                .headingX = 1608,
                .labelX = 1658,
                .valueX = 3074,
                .warningX = 2441,
                .rightX = 3691,
                .gauges = 5,
                .sources = 2,
                .warningsFromInfo = true,
                .decimalVersion = true,
                .rightList = RightList::Fixed,
                .rightY = {1103, 1190, 1277, 1364, 1451},
                .replacementNote = true};
    case 183:
        return {.rows = {89.4167, 1075.833, 25},
                .secondRows = {89.4167, 1258.833, 25},
                .titleX = 1666,
                .titleY = 1050,
                .headingX = 1666,
                .labelX = 1716,
                .valueX = 3132,
                .warningX = 2499,
                .rightX = 3749,
                .footerX = 83,
                .gauges = 5,
                .sources = 2,
                .rightList = RightList::Fixed,
                .rightY = {1140, 1229, 1319, 1408, 1497}};
    default:
        return {};
    }
}

constexpr Layout kLayout = layoutOf(VORNA_SHEET_ID);
constexpr int16_t kSize = 58;

// One row of the gauge block. The order of the table is the order on the sheet, and a layout with
// five gauges simply stops before the last two entries.
struct Gauge {
    size_t position;  // in the sheet information
    uint16_t warning;
    bool orOutOfToner;  // the mark also for bit 0x20
};

constexpr Gauge kGauges[] = {
    {2, 0x80, true},   {4, 0x100, true},    {6, 0x200, true},  {8, 0x40, true},
    {16, 0x01, false}, {18, 0x8000, false}, {20, 0x08, false},
};
// The drawing loop indexes kGauges up to the layout's count, so a larger count without new entries
// must fail the build.
static_assert(kLayout.gauges <= std::size(kGauges));

// The flag word of the sheet information's consumables.
constexpr size_t kConsumablesFlags = 156;

// With warningsFromInfo set, the status record isn't consulted and the same masks are applied to
// the information's flag word.
bool warned(const _ZRKStatus* status, const uint8_t* info, uint16_t mask)
{
    if (kLayout.warningsFromInfo) {
        return (static_cast<uint16_t>(sheetInfoShort(info, kConsumablesFlags)) & mask) != 0;
    }
    return warningBit(status, mask);
}

// A paper source's size: code 0 none, else the paper list's entry.
SheetText paperSize(int16_t code)
{
    return code == 0 ? str(-9933) : strn(-8602, klxPagePaperToDriverPaper(code));
}

SheetText paperType(int16_t code)
{
    // Here -1 means none and 0 is a real code: 0 picks entry 1. paperSize differs, since its 0
    // means none.
    return code == -1 ? str(-9933) : strn(-9916, clampToSheet(code + 1));
}

SheetText listEntry(int16_t listID, const uint8_t* info, size_t position, int32_t add = 1)
{
    // Stored values normally count from 0 and list entries from 1, so a stored 2 picks entry 3. A
    // caller passes add = 0 when the stored value already is the entry number.
    return strn(listID, clampToSheet(sheetInfoShort(info, position) + add));
}

// The options installed, joined by the separator.
SheetText optionList(const uint8_t* info)
{
    SheetText list;
    const SheetText separator = str(-9928) + str(-9952);
    const auto add = [&](int16_t id) {
        // The separator goes in only before a second or later option, so one option stands alone
        // and no option gives an empty text.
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
    // The sources after the first, from position 38 on.
    for (size_t i = 0; i + 1 < kLayout.sources; ++i) {
        // Four sources read positions 38, 40 and 42 and name entries 1 to 3; two sources read only
        // 38.
        if (sheetInfoShort(info, 38 + 2 * i) != 0) {
            items += separator + strn(-9917, clampToSheet(static_cast<int32_t>(i) + 1));
        }
    }
    const int16_t flags = sheetInfoShort(info, 114);
    if (ConsumptionCheck(&flags, 0) != 0) {
        items += separator + str(-9929);
    }
    return items;
}

// The engine's version: the high byte alone in decimal, or both bytes in hex.
SheetText engineVersion(int16_t value)
{
    if (kLayout.decimalVersion) {
        // The cast comes before the shift so that a high byte from 0x80 up isn't taken as
        // negative: 0x8100 gives 129. The low byte isn't shown.
        return number(static_cast<uint16_t>(value) >> 8);
    }
    return hexVersionText(value, true);
}

// The replacement lines: after every counted flag of the right-hand list's
// entries, one line lower.
void drawReplacementNote(int16_t flags)
{
    int16_t counted = 0;
    for (const int32_t bit : {7, 8, 9, 6, 10}) {
        counted = clampToSheet(counted + (ConsumptionCheck(&flags, bit) != 0 ? 1 : 0));
    }
    if (ConsumptionCheck(&flags, 14) == 0) {
        return;
    }
    const int16_t lines[] = {-9936, -9937, -9939};
    for (int16_t i = 0; i < 3; ++i) {
        // With two flags counted, the lines stand at 4598, 4681 and 4764; with none, they start at
        // 4432.
        drawAt(kLayout.labelX, clampToSheet(4432 + 83 * i + 83 * counted), str(-9938) + str(lines[i]));
    }
}

}  // namespace

}  // namespace statussheets

using namespace statussheets;

extern "C" void DoPrintStatusSheetItems(const _ZRKStatus* status, const uint8_t* info)
{
    // Stands in for a missing record, so that the reads below need no null checks and yield zeros.
    static const uint8_t kNoInformation[kSheetInfoSize] = {};
    if (info == nullptr) {
        info = kNoInformation;
    }
    if (!setFont(-9917, kSize)) {
        return;
    }
    const Layout& l = kLayout;
    drawAt(l.titleX, l.titleY, str(-9940));

    RowCounter rows;
    // Each call takes one row even when the text is empty, which keeps the values level with their
    // labels.
    const auto value = [&](const SheetText& t) { drawAt(l.valueX, l.rows.y(rows.next()), t); };
    const auto heading = [&](int16_t id) { drawAt(l.headingX, l.rows.y(rows.next()), str(id)); };
    for (size_t i = 0; i < l.gauges; ++i) {
        const Gauge& gauge = kGauges[i];
        const int16_t y = l.rows.y(rows.next());
        if (warned(status, info, gauge.warning) || (gauge.orOutOfToner && warned(status, info, 0x20))) {
            drawAt(l.warningX, y, str(-9927));
        }
        drawGauge(l.valueX, y, sheetInfoShort(info, gauge.position));
    }
    const int32_t count1 = sheetInfoLong(info, 24);
    const int32_t count2 = sheetInfoLong(info, 28);
    value(number(count1));
    value(number(count2));
    // The third row is derived, not stored: counts of 1200 and 300 give 900.
    value(number(count1 - count2));
    rows.skip();

    heading(-9941);
    for (size_t i = 0; i < l.sources; ++i) {
        // Sizes start at position 36 and types at 44, with room for four sources each, so a
        // two-source layout reads the first two of each group.
        value(paperSize(sheetInfoShort(info, 36 + 2 * i)));
    }
    for (size_t i = 0; i < l.sources; ++i) {
        value(paperType(sheetInfoShort(info, 44 + 2 * i)));
    }
    rows.skip();

    heading(-9942);
    value(listEntry(-9908, info, 52));
    value(listEntry(-9909, info, 58));
    value(listEntry(-9910, info, 62));
    value(listEntry(-9911, info, 64));
    value(listEntry(-9912, info, 66, 0));
    rows.skip();
    // This block takes rows of its own, so everything after it moves down in layouts that have it.
    if (l.moreSettings) {
        heading(-9943);
        value(listEntry(-9913, info, 68));
        value(listEntry(-9914, info, 70));
        rows.skip();
    }

    heading(-9944);
    value(listEntry(-9913, info, 72));
    value(listEntry(-9915, info, 74));
    rows.skip();
    heading(-9945);
    value(listEntry(-9913, info, 78));

    // Must run before the next skip: the range ends at the last row used by the settings.
    drawLabels(-9900, l.labelX, l.rows, 1, clampToSheet(rows.row() - 1));
    rows.skip();
    // The row numbers carry on from the first block; only the conversion to a height changes to
    // secondRows.
    const int16_t secondBlock = rows.row();

    const auto second = [&](const SheetText& t) { drawAt(l.valueX, l.secondRows.y(rows.next()), t); };
    drawAt(l.headingX, l.secondRows.y(rows.next()), str(-9946));
    second(infoText(info, 80, 10));
    second(memoryText(sheetInfoShort(info, 112), 255));
    // Read as unsigned, so a stored 0x9C40 prints as 40000 rather than a negative number.
    second(number(static_cast<uint16_t>(sheetInfoShort(info, 92))));
    second(optionList(info));
    second(infoText(info, 94, 12));
    second(engineVersion(sheetInfoShort(info, 108)));
    second(hexVersionText(sheetInfoShort(info, 110), false));
    second(installedItems(info));
    drawLabels(-9900, l.labelX, l.secondRows, secondBlock, clampToSheet(rows.row() - 1));

    if (!setSize(54)) {
        return;
    }
    drawAt(l.rightX, l.titleY, str(-9920));
    const int16_t flags = sheetInfoShort(info, kConsumablesFlags);
    if (l.rightList == RightList::ByBits) {
        // A separate counter starts this list at the top again. It advances only for set flags, so
        // no gaps appear: with flags 8 and 6 set, entries 2 and 4 take the first two rows.
        RowCounter right;
        const int32_t bits[] = {7, 8, 9, 6, 10, 4, 3};
        for (int16_t entry = 1; entry <= 7; ++entry) {
            if (ConsumptionCheck(&flags, bits[entry - 1]) != 0) {
                drawAt(l.rightX, l.rows.y(right.next()), strn(-9901, entry));
            }
        }
    } else {
        // All five entries are drawn whatever the flags say.
        for (int16_t entry = 1; entry <= 5; ++entry) {
            drawAt(l.rightX, l.rightY[entry - 1], strn(-9901, entry));
        }
    }

    // Returns to the main size for the note and the footer; if that fails, both are left out but
    // what is already drawn stays.
    if (!setSize(kSize)) {
        return;
    }
    if (l.replacementNote) {
        drawReplacementNote(flags);
    }
    drawAt(l.footerX, thisSheet().footerY, infoText(info, 160, 90));
}
