// The plug-in entry and the panel protocol over the reference model's
// queue, a recording tab view and the recording views: which panels the
// entry hands out, the orders of OS 10.6 and 10.7, the summary, and the
// write-back of every keyword to the job.

#include "dialog/shell/quorbel.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/os_version.h"
#include "model_fixture.h"
#include "platform/cf/plist.h"
#include "test_support/recording_help_opener.h"
#include "test_support/recording_marks.h"
#include "test_support/recording_views.h"

namespace {

using dialog::shell::PanelTabView;
using dialog::shell::PDEBase;
using dialog::shell::Quorbel;
using dialog::shell::QuorbelPlugIn;
using dialog_test::kReferenceModel;
using dialog_test::ModelHarness;
using Lines = std::vector<std::string>;

// Logs what the panel asks of it; the view is an empty box.
class RecordingTabView final : public PanelTabView {
public:
    // The log is shared with the fixture, so its lines can still be read after the panel has
    // destroyed this view.
    RecordingTabView(platform::ui::ViewFactory& views, std::shared_ptr<Lines> log)
        : box_(views.box("Panes", platform::ui::BoxStyle::Plain)), log_(std::move(log))
    {}
    platform::ui::View& getView() override { return *box_; }
    void setWindow(platform::ui::Window* window) override
    {
        log_->push_back(window != nullptr ? "setWindow" : "setWindow none");
    }
    void setShouldHide(bool hide) override { log_->push_back(hide ? "setShouldHide YES" : "setShouldHide NO"); }
    void shouldHide() override { log_->push_back("shouldHide"); }
    int32_t updateUI() override
    {
        log_->push_back("updateUI");
        return 0;
    }
    // The line is logged whatever the result; a test sets setupResult to a value other than 0 to
    // act out a pane that cannot be set up.
    int32_t setupControlRange() override
    {
        log_->push_back("setupControlRange");
        return setupResult;
    }
    void updateImagePreview() override { log_->push_back("updateImagePreview"); }
    void initializeFrameRect() override { log_->push_back("initializeFrameRect"); }
    void checkPaperSizeCode() override { log_->push_back("checkPaperSizeCode"); }
    // A call without a path is logged and kept as an empty entry, so paths tells a mark recorded
    // without a file from no call at all.
    bool makeUserTextStampMarkPDFFile(const std::optional<std::string>& path) override
    {
        log_->push_back(path ? "text mark file" : "text mark without file");
        paths.push_back(path);
        return writesMarkFiles;
    }
    bool makeUserImageStampMarkPDFFile(const std::optional<std::string>& path) override
    {
        log_->push_back(path ? "image mark file" : "image mark without file");
        paths.push_back(path);
        return writesMarkFiles;
    }

    std::string getHelpFileAnchor() override { return anchor; }
    std::string getHelpFileAnchor2() override { return anchor2; }

    std::vector<std::optional<std::string>> paths;
    // The answer of both mark file methods; false acts out a file that could not be written.
    bool writesMarkFiles = true;

    int32_t setupResult = 0;
    std::string anchor = "BasicSetting";
    std::string anchor2 = "BasicSetting";

private:
    std::unique_ptr<platform::ui::Box> box_;
    std::shared_ptr<Lines> log_;
};

class Panel : public ::testing::Test {
protected:
    // The cached OS version is dropped around the test, so that a version set here does not reach
    // the next one.
    Panel() { kernova::resetOSVersionCache(); }
    ~Panel() override { kernova::resetOSVersionCache(); }

    void setOSVersion(std::string_view version)
    {
        harness_.root().setOSVersion(version);
        kernova::resetOSVersionCache();
    }
    // Makes the function the panel calls for its tab view. The panel takes ownership, and tabs_
    // keeps a plain pointer for the test to look in on it: it points to the latest view made and
    // is good only while that view lives.
    dialog::shell::TabViewMaker maker()
    {
        return [this](PDEBase&) {
            auto tabs = std::make_unique<RecordingTabView>(views_, tabLog_);
            tabs_ = tabs.get();
            return tabs;
        };
    }
    std::unique_ptr<Quorbel> makePanel()
    {
        host_ = harness_.makeHost(dialog_test::samplePpd(kReferenceModel));
        return Quorbel::initWithCallback(host_, dialog_test::pluginBundle(harness_.root()), views_, maker());
    }
    // Hands over the lines so far and leaves the log empty, so the next check sees just what came
    // after.
    Lines takeTabLog() { return std::exchange(*tabLog_, {}); }

