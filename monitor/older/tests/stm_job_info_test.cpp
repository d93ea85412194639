// The older monitor's job list: the SNMP access, one job from its record, the
// job check and the displayed list, against a printer double; and the whole
// round through the SNMP class library and net-snmp's agent.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "job_mib_agent.h"
#include "job_mib_snmpd.h"
#include "job_printer_double.h"
#include "monitor/older/stm_job_info.h"
#include "monitor/older/stm_tabrix.h"
#include "platform/cf/value.h"
#include "platform/core/encoding.h"
#include "test_support/harness_rule.h"
#include "test_support/model_files.h"
#include "test_support/snmpd.h"
#include "test_support/temp_root.h"
#include "test_support/test_hooks.h"

namespace {

using namespace statora3;
using namespace statora3_test;
using platform::cf::Dict;
using platform::cf::Value;

// The number under which Model and RealAgent write their model file and then load it.
constexpr int32_t kModel = 9512;
// The sample model whose jobs are in the older private MIB.
constexpr int32_t kOlderMibSample = 198;
// Host, OS, user and document name. The first three are also given to the job lists as this
// computer's own, so a record made from this text counts as an own job and one made from kTheirs
// does not.
const JobText kMine{"myhost", "myos", "me", "report.pdf"};
const JobText kTheirs{"otherhost", "otheros", "you", "secret.pdf"};

// A model file with the given flags, loaded.
class Model {
public:
    // The file has to exist before stm_Tabrix loads it; a flag absent from the keys is simply
    // absent from the model.
    explicit Model(Dict keys)
    {
        test_support::writeModel(root_, kModel, std::move(keys));
        tabrix_.stm_Tabrix(kModel);
    }
    const STM_Tabrix& get() const { return tabrix_; }

private:
    test_support::TempRoot root_;
    STM_Tabrix tabrix_;
};

// The second flag makes the monitor use the additional job flags: a completed job with flag 1 then
// maps to state 6 instead of 3.
Dict jobMib(bool moreInfo = false)
{
    return {{"IsJobMonitoringMib", Value(1)}, {"VPWNeedAdditionalJobInfomation", Value(moreInfo ? 1 : 0)}};
}

// A window's job list over a double.
struct Window {
    // The access is declared before the job list, so it is made first and destroyed last, as the
    // list works through a bare pointer to it. The model is passed by address too and must outlive
    // the window.
    Window(const STM_Tabrix& model, int32_t mode) : opened(openOnDouble(model, mode))
    {
        // The order here is host, user, OS, whereas stm_STMJobInfo takes host, OS, user. All are
        // strings, so a swap would compile and merely make own jobs look like another's.
        jobs.stm_setInformation(4, &model, opened.access.get(), mode, false, "myhost", "me", "myos", "queue");
    }
    PrinterDouble& printer() { return *opened.printer; }
    OpenedAccess opened;
    STM_CheckJobInfo jobs;
};

TEST(OlderJobAccess, AnAccessWithoutClientAnswersAsEmpty)
{
    const Model model({});
    struct Case {
        const char* name;
        int16_t ioType;
        bool parvo;
        bool usable;
    };
    // The first two cases fail before a client is made. In the third the client is made but
    // reports itself unusable, which is why the count of made clients is 1 for type 14 and 0 for
    // the others.
    const Case cases[] = {
        {"USB queue", 1, true, true},
        {"no address for the queue", 4, false, true},
        {"client not usable", 14, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int made = 0;
        STM_SNMPControl access([&](const char*, bool) {
            ++made;
            auto printer = std::make_unique<PrinterDouble>();
            printer->ok = c.usable;
            return printer;
        });
        EXPECT_EQ(access.stm_OpenConnection(c.ioType, model.get(), 4, "no-such-queue", "", c.parvo), 1);
        EXPECT_FALSE(access.isOpen());
        EXPECT_EQ(access.count(), 0);
        EXPECT_EQ(access.StatusListAtIndex(0), nullptr);
        SNMPJobList record{};
        EXPECT_EQ(access.GetJobInfo(5, &record), -1);
        EXPECT_EQ(access.SNMPJobCancel(5), -1);
        // The value 77 is a marker: without a client both calls have to leave the caller's number
        // as it was, so a caller must set it beforehand.
        uint32_t number = 77;
        access.GetJobNumber(reinterpret_cast<const uint8_t*>("id"), &number);
        access.GetTotalSheets(5, &number);
        EXPECT_EQ(number, 77u);
        EXPECT_EQ(made, c.ioType == 14 ? 1 : 0);
    }
}

TEST(OlderJobAccess, AParvoQueueNamesTheAddressAndPicksTheMib)
{
    for (const bool jobMonitoring : {false, true}) {
        SCOPED_TRACE(jobMonitoring);
        const Model model(jobMonitoring ? Dict{{"IsJobMonitoringMib", Value(1)}, {"JobNameMibMode", Value(1)}}
                                        : Dict{});
        std::string address;
        // Starts as the opposite of the expected value, so the comparison below fails if the
        // factory is not called.
        bool mib2 = !jobMonitoring;
        PrinterDouble* printer = nullptr;
        STM_SNMPControl access([&](const char* host, bool jobMib) {
            address = host;
            mib2 = jobMib;
            auto made = std::make_unique<PrinterDouble>();
            // The access owns the double; this bare pointer is good only while the access keeps
            // its client.
            printer = made.get();
            return made;
        });
        // The address is passed in the queue name, and the # signs are dropped from it before the
        // client is made.
        ASSERT_EQ(access.stm_OpenConnection(4, model.get(), 8, "10.0#.0.#9", "", true), 0);
        EXPECT_TRUE(access.isUDP());
        EXPECT_FALSE(access.isDDP());
        EXPECT_EQ(address, "10.0.0.9");
        EXPECT_EQ(mib2, jobMonitoring);
        EXPECT_EQ(printer->nameMode, jobMonitoring ? 1 : 0xFF);
        // The entries are put into the double first and fetched by the next call. With a count of
        // 2 the valid indexes are 0 and 1, so 2 and -1 both give null.
        printer->entries.resize(2);
        access.GetThreadStatusJobList();
        EXPECT_EQ(access.count(), 2);
        EXPECT_NE(access.StatusListAtIndex(1), nullptr);
        EXPECT_EQ(access.StatusListAtIndex(2), nullptr);
        EXPECT_EQ(access.StatusListAtIndex(-1), nullptr);
    }
}

TEST(OlderJobAccess, PrinterStatesMapToMonitorStates)
{
    struct Case {
        bool jobMib;
        bool moreInfo;
        int16_t state;
        uint32_t reasons;
        uint32_t flags;
        int16_t expected;
    };
    // In the private MIB 20 and 36 include the bit of value 4, yet they map to 4 where a plain 4
    // maps to 3, so testing that bit alone would be wrong. In the job-monitoring MIB state 5
    // depends on one reason bit: 0x1000 gives 2, while 0x0FFF, with the bits below it set, gives
    // 1. Flag 1 turns a completed job into 6 only on the model with additional information.
    const Case cases[] = {
        {false, false, 0, 0, 0, 1},   {false, false, 1, 0, 0, 2},     {false, false, 4, 0, 0, 3},
        {false, false, 20, 0, 0, 4},  {false, false, 36, 0, 0, 4},    {false, false, 512, 0, 0, 4},
        {false, false, 128, 0, 0, 5}, {false, false, 2, 0, 0, 0},     {true, false, 3, 0, 0, 1},
        {true, false, 4, 0, 0, 5},    {true, false, 5, 0x1000, 0, 2}, {true, false, 5, 0x0FFF, 0, 1},
        {true, false, 6, 0, 0, 4},    {true, false, 7, 0, 0, 4},      {true, false, 8, 0, 0, 4},
        {true, false, 9, 0, 0, 3},    {true, false, 1, 0, 0, 0},      {true, true, 9, 0, 1, 6},
        {true, false, 9, 0, 1, 3},    {true, true, 9, 0, 2, 3},
    };
    const Model privateMib({});
    const Model plainJobMib(jobMib());
    const Model moreInfoJobMib(jobMib(true));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.jobMib << " " << c.moreInfo << " state " << c.state);
        const Model& model = !c.jobMib ? privateMib : c.moreInfo ? moreInfoJobMib : plainJobMib;
        STM_CheckJobInfo jobs;
        // No access is passed: the mapping needs the record and the model's flags, not a printer.
        jobs.stm_setInformation(4, &model.get(), nullptr, 1, false, "", "", "", "queue");
        SNMPJobList record{};
        record.JobStatus = c.state;
        record.JobStatusReasons1 = c.reasons;
        record.JobAttr2Value = c.flags;
        EXPECT_EQ(jobs.stm_JobStatusSnmpToSTM(record), c.expected);
    }
}

