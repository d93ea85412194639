// The program's window over the staged plug-in and a fake print core,
// driven through the recording views.

#include "dialog/program/print_window.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/cf/url.h"
#include "platform/core/clock.h"
#include "platform/printcore/fake_print_core.h"
#include "platform/ui/main_loop.h"
#include "platform/ui/worker.h"
#include "program_marks.h"
#include "program_samples.h"
#include "test_support/recording_views.h"
#include "test_support/temp_root.h"
#include "tiny_ppd.h"

namespace {

using dialog::program::BoundPlugIn;
using dialog::program::CommandLine;
using dialog::program::PrintWindow;

using program_test::choice;
using program_test::kPlugin;
using program_test::samplePpd;

// Drives the print window without a screen or a real scheduler: tests act on controls by name
// through the recording views and read the outcome from the fake print core, the window's result
// or the recorded text. The constructor sets up queues and loads the plug-in, open() makes and
// shows a window on a one-page job, and settle() turns the main loop until the worker has
// answered. A job's outcome may be read only after settle(), because submission runs off the main
// thread. Views, core and file root are shared by the windows a test opens, so submissions add up
// across them.
class Window : public ::testing::Test {
protected:
    // Two queues belong to the driver, one titled "Office" and one without a title. The third is
    // made foreign by taking the model number out of an otherwise usable description.
    Window()
    {
        root_.setOSVersion("10.15.7");
        core_.addQueue("a179", {"Office", false, {}, {}, samplePpd(179)});
        core_.addQueue("b178", {"", false, {}, {}, samplePpd(178)});
        std::string foreign = program_test::kPPD;
        // The count 22 is the length of the searched line with its newline, so the whole line goes
        // and no blank one is left. If the sample text ever loses that line, find gives npos and
        // replace throws out_of_range, which fails the tests at setup.
        foreign.replace(foreign.find("*cupsModelNumber: 179\n"), 22, "");
        core_.addQueue("foreign", {"", false, {}, {}, foreign});
        std::string error;
        bound_ = BoundPlugIn::load(root_.path(kPlugin).string(), views_, loop_, error);
        // This is an EXPECT because the fatal ASSERT macros return from the function they stand
        // in, which a constructor does not allow.
        EXPECT_NE(bound_, nullptr) << error;
    }

    // Gives null when no window could be made, with the reason in error_. Leaving out a store
    // means the window runs without one: no printer ID is kept, or the preset controls are
    // disabled.
    std::unique_ptr<PrintWindow> open(CommandLine command,
                                      std::optional<dialog::program::PrinterIDStore> ids = std::nullopt,
                                      std::optional<dialog::program::PresetStore> presets = std::nullopt)
    {
        root_.writeFile("/doc.pdf", "%PDF-1.4\n");
        // Replaces whatever files the caller put in the command, so tests pass an empty list. A
        // test that needs several documents has to call PrintWindow::open itself.
        command.files = {root_.path("/doc.pdf").string()};
        std::unique_ptr<PrintWindow> window = PrintWindow::open(views_, loop_, core_, *bound_, std::move(command),
                                                                error_, std::move(ids), std::move(presets));
        if (window) {
            window->window().show();
        }
        return window;
    }

    // Print and Save as Defaults answer from their worker: turns the loop
    // until the answer arrived (the preview's own work runs meanwhile).
    void settle(const PrintWindow& window)
    {
        // The bound applies to each wait anew, not to the whole loop, so it limits how long the
        // loop may stay silent. The ASSERT leaves only this helper; the calling test goes on and
        // its own checks then run against an unfinished job.
        constexpr uint64_t kBoundMillis = 10000;
        while (window.isBusy()) {
            ASSERT_TRUE(loop_.waitForWork(kBoundMillis)) << "the worker did not answer";
            loop_.runPending();
        }
    }

