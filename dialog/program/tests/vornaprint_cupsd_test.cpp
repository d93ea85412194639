// vornaprint's window over the real print core: a private scheduler with a
// queue of a page-language sample model (the filter named in its PPD, our
// backend, the printer simulator behind it). Print sends the job with the
// dialog's options to the filter, which drives the printer; Save as
// Defaults keeps the settings for the next window; a preset puts them back.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/program/print_window.h"
#include "platform/cf/url.h"
#include "platform/printcore/printer.h"
#include "platform/ui/main_loop.h"
#include "print_road.h"
#include "program_marks.h"
#include "program_samples.h"
#include "test_support/harness_files.h"
#include "test_support/recording_views.h"
#include "test_support/wait_budget.h"

namespace fs = std::filesystem;

namespace {

using dialog::program::BoundPlugIn;
using dialog::program::CommandLine;
using dialog::program::PrintWindow;
using program_test::choice;
using program_test::PrintRoad;

constexpr const char* kQueue = PrintRoad::kQueue;
constexpr const char* kSecureQueue = PrintRoad::kSecureQueue;
constexpr const char* kStampQueue = PrintRoad::kStampQueue;

class VornaprintRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() { road_ = std::make_unique<PrintRoad>("10.15.7"); }
    static void TearDownTestSuite() { road_.reset(); }

    void SetUp() override { road_->bindPlugIn(views_, loop_, bound_); }

    std::unique_ptr<PrintWindow> open(std::vector<std::pair<std::string, std::string>> options,
                                      std::optional<dialog::program::PresetStore> presets = std::nullopt,
                                      const char* queue = kQueue)
    {
        views_.clear();
        CommandLine command{.queue = queue, .options = std::move(options), .files = {road_->document().string()}};
        std::string error;
        std::unique_ptr<PrintWindow> window =
            PrintWindow::open(views_, loop_, platform::printcore::printCore(), *bound_, std::move(command), error,
                              std::nullopt, std::move(presets));
        EXPECT_NE(window, nullptr) << error;
        if (window) {
            window->window().show();
        }
        return window;
    }

    // Print and Save as Defaults answer from their worker: turns the loop
    // until the answer arrived (the preview's own work runs meanwhile; the
    // budget guards against a hung scheduler).
    void settle(const PrintWindow& window)
    {
        const test_support::WaitBudget budget(test_support::WaitKind::Job);
        while (window.isBusy()) {
            ASSERT_TRUE(loop_.waitForWork(budget.leftMillis())) << budget.ranOutMessage("the worker to answer");
            loop_.runPending();
        }
    }

    // Presses Print and waits until the printer has the whole job; its id.
    int printAndWait(const PrintWindow& window, const char* queue = kQueue)
    {
        return road_->printAndWait(
            [&] {
                views_.click("PrintButton");
                settle(window);
            },
            queue);
    }

    static inline std::unique_ptr<PrintRoad> road_;

    platform::ui::MainLoop loop_;
    test_support::RecordingViews views_;
    std::unique_ptr<BoundPlugIn> bound_;
};

TEST_F(VornaprintRoad, PrintSendsTheDialogsOptionsAndThePrinterPrintsBothSides)
{
    const auto window = open({{"KlxpageDuplex", "1"}, {"KlxpageUserName", "abc"}});
    ASSERT_NE(window, nullptr);
    views_.type("Copies", "2");
    const std::vector<platform::printcore::JobOption> sent = window->jobOptions();
    const int job = printAndWait(*window);
    EXPECT_EQ(window->result(), 0);

    // The scheduler hands the filter what the dialog sent.
    const std::map<std::string, std::string> attributes = road_->cupsd().jobAttributes(job);
    const auto attribute = [&](const std::string& name) {
        const auto found = attributes.find(name);
        return found != attributes.end() ? found->second : std::string("(none)");
    };
    struct Case {
        const char* name;
        const char* sent;
        const char* held;  // as the scheduler holds it
    };
    for (const Case& c : {Case{"KlxpageDuplex", "1", "1"}, Case{"KlxpageUserName", "616263", "616263"},
                          Case{"copies", "2", "2"}, Case{"Collate", "True", "true"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(choice(sent, c.name), c.sent);
        EXPECT_EQ(attribute(c.name), c.held);
    }
    for (const platform::printcore::JobOption& option : sent) {
        if (option.name.starts_with("Klxpage")) {
            SCOPED_TRACE(option.name);
            EXPECT_EQ(attribute(option.name), option.value);
        }
    }

    // The filter asked the printer for both sides.
    const std::string lines = road_->lastJob();
    EXPECT_NE(lines.find("\nsdE 1\n"), std::string::npos) << lines;
}

TEST_F(VornaprintRoad, SavedDefaultsOpenTheNextWindowAndAPresetPutsTheSettingsBack)
{
    const dialog::program::PresetStore presets((road_->root().dir() / "prefs" / "vornaprintPresets.plist").string());
    {
        const auto window = open({{"KlxpageDuplex", "1"}}, presets);
        ASSERT_NE(window, nullptr);
        views_.type("Copies", "3");
        views_.choose("Orientation", "Landscape");
        views_.click("SaveAsDefaults");
        settle(*window);
        views_.type("PresetName", "Both sides");
        views_.click("SavePreset");
    }
    auto window = open({}, presets);
    ASSERT_NE(window, nullptr);
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"KlxpageDuplex", "1"}, {"copies", "3"}, {"orientation-requested", "4"}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(choice(window->jobOptions(), name), value) << "from the saved defaults";
    }

    // The settings changed, then the preset chosen.
    views_.click("DuplexMode");
    views_.type("Copies", "1");
    views_.choose("Orientation", "Portrait");
    ASSERT_EQ(choice(window->jobOptions(), "KlxpageDuplex"), "0");
    views_.choose("Presets", "Both sides");
    const int job = printAndWait(*window);
    const std::map<std::string, std::string> attributes = road_->cupsd().jobAttributes(job);
    for (const auto& [name, value] :
         std::vector<std::pair<std::string, std::string>>{{"KlxpageDuplex", "1"}, {"copies", "3"}}) {
        SCOPED_TRACE(name);
        const auto found = attributes.find(name);
        EXPECT_EQ(found != attributes.end() ? found->second : "(none)", value) << "from the preset";
    }
    const std::string lines = road_->lastJob();
    EXPECT_NE(lines.find("\nsdE 1\n"), std::string::npos) << lines;
}

