// The document-information records of a window: read from the common store
// and the older family's file, followed through scripted job ticks until
// they become end-of-job notices, and cleaned up.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/launch_params.h"
#include "job_mib_snmpd.h"
#include "monitor/app/stm_doc_info.h"
#include "platform/core/root.h"
#include "test_support/fuzz_run.h"
#include "test_support/harness_rule.h"
#include "test_support/other_user.h"
#include "test_support/snmpd.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora;
namespace fs = std::filesystem;

// Follows a window's document records from the store to their end-of-job notices and checks the
// list after each step. A test writes records with `write`, takes them in with
// stm_ReadDocInfoFile, then calls stm_setDocInfoList once per tick with a made-up job list. A
// record and a printer job belong together when the record's submission ID equals the job's JobID,
// which is why the "SUB-n" strings must match. stm_initDocInfo has to come before the reading, and
// the reading before the ticks. The older family's tests instead lay out file bytes with OlderFile
// and hand them to that reader.
constexpr char kQueue[] = "Q";
constexpr char kHost[] = "myhost";
constexpr char kOS[] = "Linux";
constexpr char kUser[] = "me";
constexpr int32_t kJobControl = kJobControlSNMP | kJobControlSpooler | kJobControlReserve;
constexpr int16_t kNoticesOn = 1;

// The record starts zeroed, so fields not set here are 0 and a string shorter than its field stays
// terminated; strncpy adds no terminator when the text fills the field. The name goes in as raw
// bytes, so a test can store text that is not UTF-8.
DocInformation stored(int32_t cupsJob, const char* name, int16_t type, const char* submission)
{
    DocInformation record{};
    record.jobMonitoring = 1;
    record.jobID = cupsJob;
    std::strncpy(record.documentName, name, sizeof record.documentName);
    record.jobType = type;
    std::strncpy(record.submissionID, submission, sizeof record.submissionID);
    return record;
}

// A printer job as the job list holds it.
std::shared_ptr<STM_STMJobInfo> printerJob(uint32_t number, const char* id, int16_t status, int16_t trueStatus,
                                           bool own = true)
{
    SNMPJobList record{};
    record.JobNo = number;
    record.JobRelationNo = number;
    std::strcpy(reinterpret_cast<char*>(record.JobID), id);
    // The host alone tells a foreign job from an own one: user, system name and ID stay the same
    // in both cases.
    std::strcpy(reinterpret_cast<char*>(record.JobHostName), own ? kHost : "elsewhere");
    std::strcpy(reinterpret_cast<char*>(record.JobUserName), kUser);
    std::strcpy(reinterpret_cast<char*>(record.JobDocumentName), "doc");
    std::strcpy(reinterpret_cast<char*>(record.JobOSName), kOS);
    std::strcpy(reinterpret_cast<char*>(record.JobTitle), "title");
    auto job = std::make_shared<STM_STMJobInfo>();
    job->stm_STMJobInfo(kJobControl, kHost, kOS, kUser);
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this
    // function returns the job.
    EXPECT_EQ(job->stm_setSTMJobList(record, status, true, {}), 0);
    // The true status is set apart from the list status so that the two can differ. The verify
    // test passes 5 and 5, then 5 and 3, and only the second pair ends the companion record.
    job->stm_setTrueStatus(trueStatus);
    return job;
}

class DocInfoTest : public ::testing::Test {
protected:
    // The last argument, the printer connection, is null, so no sheet count can be fetched; the
    // test that needs counts calls stm_initDocInfo itself. An indication of 0 means a window per
    // job, 1 a single window for all notices.
    void start(bool jobMonitoringMib = true, int16_t indication = 0, int32_t jobControl = kJobControl)
    {
        docs_.stm_initDocInfo(kQueue, 4, jobControl, kHost, kUser, {jobMonitoringMib, indication}, nullptr);
    }
    // A failed ASSERT leaves only this helper, and the calling test runs on.
    void write(const DocInformation& record) { ASSERT_EQ(writeDocInformationXML(kQueue, -1, &record), 0); }

