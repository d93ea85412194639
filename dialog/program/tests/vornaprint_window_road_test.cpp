// vornaprint's window over the Qt views (offscreen, driven with QTest)
// printing through the private scheduler to the printer simulator: what the
// user chooses on the panes is on the job and on the printed pages. The
// tiling model takes pictures as marks only below OS 10.7, and the plug-in
// keeps the first OS version it reads, so that suite runs in a process of
// its own (see CMakeLists.txt).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/program/bound_plugin.h"
#include "dialog/program/print_window.h"
#include "platform/gfx/image.h"
#include "platform/printcore/printer.h"
#include "platform/ui/check_box.h"
#include "platform/ui/popup.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/text_field.h"
#include "print_road.h"
#include "program_samples.h"
#include "test_support/wait_budget.h"
#include "ui_qt_testing/window_harness.h"

namespace {

namespace qt_testing = ui_qt_testing;
namespace ui = platform::ui;
using dialog::program::PrintWindow;
using program_test::PrintRoad;

constexpr const char* kWindow = "Print";

// The items of the window's popup or radio group; none without one.
std::vector<ui::MenuItem> itemsOf(std::string_view name)
{
    ui::Element* found = qt_testing::findView(kWindow, name);
    if (const auto* popup = dynamic_cast<ui::Popup*>(found)) {
        return popup->items();
    }
    if (const auto* radios = dynamic_cast<ui::RadioGroup*>(found)) {
        return radios->items();
    }
    return {};
}

// Picks the popup's or radio group's item of the value; false without one.
bool chooseValue(std::string_view name, std::string_view value)
{
    for (const ui::MenuItem& item : itemsOf(name)) {
        if (item.represented == value) {
            return qt_testing::choose(*qt_testing::findView(kWindow, name), item.title);
        }
    }
    return false;
}

// Clicks the window's view of the name, or types into it; false without it.
bool clickView(std::string_view name)
{
    ui::Element* found = qt_testing::findView(kWindow, name);
    return found != nullptr && qt_testing::click(*found);
}
bool typeInto(std::string_view name, std::string_view text)
{
    ui::Element* found = qt_testing::findView(kWindow, name);
    return found != nullptr && qt_testing::typeText(*found, text, false);
}

// Shows the panel's pane of the title through its menu button.
bool showPane(std::string_view title)
{
    ui::Element* button = qt_testing::findButton(kWindow, title);
    return button != nullptr && qt_testing::click(*button);
}

// Shows the Security pane's stamp tab and switches the stamp on.
bool showStampTab()
{
    if (!showPane("Security")) {
        return false;
    }
    ui::Element* tabs = qt_testing::findView(kWindow, "SecurityItemTab");
    if (tabs == nullptr || !qt_testing::choose(*tabs, "Stamp Mark")) {
        return false;
    }
    const auto* on = dynamic_cast<ui::CheckBox*>(qt_testing::findView(kWindow, "StampMarkMode"));
    return on != nullptr && (on->isChecked() || clickView("StampMarkMode"));
}

// The filled shapes of each sheet side of a decoded job (sides end at a
// form feed): the fill colour ("r;g;b") and the left edge in dots. The
// clip paths that bound a cell are not filled and not listed.
struct Fill {
    std::string colour;
    int64_t x = 0;
};
std::vector<std::vector<Fill>> fillsBySide(const std::string& lines)
{
    // The parameters after the mnemonic, split at ';'.
    const auto fields = [](const std::string& line) {
        std::vector<std::string> out;
        std::istringstream in(line.substr(line.find(' ') + 1));
        for (std::string field; std::getline(in, field, ';');) {
            out.push_back(field);
        }
        return out;
    };
    std::vector<std::vector<Fill>> sides(1);
    std::string colour;
    int64_t x = 0;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        if (line == "FF") {
            sides.emplace_back();
        } else if (line.starts_with("fpE ")) {
            const std::vector<std::string> f = fields(line);
            colour = f.size() >= 3 ? f[f.size() - 3] + ";" + f[f.size() - 2] + ";" + f[f.size() - 1] : line;
        } else if (line.starts_with("mvpG ")) {
            const std::vector<std::string> f = fields(line);
            x = f.size() >= 2 ? std::stoll(f[1]) : 0;
        } else if (line.starts_with("drpG")) {
            sides.back().push_back({colour, x});
        }
    }
    sides.pop_back();  // what follows the last form feed
    return sides;
}