    ModelHarness harness_;
    test_support::RecordingViews views_;
    std::shared_ptr<Lines> tabLog_ = std::make_shared<Lines>();
    RecordingTabView* tabs_ = nullptr;
    std::shared_ptr<test_support::RecordingPrintHost> host_;
};

TEST_F(Panel, TheEntryHandsOutAPanelForItsTypeOnly)
{
    const char* marbex = "/Library/Preferences/Vorna/com.vorna.Marbex.plist";
    struct Case {
        const char* what;
        const char* os;
        std::string_view type;
        bool panel;
    };
    // One condition changes at a time: a foreign type on 10.15.7, the right type on 10.4.11, then
    // the right type on 10.15.7, which alone gets a panel.
    for (const Case& c : {Case{"another type", "10.15.7", "00000000-0000-0000-0000-000000000000", false},
                          Case{"OS 10.4", "10.4.11", dialog::shell::kQuorbelPlugInType, false},
                          Case{"our type", "10.15.7", dialog::shell::kQuorbelPlugInType, true}}) {
        SCOPED_TRACE(c.what);
        setOSVersion(c.os);
        // Written anew with true for each row, so the false found below was put there by this
        // row's call. The dictionary is also written without line breaks here: a match with a line
        // break and a tab shows that the file was saved again.
        harness_.root().writeFile(marbex, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                          "<key>WorkMode</key><true/></dict></plist>\n");
        QuorbelPlugIn plugin(dialog_test::pluginBundle(harness_.root()), views_, maker());
        Quorbel* panel = plugin.PDEPanelsForType(c.type, harness_.makeHost(dialog_test::samplePpd(kReferenceModel)));
        EXPECT_EQ(panel != nullptr, c.panel);
        // The utility's work mode is off whatever the answer.
        EXPECT_NE(harness_.root().readFile(marbex).find("<key>WorkMode</key>\n\t<false/>"), std::string::npos)
            << harness_.root().readFile(marbex);
    }
}

TEST_F(Panel, APanelNamesItselfAndDeclaresTheModelsKeywords)
{
    auto panel = makePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->panelKind(), "com.vorna.printer.page.Quorbel");
    EXPECT_FALSE(panel->panelName().empty());
    const auto keys = panel->supportedPPDOptionKeys();
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(*keys, panel->dataManager().getOrderArray());
    ASSERT_NE(panel->panelView(), nullptr);
    EXPECT_EQ(panel->panelView(), &tabs_->getView());
}

TEST_F(Panel, TheTabViewLearnsTheHostWindowBeforeAndAfterItIsMade)
{
    struct NoClose : platform::ui::Window::Listener {
        void windowShouldClose(platform::ui::Window&) override {}
    } listener;
    const auto window = views_.window("Print", platform::ui::WindowKind::Normal, listener);
    auto panel = makePanel();
    ASSERT_NE(panel, nullptr);
    // There is no tab view yet, so the panel has to remember the window and hand it on when the
    // view is made. The log below holds that one line and no more.
    panel->setHostWindow(window.get());
    // A host asks for the keywords first; the panel sets itself up there.
    ASSERT_TRUE(panel->supportedPPDOptionKeys().has_value());
    ASSERT_NE(panel->panelView(), nullptr);
    EXPECT_EQ(takeTabLog(), Lines{"setWindow"});
    // Now the view exists, and a null window goes straight through to it.
    panel->setHostWindow(nullptr);
    EXPECT_EQ(takeTabLog(), Lines{"setWindow none"});
}

TEST_F(Panel, AQueueWithoutATabViewAnswersNoView)
{
    auto host = harness_.makeHost(dialog_test::samplePpd(kReferenceModel));
    // The maker gives no tab view. The panel is still made and still lists its keywords; the lack
    // of a view shows as null from panelView.
    auto panel = Quorbel::initWithCallback(host, dialog_test::pluginBundle(harness_.root()), views_,
                                           [](PDEBase&) { return std::unique_ptr<PanelTabView>(); });
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->supportedPPDOptionKeys().has_value());
    EXPECT_EQ(panel->panelView(), nullptr);
}

TEST_F(Panel, DestinationChangesAreHeardFromTheFirstContactOnTenSevenAndTheSecondBefore)
{
    struct Case {
        const char* os;
        bool afterFirst;
    };
    for (const Case& c : {Case{"10.6.8", false}, Case{"10.7", true}}) {
        SCOPED_TRACE(c.os);
        setOSVersion(c.os);
        auto panel = makePanel();
        ASSERT_NE(panel, nullptr);
        // The first contact. On 10.7 the panel listens from here on; on 10.6.8 it takes the
        // second, identical call below.
        panel->supportedPPDOptionKeys();
        EXPECT_EQ(panel->isListeningForDestination(), c.afterFirst);
        panel->supportedPPDOptionKeys();
        EXPECT_TRUE(panel->isListeningForDestination());
        EXPECT_EQ(panel->dataManager().choiceFromKeyword("_CurrentSheet"), "1");
    }
}

