// The item layouts of family B's monochrome sheets (Status178, Status196,
// Status170, Status186 and Status169): one or two gauges under the
// settings, notes, and a footer of counters. Status178 and Status196 take
// the texts of family A's numbering. VORNA_SHEET_ID names the plug-in
// being built.

#include "layout_kit.h"

namespace statussheets {

// A short column of settings is drawn first, then one or two gauges, the cartridge caption, the
// notes, an optional replacement message, the footer and the row labels. Two constants chosen at
// compile time steer this: kLayout holds the positions and sizes of the sheet, and kIds the string
// numbers of the family whose texts it uses. The helpers read both directly, so they take just the
// status record or a code. The drawing steps share the current text size, and a step that needs
// another size has to set it before it draws; when that fails, the rest of the sheet is left out.
const SheetModel& thisSheet()
{
    return sheetModel<VORNA_SHEET_ID>();
}

namespace {

// The lines a due replacement adds (bit 0x4000 of the warnings).
enum class Replacement {
    None,
    Wrapped,    // one text wrapped at 100 characters
    TwoLines,   // two texts on lines of their own
    ThreeLines  // a caption before each of three texts
};

// Status178's unless a variant says otherwise.
struct Layout {
    // This flag selects more than texts: it also drops the cassette and priority rows and changes
    // the tray's codes, the gauge captions and the notes.
    bool familyAIds = true;  // the texts numbered as in family A
    SheetRows rows{132, 1266, 33};
    int16_t size = 70;
    int16_t warningSize = 58;
    int16_t noteSize = 62;
    int16_t captionSize = 66;
    int16_t valueX = 2658;
    int16_t labelX = 1400;
    int16_t noteX = 1966;
    int16_t warningX = 3241;
    int16_t captionX = 3900;
    // Zero means the sheet has one capacity caption for its toner gauge.
    int16_t secondCaptionX = 0;  // Status169's second capacity caption
    int16_t cartridgeX = 3900;
    int16_t cartridgeY = 2289;
    int16_t footerX = 75;
    int16_t gauges = 2;
    Replacement replacement = Replacement::Wrapped;
    int16_t replacementX = 1400;
    bool title = false;  // Status169's big title
};

// A variant names just the fields in which it differs and keeps the defaults for the rest.
// Designated initializers must follow the order of the members, so a moved member means reordering
// these lists as well. Status178 has no case and takes the defaults.
constexpr Layout layoutOf(int32_t id)
{
    switch (id) {
    case 196:
        return {.rows = {132, 1191, 33},
                .noteX = 2658,
                .captionX = 3734,
                .cartridgeX = 3734,
                .cartridgeY = 2214,
                .replacement = Replacement::TwoLines,
                .replacementX = 1483};
    case 170:
        return {.familyAIds = false,
                .valueX = 2800,
                .labelX = 1350,
                .noteX = 2608,
                .warningX = 3266,
                .cartridgeY = 2553,
                .footerX = 91,
                .gauges = 1,
                .replacement = Replacement::None};
    case 186:
        return {.familyAIds = false,
                .rows = {131, 1266, 33},
                .valueX = 2866,
                .labelX = 1416,
                .noteX = 2674,
                .warningX = 3332,
                .captionX = 3966,
                .cartridgeX = 3966,
                .cartridgeY = 2553,
                .footerX = 125,
                .gauges = 1,
                .replacement = Replacement::ThreeLines,
                .replacementX = 1466};
    case 169:
        return {.familyAIds = false,
                .size = 75,
                .noteSize = 54,
                .valueX = 2549,
                .labelX = 1333,
                .noteX = 2116,
                .warningX = 3015,
                .captionX = 3566,
                .secondCaptionX = 3874,
                .cartridgeX = 3890,
                .cartridgeY = 2553,
                .footerX = 66,
                .replacement = Replacement::None,
                .title = true};
    default:
        return {};
    }
}

constexpr Layout kLayout = layoutOf(VORNA_SHEET_ID);

// The string IDs of the two numberings.
struct Ids {
    int16_t font;
    int16_t tonerOutList;
    int16_t modeList;
    int16_t countUnit;
    int16_t warning;
    int16_t cartridge;
    int16_t firmware;
    int16_t jams;
    int16_t tonerChanges;
    int16_t colourManager;
    int16_t labels;
};

constexpr Ids kIds = kLayout.familyAIds
                         ? Ids{-9917, -9906, -9904, -9915, -9927, -9920, -9914, -9903, -9902, -9918, -5200}
                         : Ids{-29128, -8031, -8032, -29130, -29118, -29125, -29131, -29204, -29205, -29127, -8038};

// In family B's numbering the order of the tests matters. Code -1 has a text of its own and must
// be caught before the other negative codes, which would turn it into 127. Those have 128 added to
// get back the paper's code, so -120 is looked up as 8 and followed by the text for hand feeding.
SheetText trayPaper(int16_t code)
{
    if (kLayout.familyAIds) {
        if (code == 0) {
            return str(-9933);
        }
        return code == -1 ? str(-9934) : strn(-8602, klxPagePaperToDriverPaper(code));
    }
    if (code == 0) {
        return str(-20014);
    }
    if (code == -1) {
        return str(-20012);
    }
    if (code < 0) {
        // The other negative codes are papers fed by hand.
        return strn(-8011, klxPagePaperToDriverPaper(clampToSheet(code + 128))) + str(-29208);
    }
    return strn(-8011, klxPagePaperToDriverPaper(code));
}

SheetText interfaces(const _ZRKStatus* status)
{
    const SheetText gap = text("   ");
    if (kLayout.familyAIds) {
        SheetText t = strn(-9903, 1) + gap + strn(-9903, 2);
        return status->slot1Attached != 0 ? t + gap + strn(-9903, 3) : t;
    }
    SheetText t = str(-29095) + gap + str(-29096);
    return status->slot1Attached != 0 ? t + gap + str(-29097) : t;
}

// The jam and toner change counts are printed one lower than the record holds them, so a stored 6
// appears as 5.
SheetText footer(const _ZRKStatus* status)
{
    const SheetText gap = text("   ");
    SheetText t = str(kIds.firmware) + versionText(status->versionOfROM);
    t += gap + str(kIds.jams) + paddedText(status->jamErrorCount - 1, 5);
    t += gap + str(kIds.tonerChanges) + number(status->kTonerChangeCount - 1);
    // Here zero means that there is no second count and the slash is left out; a stored 1 prints
    // as "/0". With 4 toner changes and 3 in this field the footer reads "3/2".
    if (kLayout.familyAIds && status->unPureTonerCount != 0) {
        t += text("/") + number(status->unPureTonerCount - 1);
    }
    t += gap + str(kIds.colourManager) + paddedText(status->colorManagerVersion, 9);
    // The gap is added together with the USB text, so an empty ID leaves no trailing spaces.
    if (status->usbID[0] != '\0') {
        t += gap + usbText(status);
    }
    return t;
}

// The notes under the gauges; false when the layout is to stop.
bool drawNotes()
{
    if (!setSize(kLayout.noteSize)) {
        return false;
    }
    if (kLayout.familyAIds) {
        // Status178 sets its second note smaller and wraps it at 65 characters. The size stays at
        // 50 on return, so the caller has to set its own before drawing more.
        if (VORNA_SHEET_ID == 178) {
            drawAt(kLayout.noteX, 4366, str(-9905));
            if (!setSize(50)) {
                return false;
            }
            drawWrapped(kLayout.noteX, 4466, str(-9904), 65, 83);
            return true;
        }
        drawAt(kLayout.noteX, 4216, str(-9905));
        drawAt(kLayout.noteX, 4299, str(-9904));
        // The third line is optional: an empty string draws nothing.
        if (const SheetText last = str(-9939); !last.empty()) {
            drawAt(kLayout.noteX, 4382, last);
        }
        return true;
    }
    // Two pairs of lines, 350 units apart.
    for (int16_t pair = 0; pair < 2; ++pair) {
        for (int16_t line = 0; line < 2; ++line) {
            // The string numbers run on through both pairs: the second line of the second pair
            // stands at 3900 + 350 + 83 = 4333 and takes string -29136.
            drawAt(kLayout.noteX, clampToSheet(3900 + 350 * pair + 83 * line),
                   str(clampToSheet(-29133 - 2 * pair - line)));
        }
    }
    if (VORNA_SHEET_ID == 169) {
        drawWrapped(kLayout.noteX, 4700, str(-29141), 65, 83);
    }
    return true;
}

void drawReplacement()
{
    // The caller sets the text size. In the wrapped and two-line forms the heading at 5033 is
    // drawn after the lines that stand below it, which has no effect on the places.
    switch (kLayout.replacement) {
    case Replacement::None:
        return;
    case Replacement::Wrapped:
        drawWrapped(kLayout.replacementX, 5133, str(-9924) + str(-9936), 100, 100);
        drawAt(1400, 5033, str(-9919));
        return;
    case Replacement::TwoLines:
        drawAt(kLayout.replacementX, 5133, str(-9936));
        drawAt(kLayout.replacementX, 5233, str(-9937));
        drawAt(1400, 5033, str(-9919));
        return;
    case Replacement::ThreeLines:
        for (int16_t i = 0; i < 3; ++i) {
            // The same caption, -29146, precedes each line; the third line stands at 5299 with
            // string -29145.
            drawAt(kLayout.replacementX, clampToSheet(5133 + 83 * i), str(-29146) + str(clampToSheet(-29143 - i)));
        }
        drawAt(kLayout.labelX, 5033, str(-29142));
        return;
    }
}

}  // namespace

}  // namespace statussheets

