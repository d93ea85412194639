// The item layouts of family C (Status388 and its variants): the values of
// the status record down one column, no gauges. VORNA_SHEET_ID names the
// plug-in being built.

#include <span>

#include "layout_kit.h"

namespace statussheets {

// A constant list of items, chosen with the layout from VORNA_SHEET_ID, decides which values a
// sheet shows and in what order. The drawing loop turns each item into text with itemText and puts
// it on the next row; the footer and the row labels follow. The text helpers read the layout's
// string numbers and forms directly, so the sheets differ in data and share the code. One text
// size serves the whole sheet, so nothing after the font is set can stop the drawing here.
const SheetModel& thisSheet()
{
    return sheetModel<VORNA_SHEET_ID>();
}

namespace {

enum class Item {
    Sleep,
    Tray,
    Cassette1,
    Cassette2,
    Priority,
    TonerOutStop,
    Toner,
    Drum,
    Count,
    Memory,
    Mode,
    Sources
};

// How a paper source's code becomes its text.
enum class PaperForm {
    // The tray and the cassettes go through the same form, whatever its name says; the forms
    // differ in how they treat the codes 0 and -1.
    Full,        // -2 unknown, 0 no paper, -1 not installed, else size and paper
    TrayOnly,    // -2 unknown, -1 the first size entry, 0 one text, else size and paper
    SizeAndList  // -2 a text of its own, else size and paper
};

// How the paper-source line names the cassettes.
enum class SourcesForm {
    Numbered,      // "Cassette 1", and "Cassette 2" when installed
    WhenInstalled  // the cassette's name only when cassette 1 is installed
};

// The position in the list is the row on the sheet, so a change here needs the same change in the
// sheet's labels. This list has no drum row.
constexpr Item kItems388[] = {Item::Sleep,    Item::Tray,         Item::Cassette1, Item::Cassette2,
                              Item::Priority, Item::TonerOutStop, Item::Toner,     Item::Count,
                              Item::Memory,   Item::Mode,         Item::Sources};
// There is no sources row here, so the Status384 layout has no use for a sources form.
constexpr Item kItems384[] = {Item::Sleep, Item::Tray,  Item::Cassette1, Item::TonerOutStop, Item::Toner,
                              Item::Drum,  Item::Count, Item::Memory,    Item::Mode};
constexpr Item kItemsSmall[] = {Item::Sleep, Item::Tray,   Item::Toner, Item::Drum,
                                Item::Count, Item::Memory, Item::Mode,  Item::Sources};

// Status388's unless a variant says otherwise.
struct Layout {
    SheetRows rows{133, 1133, 33};
    int16_t valueX = 3007;
    int16_t labelX = 2066;
    int16_t footerX = 516;
    PaperForm paperForm = PaperForm::Full;
    int16_t paperList = -8019;     // the paper entries after the size
    int16_t unknownID = -20012;    // code -2
    // This is read just in the TrayOnly form, so the other layouts can leave it at 0.
    int16_t noPaperID = 0;         // code 0 (TrayOnly)
    int16_t switchList = -8020;    // on / off entries
    int16_t countUnitID = -29130;  // 0: none
    int32_t memoryLimit = 12;      // " (Max)" above
    SourcesForm sourcesForm = SourcesForm::Numbered;
    int16_t cassetteID = -29089;  // the cassette's name in the paper-source line
    int16_t firmwareID = -29131;  // the footer's caption
    bool footerUsb = true;
    // The span points at the list without copying it, so the lists have to be constants that
    // outlive the layout, as those above do.
    std::span<const Item> items = kItems388;
};

constexpr Layout layoutOf(int32_t id)
{
    switch (id) {
    case 384:
        // The number -8022 appears twice with two meanings: as paperList it is a list of entries,
        // as noPaperID a single string.
        return {.rows = {137.5, 916, 33},
                .valueX = 3216,
                .labelX = 2083,
                .footerX = 358,
                .paperForm = PaperForm::TrayOnly,
                .paperList = -8022,
                .noPaperID = -8022,
                .switchList = -8023,
                .countUnitID = -8137,
                .firmwareID = -29080,
                .items = kItems384};
    case 387:
        return {.rows = {129.167, 866, 33},
                .valueX = 3199,
                .paperForm = PaperForm::SizeAndList,
                .sourcesForm = SourcesForm::WhenInstalled,
                .items = kItemsSmall};
    case 385:
    case 386:
        // The two sheets differ in their first row and in the USB text of the footer. The choice
        // is written with decimals because id is not a constant here, and braces reject an integer
        // that would have to be converted.
        return {.rows = {133, id == 385 ? 866.0 : 966.0, 33},
                .valueX = 3183,
                .labelX = 2050,
                .footerX = 416,
                .paperForm = PaperForm::SizeAndList,
                .paperList = -8004,
                .unknownID = -29097,
                .countUnitID = 0,
                .sourcesForm = SourcesForm::WhenInstalled,
                .cassetteID = -29119,
                .firmwareID = -29080,
                .footerUsb = id == 385,
                .items = kItemsSmall};
    default:
        return {};
    }
}

constexpr Layout kLayout = layoutOf(VORNA_SHEET_ID);
constexpr int16_t kSize = 75;

SheetText sizeAndPaper(int16_t code)
{
    // One index serves both lists, so the size entries and the paper entries must stand in the
    // same order.
    const int16_t paper = klxPagePaperToDriverPaper(code);
    return strn(-8011, paper) + strn(kLayout.paperList, paper);
}

SheetText paperSource(int16_t code)
{
    // Code -2 is tested before the form because each form treats it alike, with a text that the
    // layout names.
    if (code == -2) {
        return str(kLayout.unknownID);
    }
    switch (kLayout.paperForm) {
    case PaperForm::Full:
        // In this form a source without paper shows the first entry of the paper list, and one
        // that is not installed shows a fixed string.
        if (code == 0) {
            return strn(kLayout.paperList, 1);
        }
        if (code == -1) {
            return str(-20013);
        }
        break;
    case PaperForm::TrayOnly:
        // Here -1 shows the first size entry alone, without a paper entry after it.
        if (code == -1) {
            return strn(-8011, 1);
        }
        if (code == 0) {
            return str(kLayout.noPaperID);
        }
        break;
    // This form gives 0 and -1 no text of their own; they pass through the conversion like other
    // codes.
    case PaperForm::SizeAndList:
        break;
    }
    return sizeAndPaper(code);
}

SheetText onOff(int32_t value)
{
    // Nonzero counts as on: 1 and 2 both give entry 1, and 0 gives entry 2.
    return strn(kLayout.switchList, value != 0 ? 1 : 2);
}

SheetText sourcesText(const _ZRKStatus* status)
{
    const SheetText comma = text(", ");
    SheetText sources = str(-29099);
    if (kLayout.sourcesForm == SourcesForm::Numbered) {
        // The first cassette is named without looking at its code; the second needs a nonzero size
        // code.
        sources += comma + str(kLayout.cassetteID) + text("1");
        if (status->sizeCodeOfCassette2 != 0) {
            sources += comma + str(kLayout.cassetteID) + text("2");
        }
    } else if (status->sizeCodeOfCassette1 != 0) {
        // One cassette can appear in this form, so its name carries no number.
        sources += comma + str(kLayout.cassetteID);
    }
    return sources;
}

SheetText itemText(Item item, const _ZRKStatus* status)
{
    switch (item) {
    case Item::Sleep:
        // List entries start at 1 and the stored settings at 0, so a stored 0 shows the first
        // entry.
        return strn(-8008, clampToSheet(status->timeOfSleep + 1));
    case Item::Tray:
        return paperSource(status->sizeCodeOfTray);
    case Item::Cassette1:
        return paperSource(status->sizeCodeOfCassette1);
    case Item::Cassette2:
        return paperSource(status->sizeCodeOfCassette2);
    case Item::Priority:
        return onOff(status->priorityMP);
    case Item::TonerOutStop:
        return onOff(status->setTonerOutStop);
    case Item::Toner:
        return number(status->restOfToner) + text("%");
    case Item::Drum:
        return number(status->lifeOfExposureUnit) + text("%");
    case Item::Count:
        // With a unit ID of 0 the number stands alone and no string is looked up.
        return kLayout.countUnitID != 0 ? number(status->countOfPrint) + str(kLayout.countUnitID)
                                        : number(status->countOfPrint);
    case Item::Memory:
        return memoryText(status->memorySize, kLayout.memoryLimit);
    case Item::Mode:
        return strn(-8006, clampToSheet(status->modeOfInter + 1));
    case Item::Sources:
        return sourcesText(status);
    }
    // The cases above cover the whole enumeration; this gives an empty text for a value outside
    // it.
    return {};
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
    // An item that gives an empty text still uses up its row, so the labels below stay in step.
    for (const Item item : kLayout.items) {
        drawAt(kLayout.valueX, kLayout.rows.y(rows.next()), itemText(item, status));
    }
    SheetText footer = str(kLayout.firmwareID) + versionText(status->versionOfROM);
    // Whether the USB text appears depends on the sheet and not on the record.
    if (kLayout.footerUsb) {
        footer += text("    ") + usbText(status);
    }
    drawAt(kLayout.footerX, thisSheet().footerY, footer);

    // The label range ends at the last row drawn, so it follows the length of the item list by
    // itself.
    drawLabels(-8005, kLayout.labelX, kLayout.rows, 1, clampToSheet(rows.row() - 1));
}
