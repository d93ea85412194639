// The item layouts of family B with the colour sheet of Status167 (its
// variants Status165 and Status160), from the status record.
// VORNA_SHEET_ID names the plug-in being built.

#include "layout_kit.h"

namespace statussheets {

// The values of the status record go down one column, each on the next row, then come the gauges
// with their marks and captions, the fixed notes, the footer and last the row labels. A constant
// Layout, picked from VORNA_SHEET_ID at compile time, decides which of these parts a sheet has and
// where they stand. One row counter runs through the whole drawing, so the order of the calls is
// the order of the rows and has to agree with the label list. The text size is shared state too: a
// failed size change ends the drawing, and what is already drawn stays.
const SheetModel& thisSheet()
{
    return sheetModel<VORNA_SHEET_ID>();
}

namespace {

constexpr SheetRows kRows{131, 941, 33};
constexpr int16_t kValueX = 2924;
constexpr int16_t kWarningX = 3390;
constexpr int16_t kLabelX = 1708;
constexpr int16_t kSize = 75;
constexpr int16_t kCaptionSize = 66;

// How a gauge's low amount shows.
enum class LowMark {
    None,
    Warning,  // a text for the status's warning bit
    Picture   // the host's picture beside the gauge
};

// The layouts below fill this by position, so a field added or moved here shifts the values in
// each of them. The fields that differ between sheets belong here; the shared positions are the
// constants above.
struct Layout {
    int16_t sources;  // the tray and this many minus one cassettes
    LowMark lowMark;
    bool captions;        // the toner gauges' capacity captions
    bool oilRoll;         // a sixth gauge
    bool colourManager;   // the footer's colour-manager version
    int32_t memoryLimit;  // " (Max)" above
    int16_t captionX;
    int16_t notes;       // fixed single strings from -29133 on
    int16_t cartridgeX;  // the cartridge caption, 0: none
    int16_t cartridgeY;
    int16_t footerX;
    int16_t labelList;
    bool title;
    bool numberFirstCassette;  // "1" after the first cassette's name
};

constexpr Layout layoutOf(int32_t id)
{
    // An ID without a case of its own, 167 among them, gets the default layout.
    switch (id) {
    case 165:
        return {4, LowMark::Picture, true, false, true, 255, 3874, 7, 3874, 908, 100, -8040, false, false};
    case 160:
        return {3, LowMark::None, false, true, false, INT32_MAX, 0, 7, 0, 0, 116, -8040, true, true};
    default:
        return {2, LowMark::Warning, true, false, true, INT32_MAX, 4166, 8, 4000, 2608, 100, -8038, true, false};
    }
}

constexpr Layout kLayout = layoutOf(VORNA_SHEET_ID);
// The picture's box is 91 units wide and ends 50 units left of the gauges at kValueX.
constexpr int16_t kPictureLeft = 2783;
constexpr int16_t kPictureRight = 2874;

// The capacity caption of a toner: entry 1 when the toner's bits of the
// capacity byte are set, else entry 2.
int16_t capacityEntry(const _ZRKStatus* status, uint8_t mask)
{
    // With mask 0x0C, a capacity byte of 0x08 gives entry 1 and one of 0x30 gives entry 2.
    return (status->tonerCapacity & mask) != 0 ? 1 : 2;
}

}  // namespace

}  // namespace statussheets

using namespace statussheets;

