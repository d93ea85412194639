// The older monitor's document information: taking the records the printing
// side left, following them through the job list, and the notices made.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/launch_params.h"
#include "job_printer_double.h"
#include "monitor/older/stm_doc_info.h"
#include "monitor/older/stm_job_info.h"
#include "monitor/older/stm_tabrix.h"
#include "parvo_file.h"
#include "platform/cf/value.h"
#include "platform/core/clock.h"
#include "test_support/model_files.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora3;
using namespace statora3_test;
using platform::cf::Dict;
using platform::cf::Value;

// open() uses this number twice, once to write the model file and once to load it, so both uses
// must stay the same.
constexpr int32_t kModel = 9513;
const JobText kMine{"myhost", "myos", "me", "report.pdf"};

// Builds a record as the printing side would leave it. The braces zero the whole record and each
// copy stops one byte short of its field, so an overlong name or identifier is cut and still ends
// in a zero byte.
DocInformation sent(int32_t jobNo, const char* name, int16_t type, const char* id)
{
    DocInformation record{};
    record.jobMonitoring = 1;
    record.jobID = jobNo;
    std::strncpy(record.documentName, name, sizeof record.documentName - 1);
    record.jobType = type;
    std::strncpy(record.submissionID, id, sizeof record.submissionID - 1);
    return record;
}

// A status window's jobs and document information over a printer double.
class DocInfoTest : public ::testing::Test {
protected:
    // The old job list goes first, because it was given bare pointers to the model and the access
    // that are replaced next. The model file has to be written before stm_Tabrix loads it, and the
    // access is opened on the loaded model. A test may call this again in a loop; the file root
    // stays the same, while the printer double, the job list and its document records start anew.
    void open(int32_t mode, Dict keys = {{"IsJobMonitoringMib", Value(1)}})
    {
        // A fresh window each time, on the model as now written.
        jobs.reset();
        opened = {};
        test_support::writeModel(root, kModel, std::move(keys));
        model = std::make_unique<STM_Tabrix>();
        model->stm_Tabrix(kModel);
        opened = openOnDouble(*model, mode);
        jobs = std::make_unique<STM_CheckJobInfo>();
        jobs->stm_setInformation(4, model.get(), opened.access.get(), mode, false, "myhost", "me", "myos", "Q");
    }
    PrinterDouble& printer() { return *opened.printer; }
    // The reference belongs to the current job list, so one kept across another open() would
    // dangle.
    STM_DocInfo& docs() { return jobs->stm_DocInfoClass(); }
    // A job of this computer in the printer's list, sent as identifier id.
    void printerHas(uint32_t jobNo, int16_t state, const std::string& id)
    {
        // Assigning a whole record replaces an earlier one of the same number. The identifier is
        // set afterwards because jobRecord takes none, and the list is made last, from the
        // finished record.
        printer().records[jobNo] = jobRecord(jobNo, state, kMine);
        setText(printer().records[jobNo].JobID, id);
        printer().listRecords();
    }
    // Gives the last statuses in list order, so one comparison checks the number of records, their
    // order and their states.
    std::vector<int16_t> states()
    {
        std::vector<int16_t> out;
        for (const auto& record : docs().stm_DocInfoList()) {
            out.push_back(record->stm_LastStatus());
        }
        return out;
    }

    // Members are destroyed in reverse order: the job list before the access and model it points
    // to, and the file root last.
    test_support::TempRoot root;
    std::unique_ptr<STM_Tabrix> model;
    OpenedAccess opened;
    std::unique_ptr<STM_CheckJobInfo> jobs;
};

