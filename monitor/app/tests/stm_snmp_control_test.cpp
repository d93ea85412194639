// The window's job connection against net-snmp's agent, over UDP and over
// the I/O framework's pass-through (the printer simulator is the device the
// queue names), on both job MIBs; and the jobs the monitor makes of the
// printer's records and of spooler jobs.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "job_mib_snmpd.h"
#include "monitor/app/stm_snmp_control.h"
#include "monitor/status/stm_tabrix.h"
#include "statora_test_util.h"
#include "test_support/harness_rule.h"
#include "test_support/printer_sim.h"
#include "test_support/scoped_env.h"
#include "test_support/snmpd.h"
#include "test_support/temp_root.h"
#include "test_support/test_hooks.h"

namespace {

using namespace statora;
using snmp_test::agentObject;
using snmp_test::dotted;
using snmp_test::jmOid;
using snmp_test::MibObject;
using snmp_test::privateOid;
using test_support::Snmpd;

// SetUp exports this name as PRINTER together with the simulator's DEVICE_URI, so a connection
// opened on it reaches the simulator on the I/O roads.
constexpr char kQueue[] = "jobs_queue";
// These three values are this computer's identity, handed to every job object before it takes a
// record. Jobs 5 and 11 below match them and must come out as own jobs; jobs 7 and 9 must not.
constexpr char kMyHost[] = "myhost";
constexpr char kMyOS[] = "Linux";
constexpr char kMyUser[] = "me";
// SetUp stores this as the localized TEXT_9041, the text expected in place of an empty host or
// user name.
constexpr char kUnknown[] = "Unknown";

// A printer job as the test writes it into either MIB.
struct Job {
    uint32_t number;
    std::string host;
    std::string user;
    std::string document;
    std::string os = kMyOS;
    // Only job 11 overrides the state, with 4, so a status taken from the wrong job shows up.
    uint32_t state = 3;
};

// 日本 in Mac Japanese, then the lead byte of a third character.
const std::string kCutJapanese = "\x93\xfa\x96\x7b\x8c";

// The list test compares by index, so the ascending order here is also the order expected from the
// connection. Job 5 covers the backslash prefix, 7 the empty names, 9 a foreign job and 11 the cut
// multibyte name.
const std::vector<Job> kJobs = {
    {.number = 5, .host = "\\\\myhost", .user = kMyUser, .document = "report"},
    {.number = 7, .host = "", .user = "", .document = "nameless"},
    {.number = 9, .host = "otherhost", .user = "someone", .document = "secret", .os = "Other"},
    {.number = 11, .host = kMyHost, .user = kMyUser, .document = kCutJapanese, .state = 4},
};

// Lets the shared generator build the rows from number and state, then replaces the texts of the
// objects whose dotted identifier is in a lookup table. A text whose identifier the generator does
// not produce is dropped silently, so a new text needs a matching generated object.
std::vector<Snmpd::Object> mib2Objects(const std::vector<Job>& jobs)
{
    std::vector<snmp_test::JobSpec> specs;
    for (const Job& job : jobs) {
        specs.push_back({.number = job.number, .state = job.state});
    }
    std::map<std::string, std::string> texts;
    for (const Job& job : jobs) {
        const uint32_t n = job.number;
        texts[dotted(jmOid({4, 1, 1, 4, 1, n, 29, 1}))] = job.host;
        texts[dotted(jmOid({3, 1, 1, 9, 1, n}))] = job.user;
        texts[dotted(jmOid({4, 1, 1, 4, 1, n, 23, 1}))] = job.document;
        // The document goes into two attributes, 23 and 35, so both carry the same name for a job.
        texts[dotted(jmOid({4, 1, 1, 4, 1, n, 35, 1}))] = job.document;
        texts[dotted(privateOid({1, 5, 7, 1, 1, 4, 1, n, 13, 1}))] = job.os;
    }
    std::vector<Snmpd::Object> objects;
    // Taken by value because the octets are overwritten before the object is converted for the
    // agent.
    for (MibObject object : snmp_test::jobMibObjects(specs)) {
        if (const auto text = texts.find(dotted(object.oid)); text != texts.end()) {
            object.octets = text->second;
        }
        objects.push_back(agentObject(object));
    }
    return objects;
}

// The older private job table: columns 1 to 22 of the text table.
std::vector<Snmpd::Object> mib1Objects(const std::vector<Job>& jobs)
{
    std::vector<Snmpd::Object> objects;
    for (const Job& job : jobs) {
        const uint32_t n = job.number;
        // The flag false goes with a number and empty octets; the text rows below pass true, a
        // zero and the string instead.
        const auto integer = [&](std::initializer_list<uint32_t> arcs, uint32_t value) {
            objects.push_back(agentObject({privateOid(arcs), false, value, {}}));
        };
        integer({1, 2, 2, 38, 2, 1, 1, 1, n}, n);
        integer({1, 2, 2, 38, 2, 1, 10, 1, n}, job.state);
        integer({1, 2, 2, 38, 2, 1, 12, 1, n}, 0);
        integer({1, 2, 2, 38, 2, 1, 16, 1, n}, 0);
        integer({1, 2, 2, 38, 2, 1, 28, 1, n}, 1);
        // Only columns 3, 4, 5 and 19 carry the job's own texts. The others get a filler naming
        // column and job, for example "c6j5" for column 6 of job 5, so a text read from the wrong
        // place is recognizable.
        const std::map<uint32_t, std::string> named = {{3, job.host}, {4, job.user}, {5, job.document}, {19, job.os}};
        for (uint32_t column = 1; column <= 22; ++column) {
            const auto it = named.find(column);
            const std::string value =
                it != named.end() ? it->second : "c" + std::to_string(column) + "j" + std::to_string(n);
            objects.push_back(agentObject({privateOid({1, 2, 2, 38, 6, 1, column, 1, n}), true, 0, value}));
        }
    }
    // Something after the job tables, as a real MIB has.
    objects.push_back(agentObject({privateOid({1, 3}), false, 1, {}}));
    return objects;
}

// One parameter set: the transport expected and the job MIB that the agent serves and the model
// asks for. Both must agree, so SetUp and model() read the same parameter.
struct Road {
    // Becomes the suffix of the test name, so it must be unique and hold only characters
    // GoogleTest accepts there: letters, digits and underscores.
    const char* name;
    bool udp;
    bool jobMonitoringMib;
};

class JobConnection : public ::testing::TestWithParam<Road> {
protected:
    void SetUp() override
    {
        VORNA_SKIP_WITHOUT_TEST_HOOKS("the agent port of the SNMP settings");
        Snmpd::Options options;
        options.objects = GetParam().jobMonitoringMib ? mib2Objects(kJobs) : mib1Objects(kJobs);
        // The job-name row of job 9, named "AB" (114 arcs of the name, then 1).
        snmp_test::Oid row = privateOid({1, 5, 2, 1, 1, 3, 65, 66});
        // resize counts all arcs of the row, those before 65 and 66 included. Zeros fill the
        // identifier up to 114 arcs, and the closing 1 makes it 115.
        row.resize(114, 0);
        row.push_back(1);
        // The row is served on both MIBs. The zero expected on the older one therefore comes from
        // the model's choice and not from an absent row.
        options.objects.push_back({dotted(row), "integer", "9"});
        agent_ = std::make_unique<Snmpd>(options);
        if (!agent_->running()) {
            VORNA_SKIP_OR_FAIL(agent_->error());
        }
        // Needs the agent already running, and has to happen before a test opens its connection.
        snmp_test::pointClientsAt(root_, *agent_);
        ASSERT_TRUE(printer_.running()) << printer_.error();
        // Held by pointer because the values are set here, once the simulator is known to run and
        // can give its URI.
        queueEnv_ = std::make_unique<test_support::ScopedEnv>("PRINTER", std::string(kQueue));
        deviceEnv_ = std::make_unique<test_support::ScopedEnv>("DEVICE_URI", printer_.deviceUri());

        strings_ = statora_test::statoraStrings(root_, std::string("\"TEXT_9041\" = \"") + kUnknown + "\";\n");
    }

