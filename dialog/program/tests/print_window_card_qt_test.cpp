// vornaprint's window over the Qt views on the offscreen platform, on the
// simulated clock: what the user changes on the panes is on
// the preview card once it has updated, and a Shift-click on the card turns
// it where a plain click does not.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/program/bound_plugin.h"
#include "dialog/program/print_window.h"
#include "platform/core/clock.h"
#include "platform/printcore/fake_print_core.h"
#include "platform/ui/popup.h"
#include "platform/ui/radio_group.h"
#include "program_samples.h"
#include "qt_common.h"
#include "test_support/temp_root.h"
#include "ui_qt_testing/window_harness.h"

namespace {

namespace qt_testing = ui_qt_testing;
namespace ui = platform::ui;
using program_test::samplePpd;

constexpr const char* kWindow = "Print";
constexpr int kMonoModel = 186;

bool showPane(std::string_view title)
{
    ui::Element* button = qt_testing::findButton(kWindow, title);
    return button != nullptr && qt_testing::click(*button);
}

// The window's shown view of the name: panes that are not shown have views
// of the same names.
ui::Element* shownView(std::string_view name)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() != kWindow || !top->isVisible())
            continue;
        for (QWidget* child : top->findChildren<QWidget*>(QString::fromUtf8(name.data(), name.size())))
            if (ui::Element* e = platform::ui::qt::elementOf(child); e != nullptr && child->isVisible())
                return e;
    }
    return nullptr;
}

bool clickView(std::string_view name)
{
    ui::Element* found = shownView(name);
    return found != nullptr && qt_testing::click(*found);
}

// Picks the popup's or radio group's first enabled item other than the
// selected one; false without one.
bool chooseAnother(std::string_view name)
{
    ui::Element* found = shownView(name);
    std::vector<ui::MenuItem> items;
    int selected = -1;
    if (const auto* popup = dynamic_cast<ui::Popup*>(found)) {
        items = popup->items();
        selected = popup->selectedIndex();
    } else if (const auto* radios = dynamic_cast<ui::RadioGroup*>(found)) {
        items = radios->items();
        selected = radios->selectedIndex();
    }
    for (size_t i = 0; i < items.size(); ++i)
        if (static_cast<int>(i) != selected && items[i].enabled && !items[i].title.empty())
            return qt_testing::choose(*found, items[i].title);
    return false;
}

bool chooseTab(std::string_view tabs, std::string_view title)
{
    ui::Element* found = shownView(tabs);
    return found != nullptr && qt_testing::choose(*found, title);
}