// The printable width of the job's sheet ("caE 0;0;width;height"), in dots.
int64_t sheetWidth(const std::string& lines)
{
    const size_t at = lines.find("\ncaE 0;0;");
    return at == std::string::npos ? 0 : std::stoll(lines.substr(at + 9));
}

class WindowRoad : public ::testing::Test {
protected:
    static void startRoad(const char* osVersion) { road_ = std::make_unique<PrintRoad>(osVersion); }
    static void TearDownTestSuite() { road_.reset(); }

    void SetUp() override { road_->bindPlugIn(views(), loop(), plugIn_); }

    static ui::ViewFactory& views() { return qt_testing::application().views(); }
    static ui::MainLoop& loop() { return qt_testing::application().loop(); }

    std::unique_ptr<PrintWindow> open(const char* queue)
    {
        std::string error;
        std::unique_ptr<PrintWindow> window =
            PrintWindow::open(views(), loop(), platform::printcore::printCore(), *plugIn_,
                              {.queue = queue, .options = {}, .files = {road_->document().string()}}, error);
        EXPECT_NE(window, nullptr) << error;
        if (window) {
            window->window().show();
            qt_testing::settle();
        }
        return window;
    }

    // Presses Print in the window and waits until the printer has the whole
    // job; its id. The window's worker answers through the event loop.
    int print(const PrintWindow& window, const char* queue)
    {
        const int job = road_->printAndWait(
            [&] {
                ASSERT_TRUE(clickView("PrintButton"));
                const test_support::WaitBudget budget(test_support::WaitKind::Job);
                while (window.isBusy()) {
                    ASSERT_TRUE(loop().waitForWork(budget.leftMillis())) << budget.ranOutMessage("the worker");
                    qt_testing::settle();
                }
            },
            queue);
        EXPECT_EQ(window.result(), 0);
        return job;
    }

    // Prints from the queue's window plain, then with the stamp that add
    // puts on the window: the stamp is on the job and on the pages.
    void expectStampOnThePages(const char* queue, bool (*add)(const std::string& picture), bool text = false)
    {
        const std::filesystem::path picture = road_->root().dir() / "chosen" / "Logo.png";
        std::filesystem::create_directories(picture.parent_path());
        // An opaque dark square, so that the stamp leaves marks on the page.
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 32 * 32; ++i) {
            pixels.insert(pixels.end(), {0x20, 0x20, 0x20, 0xff});
        }
        ASSERT_TRUE(platform::gfx::writePNGFile(picture.string(), pixels.data(), 32, 32, 32 * 4,
                                                platform::gfx::PixelLayout::RGBAPremultipliedLast));
        const auto printing = [&](bool stamped) {
                const auto window = open(queue);
                if (window == nullptr || (stamped && !add(picture.string()))) {
                    ADD_FAILURE() << "the stamp was not added";
                    return 0;
                }
                return print(*window, queue);
            };
        if (std::string_view(queue) == PrintRoad::kStampQueue) {
            road_->expectStampInkOnTheSheet(printing, text ? ".pdf" : ".png", !text);
        } else {
            road_->expectStampOnThePages(printing, ".png");
        }
    }

    static inline std::unique_ptr<PrintRoad> road_;
    std::unique_ptr<dialog::program::BoundPlugIn> plugIn_;
};

