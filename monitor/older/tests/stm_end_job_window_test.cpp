// The end-of-job notice against the recording views, over a document
// information list filled through the job list.

#include "monitor/older/stm_end_job_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/older/stm_doc_info.h"
#include "monitor/older/stm_job_info.h"
#include "test_support/recording_views.h"

namespace {

using namespace statora3;
using Lines = std::vector<std::string>;

// Notices made from jobs of the job list, numbered 1 to n.
void addNotices(STM_DocInfo& list, int n, int16_t verifyFlag = kVerifyOrdinary)
{
    // Starting the list comes before adding to it. The values differ from record to record so that
    // a shown line tells which one it came from: number 1 has 0 sheets and type 1, number 2 has 1
    // sheet and type 2.
    list.stm_initDocInfo("Q", 4, 1, "myhost", "me", nullptr, nullptr);
    for (int i = 1; i <= n; ++i) {
        list.stm_vAddCopyJobEndWindow(STM_STMJobInfo(), i);
        STM_DocInfoData& record = *list.stm_DocInfoList().back();
        record.stm_setDocumentName("doc" + std::to_string(i));
        record.stm_setJobTitle("title" + std::to_string(i));
        record.stm_setUserName("me");
        record.stm_setJobUserID("u" + std::to_string(i));
        record.stm_setHostName("myhost");
        record.stm_setSucceeded(i - 1);
        record.stm_setJobType(static_cast<int16_t>(i == 1 ? 1 : 2));
        record.stm_setVerifyFlag(verifyFlag);
        record.stm_setLastStatus(kNoticeToShow);
    }
    // Called once the records have their final status, kNoticeToShow.
    list.stm_CreateDocIifoList();
}

// The value lines of the window's fields.
Lines values(test_support::RecordingViews& views)
{
    // Takes the lines recorded since the last call and keeps those of the listed fields in their
    // original order, so a comparison also checks the order in which the window sets its fields.
    Lines out;
    for (const std::string& line : views.takeLines()) {
        for (const char* field : {"label user:", "label jobName:", "label sheet:", "label hostName:", "label jobType:",
                                  "label notices:", "button before:", "window STM_EndJobWindow:"}) {
            if (line.starts_with(field)) {
                out.push_back(line);
            }
        }
    }
    return out;
}

TEST(OlderEndJobWindow, OneWindowStepsBackToTheEmptyForm)
{
    test_support::RecordingViews views;
    STM_DocInfo list;
    // The flag kVerifyFromJobList makes the window show the user identifier and the title, u2 and
    // title2, even for the record with 0 sheets.
    addNotices(list, 2, kVerifyFromJobList);
    STM_EndJobWindow window(views, nullptr, nullptr);
    window.stm_CreateWindow(true, 1, {}, list);
    views.clear();
    window.stm_showEndJobWindow("Office printer");
    EXPECT_EQ(values(views),
              (Lines{"label user: text u2", "label jobName: text title2", "label sheet: text 1 TEXT_9040",
                     "label hostName: text myhost", "label jobType: text STRN_131_2", "label notices: text 2",
                     "button before: enabled on", "window STM_EndJobWindow: show",
                     "window STM_EndJobWindow: title Office printer"}));
    // The window began with the newest record. Stepping back removes that one and shows the one
    // before, so the notice count goes from 2 to 1. Its 0 sheets are shown as TEXT_9041 instead of
    // a number.
    views.click("before");
    EXPECT_EQ(values(views),
              (Lines{"label user: text u1", "label jobName: text title1", "label sheet: text TEXT_9041",
                     "label hostName: text myhost", "label jobType: text STRN_131_1", "label notices: text 1",
                     "button before: enabled on", "window STM_EndJobWindow: show"}));
    // Removing the last record leaves the form blank with the button disabled, but the window
    // stays on show.
    views.click("before");
    EXPECT_EQ(values(views), (Lines{"label user: text \"\"", "label jobName: text \"\"", "label sheet: text \"\"",
                                    "label hostName: text \"\"", "label jobType: text \"\"", "label notices: text 0",
                                    "button before: enabled off", "window STM_EndJobWindow: show"}));
    EXPECT_TRUE(list.stm_DocInfoList().empty());
}

TEST(OlderEndJobWindow, AnErrorRecordShowsTheLocalNames)
{
    test_support::RecordingViews views;
    STM_DocInfo list;
    // One ordinary record with 0 sheets, which makes it an error: the window then shows me and
    // doc1, not u1 and title1.
    addNotices(list, 1);
    STM_EndJobWindow window(views, nullptr, nullptr);
    window.stm_CreateWindow(true, 1, {}, list);
    views.clear();
    window.stm_setEndJobWindow(*list.stm_DocInfoList()[0]);
    const Lines shown = values(views);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], "label user: text me");
    EXPECT_EQ(shown[1], "label jobName: text doc1");
}

TEST(OlderEndJobWindow, APerJobWindowRemovesItsRecordOnClose)
{
    test_support::RecordingViews views;
    STM_DocInfo list;
    addNotices(list, 2);
    // Declared before the window because the callback writes to it by reference, so it outlives
    // the window that holds the callback.
    Lines posted;
    STM_EndJobWindow window(views, nullptr, nullptr);
    window.stm_CreateWindow(
        false, 0, [&](std::string_view name) { posted.emplace_back(name); }, list);
    // The record is kept by identifier, not by index: once it is removed, index 0 would name the
    // second record.
    const int16_t first = list.stm_DocInfoIdfromIndex(0);
    window.stm_showOldEndJobWindow(first, std::nullopt);
    EXPECT_EQ(list.stm_DocInfoData(first)->stm_LastStatus(), kNoticeShownAlone);
    EXPECT_FALSE(window.stm_isThisWindowClose());
    // Closing hides the window, removes its own record but not the other one, and posts the
    // removal once by name.
    views.click("close");
    EXPECT_TRUE(window.stm_isThisWindowClose());
    EXPECT_FALSE(window.stm_IsVisible());
    EXPECT_EQ(list.stm_DocInfoData(first), nullptr);
    EXPECT_EQ(list.stm_DocInfoList().size(), 1u);
    EXPECT_EQ(posted, Lines{"vpw_endJobWindowRemove_notify"});
}

}  // namespace