    // Members are built in this order and destroyed in reverse. The simulated clock is therefore
    // in place before the loop is made, and it stays until everything declared below is gone.
    platform::core::SimulatedClock clock_{0};
    platform::core::ScopedClock scopedClock_{clock_};
    platform::ui::MainLoop loop_;
    test_support::TempRoot root_;
    test_support::RecordingViews views_;
    platform::printcore::FakePrintCore core_;
    // Loaded with references to views_ and loop_, so it has to stay declared after them in order
    // to be destroyed first.
    std::unique_ptr<BoundPlugIn> bound_;
    std::string error_;
};

TEST_F(Window, TheChooserHoldsOnlyTheDriversQueues)
{
    const auto window = open({});
    ASSERT_NE(window, nullptr) << error_;
    const auto* printers = views_.find<platform::ui::Popup>("Printer");
    ASSERT_NE(printers, nullptr);
    std::vector<std::string> listed;
    for (const auto& item : printers->items()) {
        listed.push_back(item.title + "=" + item.represented);
    }
    // A titled queue is listed by its title and an untitled one by its own name, while the
    // represented value is the queue name in both cases. The foreign queue is absent.
    EXPECT_EQ(listed, (std::vector<std::string>{"Office=a179", "b178=b178"}));
    EXPECT_EQ(window->queue(), "a179");

    // Without a default queue the window took the first one listed; once a default is set, an
    // unnamed command opens on that instead.
    core_.setDefaultQueue("b178");
    EXPECT_EQ(open({})->queue(), "b178");
}

TEST_F(Window, AQueueOutsideTheDriverIsNamedAndNoWindowOpens)
{
    // One queue exists but carries no model number, the other does not exist at all. Both lead to
    // the same message, with the queue's name in it.
    for (const char* queue : {"foreign", "missing"}) {
        SCOPED_TRACE(queue);
        EXPECT_EQ(open({.queue = queue, .options = {}, .files = {}}), nullptr);
        EXPECT_EQ(error_, std::string("The queue \"") + queue +
                              "\" is not a printer of this driver, or its model's data is not installed.");
    }
    // The foreign queue is still there, so the second message means that no queue of the driver is
    // left, not that there are no queues.
    core_.removeQueue("a179");
    core_.removeQueue("b178");
    EXPECT_EQ(open({}), nullptr);
    EXPECT_EQ(error_, "No printer of this driver is set up.");
}

TEST_F(Window, PrintSendsTheCommandLinesThePanelsAndTheWindowsOptions)
{
    // A printer with its duplex unit set up.
    std::string ppd = samplePpd(179);
    const std::string noDuplex = "*DefaultInstallableDuplex: 0";
    ppd.replace(ppd.find(noDuplex), noDuplex.size(), "*DefaultInstallableDuplex: 1");
    // Reuses a name the constructor already added and counts on the new description taking the old
    // one's place. It comes before open() so that the window starts with the duplex unit present.
    core_.addQueue("a179", {"Office", false, {}, {}, ppd});
    const auto window =
        open({.queue = "a179", .options = {{"KlxpageDuplex", "1"}, {"KlxpageUserName", "abc"}}, .files = {}});
    ASSERT_NE(window, nullptr) << error_;
    views_.type("Copies", "3");
    views_.click("Collated");
    views_.choose("Pages", "From");
    views_.type("From", "2");
    views_.type("To", "4");
    views_.choose("Orientation", "Landscape");
    views_.choose("PagesPerSheet", "4");
    views_.type("Scaling", "80");
    views_.click("PrintButton");
    settle(*window);

    EXPECT_EQ(window->result(), 0);
    ASSERT_EQ(core_.submissions().size(), 1U);
    const auto& job = core_.submissions()[0];
    EXPECT_EQ(job.queue, "a179");
    EXPECT_EQ(job.format, "application/pdf");
    EXPECT_EQ(job.contents, "%PDF-1.4\n");
    // Values are in the job's own form, not as typed. The user name "abc" goes out as the hex of
    // its bytes, 61 62 63; From 2 and To 4 join into "2-4"; Landscape becomes 4, the IPP number
    // for it. One click on Collated gives "False", so the box starts checked.
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"KlxpageDuplex", "1"},
             {"KlxpageUserName", "616263"},
             {"copies", "3"},
             {"Collate", "False"},
             {"page-ranges", "2-4"},
             {"orientation-requested", "4"},
             {"number-up", "4"},
             {"scaling", "80"},
         }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(choice(job.options, name), value);
    }
    // Nothing above set the resolution, so its presence shows that the panel's own settings are
    // merged into the job. The helper answers "(none)" for a keyword the options lack.
    EXPECT_NE(choice(job.options, "KlxpageResolution"), "(none)");
}