using namespace statussheets;

extern "C" void DoPrintStatusSheetItems(const _ZRKStatus* status, const uint8_t*)
{
    const Layout& l = kLayout;
    if (!setFont(kIds.font, l.size)) {
        return;
    }
    RowCounter rows;
    const auto value = [&](const SheetText& t) { drawAt(l.valueX, l.rows.y(rows.next()), t); };
    value(trayPaper(status->sizeCodeOfTray));
    // Family B's label list has these two rows and family A's sheets go without them, so the rows
    // below stand two lower in family B.
    if (!l.familyAIds) {
        value(familyBPaper(status->sizeCodeOfCassette1));
        value(strn(-8030, priorityEntry(status->priorityMP)));
    }
    value(strn(kIds.tonerOutList, status->setTonerOutStop != 0 ? 1 : 2));
    value(number(status->countOfPrint) + str(kIds.countUnit));
    value(memoryText(status->memorySize, 255));
    value(strn(kIds.modeList, clampToSheet(status->modeOfInter + 1)));
    value(interfaces(status));
    // The cartridge heading stands on the row between.
    rows.skip(2);

    struct Gauge {
        int32_t amount;
        uint16_t warning;
        uint16_t orWarning;
    };
    // The toner is first, so a layout with one gauge shows the toner. Its mark appears for either
    // of two bits, while the zero beside the exposure unit stands for no second bit.
    const Gauge gauges[] = {{status->restOfToner, 0x40, 0x20}, {status->lifeOfExposureUnit, 0x01, 0}};
    for (int16_t i = 0; i < l.gauges; ++i) {
        const Gauge& gauge = gauges[i];
        const int16_t y = l.rows.y(rows.next());
        if (warningBit(status, gauge.warning) || warningBit(status, gauge.orWarning)) {
            if (!setSize(l.warningSize)) {
                return;
            }
            drawAt(l.warningX, y, str(kIds.warning));
        }
        // The size is set here for each gauge, because a warning or the caption of the gauge
        // before may have left a smaller one.
        if (!setSize(l.size)) {
            return;
        }
        drawGauge(l.valueX, y, gauge.amount);
        if (!setSize(l.captionSize)) {
            return;
        }
        if (l.familyAIds) {
            drawAt(l.captionX, y, strn(-9900, clampToSheet(i + 1)));
        } else if (i == 0 && l.secondCaptionX != 0) {
            // The installed cartridge's capacity underlined.
            const int capacity = status->tonerCapacity & 0x03;
            // Capacity 1 underlines the first caption and 0 the second; 2 and 3 underline neither.
            // The face goes back to plain after each caption, or the underline would run on into
            // the texts that follow.
            MySetTextFace(capacity == 1 ? 4 : 0);
            drawAt(l.captionX, y, strn(-8043, 1));
            MySetTextFace(0);
            MySetTextFace(capacity == 0 ? 4 : 0);
            drawAt(l.secondCaptionX, y, strn(-8043, 2));
            MySetTextFace(0);
        } else if (i == 0) {
            drawAt(l.captionX, y, strn(-8043, 2));
            MySetTextFace(0);
        } else {
            // Just Status169 gets here, being the one sheet with family B's texts and two gauges.
            drawAt(l.captionX, y, strn(-8043, 5));
        }
    }
    // This caption is drawn in the caption size that the last gauge left behind.
    drawAt(l.cartridgeX, l.cartridgeY, str(kIds.cartridge));
    if (!drawNotes()) {
        return;
    }
    if (warningBit(status, 0x4000)) {
        // The notes may have ended in a smaller size, as on Status178, so the size is set again.
        if (!setSize(l.noteSize)) {
            return;
        }
        drawReplacement();
    }

    // The footer and the labels use the same size as the values, whichever size the notes or the
    // replacement lines left.
    if (!setSize(l.size)) {
        return;
    }
    drawAt(l.footerX, thisSheet().footerY, footer(status));
    drawLabels(kIds.labels, l.labelX, l.rows, 1, clampToSheet(rows.row() - 1));
    // The title is the last thing drawn, so its large size needs no setting back.
    if (l.title) {
        if (!setSize(191)) {
            return;
        }
        drawAt(66, 1208, str(-29132));
    }
}
