// The end-of-job notice against the recording views, in both
// arrangements, over records of the window's document list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/launch_params.h"
#include "monitor/app/stm_end_job_window.h"
#include "statora_test_util.h"
#include "test_support/recording_views.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora;

// Checks what the end-of-job notice writes to its labels and buttons, and what its buttons do to
// the document list. The fixture fills docs_ with pending records, a test creates the window over
// them, and the recording views keep each change as a line of text, of which the last matching one
// is compared. This host only collects the names posted to it, so a test can see whether a close
// was announced. The window works on docs_ itself, so a click on Previous or Close shows up in the
// list as well.
class Host : public STM_Notifier {
public:
    std::vector<std::string> posted;
    void stm_notify(std::string_view name) override { posted.emplace_back(name); }
};

class EndJobTest : public ::testing::Test {
protected:
    // Only these keys have texts. "%d %@" joins a number with its unit, and "1" is given a word so
    // that a test can see the pending count being looked up too.
    void SetUp() override
    {
        strings_ = statora_test::statoraStrings(
            root_, "\"TEXT_9040\" = \"sheets\";\n\"TEXT_9041\" = \"none\";\n\"TEXT_9042\" = \"Printed\";\n"
                   "\"TEXT_9043\" = \"Failed\";\n\"%d %@\" = \"%d %@\";\n\"STRN_131_1\" = \"Normal\";\n"
                   "\"STRN_131_2\" = \"Stored\";\n\"1\" = \"one\";\n");
    }

    // Records in the store, read and ended as the job ticks would.
    void notices(int16_t indication, const std::vector<int16_t>& types)
    {
        // Starts docs_ with no printer connection, so sheet counts have to come from the test.
        docs_.stm_initDocInfo("Q", 4, kJobControlSNMP | kJobControlReserve, "myhost", "me", {true, indication},
                              nullptr);
        for (size_t k = 0; k < types.size(); ++k) {
            DocInformation stored{};
            stored.jobID = static_cast<int32_t>(k + 1);
            std::snprintf(stored.documentName, sizeof stored.documentName, "doc%zu", k + 1);
            stored.jobType = types[k];
            ASSERT_EQ(writeDocInformationXML("Q", -1, &stored), 0);
        }
        ASSERT_EQ(docs_.stm_ReadDocInfoFile(false), 0);
        for (const STM_DocInfoData& record : docs_.stm_DocInfoList()) {
            // Sets the state that ended jobs would have, without playing any job ticks.
            docs_.stm_setLastIndex(record.stm_ListID(), kDocNoticePending);
        }
        docs_.stm_CreateDocIifoList();
    }

    std::string lastLineWith(std::string_view part) const { return statora_test::lastLineWith(views_, part); }

    test_support::TempRoot root_;
    test_support::RecordingViews views_;
    platform::locale::LocalizedStrings strings_;
    STM_DocInfo docs_;
    Host host_;
};

TEST_F(EndJobTest, TheHeadlineAndSheetsOfAnErrorEnd)
{
    notices(1, {1});
    // No printer to count sheets: the record is an error end.
    docs_.stm_setDocInfoList(true, {}, 1);
    STM_EndJobWindow notice(views_, strings_, nullptr);
    notice.stm_CreateWindow(false, 1, host_, docs_);
    // A copy of the record, so the changes below reach the window only through stm_setEndJobWindow
    // and leave the list alone.
    STM_DocInfoData record = docs_.stm_DocInfoList()[0];
    record.stm_setIsJobErr(true);
    // With 0 sheets the label shows the word for none instead of a number with its unit.
    record.stm_setSucceeded(0);
    notice.stm_setEndJobWindow(record);
    EXPECT_EQ(lastLineWith("label Message: text"), "label Message: text Failed") << views_.text();
    EXPECT_EQ(lastLineWith("label TextSheet: text"), "label TextSheet: text none");
    EXPECT_EQ(lastLineWith("label TextJobName: text"), "label TextJobName: text doc1");

    record.stm_setIsJobErr(false);
    // The count 2 and the unit TEXT_9040 go through "%d %@" and give "2 sheets".
    record.stm_setSucceeded(2);
    notice.stm_setEndJobWindow(record);
    EXPECT_EQ(lastLineWith("label Message: text"), "label Message: text Printed");
    EXPECT_EQ(lastLineWith("label TextSheet: text"), "label TextSheet: text 2 sheets");
}