class WindowCard : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        root_.setOSVersion("10.15.7");
        root_.writeFile("/doc.pdf", "%PDF-1.4\n");
        offerConfidentialPrint();
        ui::ViewFactory& views = qt_testing::application().views();
        std::string error;
        plugIn_ = dialog::program::BoundPlugIn::load(root_.path(program_test::kPlugin).string(), views,
                                                     qt_testing::application().loop(), error);
        ASSERT_NE(plugIn_, nullptr) << error;
        window_ = dialog::program::PrintWindow::open(
            views, qt_testing::application().loop(), core_, *plugIn_,
            {.queue = "q", .options = {}, .files = {root_.path("/doc.pdf").string()}}, error);
        ASSERT_NE(window_, nullptr) << error;
        window_->window().show();
        advance(5000);
    }
    void TearDown() override
    {
        if (window_)
            window_->window().hide();
        qt_testing::settle();
    }

    // Every sample hides confidential print: the model's table offers it
    // here, and the queue has the hard disk it needs and a duplex unit.
    void offerConfidentialPrint()
    {
        const std::string model = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/Printer" +
                                  std::to_string(GetParam()) + ".bundle/Contents/Resources/Printer" +
                                  std::to_string(GetParam()) + ".xml";
        std::string table = root_.readFile(model);
        std::smatch found;
        const std::regex mode("<key>TrustMarkSupportMode</key>\\s*<integer>(\\d+)</integer>");
        ASSERT_TRUE(std::regex_search(table, found, mode));
        const std::string cleared = std::to_string(std::stol(found[1].str()) & ~0x8L);
        table.replace(found.position(1), found.length(1), cleared);
        root_.writeFile(model, table);
        std::string ppd = samplePpd(GetParam());
        const std::string noDisk = "*DefaultInstallableHDDUnit: 0";
        if (const size_t at = ppd.find(noDisk); at != std::string::npos)
            ppd.replace(at, noDisk.size(), "*DefaultInstallableHDDUnit: 1");
        const std::string noDuplex = "*DefaultInstallableDuplex: 0";
        if (const size_t at = ppd.find(noDuplex); at != std::string::npos)
            ppd.replace(at, noDuplex.size(), "*DefaultInstallableDuplex: 1");
        core_.addQueue("q", {"Office", false, {}, {}, ppd});
    }

    // In steps, so that a timer set by another timer fires in its turn.
    void advance(uint64_t ms)
    {
        qt_testing::settle();
        for (uint64_t step = 0; step < ms; step += 50) {
            clock_.advance(std::min<uint64_t>(50, ms - step));
            qt_testing::settle();
        }
    }

    static ui::Element* card() { return qt_testing::findView(kWindow, "Preview"); }
    static std::string pinned(std::string_view name)
    {
        return std::string(VORNA_PROGRAM_SCREENSHOT_DIR) + "/" + std::string(name) + std::to_string(GetParam()) +
               ".png";
    }
    static QImage cardPicture()
    {
        QWidget* w = platform::ui::qt::widgetOf(card());
        return w != nullptr ? w->grab().toImage().convertToFormat(QImage::Format_ARGB32) : QImage();
    }

    platform::core::SimulatedClock clock_{1000000};
    platform::core::ScopedClock guard_{clock_};
    test_support::TempRoot root_;
    platform::printcore::FakePrintCore core_;
    std::unique_ptr<dialog::program::BoundPlugIn> plugIn_;
    std::unique_ptr<dialog::program::PrintWindow> window_;
};

TEST_P(WindowCard, ChangesOnThePanesReachTheCard)
{
    ASSERT_NE(window_, nullptr);
    const struct {
        const char* what;
        bool colourModel;  // the mono model has no colour mode
        std::function<bool()> change;
    } cases[] = {
        {"colour", true, [] { return showPane("Color") && chooseAnother("ColorMode"); }},
        {"duplex", false, [] { return showPane("Basic Settings") && clickView("DuplexMode"); }},
        {"headers", false,
         [] {
             return showPane("Security") && chooseTab("SecurityItemTab", "Header and Footer") &&
                    clickView("HeaderFooterMode");
         }},
        {"password", false,
         [] {
             return showPane("Security") && chooseTab("SecurityItemTab", "Confidential Print") &&
                    clickView("PasswordPrint");
         }},
    };
    for (const auto& c : cases) {
        if (c.colourModel && GetParam() == kMonoModel)
            continue;
        SCOPED_TRACE(c.what);
        advance(5000);
        const QImage before = cardPicture();
        ASSERT_FALSE(before.isNull());
        ASSERT_TRUE(c.change());
        advance(5000);
        EXPECT_NE(cardPicture(), before);
    }
}

TEST_P(WindowCard, AShiftClickTurnsTheCardAPlainClickDoesNot)
{
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(card(), nullptr);
    const QImage atRest = cardPicture();
    ASSERT_TRUE(qt_testing::dragPointer(*card(), {{200, 90}}));
    advance(3000);
    EXPECT_EQ(cardPicture(), atRest);
    ASSERT_TRUE(qt_testing::dragPointer(*card(), {{200, 90}}, ui::Modifier::Shift));
    advance(3000);
    EXPECT_NE(cardPicture(), atRest);
}

// The width of the card's page: the first run of white across a row near
// its foot, where nothing is drawn on the page.
int pageWidth(const QImage& picture)
{
    const int y = picture.height() - 3;
    int x = 0;
    while (x < picture.width() && qGray(picture.pixel(x, y)) < 240)
        ++x;
    const int from = x;
    while (x < picture.width() && qGray(picture.pixel(x, y)) >= 240)
        ++x;
    return x - from;
}

