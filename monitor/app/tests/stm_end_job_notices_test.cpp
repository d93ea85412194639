// A window's end-of-job notices after its job polls.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/launch_params.h"
#include "monitor/app/stm_end_job_notices.h"
#include "platform/ui/main_loop.h"
#include "statora_test_util.h"
#include "test_support/recording_views.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora;

// The controller's side: a closed notice asks to be dropped.
class Host : public STM_Notifier {
public:
    void stm_notify(std::string_view name) override
    {
        // Other names are ignored, and so is a notice that arrives before `make` has set the
        // pointer.
        if (name == "vpw_endJobWindowRemove" && notices != nullptr) {
            notices->vpw_EndJobWindowRemove();
        }
    }
    // Not owned; the test holds the object through the pointer that `make` returns.
    STM_EndJobNotices* notices = nullptr;
};

// A test calls `ended` to leave pending notices in docs_, then `make`, then stm_CreateEndJobWindow
// once for each poll it plays.
class EndJobNoticesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        strings_ = statora_test::statoraStrings(root_, "\"TEXT_9040\" = \"sheets\";\n\"TEXT_9041\" = \"none\";\n");
    }
    // Jobs ended since the last poll, as the job ticks leave them.
    void ended(int16_t indication, int count)
    {
        docs_.stm_initDocInfo("Q", 4, kJobControlSNMP, "myhost", "me", {true, indication}, nullptr);
        for (int k = 0; k < count; ++k) {
            DocInformation stored{};
            stored.jobID = k + 1;
            std::snprintf(stored.documentName, sizeof stored.documentName, "doc%d", k + 1);
            stored.jobType = 1;
            ASSERT_EQ(writeDocInformationXML("Q", -1, &stored), 0);
        }
        ASSERT_EQ(docs_.stm_ReadDocInfoFile(false), 0);
        for (const STM_DocInfoData& record : docs_.stm_DocInfoList()) {
            docs_.stm_setLastIndex(record.stm_ListID(), kDocNoticePending);
        }
        docs_.stm_CreateDocIifoList();
    }
    std::unique_ptr<STM_EndJobNotices> make(int16_t indication)
    {
        auto notices = std::make_unique<STM_EndJobNotices>(loop_, views_, strings_, nullptr, host_, docs_,
                                                           kJobControlSNMP, indication, "Office");
        // The constructor takes host_ before the object exists, so the way back can be set only
        // now. Without it a closed notice would never be dropped.
        host_.notices = notices.get();
        return notices;
    }

    test_support::TempRoot root_;
    platform::ui::MainLoop loop_;
    test_support::RecordingViews views_;
    platform::locale::LocalizedStrings strings_;
    STM_DocInfo docs_;
    Host host_;
};

TEST_F(EndJobNoticesTest, OneWindowAJobEachShownOnce)
{
    ended(0, 2);
    const auto notices = make(0);
    notices->stm_CreateEndJobWindow();
    EXPECT_EQ(notices->stm_perJobWindowCount(), 2u);
    // Each record is shown once, not again at the next poll.
    notices->stm_CreateEndJobWindow();
    EXPECT_EQ(notices->stm_perJobWindowCount(), 2u);
}

TEST_F(EndJobNoticesTest, AClosedNoticeIsDroppedAfterItsCloseHasEnded)
{
    ended(0, 1);
    const auto notices = make(0);
    notices->stm_CreateEndJobWindow();
    ASSERT_EQ(notices->stm_perJobWindowCount(), 1u);
    // The click reaches vpw_EndJobWindowRemove through the host, inside the window's own close.
    // The count therefore stays at 1 until the loop runs; dropping the window at once would
    // destroy it while its close is still being handled.
    views_.click("Close");
    EXPECT_EQ(notices->stm_perJobWindowCount(), 1u);
    loop_.runPending();
    EXPECT_EQ(notices->stm_perJobWindowCount(), 0u);
    // Nothing to drop: nothing happens.
    notices->vpw_EndJobWindowRemove();
    loop_.runPending();
    EXPECT_EQ(notices->stm_perJobWindowCount(), 0u);
}

TEST_F(EndJobNoticesTest, TheOneWindowShowsTheNewestNoticeOnce)
{
    // An indication of 1 gives the single window, so the count of per-job windows stays 0 and the
    // text is that of "doc2", the newer of the two.
    ended(1, 2);
    const auto notices = make(1);
    EXPECT_FALSE(notices->stm_IsVisibleEndJobWindow());
    notices->stm_CreateEndJobWindow();
    EXPECT_TRUE(notices->stm_IsVisibleEndJobWindow());
    EXPECT_EQ(notices->stm_perJobWindowCount(), 0u);
    EXPECT_NE(statora_test::lastLineWith(views_, "doc2"), "") << views_.text();

    // Closed by the user, it stays closed until a newer notice comes.
    views_.click("Close");
    loop_.runPending();
    EXPECT_FALSE(notices->stm_IsVisibleEndJobWindow());
    // Another poll without a newer notice must not bring back a window the user has closed.
    notices->stm_CreateEndJobWindow();
    EXPECT_FALSE(notices->stm_IsVisibleEndJobWindow());
}

}  // namespace
