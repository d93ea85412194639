// Print's order over a recording panel: the checks first, the window's
// close only after an accepted print, and the job from the host's marks.

#include "dialog/program/print_request.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printcore/fake_print_core.h"
#include "tiny_ppd.h"

namespace {

using dialog::program::acceptPrint;
using dialog::program::QueueHost;
using Lines = std::vector<std::string>;

using program_test::kPPD;

// Logs the calls Print makes; as it closes, it writes one keyword.
class RecordingPanel final : public dialog::shell::PanelProtocol {
public:
    // Keeps a reference, so the host must outlive the panel; the tests pass the fixture's host to
    // a panel local to the test body.
    explicit RecordingPanel(QueueHost& host) : host_(host) {}

    // The overrides from here to isListeningForDestination give fixed answers and log nothing, so
    // calls shows the order of the two logged ones alone.
    platform::ui::View* panelView() override { return nullptr; }
    const std::string& panelName() override { return name_; }
    std::string_view panelKind() const override { return dialog::shell::kQuorbelPanelKind; }
    void panelViewDidResize() override {}
    void setHostWindow(platform::ui::Window*) override {}
    std::optional<std::vector<std::string>> supportedPPDOptionKeys() override { return std::vector<std::string>{}; }
    void willShow() override {}
    bool shouldHide() override { return true; }
    bool saveValuesAndReturnError() override { return true; }
    bool restoreValuesAndReturnError() override { return true; }
    std::optional<std::map<std::string, std::string>> summaryInfo() override { return std::nullopt; }
    void PPDOptionKeyValueDidChange(std::string_view, std::string_view) override {}
    void printInfoDidChange() override {}
    bool isListeningForDestination() const override { return false; }
    bool shouldPrint() override
    {
        calls.push_back("shouldPrint");
        return answer;
    }
    bool printWindowWillClose(bool cancelled) override
    {
        calls.push_back(cancelled ? "printWindowWillClose YES" : "printWindowWillClose NO");
        // Written before the answer is returned, even when closeAnswer is false. A job that
        // carries this option must therefore have taken its options after the close.
        host_.willChangePPDOptionKeyValue("KlxpageDuplex", "1");
        return closeAnswer;
    }
    bool shouldShowHelp() override { return false; }

    bool answer = true;
    bool closeAnswer = true;
    Lines calls;

private:
    QueueHost& host_;
    std::string name_ = "Panel";
};

class PrintRequest : public ::testing::Test {
protected:
    PrintRequest()
    {
        // An ASSERT cannot be used in a constructor, so a failed open leaves its message in error_
        // and each test checks host_ first.
        core_.addQueue("q", {"", false, {}, {}, std::string(kPPD)});
        host_ = QueueHost::open(core_, "q", "doc.pdf", error_);
    }

    // Declared before host_, so the core outlives the host opened on it.
    platform::printcore::FakePrintCore core_;
    std::string error_;
    std::unique_ptr<QueueHost> host_;
};

TEST_F(PrintRequest, ARefusalLeavesTheWindowOpenAndWritesNothing)
{
    ASSERT_NE(host_, nullptr) << error_;
    RecordingPanel panel(*host_);
    panel.answer = false;
    EXPECT_FALSE(acceptPrint(panel, *host_, {"/tmp/doc.pdf"}).has_value());
    EXPECT_EQ(panel.calls, Lines{"shouldPrint"});
    // The panel writes its option in printWindowWillClose, so an empty list confirms again that
    // the close was not reached.
    EXPECT_TRUE(host_->jobOptions().entries().empty());
}

TEST_F(PrintRequest, APrintThatCannotGoOutAsTheWindowClosesSubmitsNothing)
{
    ASSERT_NE(host_, nullptr) << error_;
    RecordingPanel panel(*host_);
    panel.closeAnswer = false;
    EXPECT_FALSE(acceptPrint(panel, *host_, {"/tmp/doc.pdf"}).has_value());
    // The close was asked for and refused: NO means it was called for a print, not a cancel, and
    // its false answer alone leaves acceptPrint without a job.
    EXPECT_EQ(panel.calls, (Lines{"shouldPrint", "printWindowWillClose NO"}));
}

TEST_F(PrintRequest, AnAcceptedPrintClosesTheWindowThenTakesTheMarks)
{
    ASSERT_NE(host_, nullptr) << error_;
    RecordingPanel panel(*host_);
    const auto job = acceptPrint(panel, *host_, {"/tmp/doc.pdf", "/tmp/two.pdf"});
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(panel.calls, (Lines{"shouldPrint", "printWindowWillClose NO"}));
    EXPECT_EQ(job->queue, "q");
    EXPECT_EQ(job->files, (Lines{"/tmp/doc.pdf", "/tmp/two.pdf"}));
    EXPECT_EQ(job->jobName, "doc.pdf");
    // The one option is the mark the panel wrote while closing; options read any earlier would be
    // empty, as nothing else in this test sets one.
    EXPECT_EQ(job->options, (std::vector<platform::printcore::JobOption>{{"KlxpageDuplex", "1"}}));
}

}  // namespace