TEST_F(EndJobTest, JobModeShowsTheUserIDAndTitleOfACopyJob)
{
    docs_.stm_initDocInfo("Q", 4, kJobControlSNMP | kJobControlReserve, "myhost", "me", {true, 0}, nullptr);
    STM_STMJobInfo job;
    job.stm_STMJobInfo(kJobControlReserve, "myhost", "Linux", "me");
    SNMPJobList printed{};
    printed.JobNo = 4;
    printed.JobRelationNo = 4;
    // Host, system and user are the ones given to stm_STMJobInfo above, which makes this an own
    // job.
    std::strcpy(reinterpret_cast<char*>(printed.JobHostName), "myhost");
    std::strcpy(reinterpret_cast<char*>(printed.JobOSName), "Linux");
    std::strcpy(reinterpret_cast<char*>(printed.JobUserName), "me");
    std::strcpy(reinterpret_cast<char*>(printed.JobDocumentName), "report");
    std::strcpy(reinterpret_cast<char*>(printed.JobTitle), "Quarterly");
    std::strcpy(reinterpret_cast<char*>(printed.JobUserID), "U-7");
    ASSERT_EQ(job.stm_setSTMJobList(printed, 5, true, {}), 0);
    // Makes the record directly from the job, without the store; it is the only record in the
    // list.
    docs_.stm_vAddCopyJobEndWindow(job, 40);
    const STM_DocInfoData& copy = docs_.stm_DocInfoList()[0];
    ASSERT_EQ(copy.stm_VerifyFlag(), kDocCopyJob);
    STM_EndJobWindow notice(views_, strings_, nullptr);
    // True switches on job mode. The window then shows the user ID "U-7" and the title "Quarterly"
    // where the user "me" and the document "report" would otherwise stand.
    notice.stm_CreateWindow(true, 0, host_, docs_);
    notice.stm_setEndJobWindow(copy);
    EXPECT_EQ(lastLineWith("label TextUser: text"), "label TextUser: text U-7") << views_.text();
    EXPECT_EQ(lastLineWith("label TextJobName: text"), "label TextJobName: text Quarterly");
    EXPECT_EQ(lastLineWith("label TextJobType: text"), "label TextJobType: text Normal");
}

TEST_F(EndJobTest, OneWindowWalksBackToTheDummyNotice)
{
    notices(1, {1});
    STM_EndJobWindow notice(views_, strings_, nullptr);
    notice.stm_CreateWindow(false, 1, host_, docs_);
    notice.stm_showEndJobWindow("Office");
    // The count 1 is looked up as a key and comes out as "one". Further down, 0 has no entry and
    // appears as the digit.
    EXPECT_EQ(lastLineWith("label TextNotices: text"), "label TextNotices: text one") << views_.text();
    EXPECT_EQ(lastLineWith("TitleJobType: hidden"), "label TitleJobType: hidden on");
    EXPECT_TRUE(notice.stm_IsVisible());
    // Enabled although only one notice exists, because the dummy notice lies behind it.
    EXPECT_EQ(lastLineWith("Previous: enabled"), "button Previous: enabled on");

    // Going back removes the record that was on show. That leaves the list empty, so the window
    // falls to the dummy notice: no user, a count of 0, the headline of a good end and no further
    // way back.
    views_.click("Previous");
    EXPECT_TRUE(docs_.stm_DocInfoList().empty());
    EXPECT_EQ(lastLineWith("Previous: enabled"), "button Previous: enabled off");
    EXPECT_EQ(lastLineWith("label TextNotices: text"), "label TextNotices: text 0");
    EXPECT_EQ(lastLineWith("label TextUser: text"), "label TextUser: text \"\"");
    EXPECT_EQ(lastLineWith("label Message: text"), "label Message: text Printed");

    views_.click("Close");
    EXPECT_FALSE(notice.stm_IsVisible());
    // The single window is only hidden and is used again, so it does not ask the host to drop it.
    EXPECT_TRUE(host_.posted.empty());
}

TEST_F(EndJobTest, AWindowPerJobHasNoPreviousButtonOrPendingLine)
{
    notices(0, {1, 1});
    // The ID is kept in a variable because closing the window removes the record, and the test
    // looks for it again afterwards.
    const int16_t id = docs_.stm_DocInfoList()[0].stm_ListID();
    STM_EndJobWindow notice(views_, strings_, nullptr);
    notice.stm_CreateWindow(false, 0, host_, docs_);
    notice.stm_showOldEndJobWindow(id, "Office");
    EXPECT_EQ(lastLineWith("Previous: hidden"), "button Previous: hidden on") << views_.text();
    EXPECT_EQ(lastLineWith("TextNotices: hidden"), "label TextNotices: hidden on");
    // Showing the notice marks its record as shown in docs_, which keeps a later poll from taking
    // it as pending.
    EXPECT_EQ(docs_.stm_DocInfoData(id)->stm_LastStatus(), kDocNoticeShown);

    views_.click("Close");
    EXPECT_TRUE(notice.stm_isThisWindowClose());
    // A window per job serves one notice only, so its close asks the host to drop it.
    EXPECT_EQ(host_.posted, std::vector<std::string>{"vpw_endJobWindowRemove"});
    EXPECT_EQ(docs_.stm_DocInfoData(id), nullptr);
    // Only the closed window's own record goes; the other job's notice stays in the list.
    EXPECT_EQ(docs_.stm_DocInfoList().size(), 1u);
}

}  // namespace