class WindowPrints : public WindowRoad {
protected:
    static void SetUpTestSuite() { startRoad("10.15.7"); }
};

// Offsets typed on the Extended Settings pane go out in tenths of a
// millimetre; the queue keeps them as its printer information, so the next
// window starts from them.
TEST_F(WindowPrints, PanelOffsetsReachTheJobInTenthsAndTheNextWindow)
{
    {
        const auto window = open(PrintRoad::kQueue);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(showPane("Extended Settings"));
        ASSERT_TRUE(typeInto("TopOffsetText", "2"));
        ASSERT_TRUE(typeInto("LeftOffsetText", "-1"));
        const int job = print(*window, PrintRoad::kQueue);
        std::map<std::string, std::string> attributes = road_->cupsd().jobAttributes(job);
        EXPECT_EQ(attributes["KlxpageFTopOffset"], "20");
        EXPECT_EQ(attributes["KlxpageFLeftOffset"], "-10");
    }
    const auto next = open(PrintRoad::kQueue);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(program_test::choice(next->jobOptions(), "KlxpageFTopOffset"), "20");
    EXPECT_EQ(program_test::choice(next->jobOptions(), "KlxpageFLeftOffset"), "-10");
    ASSERT_TRUE(showPane("Extended Settings"));
    const auto* top = dynamic_cast<ui::TextField*>(qt_testing::findView(kWindow, "TopOffsetText"));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->text(), "2");
}

// Duplex ticked on the basic pane and booklet printing on its duplex tab
// (confirmed in its alert), bound on the right: the job carries both
// switches and the binding location of that side, and the printer is told
// to print both sides, the pages in the booklet's order on the sheet. The
// booklet box takes no click before duplex is on.
TEST_F(WindowPrints, DuplexAndBookletChosenInTheWindowReachTheJobAndThePrinter)
{
    const auto window = open(PrintRoad::kQueue);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(showPane("Basic Settings"));
    ASSERT_TRUE(qt_testing::choose(*qt_testing::findView(kWindow, "SubItemTab"), "Duplex"));
    const auto* duplex = dynamic_cast<ui::CheckBox*>(qt_testing::findView(kWindow, "DuplexMode"));
    ASSERT_NE(duplex, nullptr);
    ASSERT_FALSE(duplex->isChecked());
    // Booklet printing waits for duplex.
    EXPECT_FALSE(clickView("BookletMode"));
    ASSERT_TRUE(clickView("DuplexMode"));
    {
        const qt_testing::AlertAnswers ok({0});
        ASSERT_TRUE(clickView("BookletMode"));
        EXPECT_EQ(ok.shown().size(), 1U) << "the booklet asks once";
    }
    EXPECT_EQ(program_test::choice(window->jobOptions(), "KlxpageBookletSwitch"), "1");
    // The portrait binding sides; the right one opens the sheets the other way.
    const std::vector<ui::MenuItem> sides = itemsOf("BookletOpenForm");
    ASSERT_EQ(sides.size(), 2U);
    const auto right = std::find_if(sides.begin(), sides.end(), [](const ui::MenuItem& item) {
        return item.title == "Bind on the right" || item.title == "Opens to the right";
    });
    ASSERT_NE(right, sides.end());
    ASSERT_TRUE(qt_testing::choose(*qt_testing::findView(kWindow, "BookletOpenForm"), right->title));

    const int job = print(*window, PrintRoad::kQueue);
    std::map<std::string, std::string> attributes = road_->cupsd().jobAttributes(job);
    EXPECT_EQ(attributes["KlxpageDuplex"], "1");
    EXPECT_EQ(attributes["KlxpageBookletSwitch"], "1");
    const std::string form = attributes["KlxpageBookletOpenForm"];
    EXPECT_EQ(attributes["KlxpageDuplicateLocation"], form == "0" ? "0" : "2") << "binding " << form;
    const std::string received = road_->lastJob();
    EXPECT_EQ(received.find("undecoded"), std::string::npos) << received;
    EXPECT_NE(received.find("\nsdE 1\n"), std::string::npos) << "both sides\n" << received;

    // One sheet, two pages to a side in the booklet's order: the side
    // printed first holds page 2 (red) and the other page 1 (blue), each
    // beside an empty cell; bound on the right, page 2 takes the second
    // cell and page 1 the first, bound on the left the other way round.
    const std::vector<std::vector<Fill>> sheet = fillsBySide(received);
    const int64_t half = sheetWidth(received) / 2;
    ASSERT_GT(half, 0) << received;
    ASSERT_EQ(sheet.size(), 2U) << received;
    ASSERT_EQ(sheet[0].size(), 1U) << received;
    ASSERT_EQ(sheet[1].size(), 1U) << received;
    const bool boundRight = form != "0";
    EXPECT_EQ(sheet[0][0].colour, "255;0;0") << received;
    EXPECT_EQ(sheet[0][0].x >= half, boundRight) << "page 2 at " << sheet[0][0].x << " of " << 2 * half;
    EXPECT_EQ(sheet[1][0].colour, "0;0;255") << received;
    EXPECT_EQ(sheet[1][0].x >= half, !boundRight) << "page 1 at " << sheet[1][0].x << " of " << 2 * half;
}