// The filter reads the job's paper from "media": the paper of the popup goes
// out there and as the page size. A command-line "media" naming a paper
// chooses it; one naming none of them goes out as given.
TEST_F(Window, TheChosenPaperIsTheJobsMediaAndPageSize)
{
    // Each row opens its own window. In the fourth, Letter from the command line gives way to
    // Legal from the popup in both keywords. In the last the two part: PageSize follows the popup
    // to Legal, while media keeps the custom size because it matches no paper in the list.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> options;
        const char* chosen;  // in the popup after opening; none: left alone
        const char* pageSize;
        const char* media;
    } cases[] = {
        {"the queue's paper", {}, nullptr, "A4", "A4"},
        {"chosen in the popup", {}, "Legal", "Legal", "Legal"},
        {"from the command line", {{"media", "Letter"}}, nullptr, "Letter", "Letter"},
        {"from the command line, then the popup", {{"media", "Letter"}}, "Legal", "Legal", "Legal"},
        {"a size none of the papers names", {{"media", "Custom.100x200mm"}}, "Legal", "Legal", "Custom.100x200mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto window = open({.queue = "a179", .options = c.options, .files = {}});
        ASSERT_NE(window, nullptr) << error_;
        if (c.chosen != nullptr) {
            views_.choose("Paper", c.chosen);
        }
        // The options are read straight from the open window, so nothing is submitted and no
        // settle() is needed.
        const auto options = window->jobOptions();
        EXPECT_EQ(choice(options, "PageSize"), c.pageSize);
        EXPECT_EQ(choice(options, "media"), c.media);
    }
}

TEST_F(Window, BadNumbersFallBackAndCancelPrintsNothing)
{
    const auto window = open({});
    ASSERT_NE(window, nullptr) << error_;
    // The two bad inputs fall back differently: 0 copies becomes 1, while a scaling that is not a
    // number leaves the keyword out altogether.
    views_.type("Copies", "0");
    views_.type("Scaling", "abc");
    const auto options = window->jobOptions();
    EXPECT_EQ(choice(options, "copies"), "1");
    EXPECT_EQ(choice(options, "scaling"), "(none)");
    EXPECT_EQ(choice(options, "page-ranges"), "(none)");
    views_.click("Cancel");
    // Cancel ends with the same status as a successful print, so only the empty submission list
    // tells the two apart.
    EXPECT_EQ(window->result(), 0);
    EXPECT_TRUE(core_.submissions().empty());
}

TEST_F(Window, AnotherQueueGetsItsOwnPanelAndPapers)
{
    const auto window = open({});
    ASSERT_NE(window, nullptr) << error_;
    views_.choose("Printer", "b178");
    EXPECT_EQ(window->queue(), "b178");
    views_.click("PrintButton");
    settle(*window);
    ASSERT_EQ(core_.submissions().size(), 1U);
    EXPECT_EQ(core_.submissions()[0].queue, "b178");
}

TEST_F(Window, AQueueOfTheSameModelKeepsThePanel)
{
    core_.addQueue("c179", {"Annex", false, {}, {}, samplePpd(179)});
    // A saved default that differs between the two queues, so the job can show whose settings the
    // panel holds after the switch.
    core_.saveDefaultOptions("c179", {{"KlxpageResolution", "3"}});
    const auto window = open({});
    ASSERT_NE(window, nullptr) << error_;
    const platform::ui::View* before = views_.find<platform::ui::View>("MenuButton1");
    ASSERT_NE(before, nullptr);
    views_.choose("Printer", "Annex");
    EXPECT_EQ(window->queue(), "c179");
    // The same view object must still be there, meaning the panel was not rebuilt for a queue of
    // the same model. The resolution of 3 checked below shows that the kept panel still took over
    // the new queue's defaults.
    EXPECT_EQ(views_.find<platform::ui::View>("MenuButton1"), before);
    views_.click("PrintButton");
    settle(*window);
    ASSERT_EQ(core_.submissions().size(), 1U);
    EXPECT_EQ(core_.submissions()[0].queue, "c179");
    EXPECT_EQ(choice(core_.submissions()[0].options, "KlxpageResolution"), "3");
}

