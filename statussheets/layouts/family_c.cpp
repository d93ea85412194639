// The item layouts of family C (Status388 and its variants): the values of
// the status record down one column, no gauges. VORNA_SHEET_ID names the
// plug-in being built.

#include "layout_kit.h"

namespace statussheets {

const SheetModel& thisSheet()
{
    return sheetModel<VORNA_SHEET_ID>();
}

namespace {

enum class Item { Sleep, Tray, Cassette1, Cassette2, Priority, TonerOutStop, Toner, Drum, Count, Memory, Mode, Sources };

// How a paper source's code becomes its text.
enum class PaperForm {
    Full,        // -2 unknown, 0 no paper, -1 not installed, else size and paper
    TrayOnly,    // -2 unknown, -1 the first size entry, 0 one text, else size and paper
    SizeAndList  // -2 a text of its own, else size and paper
};

// How the paper-source line names the cassettes.
enum class SourcesForm {
    Numbered,      // "Cassette 1", and "Cassette 2" when installed
    WhenInstalled  // the cassette's name only when cassette 1 is installed
};

struct Layout {
    SheetRows rows;
    int16_t valueX;
    int16_t labelX;
    int16_t footerX;
    PaperForm paperForm;
    int16_t paperList;       // the paper entries after the size
    int16_t unknownID;       // code -2
    int16_t noPaperID;       // code 0 (TrayOnly)
    int16_t switchList;      // on / off entries
    int16_t countUnitID;     // 0: none
    int32_t memoryLimit;     // " (Max)" above
    SourcesForm sourcesForm;
    int16_t cassetteID;      // the cassette's name in the paper-source line
    int16_t firmwareID;      // the footer's caption
    bool footerUsb;
    const Item* items;
    size_t itemCount;
};

constexpr Item kItems388[] = {Item::Sleep,        Item::Tray,  Item::Cassette1, Item::Cassette2,
                              Item::Priority,     Item::TonerOutStop, Item::Toner, Item::Count,
                              Item::Memory,       Item::Mode,  Item::Sources};
constexpr Item kItems384[] = {Item::Sleep, Item::Tray, Item::Cassette1, Item::TonerOutStop, Item::Toner,
                              Item::Drum,  Item::Count, Item::Memory,  Item::Mode};
constexpr Item kItemsSmall[] = {Item::Sleep, Item::Tray, Item::Toner, Item::Drum,
                                Item::Count, Item::Memory, Item::Mode, Item::Sources};

template <size_t N>
constexpr Layout layout(SheetRows rows, int16_t valueX, int16_t labelX, int16_t footerX, PaperForm paperForm,
                        int16_t paperList, int16_t unknownID, int16_t noPaperID, int16_t switchList,
                        int16_t countUnitID, SourcesForm sourcesForm, int16_t cassetteID, int16_t firmwareID,
                        bool footerUsb, const Item (&items)[N])
{
    return {rows,        valueX,      labelX,     footerX,    paperForm, paperList, unknownID, noPaperID,
            switchList,  countUnitID, 12,         sourcesForm, cassetteID, firmwareID, footerUsb, items, N};
}

constexpr Layout layoutOf(int32_t id)
{
    switch (id) {
    case 384:
        return layout({137.5, 916, 33}, 3216, 2083, 358, PaperForm::TrayOnly, -8022, -20012, -8022, -8023, -8137,
                      SourcesForm::Numbered, -29089, -29080, true, kItems384);
    case 387:
        return layout({129.167, 866, 33}, 3199, 2066, 516, PaperForm::SizeAndList, -8019, -20012, 0, -8020, -29130,
                      SourcesForm::WhenInstalled, -29089, -29131, true, kItemsSmall);
    case 385:
        return layout({133, 866, 33}, 3183, 2050, 416, PaperForm::SizeAndList, -8004, -29097, 0, -8020, 0,
                      SourcesForm::WhenInstalled, -29119, -29080, true, kItemsSmall);
    case 386:
        return layout({133, 966, 33}, 3183, 2050, 416, PaperForm::SizeAndList, -8004, -29097, 0, -8020, 0,
                      SourcesForm::WhenInstalled, -29119, -29080, false, kItemsSmall);
    default:
        return layout({133, 1133, 33}, 3007, 2066, 516, PaperForm::Full, -8019, -20012, 0, -8020, -29130,
                      SourcesForm::Numbered, -29089, -29131, true, kItems388);
    }
}

constexpr Layout kLayout = layoutOf(VORNA_SHEET_ID);
constexpr int16_t kSize = 75;

SheetText sizeAndPaper(int16_t code)
{
    const int16_t paper = klxPagePaperToDriverPaper(code);
    return strn(-8011, paper) + strn(kLayout.paperList, paper);
}

SheetText paperSource(int16_t code)
{
    if (code == -2) {
        return str(kLayout.unknownID);
    }
    switch (kLayout.paperForm) {
    case PaperForm::Full:
        if (code == 0) {
            return strn(kLayout.paperList, 1);
        }
        if (code == -1) {
            return str(-20013);
        }
        break;
    case PaperForm::TrayOnly:
        if (code == -1) {
            return strn(-8011, 1);
        }
        if (code == 0) {
            return str(kLayout.noPaperID);
        }
        break;
    case PaperForm::SizeAndList:
        break;
    }
    return sizeAndPaper(code);
}

SheetText onOff(int32_t value)
{
    return strn(kLayout.switchList, value != 0 ? 1 : 2);
}

SheetText sourcesText(const _ZRKStatus* status)
{
    const SheetText comma = text(", ");
    SheetText sources = str(-29099);
    if (kLayout.sourcesForm == SourcesForm::Numbered) {
        sources += comma + str(kLayout.cassetteID) + text("1");
        if (status->sizeCodeOfCassette2 != 0) {
            sources += comma + str(kLayout.cassetteID) + text("2");
        }
    } else if (status->sizeCodeOfCassette1 != 0) {
        sources += comma + str(kLayout.cassetteID);
    }
    return sources;
}

SheetText itemText(Item item, const _ZRKStatus* status)
{
    switch (item) {
    case Item::Sleep:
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
        return kLayout.countUnitID != 0 ? number(status->countOfPrint) + str(kLayout.countUnitID)
                                        : number(status->countOfPrint);
    case Item::Memory:
        return memoryText(status->memorySize, kLayout.memoryLimit);
    case Item::Mode:
        return strn(-8006, clampToSheet(status->modeOfInter + 1));
    case Item::Sources:
        return sourcesText(status);
    }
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
    for (size_t i = 0; i < kLayout.itemCount; ++i) {
        drawAt(kLayout.valueX, kLayout.rows.y(rows.next()), itemText(kLayout.items[i], status));
    }
    SheetText footer = str(kLayout.firmwareID) + versionText(status->versionOfROM);
    if (kLayout.footerUsb) {
        footer += text("    ") + usbText(status);
    }
    drawAt(kLayout.footerX, thisSheet().footerY, footer);

    drawLabels(-8005, kLayout.labelX, kLayout.rows, 1, clampToSheet(rows.row() - 1));
}