TEST_F(DocInfoTest, AFinishedJobBecomesANoticeWithItsSheets)
{
    open(1);
    const DocInformation record = sent(5, "report.pdf", 1, "job-5");
    ASSERT_EQ(writeDocInformationXML("Q", -1, &record), 0);
    // Reading takes the record out of the file: it returns 0, the file's count falls to 0 and the
    // record is now in the list.
    ASSERT_EQ(jobs->stm_ReadDocInfoFile(false), 0);
    EXPECT_EQ(getDocInfoCount("Q", -1), 0);
    ASSERT_EQ(docs().stm_DocInfoList().size(), 1u);
    EXPECT_EQ(docs().stm_DocInfoList()[0]->stm_JobID(), "job-5");

    printerHas(5, 3, "job-5");
    // State 3 is a waiting job. The check matches it to the record by the identifier job-5 and
    // marks the record as followed, which does not yet count as a notice.
    jobs->stm_checkJobInfo(0, 1);
    EXPECT_EQ(states(), std::vector<int16_t>{kNoticeFollowed});
    EXPECT_EQ(docs().stm_NoticesCount(), 0);

    // State 9 is a completed job. On the next check the followed record becomes a notice, and the
    // printer's 3 sheets become its stm_Succeeded value.
    printer().records[5].JobStatus = 9;
    printer().sheets[5] = 3;
    printer().listRecords();
    jobs->stm_checkJobInfo(0, 1);
    EXPECT_EQ(states(), std::vector<int16_t>{kNoticeToShow});
    EXPECT_EQ(docs().stm_NoticesCount(), 1);
    const STM_DocInfoData* notice = docs().stm_DocInfoData(docs().stm_LastDocInfoId());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->stm_Succeeded(), 3);
    EXPECT_EQ(notice->stm_JobType(), 1);
    EXPECT_FALSE(notice->stm_IsJobErr());
    EXPECT_EQ(notice->stm_HostName(), "myhost");
    EXPECT_EQ(notice->stm_UserName(), "me");
}

TEST_F(DocInfoTest, ADisplayCopysChangesAreMadeAgainToItsSource)
{
    open(1);
    // The empty job supplies no data, so the second argument alone gives the records their job
    // numbers, 5 and 6. Both start as kNoticeNew.
    for (int16_t jobNo : {5, 6}) {
        docs().stm_vAddCopyJobEndWindow(STM_STMJobInfo(), jobNo);
    }
    // The argument 1 reaches the first record, that of job 5, so these numbers do not count from
    // zero.
    docs().stm_setLastIndex(1, kNoticeToShow);
    // Changes to the source itself are not kept.
    EXPECT_TRUE(docs().stm_takeEdits().empty());

    STM_DocInfo copy = docs().stm_copyForDisplay();
    copy.stm_setLastIndex(1, kNoticeShownAlone);
    // Removes the record of job 6. With job 7 added on the next line, the copy again holds two
    // records, 5 and 7, while the source still holds 5 and 6.
    copy.stm_RemoveDocInfoList(2);
    copy.stm_vAddCopyJobEndWindow(STM_STMJobInfo(), 7);
    // The copy's records are its own.
    EXPECT_EQ(states(), (std::vector<int16_t>{kNoticeToShow, kNoticeNew}));
    ASSERT_EQ(copy.stm_DocInfoList().size(), 2u);
    EXPECT_EQ(copy.stm_DocInfoList()[0]->stm_LastStatus(), kNoticeShownAlone);

    // The edits are run in the order they were made: mark the first record, remove the second, add
    // job 7. The source goes from 5 and 6 to 5 and 7. Taking them also empties the copy's store,
    // so a second round would not apply them twice.
    for (const STM_DocInfo::Edit& edit : copy.stm_takeEdits()) {
        edit(docs());
    }
    EXPECT_EQ(states(), (std::vector<int16_t>{kNoticeShownAlone, kNoticeNew}));
    std::vector<int64_t> numbers;
    for (const auto& record : docs().stm_DocInfoList()) {
        numbers.push_back(record->stm_JobNo());
    }
    EXPECT_EQ(numbers, (std::vector<int64_t>{5, 7}));
    EXPECT_TRUE(copy.stm_takeEdits().empty());
}

TEST_F(DocInfoTest, NoSheetsMakeAnErrorNotice)
{
    open(1);
    const DocInformation record = sent(5, "report.pdf", 2, "job-5");
    ASSERT_EQ(writeDocInformationXML("Q", -1, &record), 0);
    jobs->stm_ReadDocInfoFile(false);
    // The job is already completed at the first check and the double has no sheet count for it, so
    // the notice gets 0 sheets and counts as an error. The record was sent as type 2, yet the
    // notice reads type 1.
    printerHas(5, 9, "job-5");
    jobs->stm_checkJobInfo(0, 1);
    const STM_DocInfoData* notice = docs().stm_DocInfoData(docs().stm_LastDocInfoId());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->stm_Succeeded(), 0);
    EXPECT_EQ(notice->stm_JobType(), 1);
    EXPECT_TRUE(notice->stm_IsJobErr());
}