    // Transport is chosen indirectly: ipv6Support is the opposite of udp, and the first test
    // checks that a model with it opens on the I/O framework and one without it on UDP.
    STM_JobMibModel model() const
    {
        return {.jobMonitoringMib = GetParam().jobMonitoringMib, .ipv6Support = !GetParam().udp};
    }

    // The printer's jobs by number, filled as the job list does.
    std::map<uint32_t, STM_STMJobInfo> jobs(STM_SNMPControl& control, int32_t jobControl)
    {
        std::map<uint32_t, STM_STMJobInfo> out;
        // Opening alone leaves the count at 0; this call fetches the list that count() and
        // StatusListAtIndex() then read.
        control.GetThreadStatusJobList();
        for (int32_t i = 0; i < control.count(); ++i) {
            const SNMPStatusJobList* entry = control.StatusListAtIndex(i);
            // A fresh zeroed record for each job keeps texts of the previous job from showing
            // through.
            SNMPJobList record{};
            control.GetJobInfo(entry->JobNo, &record);
            STM_STMJobInfo job;
            // An ordinary method despite its name. It must run before the record is applied, since
            // ownership is decided against this identity.
            job.stm_STMJobInfo(jobControl, kMyHost, kMyOS, kMyUser);
            // Zero means the record was accepted. Refused ones are left out of the map, so
            // comparing its size with kJobs also proves that none was refused.
            if (job.stm_setSTMJobList(record, 1, false, strings_) == 0) {
                out.emplace(entry->JobNo, job);
            }
        }
        return out;
    }