TEST_F(Window, TheMarkPanesSheetsOpenOnTheWindow)
{
    const auto window = open({});
    ASSERT_NE(window, nullptr) << error_;
    ASSERT_TRUE(views_.has("PDEWatermarkSetting2"));
    ASSERT_TRUE(views_.has("PDETintBlockFunction2"));
    views_.click("MenuButton3");
    views_.choose("SecurityItemTab", "Security Pattern");
    // A click toggles the box, so it is clicked only when unchecked; otherwise this step would
    // switch the pattern off.
    if (!views_.find<platform::ui::CheckBox>("TintBlockMode")->isChecked()) {
        views_.click("TintBlockMode");
    }
    views_.choose("TintBlockString", "Add Mark…");
    bool shown = false;
    // The callback is put in place before the choice that opens the sheet, as it has to act while
    // the sheet is up. The flag catches the case where the sheet never appears and the callback
    // never runs.
    views_.whileModal("SheetDialog", [&] {
        shown = true;
        views_.click("SheetChancelButton");
    });
    views_.choose("TintBlockString", "Rename…");
    EXPECT_TRUE(shown);
}

TEST_F(Window, PrintKeepsThePrinterIDForTheNextRun)
{
    // The window gets its own copy of the store, but both copies name the same file, so this one
    // can read back what the window wrote.
    const dialog::program::PrinterIDStore store(root_.path("/prefs/vornaprint.plist").string());
    const auto window = open({}, store);
    ASSERT_NE(window, nullptr) << error_;
    // Starts at a value that is neither the success status 0 nor the failure status 1, so a
    // handler that has not run yet can be told from one that reported.
    int finished = -1;
    window->setDoneHandler([&finished](int status) { finished = status; });
    views_.click("PrintButton");
    EXPECT_EQ(finished, -1) << "not before the scheduler took the job";
    settle(*window);
    EXPECT_EQ(finished, 0);

    // Stands for the next run: a fresh host on the same queue knows nothing of the window above,
    // so the printer ID can only come from the file through restore().
    const std::shared_ptr<dialog::program::QueueHost> next =
        dialog::program::QueueHost::open(core_, "a179", "doc.pdf", error_);
    ASSERT_NE(next, nullptr) << error_;
    store.restore(*next);
    EXPECT_NE(next->printSettings()->value(dialog::program::kPrinterIDKey), nullptr);
}

TEST_F(Window, SavedDefaultsComeBackAndKeepNoPasswords)
{
    std::string ppd = samplePpd(178);
    // Turns the two installable units from 0 to 1, for example "*DefaultInstallableDuplex: 0" into
    // "*DefaultInstallableDuplex: 1", leaving the rest of the description as it was.
    for (const std::string unit : {"HDDUnit", "Duplex"}) {
        const std::string none = "*DefaultInstallable" + unit + ": 0";
        ppd.replace(ppd.find(none), none.size(), "*DefaultInstallable" + unit + ": 1");
    }
    core_.addQueue("b178", {"", false, {}, {}, ppd});
    {
        // The inner block destroys this window before the defaults are read, so the window opened
        // further down shares no state with it except what the core saved.
        const auto window = open({.queue = "b178", .options = {{"KlxpageDuplex", "1"}}, .files = {}});
        ASSERT_NE(window, nullptr) << error_;
        views_.type("Copies", "2");
        // Selects a page range and, below, a password is typed, so that the later checks have
        // something that must be left out of the defaults.
        views_.choose("Pages", "From");
        views_.click("MenuButton4");
        views_.click("ReserveJob");
        views_.choose("ReserveJobMode", "Print one copy to check");
        views_.type("ReserveJobUserName", "ann");
        views_.type("ReserveJobPass", "0815");
        views_.click("SaveAsDefaults");
        settle(*window);
    }
    const auto saved = core_.savedDefaultOptions("b178");
    EXPECT_EQ(choice(saved, "KlxpageDuplex"), "1");
    EXPECT_EQ(choice(saved, "copies"), "2");
    EXPECT_EQ(choice(saved, "KlxpageReserveJobUserName"), "ann");
    for (const char* never : {"KlxpageReserveJobJobPass", "KlxpagePasswordPass", "page-ranges"}) {
        SCOPED_TRACE(never);
        EXPECT_EQ(choice(saved, never), "(none)");
    }

    views_.clear();
    const auto again = open({.queue = "b178", .options = {}, .files = {}});
    ASSERT_NE(again, nullptr) << error_;
    // This command line carries no options, so duplex 1 and 2 copies can come only from the saved
    // defaults.
    const auto options = again->jobOptions();
    EXPECT_EQ(choice(options, "KlxpageDuplex"), "1");
    EXPECT_EQ(choice(options, "copies"), "2");
}