TEST_F(Panel, ShowingSynchronisesSetsUpAndRefreshes)
{
    auto panel = makePanel();
    panel->supportedPPDOptionKeys();
    panel->panelView();
    takeTabLog();
    // As if a print had begun earlier: willShow has to set it back to 0. A value of 1 silences the
    // refresh on a keyword change, as shown further down.
    panel->dataManager().setObjectForDataDict("1", "_PrintStart");
    panel->willShow();
    EXPECT_EQ(panel->dataManager().choiceFromKeyword("_PrintStart"), "0");
    // The whole list is compared, so the order counts too: the control ranges are set up before
    // updateUI.
    EXPECT_EQ(takeTabLog(), (Lines{"setShouldHide NO", "updateImagePreview", "setupControlRange", "updateUI"}));
    // Nothing is refreshed once printing began.
    panel->dataManager().setObjectForDataDict("1", "_PrintStart");
    panel->PPDOptionKeyValueDidChange("KlxpageDuplex", "1");
    EXPECT_EQ(takeTabLog(), Lines{});
    EXPECT_TRUE(panel->shouldHide());
    EXPECT_EQ(takeTabLog(), Lines{"shouldHide"});
    // A pane that cannot be set up refuses the restore.
    tabs_->setupResult = 1;
    EXPECT_FALSE(panel->restoreValuesAndReturnError());
}

TEST_F(Panel, SavingWritesEveryKeywordButTheDialogsOwn)
{
    auto panel = makePanel();
    panel->supportedPPDOptionKeys();
    panel->dataManager().setObjectForDataDict("1", "KlxpageDuplex");
    // The host may hold marks from the setup, so the check starts behind those already there.
    const size_t before = host_->marks().size();
    EXPECT_TRUE(panel->saveValuesAndReturnError());
    const std::vector<std::pair<std::string, std::string>> marks(
        host_->marks().begin() + static_cast<std::ptrdiff_t>(before), host_->marks().end());
    // Without a mark the loop below would pass with nothing checked.
    ASSERT_FALSE(marks.empty());
    for (const auto& [keyword, choice] : marks) {
        EXPECT_NE(keyword.front(), '_') << keyword;
    }
    EXPECT_NE(std::find(marks.begin(), marks.end(), std::pair<std::string, std::string>("KlxpageDuplex", "1")),
              marks.end());
}

TEST_F(Panel, TheSummaryIsGivenBeforeTenSevenOnly)
{
    for (const char* os : {"10.6.8", "10.7"}) {
        SCOPED_TRACE(os);
        setOSVersion(os);
        auto panel = makePanel();
        ASSERT_NE(panel, nullptr);
        const auto summary = panel->summaryInfo();
        // The version is compared as a string_view because os is a char pointer, and == on two
        // pointers would compare addresses.
        ASSERT_EQ(summary.has_value(), std::string_view(os) == "10.6.8");
        if (summary) {
            const auto resolution = panel->dataManager().stringFromKeyword("KlxpageResolution");
            ASSERT_TRUE(resolution.has_value());
            // The summary is looked up by what stringFromKeyword gives for the resolution, not by
            // the keyword itself.
            EXPECT_EQ(summary->count(*resolution), 1U);
        }
    }
}

TEST_F(Panel, TheSummaryFollowsTheModelsAbilities)
{
    auto panel = makePanel();
    const Lines order = panel->setSummaryOrder();
    // Six entries keep the two indexes and the last three from running off the list or
    // overlapping.
    ASSERT_GE(order.size(), 6U);
    EXPECT_EQ(order[0], "KlxpagePaperSource");
    EXPECT_EQ(order[1], "KlxpagePaperType");
    EXPECT_EQ(Lines(order.end() - 3, order.end()),
              (Lines{"_VersionInfoTitle", "_VersionInfoCopyright1", "_VersionInfoCopyright2"}));
    const bool duplex = panel->dataManager().dependAccess()->getDuplexSupport() == 1;
    // Presence in the list and the model's ability must agree in both directions, so the test
    // holds for a model with duplex and for one without.
    EXPECT_EQ(std::find(order.begin(), order.end(), "KlxpageDuplex") != order.end(), duplex);
}

}  // namespace