    // The states in list order, so that one comparison checks the number of records, their order
    // and their status.
    std::vector<int16_t> states() const
    {
        std::vector<int16_t> out;
        for (const STM_DocInfoData& record : docs_.stm_DocInfoList()) {
            out.push_back(record.stm_LastStatus());
        }
        return out;
    }

    // Declared first, so that it is constructed before docs_ and destroyed after it.
    test_support::TempRoot root_;
    STM_DocInfo docs_;
};

TEST_F(DocInfoTest, StoreRecordsBecomeNewRecordsWithListIDs)
{
    start();
    write(stored(41, "report", 1, "SUB-41"));
    // Stored in the older encoding and expected back below as readable text, so the reading has to
    // convert it.
    write(stored(42, "\x93\xfa\x96\x7b", 1, "SUB-42"));  // Mac Japanese
    ASSERT_EQ(docs_.stm_ReadDocInfoFile(false), 0);
    ASSERT_EQ(docs_.stm_DocInfoList().size(), 2u);
    const STM_DocInfoData& first = docs_.stm_DocInfoList()[0];
    EXPECT_EQ(first.stm_cupsJobID(), 41);
    EXPECT_STREQ(first.stm_JobID(), "SUB-41");
    EXPECT_STREQ(first.stm_DocumentName(), "report");
    // IDs start at 1, which leaves 0 free as the answer for an index without a record.
    EXPECT_EQ(first.stm_ListID(), 1);
    EXPECT_EQ(first.stm_VerifyFlag(), kDocFromSource);
    EXPECT_EQ(first.stm_LastStatus(), kDocNew);
    EXPECT_STREQ(docs_.stm_DocInfoList()[1].stm_DocumentName(), "日本");
    EXPECT_EQ(docs_.stm_DocInfoList()[1].stm_ListID(), 2);
    // Taken once: the next tick finds nothing new.
    ASSERT_EQ(docs_.stm_ReadDocInfoFile(false), 0);
    EXPECT_EQ(docs_.stm_DocInfoList().size(), 2u);
}