// The window's own "Paper" popup: legal paper in place of A4 is longer, so
// the card's page is narrower at the next update. Both cards are pinned in
// screenshots/ (rerun with VORNA_UPDATE_GOLDEN=1 after a reviewed change).
TEST_P(WindowCard, AnotherPaperReachesTheCard)
{
    ASSERT_NE(window_, nullptr);
    const QImage before = cardPicture();
    ASSERT_FALSE(before.isNull());
    EXPECT_EQ(qt_testing::compareScreenshot(*card(), pinned("CardA4")), "");
    ui::Element* paper = qt_testing::findView(kWindow, "Paper");
    ASSERT_NE(paper, nullptr);
    ASSERT_TRUE(qt_testing::choose(*paper, "Legal"));
    advance(5000);
    const QImage after = cardPicture();
    EXPECT_NE(after, before);
    EXPECT_EQ(qt_testing::compareScreenshot(*card(), pinned("CardLegal")), "");
    EXPECT_GT(pageWidth(after), 0);
    EXPECT_LT(pageWidth(after) * 10, pageWidth(before) * 9) << pageWidth(before) << " " << pageWidth(after);
}

// Env10 chosen in the "Paper" popup. The mono model turns the paper type to
// envelope, which no cassette feeds, so the source moves to the tray and an
// alert says so (the sample PPDs name the choices by their codes); the
// colour model, with a list of inactive sizes, takes the first type left
// for envelopes without an alert. Either card then shows the envelope, far
// narrower than A4.
TEST_P(WindowCard, AnEnvelopeChosenInThePopupReachesTheCard)
{
    ASSERT_NE(window_, nullptr);
    const bool mono = GetParam() == kMonoModel;
    const std::vector<std::string> alerts =
        mono ? std::vector<std::string>{"Paper source\nHeavy long paper cannot be fed from a cassette. The paper "
                                        "source has been changed to Multipurpose tray."}
             : std::vector<std::string>{};
    const QImage before = cardPicture();
    const std::string source = program_test::choice(window_->jobOptions(), "KlxpagePaperSource");
    ui::Element* paper = qt_testing::findView(kWindow, "Paper");
    ASSERT_NE(paper, nullptr);
    {
        const qt_testing::AlertAnswers ok({0});
        ASSERT_TRUE(qt_testing::choose(*paper, "Env10"));
        EXPECT_EQ(ok.shown(), alerts);
    }
    const auto options = window_->jobOptions();
    EXPECT_EQ(program_test::choice(options, "KlxpagePaperSizeCode"), "23");
    EXPECT_EQ(program_test::choice(options, "KlxpagePaperType"), mono ? "15" : "5");
    EXPECT_EQ(program_test::choice(options, "KlxpagePaperSource"), mono ? "2" : source);
    advance(5000);
    const QImage after = cardPicture();
    EXPECT_EQ(qt_testing::compareScreenshot(*card(), pinned("CardEnv10")), "");
    EXPECT_GT(pageWidth(after), 0);
    EXPECT_LT(pageWidth(after) * 10, pageWidth(before) * 7) << pageWidth(before) << " " << pageWidth(after);
}

// The pixels of the output-direction arrow: a light blue laid over the page
// at half strength, apart from the document's dark blue.
int arrowPixels(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (const QRgb p = picture.pixel(x, y); qBlue(p) - qRed(p) > 80 && qRed(p) > 90)
                ++count;
    return count;
}

// Both samples offer output directions for A4, B5 and Letter only: the card
// carries the arrow on those papers and on no other.
TEST_P(WindowCard, TheDirectionArrowShowsOnlyOnTheModelsDirectionSizes)
{
    ASSERT_NE(window_, nullptr);
    ui::Element* paper = qt_testing::findView(kWindow, "Paper");
    ASSERT_NE(paper, nullptr);
    const struct {
        const char* paper;
        bool arrow;
    } cases[] = {{"Legal", false}, {"Letter", true}, {"A4", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paper);
        ASSERT_TRUE(qt_testing::choose(*paper, c.paper));
        advance(5000);
        const int arrow = arrowPixels(cardPicture());
        EXPECT_EQ(arrow > 100, c.arrow) << arrow;
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, WindowCard, ::testing::Values(179, kMonoModel),
                         [](const auto& info) { return "Printer" + std::to_string(info.param); });

}  // namespace