TEST_F(DocInfoTest, AVanishedJobIsAnErrorAfterMoreThanThreePasses)
{
    for (const bool noticesOn : {true, false}) {
        SCOPED_TRACE(noticesOn);
        open(1);
        const DocInformation record = sent(5, "report.pdf", 2, "job-5");
        ASSERT_EQ(writeDocInformationXML("Q", -1, &record), 0);
        jobs->stm_ReadDocInfoFile(false);
        printerHas(5, 3, "job-5");
        // A second job keeps the printer's list from becoming empty when job 5 is erased; an empty
        // list is a different case, in which the known jobs are kept.
        printerHas(6, 3, "job-6");
        jobs->stm_checkJobInfo(0, noticesOn);
        printer().records.erase(5);
        printer().listRecords();
        // Three checks without the job leave its record followed; the fourth, after the loop, ends
        // it. With notices on it becomes one with the sheet count -1, which sets it apart from a
        // job that ended with 0 sheets. With notices off the record is removed.
        for (int pass = 1; pass <= 3; ++pass) {
            jobs->stm_checkJobInfo(0, noticesOn);
            EXPECT_EQ(states(), std::vector<int16_t>{kNoticeFollowed});
        }
        jobs->stm_checkJobInfo(0, noticesOn);
        if (noticesOn) {
            ASSERT_EQ(states(), std::vector<int16_t>{kNoticeToShow});
            EXPECT_EQ(docs().stm_DocInfoList()[0]->stm_Succeeded(), -1);
            EXPECT_EQ(docs().stm_DocInfoList()[0]->stm_JobType(), 1);
        } else {
            EXPECT_TRUE(states().empty());
        }
    }
}

TEST_F(DocInfoTest, ALostJobListEndsTheFollowedRecords)
{
    open(1);
    for (const int32_t n : {5, 6}) {
        const DocInformation record = sent(n, "report.pdf", 2, n == 5 ? "job-5" : "job-6");
        ASSERT_EQ(writeDocInformationXML("Q", -1, &record), 0);
    }
    jobs->stm_ReadDocInfoFile(false);
    // Job 5 alone is listed, so its record becomes followed while that of job 6 stays new. When
    // the list is then lost, a single record is left, an error notice with the sheet count -1.
    printerHas(5, 3, "job-5");
    jobs->stm_checkJobInfo(0, 1);
    EXPECT_EQ(states(), (std::vector<int16_t>{kNoticeFollowed, kNoticeNew}));
    jobs->stm_removeAllDispJobList(1);
    ASSERT_EQ(states(), std::vector<int16_t>{kNoticeToShow});
    EXPECT_TRUE(docs().stm_DocInfoList()[0]->stm_IsJobErr());
    EXPECT_EQ(docs().stm_DocInfoList()[0]->stm_Succeeded(), -1);
}

TEST_F(DocInfoTest, OneWindowKeepsThirtyNotices)
{
    // JobCompleteIndicationType 1 selects the single window for notices, the case in which their
    // number is limited.
    open(1, {{"IsJobMonitoringMib", Value(1)}, {"JobCompleteIndicationType", Value(1)}});
    for (int32_t n = 1; n <= 35; ++n) {
        const std::string id = "job-" + std::to_string(n);
        const DocInformation record = sent(n, "report.pdf", 2, id.c_str());
        ASSERT_EQ(writeDocInformationXML("Q", -1, &record), 0);
        printer().records[static_cast<uint32_t>(n)] = jobRecord(static_cast<uint32_t>(n), 9, kMine);
        setText(printer().records[static_cast<uint32_t>(n)].JobID, id);
        printer().sheets[static_cast<uint32_t>(n)] = 1;
    }
    printer().listRecords();
    jobs->stm_ReadDocInfoFile(false);
    jobs->stm_checkJobInfo(0, 1);
    // Of 35 notices the newest 30 stay: 35 - 30 = 5, so jobs 1 to 5 are dropped, the list starts
    // at job 6 and the last identifier belongs to job 35.
    EXPECT_EQ(docs().stm_NoticesCount(), 30);
    ASSERT_EQ(docs().stm_DocInfoList().size(), 30u);
    EXPECT_EQ(docs().stm_DocInfoList().front()->stm_JobNo(), 6);
    EXPECT_EQ(docs().stm_DocInfoData(docs().stm_LastDocInfoId())->stm_JobNo(), 35);
}