extern "C" void DoPrintStatusSheetItems(const _ZRKStatus* status, const uint8_t*)
{
    if (!setFont(-29128, kSize)) {
        return;
    }
    const Layout& l = kLayout;
    RowCounter rows;
    // Taking the row inside the helper means a value can't be drawn without using up its row. A
    // value added or left out moves those below it against their labels.
    const auto value = [&](const SheetText& t) { drawAt(kValueX, kRows.y(rows.next()), t); };
    value(strn(-8029, clampToSheet(status->timeOfSleep + 1)));
    value(strn(-8030, priorityEntry(status->priorityMP)));
    // The array holds four codes, so the layout's sources must not go above 4. Status160, with 3,
    // shows the tray and cassettes 1 and 2.
    const int16_t sourceCodes[] = {status->sizeCodeOfTray, status->sizeCodeOfCassette1, status->sizeCodeOfCassette2,
                                   status->sizeCodeOfCassette3};
    for (int16_t i = 0; i < l.sources; ++i) {
        value(familyBPaper(sourceCodes[i]));
    }
    value(strn(-8031, status->setTonerOutStop != 0 ? 1 : 2));
    value(number(status->countOfPrint) + str(-29130));
    value(number(status->numberOfColorCompletedPaper) + str(-29130));
    value(memoryText(status->memorySize, l.memoryLimit));
    value(strn(-8032, clampToSheet(status->modeOfInter + 1)));

    const SheetText gap = text("   ");
    SheetText interfaces = str(-29095) + gap + str(-29096);
    if (status->slot1Attached != 0) {
        interfaces += gap + str(-29097);
    }
    value(interfaces);

    // The first cassette is named without a test, while 2 and 3 depend on their size codes and not
    // on the number of source rows above.
    SheetText sources = str(-29099) + gap + str(-29089) + (l.numberFirstCassette ? text("1") : SheetText{});
    if (status->sizeCodeOfCassette2 != 0) {
        sources += gap + str(-29089) + text("2");
    }
    if (status->sizeCodeOfCassette3 != 0) {
        sources += gap + str(-29089) + text("3");
    }
    value(sources);
    value(status->hasBothSide != 0 ? str(-29098) : str(-20014));
    rows.skip();

    struct Gauge {
        int32_t amount;
        uint16_t warning;
        SheetText caption;
        int32_t low;  // the picture's amount and below
    };
    // The oil roll stands last so that a count of 5 leaves it out. The C toner's capacity is
    // tested by size, as a byte of 0x40 or more has one of its top two bits set: 0x4C gives C
    // entry 1, M entry 2, Y entry 1 and the last toner entry 2.
    const Gauge gauges[] = {
        {status->restOfCToner, 0x80, strn(-8024, status->tonerCapacity < 0x40 ? 2 : 1), 25},
        {status->restOfMToner, 0x100, strn(-8025, capacityEntry(status, 0x30)), 25},
        {status->restOfYToner, 0x200, strn(-8026, capacityEntry(status, 0x0C)), 25},
        {status->restOfToner, 0x40, strn(-8027, capacityEntry(status, 0x03)), 25},
        {status->lifeOfExposureUnit, 0x01, strn(-8043, 5), 9},
        {status->restOfOilRoll, 0, {}, -1},
    };
    const size_t gaugeCount = l.oilRoll ? 6 : 5;
    for (size_t i = 0; i < gaugeCount; ++i) {
        const Gauge& gauge = gauges[i];
        const int16_t y = kRows.y(rows.next());
        if (l.lowMark == LowMark::Warning && warningBit(status, gauge.warning)) {
            drawAt(kWarningX, y, str(-29118));
        }
        // The limit is inclusive: a toner at 25 gets the picture and one at 26 does not. The
        // exposure unit's limit is 9.
        if (l.lowMark == LowMark::Picture && gauge.amount <= gauge.low) {
            // The rectangle runs top, left, bottom, right; a row at 1000 gives a top of 1016 and a
            // bottom of 1099.
            const int16_t top = clampToSheet(y + 16);
            const SheetRect beside{top, kPictureLeft, clampToSheet(top + 83), kPictureRight};
            MyDrawPicture(-10100, &beside);
        }
        drawGauge(kValueX, y, gauge.amount);
        // Without captions the size has not changed, so there is nothing to set back.
        if (!l.captions) {
            continue;
        }
        if (!setSize(kCaptionSize)) {
            return;
        }
        // Status165 names the gauges from one list.
        drawAt(l.captionX, y, l.lowMark == LowMark::Picture ? strn(-8043, clampToSheet(i + 1)) : gauge.caption);
        // The next gauge's warning text needs the full size again.
        if (!setSize(kSize)) {
            return;
        }
    }
    // The waste row belongs to the layout with warning texts. Its row is taken even when the bit
    // is clear, so that the labels keep their places.
    if (l.lowMark == LowMark::Warning) {
        const int16_t wasteRow = kRows.y(rows.next());
        if (warningBit(status, 0x02)) {
            drawAt(kWarningX, wasteRow, str(-29118));
        }
        if (!setSize(kCaptionSize)) {
            return;
        }
        drawAt(l.captionX, wasteRow, strn(-8043, 6));
    }
    // Layouts without the waste row arrive here at the full size; the notes, the cartridge caption
    // and the footer use the smaller one.
    if (!setSize(kCaptionSize)) {
        return;
    }

    const int16_t fixedY[] = {3908, 3991, 4241, 4324, 4566, 4649, 4941, 5024};
    for (int16_t i = 0; i < l.notes; ++i) {
        drawAt(2241, fixedY[i], str(clampToSheet(-29133 - i)));
    }
    // These two rows get no value, but they extend the range of labels drawn at the end.
    rows.skip(2);
    if (l.cartridgeX != 0) {
        drawAt(l.cartridgeX, l.cartridgeY, str(-29125));
    }

    const SheetText separator = text("   ");
    SheetText footer = str(-29131) + versionText(status->versionOfROM);
    footer += separator + str(-29129) + hexText(status->cmTableDataVersion);
    if (l.colourManager) {
        footer += separator + str(-29127) + paddedText(status->colorManagerVersion, 9);
    }
    if (status->usbID[0] != '\0') {
        footer += separator + usbText(status);
    }
    drawAt(l.footerX, thisSheet().footerY, footer);

    // The labels match the values' size, and the title comes last because it changes the size once
    // more.
    if (!setSize(kSize)) {
        return;
    }
    drawLabels(l.labelList, kLabelX, kRows, 1, clampToSheet(rows.row() - 1));
    if (!l.title) {
        return;
    }
    if (!setSize(108)) {
        return;
    }
    drawAt(kLabelX, 900, str(-29132));
}