namespace {

// A variant of the reference model over its PPD, with the print checks'
// abilities set.
class PrintChecks : public Panel {
protected:
    // Writes a model under kVariant and gives the host a PPD with that number, so the panel loads
    // the changed abilities. Asking for the keywords and then the view sets the panel up and fills
    // tabs_, which the tests use afterwards.
    std::unique_ptr<Quorbel> makeVariant(const platform::cf::Dict& changes)
    {
        dialog_test::writeModelVariant(harness_.root(), kReferenceModel, kVariant, changes);
        host_ = harness_.makeHost(dialog_test::withModelNumber(dialog_test::samplePpd(kReferenceModel), kVariant));
        auto panel =
            Quorbel::initWithCallback(host_, dialog_test::pluginBundle(harness_.root()), views_, maker(), marks_);
        if (panel) {
            panel->supportedPPDOptionKeys();
            panel->panelView();
        }
        return panel;
    }
    // The pairs read keyword, then choice, while setObjectForDataDict takes the choice first, so
    // the two change places here.
    static void set(Quorbel& panel, const std::vector<std::pair<std::string, std::string>>& settings)
    {
        for (const auto& [keyword, choice] : settings) {
            panel.dataManager().setObjectForDataDict(choice, keyword);
        }
    }
    // The alerts shown, as logged.
    Lines shownAlerts()
    {
        Lines shown;
        // Taking the lines empties the views' log, so a second call sees just the alerts shown
        // since.
        for (const std::string& line : views_.takeLines()) {
            if (line.rfind("alert Alert: run ", 0) == 0) {
                shown.push_back(line);
            }
        }
        return shown;
    }

