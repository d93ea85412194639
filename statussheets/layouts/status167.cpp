// The item layout of Status167, the reference of family B.

#include "layout_kit.h"

namespace statussheets {

// The settings of the status record are drawn down one column, followed by five gauges, a row for
// a waste warning, fixed notes, the footer, the labels and a title. One row counter places the
// values and gauges, and the labels are drawn over the range it has covered, so each row taken or
// skipped counts. The notes, the cartridge caption and the title stand at fixed heights apart from
// it. The text size changes between full and caption size on the way, and a failed change ends the
// drawing at that point.
const SheetModel& thisSheet()
{
    return sheetModel<167>();
}

namespace {

constexpr SheetRows kRows{131, 941, 33};
constexpr int16_t kValueX = 2924;
constexpr int16_t kWarningX = 3390;
constexpr int16_t kCaptionX = 4166;
constexpr int16_t kLabelX = 1708;
constexpr int16_t kSize = 75;
constexpr int16_t kCaptionSize = 66;

SheetText paperSize(int16_t code)
{
    if (code == 0) {
        return str(-20014);
    }
    if (code == -2) {
        return str(-20012);
    }
    // Codes other than 0 and -2 are converted to a driver paper, whose number is the entry in the
    // size list.
    return strn(-8011, klxPagePaperToDriverPaper(code));
}

// The capacity caption of a toner: entry 1 when the toner's bits of the
// capacity byte are set, else entry 2.
int16_t capacityEntry(const _ZRKStatus* status, uint8_t mask)
{
    // A byte of 0x10 gives entry 1 for mask 0x30 and entry 2 for mask 0x0C.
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
    RowCounter rows;
    drawAt(kValueX, kRows.y(rows.next()), strn(-8029, clampToSheet(status->timeOfSleep + 1)));
    // The stored 2, 1 and 0 become entries 3, 2 and 1; a value outside these also gives entry 1.
    const int16_t priority = status->priorityMP == 2 ? 3 : status->priorityMP == 1 ? 2 : 1;
    drawAt(kValueX, kRows.y(rows.next()), strn(-8030, priority));
    drawAt(kValueX, kRows.y(rows.next()), paperSize(status->sizeCodeOfTray));
    drawAt(kValueX, kRows.y(rows.next()), paperSize(status->sizeCodeOfCassette1));
    drawAt(kValueX, kRows.y(rows.next()), strn(-8031, status->setTonerOutStop != 0 ? 1 : 2));
    drawAt(kValueX, kRows.y(rows.next()), number(status->countOfPrint) + str(-29130));
    drawAt(kValueX, kRows.y(rows.next()), number(status->numberOfColorCompletedPaper) + str(-29130));
    drawAt(kValueX, kRows.y(rows.next()), number(status->memorySize) + text("MB"));
    drawAt(kValueX, kRows.y(rows.next()), strn(-8032, clampToSheet(status->modeOfInter + 1)));

    const SheetText gap = text("   ");
    SheetText interfaces = str(-29095) + gap + str(-29096);
    if (status->slot1Attached != 0) {
        interfaces += gap + str(-29097);
    }
    drawAt(kValueX, kRows.y(rows.next()), interfaces);

    // The first cassette is named without a number and without a test; the others appear when
    // their size code is not zero.
    SheetText sources = str(-29099) + gap + str(-29089);
    if (status->sizeCodeOfCassette2 != 0) {
        sources += gap + str(-29089) + text("2");
    }
    if (status->sizeCodeOfCassette3 != 0) {
        sources += gap + str(-29089) + text("3");
    }
    drawAt(kValueX, kRows.y(rows.next()), sources);
    drawAt(kValueX, kRows.y(rows.next()), status->hasBothSide != 0 ? str(-29098) : str(-20014));
    // The row left empty here separates the settings from the gauges and still counts for the
    // labels.
    rows.skip();

    struct Gauge {
        int32_t amount;
        uint16_t warning;
        SheetText caption;
    };
    // The captions are looked up while the table is built, before the first gauge is drawn. For C,
    // a byte of 0x40 or more means that one of the top two bits is set, so 0x80 gives entry 1 and
    // 0x3F entry 2.
    const Gauge gauges[] = {
        {status->restOfCToner, 0x80, strn(-8024, status->tonerCapacity < 0x40 ? 2 : 1)},
        {status->restOfMToner, 0x100, strn(-8025, capacityEntry(status, 0x30))},
        {status->restOfYToner, 0x200, strn(-8026, capacityEntry(status, 0x0C))},
        {status->restOfToner, 0x40, strn(-8027, capacityEntry(status, 0x03))},
        {status->lifeOfExposureUnit, 0x01, strn(-8043, 5)},
    };
    for (const Gauge& gauge : gauges) {
        const int16_t y = kRows.y(rows.next());
        // The mark depends on the record's warning bit and not on the amount, so a low gauge
        // without its bit stays unmarked.
        if (warningBit(status, gauge.warning)) {
            drawAt(kWarningX, y, str(-29118));
        }
        drawGauge(kValueX, y, gauge.amount);
        if (!setSize(kCaptionSize)) {
            return;
        }
        drawAt(kCaptionX, y, gauge.caption);
        // Without this the next row's warning would come out in the caption size.
        if (!setSize(kSize)) {
            return;
        }
    }
    // The row is taken before the bit is tested, so the caption and the rows after it keep their
    // places when there is no warning.
    const int16_t wasteRow = kRows.y(rows.next());
    if (warningBit(status, 0x02)) {
        drawAt(kWarningX, wasteRow, str(-29118));
    }
    // This size stays in force for the notes, the cartridge caption and the footer.
    if (!setSize(kCaptionSize)) {
        return;
    }
    drawAt(kCaptionX, wasteRow, strn(-8043, 6));

    // The notes are four pairs of lines, 83 units apart within a pair. The eighth, at 5024, takes
    // string -29140.
    const int16_t fixedY[] = {3908, 3991, 4241, 4324, 4566, 4649, 4941, 5024};
    for (int16_t i = 0; i < 8; ++i) {
        drawAt(2241, fixedY[i], str(clampToSheet(-29133 - i)));
    }
    // No values stand on these two rows, but the labels drawn below reach over them.
    rows.skip(2);
    drawAt(4000, 2608, str(-29125));

    const SheetText separator = text("   ");
    SheetText footer = str(-29131) + versionText(status->versionOfROM);
    footer += separator + str(-29129) + hexText(status->cmTableDataVersion);
    footer += separator + str(-29127) + paddedText(status->colorManagerVersion, 9);
    if (status->usbID[0] != '\0') {
        footer += separator + usbText(status);
    }
    drawAt(100, thisSheet().footerY, footer);

    // The labels stand beside values in the full size, so it has to be back before they are drawn.
    if (!setSize(kSize)) {
        return;
    }
    drawLabels(-8038, kLabelX, kRows, 1, clampToSheet(rows.row() - 1));
    // The title is drawn last, as no later text depends on the size.
    if (!setSize(108)) {
        return;
    }
    drawAt(kLabelX, 900, str(-29132));
}