// A paper chosen in the window's "Paper" popup in place of the queue's A4
// goes out as the job's page size, and the filter sets the printer to it.
TEST_F(WindowPrints, APaperChosenInThePopupReachesTheJobAndThePrinter)
{
    const struct {
        const char* pageSize;
        const char* printerSize;  // the job-language name of the size
    } cases[] = {{"Letter", "LT"}, {"Legal", "LGL"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageSize);
        const auto window = open(PrintRoad::kQueue);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(chooseValue("Paper", c.pageSize));
        const int job = print(*window, PrintRoad::kQueue);
        EXPECT_EQ(road_->cupsd().jobAttributes(job)["PageSize"], c.pageSize);
        const std::string received = road_->lastJob();
        EXPECT_EQ(received.find("undecoded"), std::string::npos) << received;
        EXPECT_NE(received.find(std::string("PS=") + c.printerSize), std::string::npos) << received;
    }
}

class WindowPrintsBelowTenSeven : public WindowRoad {
protected:
    static void SetUpTestSuite() { startRoad("10.6.8"); }
};

// A picture chosen as a stamp on the first-generation stamp pane.
TEST_F(WindowPrintsBelowTenSeven, AStampPictureIsOnThePages)
{
    expectStampOnThePages(PrintRoad::kStampQueue, [](const std::string& picture) {
        if (!showStampTab()) {
            return false;
        }
        // The kinds are a text and a picture.
        const std::vector<ui::MenuItem> kinds = itemsOf("AddModeRadioButton");
        if (kinds.size() != 2 || !chooseValue("AddModeRadioButton", kinds[1].represented)) {
            return false;
        }
        qt_testing::answerNextFileChooser(picture);
        return clickView("AddButton");
    });
}

// A text stamp added on the first-generation stamp pane goes out as a
// file of its text, placed where the preview lays it.
TEST_F(WindowPrintsBelowTenSeven, AStampTextIsOnThePages)
{
    expectStampOnThePages(
        PrintRoad::kStampQueue,
        [](const std::string&) {
            return showStampTab() && chooseValue("AddModeRadioButton", "1") && clickView("AddButton");
        },
        true);
}

// A picture chosen as a tiling mark on the tiling model's stamp pane.
TEST_F(WindowPrintsBelowTenSeven, ATilingPictureMarkIsOnThePages)
{
    expectStampOnThePages(PrintRoad::kQueue, [](const std::string& picture) {
        if (!showStampTab()) {
            return false;
        }
        qt_testing::answerNextFileChooser(picture);
        return chooseValue("StampMarkName", "901");
    });
}

}  // namespace