    std::shared_ptr<test_support::MarkModelRecord> record_ = std::make_shared<test_support::MarkModelRecord>();
    test_support::RecordingMarkModels marks_{record_};
    static constexpr int32_t kVariant = 5302;
    static constexpr int kOK = 0;
    static constexpr int kCancel = 1;
};

using platform::cf::Value;

TEST_F(PrintChecks, ACancelledPostcardAlertStandsWhateverFollows)
{
    struct Case {
        const char* what;
        bool mirror;
        bool trust;
        std::vector<int> answers;
        size_t alerts;
        const char* trustSwitch;
    };
    // The answers are used in the order queued: Cancel goes to the postcard alert, OK to the one
    // after it. Two alerts are counted, so the cancel does not cut the checks short, and the later
    // OK does not overturn it. In the first row the trust switch stays at 1 because the trust
    // alert itself was answered with OK.
    for (const Case& c : {Case{"trust alert still shown", false, true, {kCancel, kOK}, 2, "1"},
                          Case{"OK to the mirror alert does not print", true, false, {kCancel, kOK}, 2, "0"}}) {
        SCOPED_TRACE(c.what);
        auto panel = makeVariant({{"PostcardAlertNecessity", Value(1)},
                                  {"MirrorSupport", Value(0)},
                                  {"TrustMarkMessageType", Value(1)},
                                  {"VPWUnsupport", Value(1)}});
        ASSERT_NE(panel, nullptr);
        set(*panel, {{"KlxpagePaperSizeCode", "19"}, {"KlxpageTrustMarkSwitch", c.trust ? "1" : "0"}});
        if (c.mirror) {
            // Mirror is a print setting of the host, not a keyword of the model, so set() cannot
            // turn it on.
            host_->settings()->setValue("mirror", Value(true));
        }
        for (const int answer : c.answers) {
            views_.answerAlert("Alert", answer);
        }
        views_.takeLines();
        EXPECT_FALSE(panel->shouldPrint());
        EXPECT_EQ(shownAlerts().size(), c.alerts);
        EXPECT_EQ(panel->dataManager().choiceFromKeyword("KlxpageTrustMarkSwitch"), c.trustSwitch);
    }
}

TEST_F(PrintChecks, ACancelledTrustAlertSwitchesTheMarkOff)
{
    auto panel = makeVariant({{"TrustMarkMessageType", Value(1)}, {"MirrorSupport", Value(0)}});
    ASSERT_NE(panel, nullptr);
    set(*panel, {{"KlxpageTrustMarkSwitch", "1"}});
    views_.answerAlert("Alert", kCancel);
    views_.takeLines();
    EXPECT_FALSE(panel->shouldPrint());
    const Lines shown = shownAlerts();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_NE(shown[0].find("\"Security pattern\" \"The security pattern is printed as a picture"), std::string::npos)
        << shown[0];
    // The cancel does two things: shouldPrint answers false, and the mark's switch goes from 1 to
    // 0.
    EXPECT_EQ(panel->dataManager().choiceFromKeyword("KlxpageTrustMarkSwitch"), "0");
}

TEST_F(PrintChecks, MirrorInBitmapModeWithoutTrustMarkAsksNothing)
{
    auto panel = makeVariant({{"MirrorSupport", Value(0)}, {"PostcardAlertNecessity", Value(0)}});
    ASSERT_NE(panel, nullptr);
    set(*panel, {{"KlxpagePrintingMode", "4"}, {"KlxpageTrustMarkSwitch", "0"}});
    // MirrorSupport is 0 here as in the cancelled postcard test, where the mirror setting brought
    // an alert. With printing mode 4 and no trust mark it brings none, so no answer is queued.
    host_->settings()->setValue("mirror", Value(true));
    views_.takeLines();
    EXPECT_TRUE(panel->shouldPrint());
    EXPECT_EQ(shownAlerts(), Lines{});
}

TEST_F(PrintChecks, AnAcceptedPrintEndsAtOnceBeforeTenSevenAndAsTheWindowClosesFrom)
{
    struct Case {
        const char* os;
        bool cancelled;
        Lines atPrint;
        Lines atClose;
    };
    // On 10.6.8 the paper size check and the hiding happen at Print, and closing just hides once
    // more. On 10.7 Print leaves no such line and closing does both; a cancelled close skips the
    // paper size check but still hides.
    const Case cases[] = {
        {"10.6.8", false, {"checkPaperSizeCode", "setShouldHide YES"}, {"setShouldHide YES"}},
        {"10.7", false, {}, {"checkPaperSizeCode", "setShouldHide YES"}},
        {"10.7", true, {}, {"setShouldHide YES"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.os) + (c.cancelled ? " cancelled" : ""));
        setOSVersion(c.os);
        auto panel = makeVariant({{"VPWUnsupport", Value(1)}, {"PostcardAlertNecessity", Value(0)}});
        ASSERT_NE(panel, nullptr);
        set(*panel, {{"KlxpageTrustMarkSwitch", "0"}, {"KlxpageStampMarkSwitch", "0"}});
        takeTabLog();
        ASSERT_TRUE(panel->shouldPrint());
        Lines atPrint = takeTabLog();
        // A refresh may fall into the print and is not what the rows are about, so its lines are
        // taken out before the comparison.
        std::erase(atPrint, "updateUI");
        EXPECT_EQ(atPrint, c.atPrint);
        panel->printWindowWillClose(c.cancelled);
        EXPECT_EQ(takeTabLog(), c.atClose);
        // An absent _PrintStart counts as 0, the state a cancelled close has to leave; after an
        // accepted one it stays at 1.
        EXPECT_EQ(panel->dataManager().choiceFromKeyword("_PrintStart").value_or("0"), c.cancelled ? "0" : "1");
    }
}

// A user's text stamp without text is switched off at Print. A tiling
// mark's text is in its record, and its picture over the page is written
// as type 7 too: the record decides, and a picture stays on.
TEST_F(PrintChecks, AUserTextStampWithoutTextIsSwitchedOff)
{
    struct Case {
        const char* what;
        int32_t supportMode;
        const char* type;
        const char* text;
        uint32_t securityType;  // the tiling record's; 0: no record
        const char* line;
        const char* switched;
    };
    // The third and fifth rows carry the same type and the same empty text; security type 7
    // against 5 in the record alone decides between 0 and 1. In the fourth the keyword is empty
    // too, and the record's own line, Payroll, keeps the stamp on. Support mode 0x11 is 0x10 and 1
    // together, and it puts the model in tiling mode.
    const Case cases[] = {
        {"first generation without text", 1, "7", "", 0, "", "0"},
        {"first generation with text", 1, "7", "Payroll", 0, "", "1"},
        {"tiling text mark without text", 0x11, "7.000000", "", 7, "", "0"},
        {"tiling text mark with its text", 0x11, "7.000000", "", 7, "Payroll", "1"},
        {"tiling picture over the page", 0x11, "7.000000", "", 5, "", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _SecurityStringInfo line{};
        std::snprintf(line.drawString, sizeof line.drawString, "%s", c.line);
        line.textNo = 31;
        _TilingSecurityInfo record{};
        // The number matches KlxpageStampMarkNo below, so this is the record of the selected mark.
        record.markNo = 31;
        record.securityType = c.securityType;
        record.tilingType = 1;
        record.stringList = &line;
        record.stringCount = 1;
        // The first generation rows go without a record, so what another row listed has to be
        // gone.
        record_->currentRecords.clear();
        if (c.securityType != 0) {
            record_->currentRecords = {{"StampMark", &record}};
        }
        auto panel = makeVariant({{"VPWUnsupport", Value(1)},
                                  {"PostcardAlertNecessity", Value(0)},
                                  {"TrustMarkSupportMode", Value(c.supportMode)}});
        ASSERT_NE(panel, nullptr);
        // Checks the setup itself: the rows with a record must really run in tiling mode, or they
        // would not test the record at all.
        ASSERT_EQ(panel->dataManager().isTilingMode(), c.securityType != 0);
        set(*panel, {{"KlxpageTrustMarkSwitch", "0"},
                     {"KlxpageStampMarkSwitch", "1"},
                     {"KlxpageStampMarkNo", "31"},
                     {"KlxpageStampType", c.type},
                     {"KlxpageStampTextString", c.text}});
        ASSERT_TRUE(panel->shouldPrint());
        panel->printWindowWillClose(false);
        EXPECT_EQ(panel->dataManager().choiceFromKeyword("KlxpageStampMarkSwitch"), c.switched);
    }
    // The entries hold the address of a record local to the loop, which no longer exists here.
    record_->currentRecords.clear();
}

TEST_F(PrintChecks, MarkFilesBeforeTenSevenAreFreshFilesInTheSharedFolder)
{
    setOSVersion("10.6.8");
    auto panel = makeVariant(
        {{"VPWUnsupport", Value(1)}, {"PostcardAlertNecessity", Value(0)}, {"TrustMarkSupportMode", Value(1)}});
    ASSERT_NE(panel, nullptr);
    set(*panel, {{"KlxpageTrustMarkSwitch", "0"}, {"KlxpageStampMarkSwitch", "1"}, {"KlxpageStampMarkNo", "2"}});
    for (const char* type : {"7", "8"}) {
        SCOPED_TRACE(type);
        // The same panel prints twice, so the paths of the first round are cleared, and
        // _PrintStart is put back to 0 for the second print.
        tabs_->paths.clear();
        set(*panel, {{"KlxpageStampType", type}, {"_PrintStart", "0"}});
        ASSERT_TRUE(panel->shouldPrint());
        if (std::string_view(type) == "8") {
            // Type 8 needs no file here: the tab view is not called for it at all, not even
            // without a path.
            EXPECT_TRUE(tabs_->paths.empty());
            continue;
        }
        ASSERT_EQ(tabs_->paths.size(), 1U);
        ASSERT_TRUE(tabs_->paths[0].has_value());
        const std::string& path = *tabs_->paths[0];
        EXPECT_EQ(path.rfind("/tmp/VORNALaser/Stampmarks/", 0), 0U) << path;
        struct stat file {};
        // The recording tab view writes nothing, so the file found was not made by the call that
        // received the path. lstat does not follow a link, so a symbolic link of that name would
        // fail the regular file check.
        ASSERT_EQ(lstat(harness_.root().path(path).c_str(), &file), 0);
        EXPECT_TRUE(S_ISREG(file.st_mode));
        struct stat folder {};
        ASSERT_EQ(stat(harness_.root().path("/tmp/VORNALaser/Stampmarks").c_str(), &folder), 0);
        // The mask keeps the special bits. 01777 is read, write and search for all plus the sticky
        // bit, which stops ordinary users from removing each other's files in the shared folder.
        EXPECT_EQ(folder.st_mode & 07777, 01777U);
    }
}

}  // namespace

namespace {

TEST_F(PrintChecks, AMarkFileThatCannotBeWrittenStopsThePrintWithItsMessage)
{
    for (const char* os : {"10.6.8", "10.7"}) {
        SCOPED_TRACE(os);
        setOSVersion(os);
        auto panel = makeVariant(
            {{"VPWUnsupport", Value(1)}, {"PostcardAlertNecessity", Value(0)}, {"TrustMarkSupportMode", Value(1)}});
        ASSERT_NE(panel, nullptr);
        set(*panel, {{"KlxpageTrustMarkSwitch", "0"},
                     {"KlxpageStampMarkSwitch", "1"},
                     {"KlxpageStampMarkNo", "2"},
                     {"KlxpageStampType", "7"},
                     {"_PrintStart", "0"}});
        tabs_->writesMarkFiles = false;
        views_.answerAlert("Alert", kOK);
        views_.takeLines();
        // Before 10.7 the files are written at Print, from 10.7 as the window closes.
        const bool era = std::string_view(os) == "10.7";
        // On 10.6.8 the failed file turns Print down at once. On 10.7 Print still succeeds, and
        // the close below is the call that answers false.
        EXPECT_EQ(panel->shouldPrint(), era);
        if (era) {
            EXPECT_FALSE(panel->printWindowWillClose(false));
        }
        EXPECT_EQ(tabs_->paths.size(), 1U);
        const Lines shown = shownAlerts();
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_NE(shown[0].find("could not be written"), std::string::npos) << shown[0];
        EXPECT_EQ(panel->dataManager().choiceFromKeyword("_PrintStart"), "0");
        // Unlike a stamp without text, a stamp whose file failed keeps its switch; _PrintStart is
        // 0 again, as before the print.
        EXPECT_EQ(panel->dataManager().choiceFromKeyword("KlxpageStampMarkSwitch"), "1");
    }
}

TEST_F(PrintChecks, ReservedJobsNeedNamesAndAFourDigitPassword)
{
    struct Case {
        const char* what;
        const char* user;
        const char* password;
        const char* message;
    };
    // Each row breaks one rule and keeps the other: 123 is one digit short with the names given,
    // and 1234 is long enough with the names empty. The user field fills both the user name and
    // the job name.
    for (const Case& c : {Case{"mode 4, three digits", "abc", "123", "must have exactly 4 digits"},
                          Case{"names missing, four digits", "", "1234", "Enter both a user name and a job name"}}) {
        SCOPED_TRACE(c.what);
        auto panel = makeVariant({{"VPWUnsupport", Value(1)}, {"PostcardAlertNecessity", Value(0)}});
        ASSERT_NE(panel, nullptr);
        set(*panel, {{"KlxpageTrustMarkSwitch", "0"},
                     {"KlxpagePasswordPrint", "0"},
                     {"KlxpageReserveJobSwitch", "1"},
                     {"KlxpageReserveJobMode", "4"},
                     {"KlxpageReserveJobUserName", c.user},
                     {"KlxpageReserveJobJobName", c.user},
                     {"KlxpageReserveJobJobPass", c.password}});
        views_.answerAlert("Alert", kOK);
        views_.takeLines();
        EXPECT_FALSE(panel->shouldPrint());
        const Lines shown = shownAlerts();
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_NE(shown[0].find(c.message), std::string::npos) << shown[0];
    }
}

TEST_F(PrintChecks, FromTenSevenAStampOfType8IsRecordedWithoutAFile)
{
    setOSVersion("10.7");
    auto panel = makeVariant(
        {{"VPWUnsupport", Value(1)}, {"PostcardAlertNecessity", Value(0)}, {"TrustMarkSupportMode", Value(1)}});
    ASSERT_NE(panel, nullptr);
    set(*panel, {{"KlxpageTrustMarkSwitch", "0"},
                 {"KlxpageStampMarkSwitch", "1"},
                 {"KlxpageStampMarkNo", "2"},
                 {"KlxpageStampType", "8"}});
    ASSERT_TRUE(panel->shouldPrint());
    EXPECT_TRUE(tabs_->paths.empty());
    panel->printWindowWillClose(false);
    // One entry without a path: on 10.7 type 8 does reach the tab view at the close, where 10.6.8
    // makes no call for it.
    EXPECT_EQ(tabs_->paths, (std::vector<std::optional<std::string>>{std::nullopt}));
}

TEST_F(PrintChecks, FromTenSevenTheTrustMarkIsWrittenToo)
{
    setOSVersion("10.7");
    auto panel = makeVariant(
        {{"VPWUnsupport", Value(1)}, {"PostcardAlertNecessity", Value(0)}, {"TrustMarkSupportMode", Value(0x10 | 1)}});
    ASSERT_NE(panel, nullptr);
    set(*panel, {{"KlxpageStampMarkSwitch", "0"}, {"KlxpageTrustMarkSwitch", "1"}, {"KlxpageTrustMarkString", "1"}});
    views_.answerAlert("Alert", kOK);  // the trust mark's notice, if the model shows one
    ASSERT_TRUE(panel->shouldPrint());
    panel->printWindowWillClose(false);
    // The stamp is off, so this one call without a path belongs to the trust mark.
    EXPECT_EQ(tabs_->paths, (std::vector<std::optional<std::string>>{std::nullopt}));
}

TEST_F(PrintChecks, TiledMarksTakeTheDocumentNameWhenTheJobHasNone)
{
    auto panel = makeVariant({{"TrustMarkSupportMode", Value(0x10 | 1)}});
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->dataManager().isTilingMode());
    // Setting the panel up is enough to bring about this call; the test sets no keyword and starts
    // no print.
    EXPECT_NE(std::find(record_->calls.begin(), record_->calls.end(), "tiling setJobName Document"),
              record_->calls.end());
}

}  // namespace