    // Members are destroyed in reverse order: the environment overrides go before the simulator
    // whose URI they carry, then the agent, and the temporary root last.
    test_support::TempRoot root_;
    std::unique_ptr<Snmpd> agent_;
    test_support::PrinterSim printer_;
    std::unique_ptr<test_support::ScopedEnv> queueEnv_;
    std::unique_ptr<test_support::ScopedEnv> deviceEnv_;
    platform::locale::LocalizedStrings strings_;
};

TEST_P(JobConnection, OpensOnTheModelsTransportAndListsThePrintersJobs)
{
    STM_SNMPControl control;
    // The result is true on failure, hence ASSERT_FALSE for a connection that opened.
    ASSERT_FALSE(control.stm_OpenConnection(kIOTypeNetwork, model(), kJobControlSNMP, kQueue, "", false));
    EXPECT_EQ(control.stm_IsUDP(), GetParam().udp);
    EXPECT_EQ(control.stm_IsXIO(), !GetParam().udp);
    EXPECT_EQ(control.count(), 0);
    control.GetThreadStatusJobList();
    ASSERT_EQ(control.count(), static_cast<int32_t>(kJobs.size()));
    for (int32_t i = 0; i < control.count(); ++i) {
        EXPECT_EQ(control.StatusListAtIndex(i)->JobNo, kJobs[static_cast<size_t>(i)].number);
        EXPECT_EQ(control.StatusListAtIndex(i)->JobStatus, static_cast<int16_t>(kJobs[static_cast<size_t>(i)].state));
    }
    // An index just past the end and a negative one both give null instead of an entry.
    EXPECT_EQ(control.StatusListAtIndex(control.count()), nullptr);
    EXPECT_EQ(control.StatusListAtIndex(-1), nullptr);
}

TEST_P(JobConnection, PrinterRecordsBecomeTheMonitorsJobs)
{
    STM_SNMPControl control;
    ASSERT_FALSE(control.stm_OpenConnection(kIOTypeNetwork, model(), kJobControlSNMP, kQueue, "", false));
    const auto found = jobs(control, kJobControlSNMP);
    ASSERT_EQ(found.size(), kJobs.size());

    // Leading backslashes go, and the host then is this computer's.
    const STM_STMJobInfo& own = found.at(5);
    EXPECT_STREQ(own.stm_JobHostName(), kMyHost);
    EXPECT_TRUE(own.stm_MyJob());
    EXPECT_STREQ(own.stm_JobDocumentName(), "report");
    EXPECT_EQ(own.stm_JobNo(), 5);
    EXPECT_EQ(own.stm_JobStatus(), 3);
    EXPECT_EQ(own.stm_JobType(), kJobTypeNormal);
    // A printer record has no spooler job behind it, which is reported as -1.
    EXPECT_EQ(own.stm_cupsJobId(), -1);

    const STM_STMJobInfo& nameless = found.at(7);
    EXPECT_STREQ(nameless.stm_JobHostName(), kUnknown);
    EXPECT_STREQ(nameless.stm_JobUserName(), kUnknown);
    EXPECT_FALSE(nameless.stm_MyJob());

    const STM_STMJobInfo& foreign = found.at(9);
    EXPECT_FALSE(foreign.stm_MyJob());
    // The document name of a foreign job is replaced by ten dashes, while its user name stays
    // visible.
    EXPECT_STREQ(foreign.stm_JobDocumentName(), "----------");
    EXPECT_STREQ(foreign.stm_JobUserName(), "someone");

    // The partial character is cut before the name converts.
    EXPECT_STREQ(found.at(11).stm_JobDocumentName(), "日本");
    EXPECT_EQ(found.at(11).stm_JobStatus(), 4);
}

TEST_P(JobConnection, OnlyTheJobMonitoringMibFindsJobNumbersByName)
{
    STM_SNMPControl control;
    ASSERT_FALSE(control.stm_OpenConnection(kIOTypeNetwork, model(), kJobControlSNMP, kQueue, "", false));
    uint32_t number = 0;
    char name[] = "AB";
    control.GetJobNumber(name, &number);
    EXPECT_EQ(number, GetParam().jobMonitoringMib ? 9u : 0u);
}

// Each transport is paired with each MIB. The generator turns the name into the suffix, as in
// Roads/JobConnection.PrinterRecordsBecomeTheMonitorsJobs/UdpMib1.
INSTANTIATE_TEST_SUITE_P(Roads, JobConnection,
                         ::testing::Values(Road{"UdpMib1", true, false}, Road{"UdpMib2", true, true},
                                           Road{"IolinkMib1", false, false}, Road{"IolinkMib2", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JobConnectionFailures, NoTransportOrNoAddressLeavesNoObject)
{
    test_support::TempRoot root;
    STM_SNMPControl control;
    // A local connection has no UDP transport.
    EXPECT_TRUE(control.stm_OpenConnection(kIOTypeLocal, STM_JobMibModel{}, kJobControlSNMP, kQueue, "", false));
    EXPECT_FALSE(control.isOpen());
    // A queue without an address.
    const test_support::ScopedEnv noDevice("DEVICE_URI", std::nullopt);
    // The same object is tried again after the first failed open, so a failure must leave it
    // usable and still closed.
    EXPECT_TRUE(
        control.stm_OpenConnection(kIOTypeNetwork, STM_JobMibModel{}, kJobControlSNMP, "nosuchqueue", "", false));
    EXPECT_FALSE(control.isOpen());

    EXPECT_EQ(control.count(), 0);
    EXPECT_EQ(control.StatusListAtIndex(0), nullptr);
    SNMPJobList record{};
    EXPECT_EQ(control.GetJobInfo(1, &record), -1);
    EXPECT_EQ(control.SNMPJobCancel(1), -1);
    // Preset to a value other than zero to show that a closed connection leaves the output
    // untouched.
    uint32_t number = 7;
    char name[] = "x";
    control.GetJobNumber(name, &number);
    EXPECT_EQ(number, 7u);
}

TEST(JobConnectionFailures, TheAddressOfAnOlderModelIsTheQueueNameWithoutHashes)
{
    struct Case {
        const char* source;
        size_t size;
        const char* copied;
    };
    // The size includes the terminator, so "abcdef" with 4 gives "abc". Hashes do not use up room:
    // "a#####b" with 3 still gives "ab".
    for (const Case& c : {Case{"10.0.0.1#", 256, "10.0.0.1"}, Case{"#a#b#", 256, "ab"}, Case{"", 256, ""},
                          Case{"abcdef", 4, "abc"}, Case{"a#####b", 3, "ab"}}) {
        SCOPED_TRACE(c.source);
        char out[300];
        // The fill makes a write past the limit visible: out[c.size] must still be 'x'. The buffer
        // of 300 keeps that index valid for size 256.
        std::memset(out, 'x', sizeof out);
        const char* end = STM_SNMPControl::stm_strCopy1(out, c.size, c.source);
        EXPECT_STREQ(out, c.copied);
        // The returned pointer stands on the terminator, so a caller can append there.
        EXPECT_EQ(end, out + std::strlen(c.copied));
        EXPECT_EQ(out[c.size], 'x');
    }
}

TEST(JobModel, TheSamplesChooseTheirJobMib)
{
    test_support::TempRoot root;
    // One sample for each answer: 197 uses the job monitoring MIB and 198 the older private one.
    for (const int16_t id : {197, 198}) {
        SCOPED_TRACE(id);
        STM_Tabrix tabrix;
        tabrix.stm_Tabrix(id);
        ASSERT_TRUE(tabrix.stm_IsOK());
        const STM_JobMibModel model = STM_JobMibModel::of(tabrix);
        EXPECT_EQ(model.jobMonitoringMib, id == 197);
        EXPECT_TRUE(model.ipv6Support);
        EXPECT_TRUE(model.jobNameMibMode);
    }
}

// A record as the library fills it.
SNMPJobList record(uint32_t number, const std::map<int, std::string>& texts)
{
    SNMPJobList r{};
    r.JobNo = number;
    // Equal numbers mark a job that stands alone; the "related job" case below makes them differ.
    r.JobRelationNo = number;
    r.JobStatus = 3;
    uint8_t* fields = r.JobID;
    for (const auto& [index, text] : texts) {
        // The text fields lie one after another, 256 bytes each, starting at JobID, so index 4 is
        // written at offset 1024. A text of 256 bytes or more fills its field without a
        // terminator; shorter ones end in the zeros of the initialization.
        std::memcpy(fields + 256 * index, text.data(), std::min<size_t>(text.size(), 256));
    }
    return r;
}

TEST(JobInfo, ReserveAndPasswordTypesFromThePrintersRecord)
{
    constexpr int32_t kReserve = kJobControlSNMP | kJobControlReserve;
    struct Case {
        const char* name;
        uint32_t w4, w5;
        std::string t11, t12, userID;
        uint32_t relation;
        int16_t type;
    };
    // The first two rows have the same texts, so only w4 or w5 decides between them. The last row
    // has w5 at 4 like the first, but its relation 6 differs from job number 5, and it stays
    // normal.
    const std::vector<Case> cases = {
        {"w5 is 4", 0, 4, "4", "1", "u", 5, kJobTypeStoredPrinter},
        {"w4 is 4", 4, 0, "4", "1", "u", 5, kJobTypePassword},
        {"t12 set", 0, 0, "4", "2", "u", 5, kJobTypeStoredSpooler},
        {"t11 is 4", 0, 0, "4", "0", "", 5, kJobTypeStored},
        {"no user id", 0, 0, "", "", "", 5, kJobTypeNormal},
        {"user id", 0, 0, "", "", "u", 5, kJobTypeStored},
        {"related job", 0, 4, "", "", "u", 6, kJobTypeNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SNMPJobList r =
            record(5, {{2, kMyHost}, {3, kMyUser}, {4, "doc"}, {9, c.userID}, {11, c.t11}, {12, c.t12}, {13, kMyOS}});
        r.JobAttr312 = c.w4;
        r.JobAttr313 = c.w5;
        r.JobRelationNo = c.relation;
        STM_STMJobInfo job;
        job.stm_STMJobInfo(kReserve, kMyHost, kMyOS, kMyUser);
        ASSERT_EQ(job.stm_setSTMJobList(r, 5, false, {}), 0);
        EXPECT_EQ(job.stm_JobType(), c.type);
        // An own job without a title shows its document; without a user ID, its user.
        EXPECT_STREQ(job.stm_JobTitle(), "doc");
        EXPECT_STREQ(job.stm_JobUserID(), c.userID.empty() ? kMyUser : c.userID.c_str());
        // The status given as second argument comes back here, apart from the 3 in the record
        // itself.
        EXPECT_EQ(job.stm_TrueStatus(), 5);
    }

    // Another user's title is hidden too.
    STM_STMJobInfo foreign;
    foreign.stm_STMJobInfo(kReserve, kMyHost, kMyOS, kMyUser);
    ASSERT_EQ(
        foreign.stm_setSTMJobList(record(6, {{2, "h"}, {3, "u"}, {4, "d"}, {13, "o"}, {14, "title"}}), 1, false, {}),
        0);
    EXPECT_STREQ(foreign.stm_JobTitle(), "----------");
    EXPECT_STREQ(foreign.stm_JobDocumentName(), "----------");
}

TEST(JobInfo, RecordsWithoutHostAndSystemAreRefused)
{
    STM_STMJobInfo job;
    job.stm_STMJobInfo(kJobControlSNMP, kMyHost, kMyOS, kMyUser);
    ASSERT_EQ(job.stm_setSTMJobList(record(5, {{2, kMyHost}, {3, kMyUser}, {13, kMyOS}}), 1, false, {}), 0);
    EXPECT_TRUE(job.stm_MyJob());
    // With both field 2 and field 13 empty the record is refused. The ownership flag is cleared,
    // yet the job number stays 5 from the accepted record and does not become 8.
    EXPECT_EQ(job.stm_setSTMJobList(record(8, {{3, kMyUser}, {4, "doc"}}), 1, false, {}), -1);
    EXPECT_FALSE(job.stm_MyJob());
    EXPECT_EQ(job.stm_JobNo(), 5);
}

TEST(JobInfo, TextsWithoutTerminatorStayInTheirFields)
{
    // Every text of the record fills its whole field.
    SNMPJobList r{};
    // Twenty fields of 256 bytes, 5120 in all, without a single zero byte between them. A copy
    // that looked for a terminator would run on into the next field.
    std::memset(r.JobID, 'A', 20 * 256);
    r.JobNo = 3;
    r.JobRelationNo = 3;
    STM_STMJobInfo job;
    const std::string longName(300, 'A');
    job.stm_STMJobInfo(kJobControlSNMP | kJobControlReserve, longName.c_str(), longName.c_str(), longName.c_str());
    ASSERT_EQ(job.stm_setSTMJobList(r, 1, true, {}), 0);
    // 255 is the 256-byte field less the terminator the job object adds.
    EXPECT_EQ(std::strlen(job.stm_JobHostName()), 255u);
    EXPECT_EQ(std::strlen(job.stm_JobUserName()), 255u);
    EXPECT_EQ(std::strlen(job.stm_JobUserID()), 255u);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(job.stm_JobID())), 255u);
    // A 256-byte system name is not this computer's, cut to 255.
    EXPECT_FALSE(job.stm_MyJob());
    EXPECT_STREQ(job.stm_JobTitle(), "----------");
}

TEST(JobInfo, SpoolerJobsAreOwnJobs)
{
    STM_SpoolJobData spool;
    // Larger than 16 bits can hold, so a narrowed job number would not compare equal.
    spool.stm_setCupsJobId(70000);
    spool.stm_setHostName("spoolhost");
    spool.stm_setDocumentName("letter.pdf");
    spool.stm_setIsReserveJob("1");
    spool.stm_setJobType("2");

    // Without the reserve bit in the job control, the spool data's reserve flag is ignored and the
    // type stays normal.
    STM_STMJobInfo plain;
    plain.stm_STMJobInfo(kJobControlSpooler, kMyHost, kMyOS, kMyUser);
    plain.stm_JobInfoWithSpoolData(spool);
    EXPECT_EQ(plain.stm_cupsJobId(), 70000);
    EXPECT_TRUE(plain.stm_MyJob());
    EXPECT_EQ(plain.stm_JobNo(), 0);
    EXPECT_EQ(plain.stm_STMJobStatus(), 10);
    // A spooler job without a user is this computer's user's.
    EXPECT_STREQ(plain.stm_JobUserName(), kMyUser);
    EXPECT_STREQ(plain.stm_JobHostName(), "spoolhost");
    EXPECT_EQ(plain.stm_JobType(), kJobTypeNormal);

    STM_STMJobInfo reserved;
    reserved.stm_STMJobInfo(kJobControlSpooler | kJobControlReserve, kMyHost, kMyOS, kMyUser);
    reserved.stm_JobInfoWithSpoolData(spool);
    EXPECT_EQ(reserved.stm_JobType(), kJobTypeStoredPrinter);
    // No title was set in the spool data, so the document name stands in, and the user ID likewise
    // falls back to this computer's user.
    EXPECT_STREQ(reserved.stm_JobTitle(), "letter.pdf");
    EXPECT_STREQ(reserved.stm_JobUserID(), kMyUser);

    // The reserve flag is still "1" from above; with the password bit in the job control the
    // result is a password job all the same.
    spool.stm_setIsPasswordJob("1");
    STM_STMJobInfo password;
    password.stm_STMJobInfo(kJobControlSpooler | kJobControlPassword, kMyHost, kMyOS, kMyUser);
    password.stm_JobInfoWithSpoolData(spool);
    EXPECT_EQ(password.stm_JobType(), kJobTypePassword);
}

}  // namespace