TEST_F(Window, AJobTheSchedulerRefusesIsReported)
{
    // The last field makes the queue refuse its jobs.
    core_.addQueue("a179", {"Office", false, {}, {}, samplePpd(179), true});
    const auto window = open({});
    ASSERT_NE(window, nullptr) << error_;
    // The answer is laid down before the click because the alert comes up while the loop is being
    // turned, when the test itself can no longer act.
    views_.answerAlert("PrintAlert", 0);
    views_.click("PrintButton");
    settle(*window);
    EXPECT_EQ(window->result(), 1);
    EXPECT_NE(views_.text().find("did not take"), std::string::npos);
}

TEST_F(Window, ASlowSubmissionShowsItsSheetAndCancelKeepsTheRestBack)
{
    // A handshake with the worker: it reports through the first promise that submission has begun,
    // then blocks on the second until the test lets it go. The shared future can be copied into
    // the callback, which a plain one cannot.
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool first = true;
    core_.addQueue("a179", {.info = "Office", .ppdData = samplePpd(179), .beforeTaking = [&entered, released, &first] {
                                // exchange returns true once and leaves false behind, so only the
                                // first submission blocks. A second set_value on the same promise
                                // would throw.
                                if (std::exchange(first, false)) {
                                    entered.set_value();
                                    released.wait();
                                }
                            }});
    root_.writeFile("/doc.pdf", "%PDF-1.4\n");
    root_.writeFile("/second.pdf", "%PDF-1.4\n");
    // Calls PrintWindow::open directly because the fixture's open() would replace the file list
    // with a single document.
    const auto twoFiles =
        PrintWindow::open(views_, loop_, core_, *bound_,
                          {.queue = "a179",
                           .options = {},
                           .files = {root_.path("/doc.pdf").string(), root_.path("/second.pdf").string()}},
                          error_);
    ASSERT_NE(twoFiles, nullptr) << error_;
    twoFiles->window().show();
    views_.answerAlert("PrintAlert", 0);
    views_.click("PrintButton");
    // Waits until the worker is inside the first submission, so that the cancel below surely falls
    // between the two documents.
    entered.get_future().wait();

    views_.clear();
    // The progress sheet comes up only after a delay. Moving the simulated clock past it lets the
    // next loop turn show the sheet without any real waiting.
    clock_.advance(platform::ui::Worker::kSheetDelayMillis);
    loop_.runPending();
    EXPECT_NE(views_.text().find("progress-sheet PrintProgress: show"), std::string::npos) << views_.text();
    // The cancel has to come before the release; the other way round, the worker could already
    // have sent the second document.
    views_.cancelProgress("PrintProgress");
    release.set_value();
    settle(*twoFiles);

    ASSERT_EQ(core_.submissions().size(), 1U) << "the document on its way went; the next one stayed";
    EXPECT_FALSE(twoFiles->result().has_value()) << "the window stays open";
    EXPECT_NE(views_.text().find("1 of 2 documents"), std::string::npos) << views_.text();
}

