// The item layout of Status388, the reference of family C.

#include "layout_kit.h"

namespace statussheets {

// Draws the values of one status sheet, then the labels beside them, in the rows and columns fixed
// here. thisSheet names the model whose page top and footer the drawing code places things by.
// DoPrintStatusSheetItems takes a row from one shared counter for each value, so the order of the
// draw calls is the order of the rows. The labels come last because their range is read from that
// counter.
const SheetModel& thisSheet()
{
    return sheetModel<388>();
}

namespace {

constexpr SheetRows kRows{133, 1133, 33};
constexpr int16_t kValueX = 3007;
constexpr int16_t kLabelX = 2066;
constexpr int16_t kSize = 75;

SheetText paperSource(int16_t code)
{
    switch (code) {
    case -2:
        return str(-20012);
    case 0:
        return strn(-8019, 1);
    case -1:
        return str(-20013);
    default: {
        // The converted paper number, not the code itself, is the index into both lists, and the
        // two texts are joined.
        const int16_t paper = klxPagePaperToDriverPaper(code);
        return strn(-8011, paper) + strn(-8019, paper);
    }
    }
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
    // The stored value counts from 0 and the list from 1, so 0 shows entry 1.
    drawAt(kValueX, kRows.y(rows.next()), strn(-8008, clampToSheet(status->timeOfSleep + 1)));
    drawAt(kValueX, kRows.y(rows.next()), paperSource(status->sizeCodeOfTray));
    drawAt(kValueX, kRows.y(rows.next()), paperSource(status->sizeCodeOfCassette1));
    drawAt(kValueX, kRows.y(rows.next()), paperSource(status->sizeCodeOfCassette2));
    drawAt(kValueX, kRows.y(rows.next()), strn(-8020, status->priorityMP != 0 ? 1 : 2));
    drawAt(kValueX, kRows.y(rows.next()), strn(-8020, status->setTonerOutStop != 0 ? 1 : 2));
    drawAt(kValueX, kRows.y(rows.next()), number(status->restOfToner) + text("%"));
    drawAt(kValueX, kRows.y(rows.next()), number(status->countOfPrint) + str(-29130));
    drawAt(kValueX, kRows.y(rows.next()), memoryText(status->memorySize, 12));
    drawAt(kValueX, kRows.y(rows.next()), strn(-8006, clampToSheet(status->modeOfInter + 1)));

    const SheetText comma = text(", ");
    SheetText sources = str(-29099) + comma + str(-29089) + text("1");
    // A size code of 0 leaves cassette 2 out of this list, although its own row above is still
    // drawn.
    if (status->sizeCodeOfCassette2 != 0) {
        sources += comma + str(-29089) + text("2");
    }
    drawAt(kValueX, kRows.y(rows.next()), sources);

    drawAt(516, thisSheet().footerY, str(-29131) + versionText(status->versionOfROM) + text("    ") + usbText(status));

    // A row added or removed above changes this range by itself, but the label list must keep the
    // same order.
    drawLabels(-8005, kLabelX, kRows, 1, clampToSheet(rows.row() - 1));
}
