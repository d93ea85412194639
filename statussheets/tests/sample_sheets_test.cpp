// The sample sheets (launch mode 10) of the plug-ins, printed for real:
// through the C host, each plug-in's job reaches a queue of a private
// scheduler as one PDF page, which qpdf checks, pdfminer reads back (every
// sample value and gauge text at its sheet position, inside the template)
// and the sheet device renders against the reviewed picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "captured_sheets.h"
#include "pdf_files.h"
#include "platform/gfx/image.h"
#include "sheet_capture.h"
#include "sheet_render.h"
#include "status_sheet_test_host.h"
#include "test_support/harness_rule.h"

namespace {

namespace fs = std::filesystem;
using namespace sheet_capture;
using statussheets::SheetModel;

// A gauge of k steps: "E", k pairs " *", spaces - 3k spaces, "F".
std::string gauge(int k, int spaces)
{
    // A step adds two characters but takes away three spaces, so the text gets one character
    // shorter per step: gauge(0, 19) has 21 characters, gauge(4, 13) has 1 + 8 + 1 + 1 = 11.
    std::string text = "E";
    for (int i = 0; i < k; ++i) {
        text += " *";
    }
    // 3 * k must not exceed spaces: a negative difference would become a huge size_t and the
    // string constructor would throw. Six steps of 19 spaces leave 1, four of 13 also leave 1.
    return text + std::string(static_cast<size_t>(spaces - 3 * k), ' ') + "F";
}

// The rows of the reference layouts.
int row179(int n)
{
    // The cast drops the fraction after the sum is made: row 1 is 936.667 and becomes 936, row 0
    // is 846.667 and becomes 846, the height of the headings in expected179.
    return static_cast<int>(n * 90 + 871.667 - 25);
}
int row167(int n)
{
    // Whole numbers throughout, so nothing is rounded: row 1 stands at 131 + 908 = 1039 and row 12
    // at 2480.
    return n * 131 + 941 - 33;
}
int row388(int n)
{
    // Row 1 stands at 133 + 1100 = 1233, row 11 at 2563.
    return n * 133 + 1133 - 33;
}

std::vector<Expected> expected179()
{
    // Listed strings must be present, but strings missing from the list fail nothing here; an
    // unexpected one can still show up in the picture comparison.
    std::vector<Expected> e{{"Printer Status", 1645, 846}};
    for (int row = 1; row <= 7; ++row) {
        // The sample has every warning bit and no sheet information.
        e.push_back({"Replace soon", 2478, row179(row)});
        e.push_back({gauge(0, 19), 3111, row179(row)});
    }
    for (int row = 8; row <= 10; ++row) {
        e.push_back({"0", 3111, row179(row)});
    }
    e.push_back({"Paper Sources", 1645, row179(12)});
    e.push_back({"Not installed", 3111, row179(13)});
    e.push_back({"0MB", 3111, row179(38)});
    e.push_back({"Installed Consumables", 3728, 846});
    return e;
}

std::vector<Expected> expected167()
{
    // Values stand at x 2924 and row labels at 1708. Rows 14 to 18 hold gauges, from four steps
    // down to one; row 19 is checked for its warning and its name, not for a gauge.
    return {
        {"5 minutes", 2924, row167(1)},
        {"MP Tray", 2924, row167(2)},
        {"A4", 2924, row167(3)},
        {"A4", 2924, row167(4)},
        {"Stop", 2924, row167(5)},
        {"7777 pages", 2924, row167(6)},
        {"4444 pages", 2924, row167(7)},
        {"64MB", 2924, row167(8)},
        {"Network", 2924, row167(9)},
        {"USB   Ethernet   Slot 1 Card", 2924, row167(10)},
        {"Installed", 2924, row167(12)},
        {gauge(4, 13), 2924, row167(14)},
        {gauge(3, 13), 2924, row167(15)},
        {gauge(2, 13), 2924, row167(16)},
        {gauge(1, 13), 2924, row167(17)},
        {gauge(1, 13), 2924, row167(18)},
        {"Replace soon", 3390, row167(14)},
        {"Replace soon", 3390, row167(19)},
        {"Standard", 4166, row167(14)},
        {"Drum unit", 4166, row167(18)},
        {"Waste toner", 4166, row167(19)},
        {"Firmware 0127   Colour table 000000EA   Colour matching 000023502   18P010207010000000", 100, 6191},
        {"Cartridge", 4000, 2608},
        {"Sleep Mode", 1708, row167(1)},
        {"Printer Status", 1708, 900},
    };
}

std::vector<Expected> expected388()
{
    // The 64MB that stands plain in the 167 list carries "(Max)" here, so the memory limit depends
    // on the layout.
    return {
        {"5 minutes", 3007, row388(1)},
        {"A4", 3007, row388(2)},
        {"A4", 3007, row388(3)},
        {"A5", 3007, row388(4)},
        {"On", 3007, row388(5)},
        {"On", 3007, row388(6)},
        {"20%", 3007, row388(7)},
        {"7777 pages", 3007, row388(8)},
        {"64MB (Max)", 3007, row388(9)},
        {"Network", 3007, row388(10)},
        {"MP Tray, Cassette 1, Cassette 2", 3007, row388(11)},
        {"Firmware 0127    18P010207010000000", 516, 6058},
        {"Sleep Mode", 2066, row388(1)},
        {"Paper Sources", 2066, row388(11)},
    };
}

// A few items of each variant layout: its own columns, rows and fixed
// points, and the texts that set it apart from its reference.
std::map<int, std::vector<Expected>> expectedVariants()
{
    // Pieces shared by several footers. The layouts join them with different neighbours and gaps,
    // so each footer is spelled out in full below.
    const std::string firmware = "Firmware 0127";
    const std::string usb = "18P010207010000000";
    return {
        {181,
         {{"Printer Status", 1708, 846},
          {"Cyan Toner", 3791, 937},
          {"Cyan Toner", 1758, 937},
          {"Printer Information", 1708, 4103},
          {"0MB", 3174, 4284}}},
        {165,
         {{"Cartridge", 3874, 908},
          {"Cyan", 3874, row167(16)},
          {"64MB", 2924, row167(10)},
          {firmware + "   Colour table 000000EA   Colour matching 000023502   " + usb, 100, 6191}}},
        {160,
         {{"Fuser Oil Roll", 1708, row167(20)},
          {"MP Tray   Cassette 1   Cassette 2   Cassette 3", 2924, row167(12)},
          {firmware + "   Colour table 000000EA   " + usb, 116, 6191}}},
        {178,
         {{"Replace soon", 3241, 9 * 132 + 1233},
          {"Supplies", 3900, 2289},
          {"Stop", 2658, 2 * 132 + 1233},
          {firmware + "   Jams 00100   Toner changes -1   Colour matching 000023502   " + usb, 75, 6100}}},
        {169, {{"Printer Status", 66, 1208}, {"Large", 3566, 11 * 132 + 1233}, {"Standard", 3874, 11 * 132 + 1233}}},
        {384,
         {{"5 minutes", 3216, 1020},
          {"20%", 3216, 1570},
          {"9%", 3216, 1708},
          {"7777 sheets", 3216, 1845},
          {"ROM version 0127    " + usb, 358, 6083}}},
        {387, {{"5 minutes", 3199, 962}, {"9%", 3199, 1349}, {firmware + "    " + usb, 516, 5666}}},
        {386, {{"9%", 3183, 1465}, {"ROM version 0127", 416, 5933}}},
    };
}

// Every string's origin lies inside the template rectangle.
void expectInsideTemplate(const SheetReading& reading, const SheetPlacement& at, const SheetModel& model)
{
    // The template's lower left corner in context units: the sheet's offset on the paper plus the
    // template's own shift.
    const double left = at.offsetX + model.dx;
    const double bottom = at.offsetY + model.dy;
    for (const DrawnString& s : reading.strings) {
        // Sheet y runs downwards and context y upwards, which is why y is turned round at pageTop
        // below. The offsets cancel out, leaving x = p.x - dx and y = pageTop - p.y - dy.
        const Point p = sheetPoint(at, model, s.x, s.y);
        // Back in context units, relative to the template's corner.
        const double x = p.x + at.offsetX - left;
        const double y = model.pageTop - p.y + at.offsetY - bottom;
        // The edges themselves count as inside. Just the starting point of a string is tested, so
        // a long text may still run past the right edge, and a reading without strings passes.
        EXPECT_TRUE(x >= 0 && x <= model.width && y >= 0 && y <= model.height)
            << "\"" << s.text << "\" at template (" << x << ", " << y << ")";
    }
}

// The page rendered through the sheet device at 72 dpi in gray against the
// reviewed picture; VORNA_UPDATE_GOLDEN=1 writes the picture instead.
void expectLooksAsReviewed(const fs::path& pdf, const std::string& name)
{
    const fs::path pinned = fs::path(VORNA_STATUSSHEET_GOLDEN_DIR) / (name + ".png");
    sheet_render::RenderOptions options;
    options.gray = true;
    const std::optional<sheet_render::Raster> page = sheet_render::renderPage(pdf, 1, 72, options);
    // A failed ASSERT leaves this helper but not the calling test, which goes on to the next
    // model.
    ASSERT_TRUE(page.has_value());
    if (const char* update = std::getenv("VORNA_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
        ASSERT_TRUE(sheet_render::writePNG(*page, pinned));
        // An update run ends here without comparing, so its success says nothing about how the
        // page looks.
        return;
    }
    const auto image = platform::gfx::Image::fromPNGFile(pinned.string(), false);
    ASSERT_NE(image, nullptr) << "no reviewed picture " << pinned << "; write it with VORNA_UPDATE_GOLDEN=1";
    sheet_render::Raster reviewed{image->width(), image->height(), {}, 1};
    // Keeps the first of the four bytes of a pixel, to match the one-channel gray page: a picture
    // of two pixels gives bytes 0 and 4. This suits gray pictures, whose colour channels are
    // equal.
    for (size_t i = 0; i < image->rgba().size(); i += 4) {
        reviewed.pixels.push_back(image->rgba()[i]);
    }
    const double differing = sheet_render::differingFraction(*page, reviewed, 48);
    // The limit is a fraction, 0.2 percent: on a page of 500,000 pixels up to 1,000 may differ.
    if (differing > 0.002) {
        // The new picture goes to the temporary directory, so a failing run leaves the reviewed
        // one untouched for comparison.
        const fs::path fresh = fs::path(::testing::TempDir()) / (name + ".new.png");
        sheet_render::writePNG(*page, fresh);
        ADD_FAILURE() << differing * 100 << "% of the pixels differ from " << pinned << "; the new picture is "
                      << fresh;
    }
}

TEST_F(CapturedSheets, EveryPlugInPrintsOnePageWithItsSampleValuesWhereItsLayoutPutsThem)
{
    std::map<int, std::vector<Expected>> references{{179, expected179()}, {167, expected167()}, {388, expected388()}};
    // merge moves in only ids the map does not hold yet. A variant listed under 179, 167 or 388
    // would be left out silently and its strings never checked.
    references.merge(expectedVariants());
    for (const SheetModel& model : statussheets::kSheetModels) {
        SCOPED_TRACE("Status" + std::to_string(model.printerID));
        // The ASSERTs in this loop end the whole test, so the models after a failing one are not
        // printed; an EXPECT lets the loop go on.
        ASSERT_TRUE(fs::exists(pluginPath(model.printerID)));
        const std::string queue = queueFor(model.printerID);
        const int job = print(model.printerID, queue);
        // A job number of 0 means that nothing was submitted, so there would be no capture to
        // read.
        ASSERT_NE(job, 0);
        const fs::path pdf = scheduler_->capture(queue);
        ASSERT_TRUE(fs::exists(pdf)) << scheduler_->cupsd().jobLog(job);
        std::string report;
        EXPECT_TRUE(pdf_files::qpdfCheck(pdf, &report)) << report;
        const SheetReading reading = readSheet(pdf);
        // Checked before the strings are used: an unreadable PDF would otherwise show up as a row
        // of missing texts.
        ASSERT_TRUE(reading.error.empty()) << reading.error;
        EXPECT_EQ(reading.pages, 1);
        const SheetPlacement at = placementFor(ppds_[queue]);
        const auto reference = references.find(model.printerID);
        // A model without an entry still has its page count, string positions and picture checked;
        // a new model therefore needs a reviewed picture even before it has a list.
        if (reference != references.end()) {
            for (const Expected& e : reference->second) {
                EXPECT_TRUE(standsAt(reading, at, model, e));
            }
        }
        expectInsideTemplate(reading, at, model);
        expectLooksAsReviewed(pdf, "Status" + std::to_string(model.printerID));
    }
}

}  // namespace