namespace {

constexpr const char* kModelBooks = "/Library/Printers/VORNA/ZavadEduzero/Common/PageHelp";

TEST_F(Panel, HelpOpensTheModelsBookElseTheGeneralBookAtTheSecondAnchor)
{
    auto panel = makePanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->supportedPPDOptionKeys().has_value());
    ASSERT_NE(panel->panelView(), nullptr);
    // Two different anchors, so that the address opened shows which of them was used.
    tabs_->anchor = "ReserveJob";
    tabs_->anchor2 = "ExtensionSetting";
    // The list is shared by the tests and taken by reference, so clearing it drops what earlier
    // ones left.
    auto& opened = test_support::openedHelpURLs();
    opened.clear();
    // The answer is false even though a page is opened, as the list right after shows.
    EXPECT_FALSE(panel->shouldShowHelp());
    ASSERT_EQ(opened.size(), 1U);
    // Just the end is compared, because the place of the harness root comes before it. The spaces
    // in the book's name are written as %20, and the anchor ReserveJob leads to reserve.html.
    EXPECT_TRUE(opened[0].ends_with(
        "/PageHelp/ZE%20C7900/ZE%20C7900.4.0.help/Contents/Resources/English.lproj/pages/reserve.html#ReserveJob"))
        << opened[0];