TEST_F(Window, APresetKeepsTheSettingsAndPutsThemBack)
{
    const dialog::program::PresetStore store(root_.path("/prefs/vornaprintPresets.plist").string());
    // Saved before the window opens, so that it is in the popup from the start. It holds only two
    // keywords, which later shows what happens to settings a preset does not mention.
    ASSERT_TRUE(store.save("Fine", {{"KlxpageResolution", "3"}, {"copies", "5"}}));
    const auto window = open({}, std::nullopt, store);
    ASSERT_NE(window, nullptr) << error_;
    const auto presetTitles = [this] {
        std::vector<std::string> titles;
        for (const auto& item : views_.find<platform::ui::Popup>("Presets")->items()) {
            titles.push_back(item.title);
        }
        return titles;
    };
    EXPECT_EQ(presetTitles(), (std::vector<std::string>{"Default Settings", "Fine"}));

    views_.type("Copies", "3");
    views_.choose("Orientation", "Landscape");
    views_.choose("Pages", "From");
    views_.type("PresetName", "Draft");
    views_.click("SavePreset");
    // The fixed entry stays on top and the saved names follow in alphabetical order: Draft, added
    // later, comes before Fine.
    EXPECT_EQ(presetTitles(), (std::vector<std::string>{"Default Settings", "Draft", "Fine"}));
    const auto draft = store.options("Draft");
    ASSERT_TRUE(draft.has_value());
    EXPECT_EQ(choice(*draft, "copies"), "3");
    EXPECT_EQ(choice(*draft, "orientation-requested"), "4");
    EXPECT_EQ(choice(*draft, "page-ranges"), "(none)") << "a page range belongs to one document";
    EXPECT_NE(choice(*draft, "KlxpageResolution"), "(none)") << "the panel's settings are kept";

    // Fine sets copies to 5 and resolution to 3 but says nothing of orientation, so the Landscape
    // chosen earlier remains. Presets are laid over the current settings and do not reset them.
    views_.choose("Presets", "Fine");
    auto options = window->jobOptions();
    EXPECT_EQ(choice(options, "copies"), "5");
    EXPECT_EQ(choice(options, "KlxpageResolution"), "3") << "the panel took the preset's mark";
    EXPECT_EQ(choice(options, "orientation-requested"), "4") << "what the preset leaves out stays";

    views_.choose("Presets", "Draft");
    options = window->jobOptions();
    EXPECT_EQ(choice(options, "copies"), "3");
    EXPECT_EQ(choice(options, "KlxpageResolution"), choice(*draft, "KlxpageResolution"));

    views_.click("DeletePreset");
    EXPECT_EQ(presetTitles(), (std::vector<std::string>{"Default Settings", "Fine"}));
    EXPECT_EQ(store.names(), std::vector<std::string>{"Fine"});

    views_.answerAlert("PrintAlert", 0);
    // An empty name is turned down with a message, and the store keeps the one preset it had.
    views_.type("PresetName", "");
    views_.click("SavePreset");
    EXPECT_NE(views_.text().find("needs a name"), std::string::npos);
    EXPECT_EQ(store.names(), std::vector<std::string>{"Fine"});
}

TEST_F(Window, WithoutAStoreThePresetsAreOff)
{
    const auto window = open({});
    ASSERT_NE(window, nullptr) << error_;
    // The recording views raise a test failure when a disabled control is used, and this macro
    // passes only if exactly that failure occurs. The non-fatal form is needed, since the fatal
    // one cannot use members of the fixture.
    EXPECT_NONFATAL_FAILURE(views_.choose("Presets", "Default Settings"), "is disabled");
    EXPECT_NONFATAL_FAILURE(views_.click("SavePreset"), "is disabled");
}