TEST_F(DocInfoTest, ModeOffDeletesTheRecordsWithoutNotices)
{
    open(0);
    const DocInformation record = sent(5, "report.pdf", 2, "job-5");
    ASSERT_EQ(writeDocInformationXML("Q", -1, &record), 0);
    // With mode 0 the record is still taken from the file, so it cannot turn up later when the
    // mode is switched on, but nothing enters the list.
    EXPECT_EQ(jobs->stm_ReadDocInfoFile(false), 0);
    EXPECT_EQ(getDocInfoCount("Q", -1), 0);
    EXPECT_TRUE(docs().stm_DocInfoList().empty());
}

TEST_F(DocInfoTest, AVerificationRecordIsDroppedAfterTenMinutes)
{
    // The simulated clock has to be installed before the file is read, since reading stamps the
    // verification record with a time. The clock counts milliseconds: 600'000 is ten minutes.
    platform::core::SimulatedClock clock(1'000'000);
    platform::core::ScopedClock installed(clock);
    open(4);
    const DocInformation record = sent(5, "report.pdf", 4, "job-5");
    ASSERT_EQ(writeDocInformationXML("Q", -1, &record), 0);
    jobs->stm_ReadDocInfoFile(false);
    // One sent record of type 4 gives two in the list: the job's own and, at index 1, its
    // verification.
    ASSERT_EQ(docs().stm_DocInfoList().size(), 2u);
    // This reference is good only while the record stays in the list; the last check below drops
    // it, so it must not be used after that.
    const STM_DocInfoData& verify = *docs().stm_DocInfoList()[1];
    EXPECT_EQ(verify.stm_VerifyFlag(), kVerifyReserve);
    EXPECT_FALSE(verify.stm_VerifyTime().empty());
    printerHas(5, 4, "job-5");
    printer().records[5].JobAttr313 = 4;
    printer().sheets[5] = 1;
    clock.advance(600'000);
    // The held reserve job is announced; its verification waits for the
    // print end.
    jobs->stm_checkJobInfo(0, 1);
    EXPECT_EQ(states(), (std::vector<int16_t>{kNoticeToShow, kNoticeFollowed}));
    EXPECT_TRUE(docs().stm_DocInfoList()[0]->stm_VerifyJobPrintEnd());
    // At exactly 600'000 the verification was still kept. One more second makes 601'000, past the
    // limit, and the check drops it while the notice stays.
    clock.advance(1'000);
    jobs->stm_checkJobInfo(0, 1);
    EXPECT_EQ(states(), std::vector<int16_t>{kNoticeToShow});
}

TEST_F(DocInfoTest, ARecordMadeFromAJobIsMatchedByNumber)
{
    open(1);
    printerHas(5, 3, "job-5");
    jobs->stm_checkJobInfo(0, 1);
    ASSERT_EQ(jobs->stm_JobListCount(), 1);
    // The first argument is the job's place in the displayed list, the second its job number.
    jobs->stm_vAddCopyJobEndWindow(0, 5);
    ASSERT_EQ(docs().stm_DocInfoList().size(), 1u);
    EXPECT_EQ(docs().stm_DocInfoList()[0]->stm_VerifyFlag(), kVerifyFromJobList);
    printer().records[5].JobStatus = 9;
    // The identifier changes along with the state, so a match by identifier would fail; the notice
    // still appears because this record is matched by the number 5.
    setText(printer().records[5].JobID, "renamed");
    printer().sheets[5] = 2;
    printer().listRecords();
    jobs->stm_checkJobInfo(0, 1);
    EXPECT_EQ(states(), std::vector<int16_t>{kNoticeToShow});
    EXPECT_EQ(jobs->stm_NoticesCount(), 1);
    EXPECT_TRUE(jobs->stm_IsShowWindow(0));
    EXPECT_FALSE(jobs->stm_IsShowWindow(1));
    // The list has one record, so index 5 is outside it and gives 0 instead of an identifier.
    EXPECT_EQ(jobs->stm_DocInfoIdfromIndex(5), 0);
}

TEST_F(DocInfoTest, APrinterNameThatLeavesItsFolderReadsNothing)
{
    for (const char* name : {"a/b", "..", ""}) {
        SCOPED_TRACE(name);
        STM_DocInfo list;
        list.stm_initDocInfo(name, 4, 1, "myhost", "me", nullptr, nullptr);
        EXPECT_EQ(list.stm_ReadDocInfoFile(true), -1);
        EXPECT_EQ(list.stm_ReadDocInfoFile(false), -1);
        EXPECT_TRUE(list.stm_DocInfoList().empty());
    }
}

TEST_F(DocInfoTest, FileNames)
{
    // An empty second part drops the third as well, so x does not appear in the result.
    EXPECT_EQ(STM_DocInfo::stm_setFileName("P", "", "x"), "P");
    EXPECT_EQ(STM_DocInfo::stm_setFileName("P", "0004", ""), "P_0004");
    EXPECT_EQ(STM_DocInfo::stm_setFileName("P", "0004", "docInfo"), "P_0004_docInfo");
    // The result starts with a length byte, and one byte can count no more than 255. The 300
    // letters are therefore cut: 1 length byte and 255 characters make 256. The cast below is
    // needed where char is signed, since 255 would read as -1 there.
    const std::string prefixed = STM_DocInfo::stm_docInfoFileName(std::string(300, 'p'), "a", "b");
    EXPECT_EQ(prefixed.size(), 256u);
    EXPECT_EQ(static_cast<uint8_t>(prefixed[0]), 255);
}

// The Parvo family's file: length-prefixed blocks; a length past its field
// or past the file ends the reading, and the file goes either way.
TEST_F(DocInfoTest, TheParvoFileIsReadWithinItsBlocks)
{
    struct Case {
        const char* name;
        // The length written in the file. The text itself is cut to 6 characters, so 300 claims
        // far more than is there.
        uint64_t nameLength;
        size_t cutAt;  // 0: whole file
        size_t records;
    };
    const Case cases[] = {
        {"two records", 6, 0, 2},
        {"a name longer than its field", 300, 0, 0},
        {"the file ends inside the second record", 6, 90, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(1, {});
        std::string file =
            parvoFile(2, {{5, c.nameLength, std::string(std::min<uint64_t>(c.nameLength, 6), 'd'), 2, "id-5"},
                          {6, c.nameLength, std::string(std::min<uint64_t>(c.nameLength, 6), 'd'), 2, "id-6"}});
        if (c.cutAt != 0) {
            file.resize(c.cutAt);
        }
        const std::string path = STM_DocInfo::parvoFilePath("Q", 4);
        ASSERT_EQ(path, root.path("/Library/Printers/VORNA/ZavadEduzero/Preferences/docInfo/Q_0004_docInfo"));
        root.writeFile("/Library/Printers/VORNA/ZavadEduzero/Preferences/docInfo/Q_0004_docInfo", file);
        // Reading returns 0 even when a block is broken: the records before the break are kept and
        // the file is removed. The second reading below gives -1 because there is no file any
        // more.
        EXPECT_EQ(jobs->stm_ReadDocInfoFile(true), 0);
        EXPECT_FALSE(std::filesystem::exists(path));
        ASSERT_EQ(docs().stm_DocInfoList().size(), c.records);
        if (c.records > 0) {
            // The identifier is the job number as text, not the id-5 the block carries.
            EXPECT_EQ(docs().stm_DocInfoList()[0]->stm_JobID(), "5");
            EXPECT_EQ(docs().stm_DocInfoList()[0]->stm_DocumentName(), "dddddd");
        }
        EXPECT_EQ(jobs->stm_ReadDocInfoFile(true), -1);
    }
}

}  // namespace