    // With the model's own folder gone the general book is opened instead, and there
    // ExtensionSetting leads to extended.html.
    std::filesystem::remove_all(harness_.root().path(kModelBooks) / "ZE C7900");
    opened.clear();
    EXPECT_FALSE(panel->shouldShowHelp());
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_TRUE(opened[0].ends_with(
        "/Help2/ZavadEduzero.4.0.help/Contents/Resources/English.lproj/pages/extended.html#ExtensionSetting"))
        << opened[0];
}

TEST_F(Panel, BooksRegisterThroughTheClassicCallBeforeTenNine)
{
    const std::string book = harness_.root().path(kModelBooks).string() + "/ZE C7900/ZE C7900.4.0.help";
    struct Case {
        const char* os;
        const char* path;
        int32_t status;
        size_t opened;
    };
    // A full path opens one page and gives 0 on both versions. A bare file name gives -108 and
    // opens nothing; a null path opens nothing either but gives 0, so the status alone does not
    // tell that a page was opened.
    const Case cases[] = {
        {"10.8.5", book.c_str(), 0, 1},
        {"10.15.7", book.c_str(), 0, 1},
        {"10.15.7", "ZE C7900.4.0.help", -108, 0},
        {"10.15.7", nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        // A null pointer must not be joined to a std::string, hence the text in its place.
        SCOPED_TRACE(std::string(c.os) + " " + (c.path != nullptr ? c.path : "(null)"));
        setOSVersion(c.os);
        test_support::openedHelpURLs().clear();
        EXPECT_EQ(LaunchHelpFile2(c.path, "ReserveJob", "ZE C7900 Help"), c.status);
        EXPECT_EQ(test_support::openedHelpURLs().size(), c.opened);
    }
}

TEST_F(Panel, ABookWithoutItsNameOrOutsideItsFolderOpensNothing)
{
    // The book is there and has an Info.plist, but CFBundleName is its one key, and that is not
    // enough to open it.
    harness_.root().writeFile(std::string(kModelBooks) + "/Nameless/Nameless.4.0.help/Contents/Info.plist",
                              "<plist version=\"1.0\"><dict><key>CFBundleName</key><string>x</string></dict></plist>");
    dialog::shell::PPHelpAccess help;
    help.setHelpPath(kModelBooks);
    test_support::openedHelpURLs().clear();
    // The last name leads back to the real book folder and is still turned down, so the form of
    // the name is judged, not just where it ends up.
    for (const char* name : {"Nameless", "Missing", "..", "../Help2", "ZE C7900/../ZE C7900"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(help.actionHelpButton(name, "BasicSetting"));
    }
    // The plain name opens the same book, so the refusals above are not due to the help path; the
    // count of 1 shows that none of the five opened a page.
    EXPECT_TRUE(help.actionHelpButton("ZE C7900", "BasicSetting"));
    EXPECT_EQ(test_support::openedHelpURLs().size(), 1U);
}

}  // namespace