// Whether the text holds the digits as a number of their own: a longer
// number (a process id, a port) that contains them does not count.
bool holdsNumber(std::string_view text, std::string_view digits)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (size_t at = text.find(digits); at != std::string_view::npos; at = text.find(digits, at + 1)) {
        const size_t end = at + digits.size();
        if ((at == 0 || !isDigit(text[at - 1])) && (end == text.size() || !isDigit(text[end]))) {
            return true;
        }
    }
    return false;
}

// The files below the folder that hold the digits as a number.
std::vector<std::string> filesHolding(const fs::path& folder, const std::string& digits)
{
    std::vector<std::string> holding;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && !entry.is_symlink() &&
            holdsNumber(test_support::readTextFile(entry.path()), digits)) {
            holding.push_back(entry.path().string());
        }
    }
    return holding;
}

// A confidential job goes out with its password in the job's options, as
// the printer needs it; nothing the dialog, our filter or our backend
// leaves behind holds it in clear. The only copy on disk is the
// scheduler's own debug line of the filter's arguments.
TEST_F(VornaprintRoad, AConfidentialJobLeavesItsPasswordNowhereInClear)
{
    constexpr const char* kPassword = "7305";
    // Data files that hold the digits anyway (font tables) are not ours to judge.
    const std::vector<std::string> before = filesHolding(road_->root().dir(), kPassword);
    const auto window = open(std::vector<std::pair<std::string, std::string>>{}, std::nullopt, kSecureQueue);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(program_test::showPane(views_, "Security")) << views_.text();
    views_.choose("SecurityItemTab", "Confidential Print");
    views_.click("PasswordPrint");
    views_.type("PasswordUserName", "ann");
    views_.type("PasswordJobName", "report");
    views_.edit("PasswordPass", kPassword);
    const int job = printAndWait(*window, kSecureQueue);
    EXPECT_EQ(window->result(), 0);
    const std::map<std::string, std::string> attributes = road_->cupsd().jobAttributes(job);
    const auto held = attributes.find("KlxpagePasswordPrint");
    EXPECT_EQ(held != attributes.end() ? held->second : "(none)", "1");
    EXPECT_NE(attributes.find("KlxpagePasswordPass"), attributes.end()) << "the password goes with the job";

    EXPECT_EQ(filesHolding(road_->root().dir(), kPassword), before);
    // The scheduler's log (and the rotated one) holds it only in its debug
    // line of the filter's arguments; its control file of the job keeps the
    // job's options for it alone.
    for (const std::string& file : filesHolding(road_->cupsd().dir(), kPassword)) {
        SCOPED_TRACE(file);
        const fs::path path(file);
        if (path.parent_path() == road_->cupsd().dir() / "spool" &&
            path.filename() == "c" + std::to_string(100000 + job).substr(1)) {
            EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
            continue;
        }
        EXPECT_EQ(path.parent_path(), road_->cupsd().dir() / "log");
        std::istringstream log(test_support::readTextFile(file));
        for (std::string line; std::getline(log, line);) {
            if (holdsNumber(line, kPassword)) {
                EXPECT_NE(line.find("] argv[5]=\""), std::string::npos) << line;
            }
        }
    }
    for (const std::string& line : views_.lines()) {
        EXPECT_FALSE(holdsNumber(line, kPassword)) << line;
    }
}

// A stamp of the user's own text printed through the window reaches the
// printer: the filter reads the stamp's file (a stamp file it cannot read
// ends the job) and the text's ink lies where the preview laid the stamp.
TEST_F(VornaprintRoad, AStampPrintedThroughTheWindowReachesThePrinter)
{
    road_->expectStampInkOnTheSheet(
        [&](bool stamped) {
            const auto window = open({}, std::nullopt, kStampQueue);
            if (window == nullptr || (stamped && !program_test::addUserStamp(views_))) {
                ADD_FAILURE() << views_.text();
                return 0;
            }
            const int job = printAndWait(*window, kStampQueue);
            EXPECT_EQ(window->result(), 0);
            return job;
        },
        ".pdf", false);
}

}  // namespace
