// The program's print host over a fake print core: the session's printers,
// the PPD's defaults, and every mark as a job option.

#include "dialog/program/queue_host.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/printcore/fake_print_core.h"
#include "tiny_ppd.h"

namespace {

using dialog::program::QueueHost;
using platform::printcore::FakePrintCore;
using platform::printcore::FakeQueue;
using Options = std::vector<platform::printcore::JobOption>;

using program_test::kPPD;

// The three queues differ in what the tests need: Annex is remote, Office has a display name of
// its own, and Plain has no PPD. The session test reads them by index in this order.
class Host : public ::testing::Test {
protected:
    Host()
    {
        core_.addQueue("Annex", {"", true, {}, {}, std::string(kPPD)});
        core_.addQueue("Office", {"Front desk", false, {}, {}, std::string(kPPD)});
        core_.addQueue("Plain", {"", false, {}, {}, std::nullopt});
    }

    FakePrintCore core_;
    std::string error_;
};

TEST_F(Host, TheQueueIsChosenAmongThePrintCoresQueues)
{
    const auto host = QueueHost::open(core_, "Office", "doc.pdf", error_);
    ASSERT_NE(host, nullptr) << error_;
    const dialog::model::PrintSession& session = *host->printSession();
    // Plain is listed although it cannot be opened, because the session shows the print core's
    // queues and not just the usable ones.
    ASSERT_EQ(session.printers.size(), 3U);
    EXPECT_EQ(session.printers[0].queueID, "Annex");
    EXPECT_TRUE(session.printers[0].remote);
    EXPECT_EQ(session.printers[1].displayName, "Front desk");
    // An empty display name falls back to the queue's name.
    EXPECT_EQ(session.printers[2].displayName, "Plain");
    ASSERT_NE(host->printer(), nullptr);
    EXPECT_EQ(host->printer()->queueID, "Office");
    EXPECT_EQ(host->printSettings()->copies(), 1);
    EXPECT_EQ(host->printSettings()->collate(), true);
    EXPECT_EQ(host->printSettings()->jobName(), "doc.pdf");
    EXPECT_EQ(host->pageFormat()->paperName, "A4");
    EXPECT_EQ(host->pageFormat()->orientation, 1);
    ASSERT_NE(host->ppdFile(), nullptr);
    // The number comes from the cupsModelNumber line of kPPD.
    EXPECT_EQ(host->ppdFile()->modelNumber(), 179);
    EXPECT_EQ(host->ppdFile()->markedChoice("KlxpageDuplex"), "0");
    // Defaults are not sent as job options: the list stays empty until something is marked.
    EXPECT_TRUE(host->jobOptions().entries().empty());
}

TEST_F(Host, EveryMarkBecomesAJobOptionAlsoWithoutThePPDsOption)
{
    const auto host = QueueHost::open(core_, "Office", "doc.pdf", error_);
    ASSERT_NE(host, nullptr) << error_;
    EXPECT_TRUE(host->willChangePPDOptionKeyValue("KlxpageDuplex", "1"));
    // kPPD declares no such option, yet the mark is accepted and kept as a job option.
    EXPECT_TRUE(host->willChangePPDOptionKeyValue("KlxpageUserName", "616263"));
    EXPECT_TRUE(host->willChangePPDOptionKeyValue("PageSize", "Letter"));
    // Marking a key again replaces its value and keeps its first place in the list. The value 0 is
    // also the PPD's default, but the entry stays.
    EXPECT_TRUE(host->willChangePPDOptionKeyValue("KlxpageDuplex", "0"));
    EXPECT_EQ(host->jobOptions().entries(),
              (Options{{"KlxpageDuplex", "0"}, {"KlxpageUserName", "616263"}, {"PageSize", "Letter"}}));
    EXPECT_EQ(host->ppdFile()->markedChoice("PageSize"), "Letter");
}

// The dialog reads the paper from the print settings, else from the PPD's
// default: a paper marked must reach both them and the page format.
TEST_F(Host, TheMarkedPaperIsThePaperOfThePrintSettingsAndThePageFormat)
{
    const auto host = QueueHost::open(core_, "Office", "doc.pdf", error_);
    ASSERT_NE(host, nullptr) << error_;
    // The settings are looked up afresh on each call, and each call also checks that the page
    // format names the same paper, or none if the settings have none.
    const auto paper = [&] {
        const platform::cf::Value* named = host->printSettings()->value(dialog::model::kPageToPaperMediaNameKey);
        const std::string* text = named != nullptr ? named->asString() : nullptr;
        EXPECT_EQ(host->pageFormat()->paperName, text != nullptr ? std::optional(*text) : std::nullopt);
        return text != nullptr ? *text : std::string("none");
    };
    EXPECT_EQ(paper(), "A4");
    host->willChangePPDOptionKeyValue("PageSize", "Letter");
    EXPECT_EQ(paper(), "Letter");
    host->willChangePPDOptionKeyValue("PageSize", "Tabloid");  // not in the PPD: marks nothing
    EXPECT_EQ(paper(), "Letter");
    // A mark for another option must leave the chosen paper alone.
    host->willChangePPDOptionKeyValue("KlxpageDuplex", "1");
    EXPECT_EQ(paper(), "Letter");
    // Switching queues drops the Letter marked on Office and takes the default paper of the new
    // queue's PPD.
    ASSERT_TRUE(host->switchQueue(core_, "Annex", error_)) << error_;
    EXPECT_EQ(paper(), "A4");
}

TEST_F(Host, AQueueThatCannotServeIsNamedInTheMessage)
{
    struct Case {
        const char* queue;
        const char* message;
    };
    for (const Case& c : {Case{"Nowhere", "The print system has no queue \"Nowhere\"."},
                          Case{"Plain", "The queue \"Plain\" has no printer description that can be read."}}) {
        SCOPED_TRACE(c.queue);
        // Clearing the text first keeps a message left by the previous case from satisfying the
        // comparison.
        error_.clear();
        EXPECT_EQ(QueueHost::open(core_, c.queue, "doc.pdf", error_), nullptr);
        EXPECT_EQ(error_, c.message);
    }
    // Here a PPD text exists but does not parse, and the message is the same as for Plain, which
    // has none. The queue is added to this test's own core_, so the count of three elsewhere
    // holds.
    core_.addQueue("Broken", {"", false, {}, {}, std::string("not a PPD")});
    EXPECT_EQ(QueueHost::open(core_, "Broken", "doc.pdf", error_), nullptr);
    EXPECT_EQ(error_, "The queue \"Broken\" has no printer description that can be read.");
}

}  // namespace