// The filter writes the store as another user: each record becomes one
// record of the window, however many ticks read the store.
TEST_F(DocInfoTest, AnotherUsersStoreGivesEachRecordOnce)
{
    const std::optional<test_support::LocalUser> filter = test_support::otherUser();
    if (!filter) {
        GTEST_SKIP() << "needs root to act as a second user";
    }
    start();
    // Written by the test's own user, so that the folders exist before their permissions are
    // opened up for the second one.
    write(stored(1, "first", 1, "SUB-1"));  // makes the folders
    ASSERT_EQ(docs_.stm_ReadDocInfoFile(false), 0);
    // The second user must be able to pass through the temporary root to reach the store, but
    // needs no right to write in it.
    fs::permissions(root_.dir(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    const fs::path caches = root_.path("/Library/Caches/Vorna/RKPrinter");
    ASSERT_TRUE(fs::exists(caches));
    // Everyone may create files here, while the sticky bit keeps ordinary users from removing or
    // renaming files that belong to others.
    fs::permissions(caches, fs::perms::all | fs::perms::sticky_bit);

    // Record 1 has already been taken by the read above, so the expected list begins with it.
    std::vector<int32_t> written = {1};
    for (int32_t tick = 2; tick <= 21; ++tick) {
        // Ticks 3, 6 and so on up to 21 write nothing, so seven of the twenty reads meet a store
        // that was already taken and must not yield the last record again. The other thirteen,
        // with record 1, make fourteen records.
        if (tick % 3 != 0) {
            const DocInformation record = stored(tick, "doc", 1, ("SUB-" + std::to_string(tick)).c_str());
            ASSERT_EQ(
                test_support::runInChild(filter, [&] { return writeDocInformationXML(kQueue, -1, &record) == 0; }),
                test_support::ChildEnd::Passed);
            written.push_back(tick);
        }
        ASSERT_EQ(docs_.stm_ReadDocInfoFile(false), 0);
    }
    std::vector<int32_t> read;
    for (const STM_DocInfoData& record : docs_.stm_DocInfoList()) {
        read.push_back(record.stm_cupsJobID());
    }
    // Compares order as well as content, so a lost, doubled or swapped record fails.
    EXPECT_EQ(read, written);
}

TEST_F(DocInfoTest, WithoutTheJobMibTheIDIsTheSpoolersJobNumber)
{
    // Without the job MIB the submission ID "SUB" is passed over and the ID is the job number as
    // decimal text, sign included.
    start(false);
    write(stored(-7, "a", 1, "SUB"));
    ASSERT_EQ(docs_.stm_ReadDocInfoFile(false), 0);
    ASSERT_EQ(docs_.stm_DocInfoList().size(), 1u);
    EXPECT_STREQ(docs_.stm_DocInfoList()[0].stm_JobID(), "-7");
}

TEST_F(DocInfoTest, WithoutJobControlTheStoreIsEmptiedUnread)
{
    // A job control of 0 means that no job is followed. The read still clears the store, so the
    // record is gone from there although the list never held it.
    start(true, 0, 0);
    write(stored(41, "report", 1, "SUB-41"));
    ASSERT_EQ(docs_.stm_ReadDocInfoFile(false), 0);
    EXPECT_TRUE(docs_.stm_DocInfoList().empty());
    EXPECT_EQ(getDocInfoCount(kQueue, -1), 0);
}

TEST_F(DocInfoTest, AVerifyJobEndsItsTwoRecordsOneAfterTheOther)
{
    start();
    // The stored type turns one store record into two list records: the one from the source and a
    // companion with the next list ID.
    write(stored(41, "proof", kJobTypeStoredPrinter, "SUB-41"));
    ASSERT_EQ(docs_.stm_ReadDocInfoFile(false), 0);
    ASSERT_EQ(docs_.stm_DocInfoList().size(), 2u);
    EXPECT_EQ(docs_.stm_DocInfoList()[1].stm_VerifyFlag(), kDocVerifyCompanion);
    EXPECT_EQ(docs_.stm_DocInfoList()[1].stm_ListID(), 2);

    // Printing, then held for verification, then completed.
    docs_.stm_setDocInfoList(false, {printerJob(9, "SUB-41", 2, 2)}, kNoticesOn);
    EXPECT_EQ(states(), (std::vector<int16_t>{kDocListed, kDocListed}));
    // List status and true status are both 5: the first record ends and the companion waits on.
    docs_.stm_setDocInfoList(false, {printerJob(9, "SUB-41", 5, 5)}, kNoticesOn);
    EXPECT_EQ(states(), (std::vector<int16_t>{kDocNoticePending, kDocListed}));
    EXPECT_TRUE(docs_.stm_DocInfoList()[0].stm_IsVerifyJobPrintEnd());
    EXPECT_FALSE(docs_.stm_DocInfoList()[1].stm_IsVerifyJobPrintEnd());
    EXPECT_EQ(docs_.stm_NoticesCount(), 1);
    // The list status stays at 5 and only the true status moves to 3, which ends the companion.
    // Reading the list status alone would miss this.
    docs_.stm_setDocInfoList(false, {printerJob(9, "SUB-41", 5, 3)}, kNoticesOn);
    EXPECT_EQ(states(), (std::vector<int16_t>{kDocNoticePending, kDocNoticePending}));
    EXPECT_EQ(docs_.stm_LastDocInfoId(), 2);
    // No sheet count without a printer: an error end.
    EXPECT_TRUE(docs_.stm_DocInfoList()[1].stm_IsJobErr());
    // A companion followed through both stages ends as a normal job, unlike the one in the next
    // test, which is first seen completed and keeps the stored type.
    EXPECT_EQ(docs_.stm_DocInfoList()[1].stm_JobType(), kJobTypeNormal);
    EXPECT_EQ(docs_.stm_DocInfoList()[1].stm_Succeeded(), 0);
    EXPECT_STREQ(docs_.stm_DocInfoList()[1].stm_HostName(), kHost);
    EXPECT_STREQ(docs_.stm_DocInfoList()[1].stm_JobTitle(), "title");
}

// Sheet counts from net-snmp's agent serving printer job 9 (109 sheets).
TEST_F(DocInfoTest, EndedJobsTakeTheirSheetsFromThePrinter)
{
    test_support::Snmpd::Options options;
    for (const snmp_test::MibObject& object : snmp_test::jobMibObjects({{.number = 9}})) {
        options.objects.push_back(snmp_test::agentObject(object));
    }
    test_support::Snmpd agent(options);
    if (!agent.running()) {
        VORNA_SKIP_OR_FAIL(agent.error());
    }
    snmp_test::pointClientsAt(root_, agent);
    STM_SNMPControl snmp;
    // Here false is the good answer, unlike the calls in these tests that return 0 for success.
    ASSERT_FALSE(snmp.stm_OpenConnection(kIOTypeNetwork, STM_JobMibModel{.jobMonitoringMib = true}, kJobControl,
                                         "127.0.0.1", "", true));
    docs_.stm_initDocInfo(kQueue, 4, kJobControl, kHost, kUser, {true, 0}, &snmp);

    // A verify job seen only when completed: the companion record notifies.
    write(stored(41, "proof", kJobTypeStoredPrinter, "SUB-41"));
    write(stored(42, "plain", 1, "SUB-42"));
    ASSERT_EQ(docs_.stm_ReadDocInfoFile(false), 0);
    // Both jobs carry number 9, so both ask the agent for the same job and get its 109 sheets. The
    // verify job arrives as 5 and 3 at once, so its first record goes without a notice and two
    // records remain, not three.
    docs_.stm_setDocInfoList(false, {printerJob(9, "SUB-41", 5, 3), printerJob(9, "SUB-42", 3, 3)}, kNoticesOn);
    ASSERT_EQ(docs_.stm_DocInfoList().size(), 2u);
    const STM_DocInfoData& companion = docs_.stm_DocInfoList()[0];
    EXPECT_EQ(companion.stm_VerifyFlag(), kDocVerifyCompanion);
    EXPECT_EQ(companion.stm_Succeeded(), 109);
    EXPECT_FALSE(companion.stm_IsJobErr());
    EXPECT_EQ(companion.stm_JobType(), kJobTypeStoredPrinter);
    EXPECT_EQ(docs_.stm_DocInfoList()[1].stm_Succeeded(), 109);
    EXPECT_EQ(docs_.stm_NoticesCount(), 2);
}

TEST_F(DocInfoTest, AVanishedJobEndsAfterFourTicksWithoutIt)
{
    // Both rounds use the same store. The first round's read has already taken its record, so the
    // second finds only its own.
    for (const int16_t notices : {int16_t{1}, int16_t{0}}) {
        SCOPED_TRACE(notices);
        STM_DocInfo docs;
        docs.stm_initDocInfo(kQueue, 4, kJobControl, kHost, kUser, {true, 0}, nullptr);
        write(stored(41, "report", 1, "SUB-41"));
        ASSERT_EQ(docs.stm_ReadDocInfoFile(false), 0);
        // The job must be seen once, which makes the record listed, before its absence is counted.
        docs.stm_setDocInfoList(false, {printerJob(9, "SUB-41", 2, 2)}, notices);
        // Three ticks without the job change nothing, so a job missing from a few polls is not
        // taken for ended. The fourth call, after the loop, ends it.
        for (int tick = 1; tick <= 3; ++tick) {
            docs.stm_setDocInfoList(false, {}, notices);
            ASSERT_EQ(docs.stm_DocInfoList().size(), 1u);
            EXPECT_EQ(docs.stm_DocInfoList()[0].stm_LastStatus(), kDocListed) << tick;
        }
        docs.stm_setDocInfoList(false, {}, notices);
        if (notices != 0) {
            ASSERT_EQ(docs.stm_DocInfoList().size(), 1u);
            EXPECT_EQ(docs.stm_DocInfoList()[0].stm_LastStatus(), kDocNoticePending);
            // A vanished job gives -1, while the verify job that was seen to complete with no
            // printer to ask gives 0.
            EXPECT_EQ(docs.stm_DocInfoList()[0].stm_Succeeded(), -1);
            EXPECT_EQ(docs.stm_DocInfoList()[0].stm_JobType(), kJobTypeNormal);
        } else {
            // With notices off there is nothing to show, so the ended record leaves the list at
            // once.
            EXPECT_TRUE(docs.stm_DocInfoList().empty());
        }
    }
}

TEST_F(DocInfoTest, OnlyOwnJobsOutsideTheSpoolerAreFollowed)
{
    start();
    write(stored(41, "report", 1, "SUB-41"));
    ASSERT_EQ(docs_.stm_ReadDocInfoFile(false), 0);
    auto spooled = printerJob(9, "SUB-41", 10, 10);
    // Both jobs carry the right ID. The first is completed but comes from another host; the second
    // is own but, with status 10, still in the spooler. If either were matched, the record would
    // leave kDocNew.
    docs_.stm_setDocInfoList(false, {printerJob(9, "SUB-41", 3, 3, false), spooled}, kNoticesOn);
    EXPECT_EQ(states(), std::vector<int16_t>{kDocNew});
    // A cancelled job ends without a notice.
    docs_.stm_setDocInfoList(false, {printerJob(9, "SUB-41", 4, 4)}, kNoticesOn);
    EXPECT_TRUE(docs_.stm_DocInfoList().empty());
}

TEST_F(DocInfoTest, EmptyingTheJobListEndsListedAndNewRecords)
{
    start();
    write(stored(41, "a", 1, "SUB-41"));
    write(stored(42, "b", 1, "SUB-42"));
    ASSERT_EQ(docs_.stm_ReadDocInfoFile(false), 0);
    // Only job 41 is in the list, so record 41 becomes listed while 42 stays new.
    docs_.stm_setDocInfoList(false, {printerJob(9, "SUB-41", 2, 2)}, kNoticesOn);
    // With true the records end at once, without the four ticks: the listed one becomes an error
    // notice, and the new one, never seen at the printer, is dropped.
    docs_.stm_setDocInfoList(true, {}, kNoticesOn);
    ASSERT_EQ(docs_.stm_DocInfoList().size(), 1u);
    EXPECT_EQ(docs_.stm_DocInfoList()[0].stm_cupsJobID(), 41);
    EXPECT_EQ(docs_.stm_DocInfoList()[0].stm_LastStatus(), kDocNoticePending);
    EXPECT_TRUE(docs_.stm_DocInfoList()[0].stm_IsJobErr());
}

// The main loop's copy: its records are its own, it reaches no printer, and
// what the notices do to it is done again to the records it came from.
TEST_F(DocInfoTest, ADisplayCopysChangesAreMadeAgainToItsSource)
{
    start();
    for (int32_t job = 41; job <= 43; ++job) {
        write(stored(job, "d", 1, ("SUB-" + std::to_string(job)).c_str()));
    }
    ASSERT_EQ(docs_.stm_ReadDocInfoFile(false), 0);
    ASSERT_EQ(docs_.stm_DocInfoList().size(), 3u);
    STM_DocInfo copy = docs_.stm_copyForDisplay();
    // Both calls name records by list ID, here 1 and 2 of the three.
    copy.stm_setLastIndex(1, kDocNoticeShown);
    copy.stm_RemoveDocInfoList(2);
    // The source stays as it was until the edits are run on it.
    EXPECT_EQ(states(), (std::vector<int16_t>{kDocNew, kDocNew, kDocNew}));
    ASSERT_EQ(copy.stm_DocInfoList().size(), 2u);

    // Each edit is a callable that repeats one change on the object it is given. Taking them
    // empties the copy's store of edits, so none is run twice.
    for (const STM_DocInfo::Edit& edit : copy.stm_takeEdits()) {
        edit(docs_);
    }
    EXPECT_TRUE(copy.stm_takeEdits().empty());
    ASSERT_EQ(docs_.stm_DocInfoList().size(), 2u);
    EXPECT_EQ(docs_.stm_DocInfoList()[0].stm_LastStatus(), kDocNoticeShown);
    // The record with ID 3 has moved up to index 1, which shows why edits go by list ID and not by
    // position.
    EXPECT_EQ(docs_.stm_DocInfoList()[1].stm_ListID(), 3);
    // The records the source changes itself keep no edits.
    docs_.stm_setLastIndex(3, kDocNoticeShown);
    EXPECT_TRUE(docs_.stm_takeEdits().empty());
}

TEST_F(DocInfoTest, OneWindowKeepsTheNewestThirtyNotices)
{
    start(true, 1);
    STM_JobList jobs;
    for (int32_t n = 1; n <= 31; ++n) {
        const std::string id = "SUB-" + std::to_string(n);
        write(stored(n, "doc", 1, id.c_str()));
        jobs.push_back(printerJob(static_cast<uint32_t>(n), id.c_str(), 3, 3));
    }
    ASSERT_EQ(docs_.stm_ReadDocInfoFile(false), 0);
    // All 31 jobs end in the same tick. With a limit of 30 the oldest record, job 1, is dropped,
    // so the list begins with job 2 and the last notice has ID 31.
    docs_.stm_setDocInfoList(false, jobs, kNoticesOn);
    EXPECT_EQ(docs_.stm_NoticesCount(), 30);
    ASSERT_EQ(docs_.stm_DocInfoList().size(), 30u);
    EXPECT_EQ(docs_.stm_DocInfoList().front().stm_cupsJobID(), 2);
    EXPECT_EQ(docs_.stm_LastDocInfoId(), 31);
    EXPECT_TRUE(docs_.stm_IsShowWindow(0));

    // A window per job keeps them all.
    STM_DocInfo perJob;
    perJob.stm_initDocInfo(kQueue, 4, kJobControl, kHost, kUser, {true, 0}, nullptr);
    for (int32_t n = 1; n <= 31; ++n) {
        // The read by docs_ emptied the store, so the same records are written again for the
        // second object.
        write(stored(n, "doc", 1, ("SUB-" + std::to_string(n)).c_str()));
    }
    ASSERT_EQ(perJob.stm_ReadDocInfoFile(false), 0);
    perJob.stm_setDocInfoList(false, jobs, kNoticesOn);
    EXPECT_EQ(perJob.stm_NoticesCount(), 31);
}

TEST_F(DocInfoTest, ListIDsCountUpSkipUsedOnesAndWrapToOne)
{
    start();
    auto job = printerJob(9, "SUB-9", 2, 2);
    // A copy job has no store record: its record is made directly from the printer's job. The
    // number 77 passed here is what the record reports, not the job's own 9.
    docs_.stm_vAddCopyJobEndWindow(*job, 77);
    const STM_DocInfoData& copy = docs_.stm_DocInfoList()[0];
    EXPECT_EQ(copy.stm_ListID(), 1);
    EXPECT_EQ(copy.stm_VerifyFlag(), kDocCopyJob);
    EXPECT_EQ(copy.stm_JobNo(), 77);
    EXPECT_STREQ(copy.stm_DocumentName(), "doc");

    // An unknown ID changes nothing.
    EXPECT_EQ(docs_.stm_DocInfoData(5), nullptr);
    docs_.stm_setLastIndex(5, kDocNoticeShown);
    docs_.stm_RemoveDocInfoList(5);
    EXPECT_EQ(states(), std::vector<int16_t>{kDocNew});
    // Only index 0 is filled, so index 3 gives 0, which is no valid ID.
    EXPECT_EQ(docs_.stm_DocInfoIdfromIndex(3), 0);

    // Record 1 stays while the counter goes round.
    for (int n = 2; n <= INT16_MAX; ++n) {
        // Each round uses up one ID and frees its record, so the loop runs through 2 to 32767. The
        // loop variable is an int because an int16_t could never exceed INT16_MAX and the loop
        // would not end.
        docs_.stm_vAddCopyJobEndWindow(*job, 78);
        docs_.stm_RemoveDocInfoList(docs_.stm_DocInfoList().back().stm_ListID());
    }
    // After 32767 the counter wraps to 1, which record 1 still holds, so the next free ID is 2.
    docs_.stm_vAddCopyJobEndWindow(*job, 79);
    EXPECT_EQ(docs_.stm_DocInfoList().back().stm_ListID(), 2);
    docs_.stm_setLastIndex(1, kDocNoticeShown);
    EXPECT_EQ(docs_.stm_DocInfoData(1)->stm_LastStatus(), kDocNoticeShown);
    // Removes the record whose notice was shown and leaves the one that is still new.
    docs_.stm_RemoveAllDocIifoList();
    EXPECT_EQ(states(), std::vector<int16_t>{kDocNew});
}

TEST(DocInfoFileNames, OlderFamilyNames)
{
    // The first byte of each array is the length and the text follows without a terminator; the
    // result in `out` has the same form.
    const uint8_t digits[] = {4, '0', '0', '0', '4'};
    const uint8_t third[] = {7, 'd', 'o', 'c', 'I', 'n', 'f', 'o'};
    const uint8_t none[] = {0};
    uint8_t out[256] = {};
    STM_DocInfo::stm_docInfoFileName("Office", digits, third, out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "Office_0004_docInfo");
    // An empty middle part also loses its underscore.
    STM_DocInfo::stm_docInfoFileName("Office", none, third, out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "Office_docInfo");
    // "Office_0004" has 11 characters, so with the terminator it fills the 12 bytes exactly.
    char text[12];
    STM_DocInfo::stm_setFileName("Office", "0004", "", text, sizeof text);
    EXPECT_STREQ(text, "Office_0004");
    // The full name would need 20 bytes. It is cut to the 11 characters that fit, still
    // terminated.
    STM_DocInfo::stm_setFileName("Office", "0004", "docInfo", text, sizeof text);
    EXPECT_STREQ(text, "Office_0004");
    EXPECT_EQ(fs::path(STM_DocInfo::olderFamilyFile("Office", 10014)).filename(), "Office_0014_docInfo");
    // A queue name that would lead out of the folder gives an empty path.
    EXPECT_EQ(STM_DocInfo::olderFamilyFile("../x", 4), "");
}

// The older family's file: lengths, then values, in host order.
class OlderFile {
public:
    // A 4-byte length comes before each value: the count of 4 bytes, then a 2-byte value of 0, 14
    // bytes in all. The count is free to differ from the records that follow.
    OlderFile& header(int32_t count) { return put<int32_t>(4).put<int32_t>(count).put<int32_t>(2).put<int16_t>(0); }
    // Only the job number has a 4-byte length; the lengths of name, type and ID take 8 bytes. With
    // "one" and "ID-51" a record is 4+4+8+3+8+2+8+5 = 42 bytes, and the texts carry no terminator.
    OlderFile& record(int32_t job, const std::string& name, int16_t type, const std::string& id)
    {
        put<int32_t>(4).put<int32_t>(job);
        put<int64_t>(static_cast<int64_t>(name.size()));
        bytes_ += name;
        put<int64_t>(2).put<int16_t>(type);
        put<int64_t>(static_cast<int64_t>(id.size()));
        bytes_ += id;
        return *this;
    }
    // Appends the value's bytes as they lie in memory. Callers name T, since its size decides the
    // layout.
    template <class T>
    OlderFile& put(T value)
    {
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
        return *this;
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

TEST_F(DocInfoTest, TheOlderFamilysFileIsReadAndRemoved)
{
    start();
    const std::string file = STM_DocInfo::olderFamilyFile(kQueue, 4);
    // The file does not exist yet, which gives -1 and not an empty success.
    EXPECT_EQ(docs_.stm_ReadDocInfoFile(true), -1);
    const std::string content =
        OlderFile().header(2).record(51, "one", 1, "ID-51").record(52, "two", 4, "ID-52").bytes();
    // olderFamilyFile returns the path with the root in front, while writeFile takes one below the
    // root, so the prefix is cut off.
    root_.writeFile(file.substr(platform::core::root().size()), content);
    ASSERT_EQ(docs_.stm_ReadDocInfoFile(true), 0);
    EXPECT_FALSE(fs::exists(file));
    // Two records in the file make three in the list, because type 4 brings a companion.
    ASSERT_EQ(docs_.stm_DocInfoList().size(), 3u);
    EXPECT_STREQ(docs_.stm_DocInfoList()[0].stm_JobID(), "ID-51");
    EXPECT_STREQ(docs_.stm_DocInfoList()[1].stm_DocumentName(), "two");
    EXPECT_EQ(docs_.stm_DocInfoList()[2].stm_VerifyFlag(), kDocVerifyCompanion);
}

TEST_F(DocInfoTest, BadLengthsInTheOlderFamilysFileEndTheReading)
{
    start(false);
    // Announces three records but holds one. Most cases append a broken second record to it, and
    // the last uses it as it is.
    const std::string good = OlderFile().header(3).record(51, "one", 1, "ID").bytes();
    struct Case {
        const char* name;
        std::string bytes;
        size_t records;
    };
    // The name of 256 has 300 bytes behind it, so only the field's size can refuse it; the name of
    // 40 has none, so only the end of the file can. A cut at 10 of the header's 14 bytes falls
    // inside the second length.
    const std::vector<Case> cases = {
        {"count field of 8", OlderFile().put<int32_t>(8).put<int64_t>(1).bytes(), 0},
        {"name past its field",
         good + OlderFile().put<int32_t>(4).put<int32_t>(52).put<int64_t>(256).bytes() + std::string(300, 'n'), 1},
        {"name past the file", good + OlderFile().put<int32_t>(4).put<int32_t>(52).put<int64_t>(40).bytes(), 1},
        {"negative length", good + OlderFile().put<int32_t>(4).put<int32_t>(52).put<int64_t>(-1).bytes(), 1},
        {"type of 4 bytes", good + OlderFile().put<int32_t>(4).put<int32_t>(52).put<int64_t>(0).put<int64_t>(4).bytes(),
         1},
        {"cut in the header", good.substr(0, 10), 0},
        {"more records announced than held", good, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, as records from earlier cases would add to the count.
        STM_DocInfo docs;
        docs.stm_initDocInfo(kQueue, 4, kJobControl, kHost, kUser, {false, 0}, nullptr);
        // The reading reports failure, yet the records completed before the bad length stay in the
        // list.
        EXPECT_FALSE(docs.readOlderFamilyRecords(c.bytes));
        EXPECT_EQ(docs.stm_DocInfoList().size(), c.records);
        if (c.records > 0) {
            EXPECT_STREQ(docs.stm_DocInfoList()[0].stm_JobID(), "51");
        }
    }
}

TEST(DocInfoFuzz, OlderFamilyFilesNeverReadOutsideThemselves)
{
    test_support::FuzzRun run("statora_docinfo", 0xD0C1);
    const std::string seed = OlderFile().header(2).record(51, "one", 1, "ID-51").record(52, "two", 4, "ID-52").bytes();
    run.run(300, {seed}, [](const std::string& input) {
        STM_DocInfo docs;
        docs.stm_initDocInfo(kQueue, 4, kJobControl, kHost, kUser, {true, 0}, nullptr);
        // The result is not checked, since a changed file may be accepted or refused. What counts
        // is that the texts stay within their limits.
        docs.readOlderFamilyRecords(input);
        for (const STM_DocInfoData& record : docs.stm_DocInfoList()) {
            EXPECT_LT(std::strlen(record.stm_DocumentName()), 256u);
            EXPECT_LE(std::strlen(record.stm_JobID()), kDocJobIDBytes);
        }
    });
}

}  // namespace