TEST(OlderJobInfo, AJobIsFilledFromItsRecord)
{
    struct Case {
        const char* name;
        // The mode affects how a record is read: the text 17 in JobAttr303Text gives type 3 in
        // mode 4, but in mode 1 it is ignored and the type stays 1.
        int32_t mode;
        // Changes the common starting record, an own job numbered 5, so a case shows just what
        // differs from it.
        std::function<void(SNMPJobList&)> edit;
        int32_t result;
        std::function<void(const STM_STMJobInfo&)> check;
    };
    const Case cases[] = {
        {"own job", 1, [](SNMPJobList&) {}, 0,
         [](const STM_STMJobInfo& j) {
             EXPECT_TRUE(j.stm_MyJob());
             EXPECT_EQ(j.stm_JobDocumentName(), "report.pdf");
             EXPECT_EQ(j.stm_JobType(), 1);
             EXPECT_EQ(j.stm_JobTitle(), "");
             EXPECT_EQ(j.stm_STMJobStatus(), 2);
             EXPECT_EQ(j.stm_TrueStatus(), 2);
         }},
        {"two backslashes are dropped", 1, [](SNMPJobList& r) { setText(r.JobHostName, "\\\\myhost"); }, 0,
         [](const STM_STMJobInfo& j) {
             EXPECT_EQ(j.stm_JobHostName(), "myhost");
             EXPECT_TRUE(j.stm_MyJob());
         }},
        {"empty host and user read as the unknown text", 1,
         [](SNMPJobList& r) {
             // The literal is two backslashes. They are dropped as a prefix, leaving an empty
             // host, which then reads as the unknown text and cannot match this computer.
             setText(r.JobHostName, "\\\\");
             setText(r.JobUserName, "");
         },
         0,
         [](const STM_STMJobInfo& j) {
             EXPECT_EQ(j.stm_JobHostName(), "TEXT_9041");
             EXPECT_EQ(j.stm_JobUserName(), "TEXT_9041");
             EXPECT_FALSE(j.stm_MyJob());
         }},
        {"neither host nor OS", 1,
         [](SNMPJobList& r) {
             // With both fields empty the record is refused with -1. In the case before, the host
             // came out empty but the OS was still there, and the record was accepted.
             setText(r.JobHostName, "");
             setText(r.JobOSName, "");
         },
         -1, [](const STM_STMJobInfo& j) { EXPECT_FALSE(j.stm_MyJob()); }},
        {"another user's job hides its names", 4,
         [](SNMPJobList& r) {
             // A different user is enough to make the job another's, although host and OS match.
             // Document name and title are then replaced by dashes, while the user identifier u42
             // stays readable.
             setText(r.JobUserName, "you");
             setText(r.JobTitle, "plans");
             setText(r.JobUserID, "u42");
         },
         0,
         [](const STM_STMJobInfo& j) {
             EXPECT_FALSE(j.stm_MyJob());
             EXPECT_EQ(j.stm_JobDocumentName(), "----------");
             EXPECT_EQ(j.stm_JobTitle(), "----------");
             EXPECT_EQ(j.stm_JobUserID(), "u42");
             EXPECT_EQ(j.stm_JobType(), 2);
         }},
        {"a related job is type 1", 8,
         [](SNMPJobList& r) {
             // The value 4 alone makes a reserve job of type 4, as the next case shows; related to
             // another job, number 99, it counts as type 1.
             r.JobAttr313 = 4;
             r.JobRelationNo = 99;
         },
         0, [](const STM_STMJobInfo& j) { EXPECT_EQ(j.stm_JobType(), 1); }},
        {"reserve job", 4, [](SNMPJobList& r) { r.JobAttr313 = 4; }, 0,
         [](const STM_STMJobInfo& j) {
             // For a reserve job the title and user identifier come out as the record's document
             // name and user name.
             EXPECT_EQ(j.stm_JobType(), 4);
             EXPECT_EQ(j.stm_JobTitle(), "report.pdf");
             EXPECT_EQ(j.stm_JobUserID(), "me");
         }},
        {"fifth word", 4, [](SNMPJobList& r) { r.JobAttr312 = 4; }, 0,
         [](const STM_STMJobInfo& j) { EXPECT_EQ(j.stm_JobType(), 5); }},
        {"text 12 a number", 4, [](SNMPJobList& r) { setText(r.JobAttr303Text, "17"); }, 0,
         [](const STM_STMJobInfo& j) { EXPECT_EQ(j.stm_JobType(), 3); }},
        {"text 11 is 4", 4, [](SNMPJobList& r) { setText(r.JobHoldText, "4"); }, 0,
         [](const STM_STMJobInfo& j) { EXPECT_EQ(j.stm_JobType(), 2); }},
        {"numbers not read without the flags", 1, [](SNMPJobList& r) { setText(r.JobAttr303Text, "17"); }, 0,
         [](const STM_STMJobInfo& j) { EXPECT_EQ(j.stm_JobType(), 1); }},
        {"title read as Mac Japanese", 4, [](SNMPJobList& r) { setText(r.JobTitle, "\x93\xfa\x96\x7b"); }, 0,
         [](const STM_STMJobInfo& j) { EXPECT_EQ(j.stm_JobTitle(), "\xe6\x97\xa5\xe6\x9c\xac"); }},
        {"full fields stay within them", 4,
         [](SNMPJobList& r) {
             // Fills the fields to the last byte with no terminating zero, so reading has to stop
             // at the field's size: 256 characters come back and nothing from the field behind.
             std::memset(r.JobHostName, 'h', 256);
             std::memset(r.JobDocumentName, 'd', 256);
         },
         0,
         [](const STM_STMJobInfo& j) {
             EXPECT_EQ(j.stm_JobHostName(), std::string(256, 'h'));
             EXPECT_FALSE(j.stm_MyJob());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SNMPJobList record = jobRecord(5, 1, kMine);
        c.edit(record);
        STM_STMJobInfo job;
        // The mode and this computer's names come first, because filling the job from the record
        // uses them to decide its type, its owner and which names to hide.
        job.stm_STMJobInfo(c.mode, "myhost", "myos", "me");
        // The second argument is the monitor state already worked out for the job; the first case
        // finds this 2 in both its state and its true state.
        EXPECT_EQ(job.stm_setSTMJobList(record, 2, false, nullptr), c.result);
        c.check(job);
    }
}

TEST(OlderJobInfo, AnOwnDocumentNameIsConvertedOnlyUnderEastAsianEncodings)
{
    namespace core = platform::core;
    // Two complete double-byte characters in the Japanese encoding, 93 FA and 96 7B.
    const std::string japanese = "\x93\xfa\x96\x7b";
    // Whole characters come back with the same bytes under either encoding, so the difference
    // shows only in the next cases, where the text is damaged.
    EXPECT_EQ(ownDocumentName(japanese, core::kEncodingUTF8), japanese);
    EXPECT_EQ(ownDocumentName(japanese, core::kEncodingMacJapanese), japanese);
    // A cut-off double-byte character is cut away before the name is read.
    EXPECT_EQ(ownDocumentName(japanese + "\x93", core::kEncodingMacJapanese), japanese);
    // Six cuts from the end cannot mend a broken start.
    const std::string unreadable = "\x81 " + japanese + "abcdef";
    // The tail abcdef is six bytes, so six cuts remove just that and leave 81 followed by a space,
    // which is not a double-byte character. The name is then returned whole, not in its shortened
    // form.
    EXPECT_EQ(ownDocumentName(unreadable, core::kEncodingMacJapanese), unreadable);
}

TEST(OlderJobCheck, ModeZeroChangesNothing)
{
    const Model model(jobMib());
    Window w(model.get(), 0);
    w.printer().records[5] = jobRecord(5, 3, kMine);
    w.printer().listRecords();
    // Mode 0 returns before the printer's list is read, which the count of 0 list reads shows, so
    // the waiting job does not become known.
    w.jobs.stm_checkJobInfo(0, 1);
    EXPECT_EQ(w.printer().listReads, 0);
    EXPECT_TRUE(w.jobs.jobList().empty());
    EXPECT_EQ(w.jobs.stm_JobListCount(), 0);
}

TEST(OlderJobCheck, JobsAreAddedRefreshedAndDropped)
{
    const Model model(jobMib());
    Window w(model.get(), 1);
    PrinterDouble& p = w.printer();
    p.records[5] = jobRecord(5, 5, kMine);
    p.records[5].JobStatusReasons1 = 0x1000;
    p.records[6] = jobRecord(6, 3, kTheirs);
    // The host is empty but the OS is not, so the job is accepted with the unknown text as its
    // computer name.
    p.records[7] = jobRecord(7, 3, {"", "os", "x", "d"});
    p.listRecords();
    w.jobs.stm_checkJobInfo(0, 1);
    ASSERT_EQ(w.jobs.jobList().size(), 3u);
    ASSERT_EQ(w.jobs.stm_JobListCount(), 3);
    EXPECT_EQ(w.jobs.stm_JobListJobStatus(0), 2);
    EXPECT_TRUE(w.jobs.stm_JobListIsPrinting(0));
    EXPECT_EQ(w.jobs.stm_JobListDocumentName(1), "----------");
    EXPECT_EQ(w.jobs.stm_JobListComputerName(2), "TEXT_9041");
    EXPECT_EQ(p.infoReads, 3);

    // Settled jobs are not read again; the unknown host is, on every check.
    w.jobs.stm_checkJobInfo(0, 1);
    // A first argument of 1 makes a check without reading the list again: three checks, two list
    // reads. Job 7 is still read each time for its unknown host, so the record reads go from 3 to
    // 5.
    w.jobs.stm_checkJobInfo(1, 1);
    EXPECT_EQ(p.infoReads, 5);
    EXPECT_EQ(p.listReads, 2);

    // A job the printer no longer lists is dropped.
    p.records.erase(6);
    p.listRecords();
    w.jobs.stm_checkJobInfo(0, 1);
    EXPECT_EQ(w.jobs.jobList().size(), 2u);
    EXPECT_EQ(w.jobs.stm_JobListCount(), 2);
    EXPECT_EQ(w.jobs.stm_JobListJobNo(1), 7);

    // An empty list empties the display and keeps the jobs.
    p.entries.clear();
    w.jobs.stm_checkJobInfo(0, 1);
    EXPECT_EQ(w.jobs.stm_JobListCount(), 0);
    EXPECT_EQ(w.jobs.jobList().size(), 2u);
    EXPECT_EQ(w.jobs.stm_JobListDocumentName(0), "");
    EXPECT_EQ(w.jobs.stm_JobListJobNo(-1), 0);
}

TEST(OlderJobCheck, OnlyTheFirstPrintingJobIsMarked)
{
    const Model model({});
    Window w(model.get(), 1);
    PrinterDouble& p = w.printer();
    for (const uint32_t n : {3u, 4u, 5u}) {
        // In the private MIB state 0 maps to waiting and 1 to printing. Jobs 4 and 5 both report
        // printing, but the mark goes to job 4, the first of them in the list.
        p.records[n] = jobRecord(n, n == 3 ? 0 : 1, kMine);
    }
    p.listRecords();
    w.jobs.stm_checkJobInfo(0, 1);
    ASSERT_EQ(w.jobs.stm_JobListCount(), 3);
    EXPECT_FALSE(w.jobs.stm_JobListIsPrinting(0));
    EXPECT_TRUE(w.jobs.stm_JobListIsPrinting(1));
    EXPECT_FALSE(w.jobs.stm_JobListIsPrinting(2));
}

TEST(OlderJobCheck, DisplayModesChooseTheJobs)
{
    struct Case {
        int32_t mode;
        uint16_t display;
        std::vector<int64_t> shown;
    };
    // Job 1 own waiting, 2 other waiting, 3 other held, 4 other completed
    // of type 5, 5 own reserve job completed, 6 other stopped.
    const Case cases[] = {
        {4, 0, {1, 2, 3, 4, 5}}, {4, 1, {1, 5}}, {4, 2, {3, 5}}, {4, 3, {}},
        {1, 0, {1, 2, 5}},       {1, 1, {1, 5}}, {1, 2, {}},
    };
    const Model model(jobMib());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " display " << c.display);
        Window w(model.get(), c.mode);
        PrinterDouble& p = w.printer();
        p.records[1] = jobRecord(1, 3, kMine);
        p.records[2] = jobRecord(2, 3, kTheirs);
        p.records[3] = jobRecord(3, 4, kTheirs);
        p.records[4] = jobRecord(4, 9, kTheirs);
        p.records[4].JobAttr312 = 4;
        p.records[5] = jobRecord(5, 9, kMine);
        p.records[5].JobAttr313 = 4;
        p.records[6] = jobRecord(6, 7, kTheirs);
        p.listRecords();
        // Set before the check, which builds the displayed list by this mode.
        w.jobs.stm_setDisplayMode(c.display);
        w.jobs.stm_checkJobInfo(0, 1);
        std::vector<int64_t> shown;
        for (int i = 0; i < w.jobs.stm_JobListCount(); ++i) {
            shown.push_back(w.jobs.stm_JobListJobNo(i));
            // A completed own reserve job is shown as held, 5, so that it stays in the list, while
            // its true status still says completed, 3.
            if (w.jobs.stm_JobListJobNo(i) == 5 && c.mode == 4) {
                EXPECT_EQ(w.jobs.stm_JobListJobStatus(i), 5);
                EXPECT_EQ(w.jobs.stm_JobListTrueStatus(i), 3);
            }
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(OlderJobCheck, ADisplayCopyIsItsOwnAndItsChangesGoBackByJobNumber)
{
    const Model model(jobMib());
    Window w(model.get(), 4);
    PrinterDouble& p = w.printer();
    p.records[1] = jobRecord(1, 3, kMine);
    p.records[2] = jobRecord(2, 3, kTheirs);
    p.records[3] = jobRecord(3, 4, kTheirs);
    p.listRecords();
    w.jobs.stm_checkJobInfo(0, 1);
    // Searches the known jobs, not the displayed ones, so it also finds a job the display mode
    // hides. The fallback is written as int16_t because a lambda's return statements must agree on
    // one type.
    const auto status = [](const STM_CheckJobInfo& jobs, int64_t number) {
        for (const auto& job : jobs.jobList()) {
            if (job->stm_JobNo() == number) {
                return job->stm_STMJobStatus();
            }
        }
        return int16_t{-1};
    };
    const auto shown = [](const STM_CheckJobInfo& jobs) {
        std::vector<int64_t> out;
        for (int i = 0; i < jobs.stm_JobListCount(); ++i) {
            out.push_back(jobs.stm_JobListJobNo(i));
        }
        return out;
    };

    std::unique_ptr<STM_CheckJobInfo> copy = w.jobs.stm_copyForDisplay();
    ASSERT_EQ(shown(*copy), (std::vector<int64_t>{1, 2, 3}));
    // Different objects at the same place: the copy has its own jobs, so a change to one of them
    // cannot reach the source directly.
    EXPECT_NE(copy->jobList().front().get(), w.jobs.jobList().front().get());
    // The tab's changes: the copy's displayed job is its job list's too.
    copy->stm_setJobListJobStatus(0, kJobRemoving);
    // Place 1 in the display and job number 2. The number is what allows the change to find the
    // same job later, when places may have moved.
    copy->stm_vAddCopyJobEndWindow(1, 2);
    copy->stm_setDisplayMode(2);
    EXPECT_EQ(status(*copy, 1), kJobRemoving);
    EXPECT_EQ(status(w.jobs, 1), kJobWaiting);
    EXPECT_EQ(copy->stm_DocInfoList().size(), 1u);
    EXPECT_TRUE(w.jobs.stm_DocInfoList().empty());
    EXPECT_EQ(w.jobs.displayMode(), 0);

    // A newer copy arriving before the changes were sent keeps them.
    copy->stm_replaceWithCopy(w.jobs.stm_copyForDisplay());
    // The newer copy came from the source, which has none of the three changes. They are still
    // there afterwards because the replacement makes the unsent edits again on the new data.
    EXPECT_EQ(status(*copy, 1), kJobRemoving);
    EXPECT_EQ(copy->stm_DocInfoList().size(), 1u);
    EXPECT_EQ(copy->displayMode(), 2);

    // Taking the edits empties the copy's store, and applying them brings the status, the new
    // record and the display mode to the source. Sending them a second time therefore does
    // nothing.
    w.jobs.stm_applyEdits(copy->stm_takeEdits());
    EXPECT_EQ(status(w.jobs, 1), kJobRemoving);
    ASSERT_EQ(w.jobs.stm_DocInfoList().size(), 1u);
    EXPECT_EQ(w.jobs.stm_DocInfoList().front()->stm_JobNo(), 2);
    // The display mode came over with the edits, so rebuilding the list now shows only the held
    // job 3.
    w.jobs.stm_MakeDisplayJobList(true);
    EXPECT_EQ(shown(w.jobs), (std::vector<int64_t>{3}));
    const STM_JobEdits none = copy->stm_takeEdits();
    EXPECT_TRUE(none.jobs.empty());
    EXPECT_TRUE(none.docs.empty());
}

TEST(OlderJobCheck, AJobTakesTheIdentifierTheDocumentInformationKnows)
{
    const Model model(jobMib());
    Window w(model.get(), 1);
    PrinterDouble& p = w.printer();
    w.jobs.stm_DocInfoClass().stm_vAddCopyJobEndWindow(STM_STMJobInfo(), 0);
    STM_DocInfoData& record = *w.jobs.stm_DocInfoList().front();
    // 1 + 120 = 121 characters, longer than the 93 by which the double is asked for the job
    // number.
    const std::string known = "K" + std::string(120, 'k');
    record.stm_setJobID(known);
    p.numbers[known.substr(0, 93)] = 5;
    p.records[5] = jobRecord(5, 3, kMine);
    setText(p.records[5].JobID, std::string(100, 'j'));
    STM_STMJobInfo job;
    job.stm_STMJobInfo(1, "myhost", "myos", "me");
    ASSERT_EQ(w.jobs.stm_GetOneJobInfo(5, job), 0);
    // The known identifier covers the first 93 places and the printer's own text keeps the rest:
    // 93 + 7 = 100, the length of the text set above. A record that could not be found, job 8,
    // gives -1.
    EXPECT_EQ(job.stm_JobID(), known.substr(0, 93) + std::string(7, 'j'));
    EXPECT_EQ(w.jobs.stm_GetOneJobInfo(8, job), -1);
}

// The objects with those in `changed` in place of their own of the same
// identifier.
std::vector<snmp_test::MibObject> withChanges(std::vector<snmp_test::MibObject> objects,
                                              const std::vector<snmp_test::MibObject>& changed)
{
    // Works on its own copy of the objects. The old entry is erased before the new one is added,
    // so an identifier is not served twice; a change whose identifier is not there yet is simply
    // added, and of two changes with the same identifier the later one stays.
    for (const snmp_test::MibObject& change : changed) {
        std::erase_if(objects, [&](const snmp_test::MibObject& o) { return o.oid == change.oid; });
        objects.push_back(change);
    }
    return objects;
}

// A job's originating host, as the job-monitoring MIB's attribute table
// holds it.
snmp_test::MibObject hostOf(uint32_t job, std::string text)
{
    return {snmp_test::jmOid({4, 1, 1, 4, 1, job, 29, 1}), true, 0, std::move(text)};
}

// net-snmp's agent serving job tables that change while the monitor runs
// (the job-monitoring MIB, the newer private job tables and the older
// private job MIB), the settings that point the SNMP class library at it and
// a job-monitoring-MIB model. It starts with no jobs.
class RealAgent {
public:
    RealAgent() : agent_(options())
    {
        // Without a running agent the model stays unloaded, so a test must ask running() before it
        // uses anything else here.
        if (!agent_.running()) {
            return;
        }
        snmp_test::pointClientsAt(root_, agent_);
        test_support::writeModel(root_, kModel, jobMib());
        model_.stm_Tabrix(kModel);
    }
    const test_support::Snmpd& agent() const { return agent_; }
    const STM_Tabrix& model() const { return model_; }

    // Replaces every job object the agent serves.
    bool serve(const std::vector<snmp_test::MibObject>& objects)
    {
        std::vector<test_support::Snmpd::Object> live;
        for (const snmp_test::MibObject& object : objects) {
            live.push_back(snmp_test::agentObject(object));
        }
        return agent_.setLiveObjects(live);
    }

    // The displayed list as "number state host user document[ mine]" rows.
    static std::vector<std::string> rows(const STM_CheckJobInfo& jobs)
    {
        std::vector<std::string> out;
        for (int i = 0; i < jobs.stm_JobListCount(); ++i) {
            // A job of this computer ends in the word mine, so comparing rows also checks the
            // ownership.
            out.push_back(std::to_string(jobs.stm_JobListJobNo(i)) + " " +
                          std::to_string(jobs.stm_JobListJobStatus(i)) + " " + jobs.stm_JobListComputerName(i) + " " +
                          jobs.stm_JobListDisplayUser(i) + " " + jobs.stm_JobListDocumentName(i) +
                          (jobs.stm_JobListIsMyJob(i) ? " mine" : ""));
        }
        return out;
    }

private:
    // Static because it runs while the members are still being initialised, before the object is
    // complete.
    static test_support::Snmpd::Options options()
    {
        test_support::Snmpd::Options out;
        // The three subtrees cover the job-monitoring MIB, the newer private tables and the older
        // private job MIB, so the objects under them can be replaced while the agent runs.
        for (const snmp_test::Oid& subtree :
             {snmp_test::jmOid({}), snmp_test::privateOid({1, 5, 7}), snmp_test::privateOid({1, 2, 2, 38})}) {
            out.liveSubtrees.push_back(snmp_test::dotted(subtree));
        }
        return out;
    }

    // The file root is declared first, so it is there before the agent starts and is removed after
    // the agent has gone.
    test_support::TempRoot root_;
    test_support::Snmpd agent_;
    STM_Tabrix model_;
};

// The whole round: the SNMP class library against net-snmp's agent serving
// three jobs, one of them this computer's.
TEST(OlderJobCheck, JobsOfARealAgent)
{
    VORNA_SKIP_WITHOUT_TEST_HOOKS("the agent port of the SNMP settings");
    RealAgent real;
    if (!real.agent().running()) {
        VORNA_SKIP_OR_FAIL(real.agent().error());
    }
    // Job 5 waits by default; job 7 is held and job 12 printing, so the rows expect the states 1,
    // 5 and 2. The names carry the job number, which makes host7, owner7 and os7 below mark job 7
    // as this computer's.
    ASSERT_TRUE(
        real.serve(snmp_test::jobMibObjects({{.number = 5}, {.number = 7, .state = 4}, {.number = 12, .state = 5}})));
    STM_SNMPControl access;
    ASSERT_EQ(access.stm_OpenConnection(4, real.model(), 1, "127.0.0.1", "", true), 0);
    STM_CheckJobInfo jobs;
    jobs.stm_setInformation(4, &real.model(), &access, 1, false, "host7", "owner7", "os7", "queue");
    jobs.stm_checkJobInfo(0, 1);
    ASSERT_EQ(jobs.jobList().size(), 3u);
    EXPECT_EQ(RealAgent::rows(jobs),
              (std::vector<std::string>{"5 1 host5 owner5 ----------", "7 5 host7 owner7 document7 mine",
                                        "12 2 host12 owner12 ----------"}));
}

// The list's edge cases on the same road: the originating host as the
// printer sends it, stored and related jobs, and the window's modes. Jobs 5
// (another's) and 7 (this computer's) wait unless a case says otherwise.
TEST(OlderJobCheck, EdgeCasesOfARealAgent)
{
    VORNA_SKIP_WITHOUT_TEST_HOOKS("the agent port of the SNMP settings");
    using snmp_test::JobSpec;
    using snmp_test::MibObject;
    // The value 4 in attribute 313 of the private table makes a job a stored one, as JobAttr313
    // does with the printer double.
    const auto storedKind = [](uint32_t job) {
        return MibObject{snmp_test::privateOid({1, 5, 7, 1, 1, 3, 1, job, 313, 1}), false, 4, {}};
    };
    struct Case {
        const char* name;
        int32_t mode;
        uint16_t display;
        std::vector<JobSpec> jobs;
        std::vector<MibObject> changed;
        std::vector<std::string> rows;
        // The true status is compared apart from the displayed one: the completed stored job shows
        // 5 in its row and 3 here.
        std::vector<std::string> kinds;  // "number type true-status"
    };
    const std::vector<JobSpec> waiting{{.number = 5}, {.number = 7}};
    const Case cases[] = {
        {"mode 0 reads nothing", 0, 0, waiting, {}, {}, {}},
        {"two backslashes are dropped",
         1,
         0,
         waiting,
         {hostOf(7, "\\\\host7")},
         {"5 1 host5 owner5 ----------", "7 1 host7 owner7 document7 mine"},
         {"5 1 1", "7 1 1"}},
        {"a host of backslashes only is unknown, on every check",
         1,
         0,
         waiting,
         {hostOf(5, "\\\\")},
         {"5 1 TEXT_9041 owner5 ----------", "7 1 host7 owner7 document7 mine"},
         {"5 1 1", "7 1 1"}},
        {"an empty host is unknown",
         1,
         0,
         waiting,
         {hostOf(5, "")},
         {"5 1 TEXT_9041 owner5 ----------", "7 1 host7 owner7 document7 mine"},
         {"5 1 1", "7 1 1"}},
        {"display mode 2 without stored or password jobs shows nothing", 1, 2, waiting, {}, {}, {}},
        {"a completed own stored job stays shown",
         4,
         0,
         {{.number = 5}, {.number = 7, .state = 9, .hostJob = 7}},
         {storedKind(7)},
         {"5 1 host5 owner5 ----------", "7 5 host7 owner7 document7 mine"},
         {"5 1 1", "7 4 3"}},
        {"a completed own stored job in display mode 2",
         4,
         2,
         {{.number = 5}, {.number = 7, .state = 9, .hostJob = 7}},
         {storedKind(7)},
         {"7 5 host7 owner7 document7 mine"},
         {"7 4 3"}},
        {"a related stored job is a normal one",
         8,
         0,
         {{.number = 5}, {.number = 7, .hostJob = 99}},
         {storedKind(7)},
         {"5 1 host5 owner5 ----------", "7 1 host7 owner7 document7 mine"},
         {"5 1 1", "7 1 1"}},
    };
    RealAgent real;
    if (!real.agent().running()) {
        VORNA_SKIP_OR_FAIL(real.agent().error());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The agent runs on through the cases, and its objects are replaced whole, so nothing of
        // an earlier case remains. Access and job list are new for each case.
        ASSERT_TRUE(real.serve(withChanges(snmp_test::jobMibObjects(c.jobs), c.changed)));
        STM_SNMPControl access;
        ASSERT_EQ(access.stm_OpenConnection(4, real.model(), c.mode, "127.0.0.1", "", true), 0);
        STM_CheckJobInfo jobs;
        jobs.stm_setInformation(4, &real.model(), &access, c.mode, false, "host7", "owner7", "os7", "queue");
        jobs.stm_setDisplayMode(c.display);
        // The second check sees an unchanged printer and must give the same rows; an unknown host,
        // read again then, must not turn into something else or add the job twice.
        for (const int pass : {1, 2}) {
            SCOPED_TRACE(pass);
            jobs.stm_checkJobInfo(0, 1);
            EXPECT_EQ(RealAgent::rows(jobs), c.rows);
            std::vector<std::string> kinds;
            for (int i = 0; i < jobs.stm_JobListCount(); ++i) {
                kinds.push_back(std::to_string(jobs.stm_JobListJobNo(i)) + " " +
                                std::to_string(jobs.stm_JobListJobType(i)) + " " +
                                std::to_string(jobs.stm_JobListTrueStatus(i)));
            }
            EXPECT_EQ(kinds, c.kinds);
        }
        // The known jobs do not depend on the display: in display mode 2 no row may be shown while
        // both jobs are known. In mode 0 nothing was read, so none are.
        EXPECT_EQ(jobs.jobList().size(), c.mode == 0 ? 0u : c.jobs.size());
    }
}

// What the printer changes between two checks; and the states of the older
// private MIB, on the one sample model that reads it. Each step serves its
// objects, checks once and compares the displayed rows and every known
// job's "number state".
TEST(OlderJobCheck, ChecksFollowALiveAgent)
{
    VORNA_SKIP_WITHOUT_TEST_HOOKS("the agent port of the SNMP settings");
    using snmp_test::MibObject;
    using snmp_test::privateOid;
    // Jobs 5 and 7 neither printing nor flagged: once read, a job is read
    // again only for its host.
    std::vector<MibObject> settled;
    for (const uint32_t job : {5u, 7u}) {
        settled.push_back({snmp_test::jmOid({3, 1, 1, 3, 1, job}), false, 0, {}});
        settled.push_back({privateOid({1, 5, 7, 1, 1, 3, 1, job, 2, 1}), false, 0, {}});
    }
    // Takes the first list by value and returns it with the second appended, so the caller's lists
    // stay unchanged.
    const auto plus = [](std::vector<MibObject> a, const std::vector<MibObject>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Older private MIB: jobs 7 and 9 are this computer's (detail columns
    // 3 host, 4 user, 19 OS).
    std::vector<MibObject> mib1;
    // Pairs of job number and private MIB state. By the monitor's mapping 36 is stopped, 2 unknown
    // and 0 waiting.
    for (const auto& [job, state] : {std::pair<uint32_t, uint32_t>{5, 36}, {7, 36}, {9, 2}, {12, 0}}) {
        mib1 = plus(std::move(mib1), snmp_test::mib1JobObjects(job, state));
    }
    std::vector<MibObject> mine;
    // Writes this computer's names over those of jobs 7 and 9, leaving 5 and 12 to others. Job 5
    // is then another's stopped job, which is known but not shown.
    for (const uint32_t job : {7u, 9u}) {
        for (const auto& [column, text] : {std::pair<uint32_t, const char*>{3, "host7"}, {4, "owner7"}, {19, "os7"}}) {
            mine.push_back({privateOid({1, 2, 2, 38, 6, 1, column, 1, job}), true, 0, text});
        }
    }
    mib1 = withChanges(std::move(mib1), mine);
    struct Step {
        std::vector<MibObject> objects;
        std::vector<std::string> rows;
        // Every job in the list with its state, including those the display leaves out.
        std::vector<std::string> known;
    };
    struct Case {
        const char* name;
        bool olderMib;
        std::vector<Step> steps;
    };
    const std::vector<MibObject> waiting = snmp_test::jobMibObjects({{.number = 5}, {.number = 7}});
    const std::vector<std::string> bothRows{"5 1 host5 owner5 ----------", "7 1 host7 owner7 document7 mine"};
    // In the second case both texts change between the steps: job 5 gets its host back and job 7 a
    // new document name. The rows show host5 but still document7, because the settled job 7 is not
    // read again. In the first case the empty middle step clears the rows and not the known jobs.
    const Case cases[] = {
        {"an empty list empties the display and keeps the jobs",
         false,
         {{waiting, bothRows, {"5 1", "7 1"}}, {{}, {}, {"5 1", "7 1"}}, {waiting, bothRows, {"5 1", "7 1"}}}},
        {"an unknown host is read again on every check, a settled job is not",
         false,
         {{withChanges(waiting, plus({hostOf(5, "")}, settled)),
           {"5 1 TEXT_9041 owner5 ----------", "7 1 host7 owner7 document7 mine"},
           {"5 1", "7 1"}},
          {withChanges(waiting, plus({{snmp_test::jmOid({4, 1, 1, 4, 1, 7, 35, 1}), true, 0, "renamed7"}}, settled)),
           bothRows,
           {"5 1", "7 1"}}}},
        {"the older private MIB's state 36 is stopped and 2 unknown",
         true,
         {{mib1,
           {"7 4 host7 owner7 c5j7 mine", "9 0 host7 owner7 c5j9 mine", "12 1 c3j12 c4j12 ----------"},
           {"5 4", "7 4", "9 0", "12 1"}}}},
    };
    RealAgent real;
    if (!real.agent().running()) {
        VORNA_SKIP_OR_FAIL(real.agent().error());
    }
    STM_Tabrix olderMib;
    olderMib.stm_Tabrix(kOlderMibSample);
    ASSERT_TRUE(olderMib.stm_IsOK());
    // The case depends on a model without the job-monitoring MIB: with that MIB the states 36 and
    // 2 would go through the other mapping.
    ASSERT_FALSE(olderMib.stm_JobMonitoringMib());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const STM_Tabrix& model = c.olderMib ? olderMib : real.model();
        STM_SNMPControl access;
        ASSERT_EQ(access.stm_OpenConnection(4, model, 1, "127.0.0.1", "", true), 0);
        STM_CheckJobInfo jobs;
        jobs.stm_setInformation(4, &model, &access, 1, false, "host7", "owner7", "os7", "queue");
        // The same job list goes through the steps of a case, so what it learned in one step is
        // carried into the next; that carry-over is what is being checked.
        for (size_t step = 0; step < c.steps.size(); ++step) {
            SCOPED_TRACE(step);
            ASSERT_TRUE(real.serve(c.steps[step].objects));
            jobs.stm_checkJobInfo(0, 1);
            EXPECT_EQ(RealAgent::rows(jobs), c.steps[step].rows);
            std::vector<std::string> known;
            for (const std::shared_ptr<STM_STMJobInfo>& job : jobs.jobList()) {
                known.push_back(std::to_string(job->stm_JobNo()) + " " + std::to_string(job->stm_STMJobStatus()));
            }
            EXPECT_EQ(known, c.steps[step].known);
        }
    }
}

}  // namespace