// A trust mark at Print: its notice comes first; OK sends the job with the
// mark's record in its options, Cancel keeps the window open with the mark
// switched off and the next Print goes without it.
TEST_F(Window, AMarkedPrintCarriesItsRecordOrStaysOpenWithTheMarkOff)
{
    constexpr int kOK = 0;
    constexpr int kCancel = 1;
    core_.addQueue("c165", {"", false, {}, {}, samplePpd(165)});
    auto window = open({.queue = "c165", .options = {{"KlxpageTrustMarkSwitch", "1"}}, .files = {}});
    ASSERT_NE(window, nullptr) << error_;
    // Counts the notices recorded since the last clear(), so each stage clears the record before
    // it prints.
    const auto noticesShown = [this] {
        const std::string text = views_.text();
        size_t count = 0;
        for (size_t at = text.find("alert Alert: run"); at != std::string::npos;
             at = text.find("alert Alert: run", at + 1)) {
            ++count;
        }
        return count;
    };

    views_.clear();
    // Cancelling the notice stops the print before anything is submitted, so the checks follow the
    // click directly.
    views_.answerAlert("Alert", kCancel);
    views_.click("PrintButton");
    EXPECT_EQ(noticesShown(), 1U);
    EXPECT_TRUE(core_.submissions().empty());
    EXPECT_FALSE(window->result().has_value()) << "the window stays open";

    views_.clear();
    // No answer is laid down this time: with the mark switched off by the cancel, no notice should
    // come up, and the job goes out with the switch at 0.
    views_.click("PrintButton");
    settle(*window);
    EXPECT_EQ(noticesShown(), 0U) << "the mark stayed off";
    ASSERT_EQ(core_.submissions().size(), 1U);
    EXPECT_EQ(choice(core_.submissions()[0].options, "KlxpageTrustMarkSwitch"), "0");

    // The first window goes away before the next opens, so the controls named below belong to the
    // new one, which starts with the mark switched on again.
    window.reset();
    views_.clear();
    const auto again = open({.queue = "c165", .options = {{"KlxpageTrustMarkSwitch", "1"}}, .files = {}});
    ASSERT_NE(again, nullptr) << error_;
    views_.answerAlert("Alert", kOK);
    views_.click("PrintButton");
    settle(*again);
    EXPECT_EQ(noticesShown(), 1U);
    ASSERT_EQ(core_.submissions().size(), 2U);
    const auto& options = core_.submissions()[1].options;
    for (const char* keyword : {"KlxpageTrustMarkString", "KlxpageTrustMarkColor", "KlxpageTrustMarkDensity",
                                "KlxpageTrustMarkPosition", "KlxpageTrustMarkBackPatternName"}) {
        SCOPED_TRACE(keyword);
        EXPECT_NE(choice(options, keyword), "(none)");
    }
    EXPECT_EQ(choice(options, "KlxpageTrustMarkSwitch"), "1");
    EXPECT_EQ(choice(options, "KlxpageTrustMarkFile"), "(none)") << "the filter draws this model's pattern itself";
}

// A stamp of the user's own text goes to the filter as a file: Print
// writes it whole where the filter reads it and names it in the job. When
// the file cannot be made the print stops with a message, the window stays
// open and the stamp stays on for the next try.
TEST_F(Window, AStampedPrintNamesItsWholeFileOrStopsAndKeepsTheStamp)
{
    constexpr const char* kStampFolder = "/Library/Caches/Vorna/RKPrinter/Stampmarks";
    core_.addQueue("c165", {"", false, {}, {}, samplePpd(165)});
    const auto window = open({.queue = "c165", .options = {}, .files = {}});
    ASSERT_NE(window, nullptr) << error_;
    ASSERT_TRUE(program_test::addUserStamp(views_)) << views_.text();

    // Something else stands where the folder belongs.
    root_.writeFile(kStampFolder, "");
    views_.clear();
    views_.answerAlert("Alert", 0);
    views_.click("PrintButton");
    settle(*window);
    EXPECT_NE(views_.text().find("The file of the watermark or security pattern could not be written"),
              std::string::npos)
        << views_.text();
    EXPECT_TRUE(core_.submissions().empty());
    EXPECT_FALSE(window->result().has_value()) << "the window stays open";
    EXPECT_EQ(choice(window->jobOptions(), "KlxpageStampMarkSwitch"), "1");

    // Only the obstacle is removed. The stamp is not chosen again, so the second print succeeds
    // only if the failed one left it on.
    std::filesystem::remove(root_.path(kStampFolder));
    views_.click("PrintButton");
    settle(*window);
    ASSERT_EQ(core_.submissions().size(), 1U);
    const auto& options = core_.submissions()[0].options;
    EXPECT_EQ(choice(options, "KlxpageStampMarkSwitch"), "1");
    EXPECT_EQ(choice(options, "KlxpageStampType"), "7") << "a file stamp";
    // The job names the file as a file URL, so it is turned back into a path before its folder and
    // content are checked.
    const std::optional<std::string> file = platform::cf::pathFromFileURL(choice(options, "KlxpageStampMarkFile"));
    ASSERT_TRUE(file.has_value()) << choice(options, "KlxpageStampMarkFile");
    EXPECT_EQ(std::filesystem::path(*file).parent_path(), root_.path(kStampFolder));
    EXPECT_EQ(program_test::markFileFault(*file), "");
    EXPECT_EQ(window->result(), 0);
}

// A tiling text stamp of the user's own goes out switched on, with its
// text and file, placed once or over the whole page: its text is in the
// mark's record, not in the first generation's text keyword.
TEST_F(Window, AUserTilingTextStampIsPrintedPlacedOnceOrOverThePage)
{
    for (const bool wholePage : {false, true}) {
        SCOPED_TRACE(wholePage ? "over the page" : "placed once");
        views_.clear();
        const auto window = open({.queue = "a179", .options = {}, .files = {}});
        ASSERT_NE(window, nullptr) << error_;
        ASSERT_TRUE(program_test::addTilingTextStamp(views_, wholePage)) << views_.text();
        // The core is shared by both rounds, so the check is for one more submission than before,
        // not for a fixed number.
        const size_t before = core_.submissions().size();
        views_.click("PrintButton");
        settle(*window);
        ASSERT_EQ(core_.submissions().size(), before + 1) << views_.text();
        const auto& options = core_.submissions().back().options;
        EXPECT_EQ(choice(options, "KlxpageStampMarkSwitch"), "1");
        EXPECT_EQ(choice(options, "KlxpageStampMarkNo"), "31");
        EXPECT_EQ(choice(options, "KlxpageStampDrawString1"), "55736572207374616=7073") << "User stamps, coded";
        const std::optional<std::string> file = platform::cf::pathFromFileURL(choice(options, "KlxpageStampMarkFile"));
        ASSERT_TRUE(file.has_value()) << choice(options, "KlxpageStampMarkFile");
        EXPECT_EQ(program_test::markFileFault(*file), "");
    }
}

// The mark files name one print's files: neither the defaults nor a preset
// keeps them, whatever marked them.
TEST_F(Window, MarkFilesAreNeverKeptAsDefaultsOrInAPreset)
{
    const dialog::program::PresetStore store(root_.path("/prefs/vornaprintPresets.plist").string());
    const auto window = open({.queue = "a179",
                              .options = {{"KlxpageStampMarkFile", "stamp.pdf"}, {"KlxpageTrustMarkFile", "trust.pdf"}},
                              .files = {}},
                             std::nullopt, store);
    ASSERT_NE(window, nullptr) << error_;
    // Without a mark set in the panel, the file names from the command line pass into this job
    // unchanged; the checks below show that they go no further than that.
    EXPECT_EQ(choice(window->jobOptions(), "KlxpageStampMarkFile"), "stamp.pdf") << "this print takes them";
    views_.click("SaveAsDefaults");
    settle(*window);
    views_.type("PresetName", "Marked");
    views_.click("SavePreset");
    const auto preset = store.options("Marked");
    ASSERT_TRUE(preset.has_value());
    for (const char* never : {"KlxpageStampMarkFile", "KlxpageTrustMarkFile"}) {
        SCOPED_TRACE(never);
        EXPECT_EQ(choice(core_.savedDefaultOptions("a179"), never), "(none)");
        EXPECT_EQ(choice(*preset, never), "(none)");
    }
    // Guards the checks above: if nothing had been saved at all, the mark files would be missing
    // too and the test would pass for the wrong reason.
    EXPECT_NE(choice(core_.savedDefaultOptions("a179"), "copies"), "(none)") << "the rest was saved";
}

// The mark switches belong to the mark panes' own records: the settings
// model never reads them as printer settings, so a command line's value
// reaches the panel only where it reads the keyword from the printer
// description (the trust switch of the first-generation marks).
TEST_F(Window, MarkSwitchesOnTheCommandLineReachOnlyThePanelsThatReadThem)
{
    core_.addQueue("c165", {"", false, {}, {}, samplePpd(165)});
    // Every row passes "1" on the command line, and the last column is what the window then
    // reports. Only the trust switch on c165 keeps the 1; the other three come out as 0.
    const struct {
        const char* queue;
        const char* keyword;
        const char* opened;
    } cases[] = {
        {"c165", "KlxpageStampMarkSwitch", "0"},
        {"c165", "KlxpageTrustMarkSwitch", "1"},
        {"a179", "KlxpageStampMarkSwitch", "0"},
        {"a179", "KlxpageTrustMarkSwitch", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.queue) + " " + c.keyword);
        const auto window = open({.queue = c.queue, .options = {{c.keyword, "1"}}, .files = {}});
        ASSERT_NE(window, nullptr) << error_;
        EXPECT_EQ(choice(window->jobOptions(), c.keyword), c.opened);
    }
}

}  // namespace
