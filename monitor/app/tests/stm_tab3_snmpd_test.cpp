// The jobs tab's print sheet against net-snmp's agent: the job control,
// the copies and the print command reach the printer in order. The
// simulated clock drives the pauses of the job-control exchange.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/launch_params.h"
#include "job_mib_snmpd.h"
#include "monitor/app/stm_tab3_view.h"
#include "platform/core/clock.h"
#include "platform/ui/serial_worker.h"
#include "test_support/harness_rule.h"
#include "test_support/recording_views.h"
#include "test_support/snmpd.h"
#include "test_support/temp_root.h"
#include "test_support/test_hooks.h"

namespace {

using namespace statora;
using snmp_test::dotted;
using snmp_test::privateOid;
using test_support::Snmpd;
namespace ui = platform::ui;

const std::string kControlEntry = ".1.3.6.1.4.1.32473.1.5.5.1.1";
constexpr int32_t kJobControl = kJobControlSNMP | kJobControlSpooler | kJobControlReserve;

class Host : public STM_Notifier {
public:
    void stm_notify(std::string_view name) override { updated = updated || name == "notified_update"; }
    bool updated = false;
};

class WindowListener : public ui::Window::Listener {
    void windowShouldClose(ui::Window&) override {}
};

TEST(Tab3AtThePrinter, PrintingAStoredJobSendsControlCopiesAndPrintInOrder)
{
    VORNA_SKIP_WITHOUT_TEST_HOOKS("the agent port of the SNMP settings");
    platform::core::SimulatedClock clock(1'000'000'000);
    platform::core::ScopedClock scoped(clock);
    test_support::TempRoot root;
    // Job 12 is stored by the spooler's rule (its attribute 303 is set) and
    // has no host job; job 13 is the held copy the printer makes of it.
    const std::string hostJobOf12 = dotted(privateOid({1, 5, 7, 1, 1, 3, 1, 12, 203, 1}));
    const std::string copiesOf13 = dotted(privateOid({1, 5, 7, 1, 1, 3, 1, 13, 403}));
    Snmpd::Options options;
    options.writeCommunity = "letmein";
    for (const snmp_test::MibObject& object :
         snmp_test::jobMibObjects({{.number = 12, .state = 4}, {.number = 13, .state = 4, .hostJob = 12}})) {
        const std::string oid = dotted(object.oid);
        // Job 13's copies are written, so the agent logs them.
        if (oid != hostJobOf12 && !oid.starts_with(copiesOf13)) {
            options.objects.push_back(snmp_test::agentObject(object));
        }
    }
    options.loggedSubtrees = {copiesOf13};
    options.jobControl = Snmpd::JobControlTable{kControlEntry, 0, 0x0A0B0C0D, 0, 1};
    Snmpd agent(options);
    if (!agent.running()) {
        VORNA_SKIP_OR_FAIL(agent.error());
    }
    snmp_test::pointClientsAt(root, agent, "letmein");

    STM_SNMPControl control;
    ASSERT_FALSE(control.stm_OpenConnection(kIOTypeNetwork, STM_JobMibModel{.jobMonitoringMib = true}, kJobControl,
                                            "127.0.0.1", "", true));
    STM_CheckJobInfo jobs;
    jobs.stm_setInformation(4, STM_DocInfoModel{true, 0}, &control, kJobControl, false, "host12", "owner12", "os12",
                            "Q", {});
    std::vector<STM_SpoolJobData> none;
    jobs.stm_checkJobInfo(0, none, 0, 0, 0);
    ASSERT_EQ(jobs.stm_JobListCount(), 2);

    test_support::RecordingViews views;
    WindowListener listener;
    auto window = views.window("Status", ui::WindowKind::Normal, listener);
    STM_Plist plist;
    plist.stm_setJobListOrder(1);
    plist.stm_createJobListColumnWidth();
    STM_DirectJobOperations operations(control);
    Host host;
    const platform::locale::LocalizedStrings strings;
    platform::ui::MainLoop loop;
    STM_Tab3View tab(views, strings, nullptr, *window);
    platform::ui::SerialWorker worker(loop);
    tab.stm_setTab3Information(false, jobs, operations, worker, host, plist, kJobControl, "Q");
    ASSERT_EQ(jobs.stm_JobListJobNo(0), 12);
    ASSERT_EQ(jobs.stm_JobListJobType(0), kJobTypeStoredSpooler);
    views.selectRows("JobList", {0});
    views.whileModal("PrintSheet", [&] {
        // The printer's copies requested (attribute 90 of job 12).
        EXPECT_NE(views.text().find("field PrintCopies: text 14"), std::string::npos) << views.text();
        views.type("PrintCopies", "5");
        views.click("PrintOK");
    });
    // The printer is asked on the worker; its answers reach the loop.
    views.click("PrintJob");
    loop.runPending();
    while (!host.updated) {
        ASSERT_TRUE(loop.waitForWork(10000)) << "the worker did not answer";
        loop.runPending();
    }

    // Commands by job, copies by their value, repeats folded.
    std::vector<std::string> events;
    for (const std::string& line : agent.loggedSets()) {
        std::string event;
        if (line.starts_with(kControlEntry + ".3.1.")) {
            event = "command " + line.substr(kControlEntry.size() + 5);
        } else if (line.starts_with(copiesOf13)) {
            event = "copies " + line.substr(line.rfind(' ') + 1);
        } else {
            continue;
        }
        if (events.empty() || events.back() != event) {
            events.push_back(event);
        }
    }
    EXPECT_EQ(events, (std::vector<std::string>{"command 12 integer 48", "copies 5", "command 13 integer 4"}))
        << testing::PrintToString(agent.loggedSets());
    ASSERT_EQ(jobs.stm_DocInfoList().size(), 1u);
    EXPECT_EQ(jobs.stm_DocInfoList()[0].stm_JobNo(), 13);
}

}  // namespace

namespace {

// The printer's job table changes between job ticks: the job list follows
// it, and the job's record becomes a notice with the printer's sheets.
TEST(JobTicksAtThePrinter, APrintingJobCompletesAndGivesOneNotice)
{
    VORNA_SKIP_WITHOUT_TEST_HOOKS("the agent port of the SNMP settings");
    test_support::TempRoot root;
    const std::string jobTable = dotted(snmp_test::jmOid({}));
    const std::string privateJobs = dotted(privateOid({1, 5, 7}));
    const std::string jobNames = dotted(privateOid({1, 5, 2}));
    Snmpd::Options options;
    options.liveSubtrees = {jobTable, privateJobs, jobNames};
    Snmpd agent(options);
    if (!agent.running()) {
        VORNA_SKIP_OR_FAIL(agent.error());
    }
    snmp_test::pointClientsAt(root, agent);
    // The printer's job 4 under the name the filter gave it ("SUB"); its
    // private flags (attribute 2, 204) have no cancel bit.
    snmp_test::Oid nameRow = privateOid({1, 5, 2, 1, 1, 3, 'S', 'U', 'B'});
    nameRow.resize(114, 0);
    nameRow.push_back(1);
    const auto serve = [&](std::vector<snmp_test::JobSpec> jobs) {
        std::vector<Snmpd::Object> objects;
        for (const snmp_test::MibObject& object : snmp_test::jobMibObjects(jobs)) {
            objects.push_back(snmp_test::agentObject(object));
        }
        objects.push_back({dotted(nameRow), "integer", "4"});
        ASSERT_TRUE(agent.setLiveObjects(objects));
    };

    DocInformation record{};
    record.jobMonitoring = 1;
    record.jobID = 41;
    std::strcpy(record.documentName, "document4");
    record.jobType = 1;
    std::strcpy(record.submissionID, "SUB");
    ASSERT_EQ(writeDocInformationXML("Q", -1, &record), 0);

    STM_SNMPControl control;
    ASSERT_FALSE(control.stm_OpenConnection(kIOTypeNetwork, STM_JobMibModel{.jobMonitoringMib = true}, kJobControl,
                                            "127.0.0.1", "", true));
    STM_CheckJobInfo jobs;
    jobs.stm_setInformation(4, STM_DocInfoModel{true, 0}, &control, kJobControl, false, "host4", "owner4", "os4", "Q",
                            {});
    ASSERT_EQ(jobs.stm_ReadDocInfoFile(false), 0);
    const auto tick = [&] {
        std::vector<STM_SpoolJobData> none;
        jobs.stm_checkJobInfo(0, none, 1, 0, 0);
    };

    // Processing with the printing reason (0x1000 + 4).
    serve({{.number = 4, .state = 5}});
    tick();
    ASSERT_EQ(jobs.stm_JobListCount(), 1);
    EXPECT_EQ(jobs.stm_JobListJobStatus(0), kJobPrinting);
    EXPECT_TRUE(jobs.stm_JobListIsMyJob(0));
    ASSERT_EQ(jobs.stm_DocInfoList().size(), 1u);
    EXPECT_EQ(jobs.stm_DocInfoList()[0].stm_LastStatus(), kDocListed);

    serve({{.number = 4, .state = 9}});
    tick();
    EXPECT_EQ(jobs.stm_JobListJobStatus(0), kJobCompleted);
    EXPECT_EQ(jobs.stm_NoticesCount(), 1);
    EXPECT_EQ(jobs.stm_DocInfoList()[0].stm_Succeeded(), 104);

    // Gone from the printer with nothing in the spooler: not shown, kept
    // until a source returns.
    serve({});
    tick();
    EXPECT_EQ(jobs.stm_JobListCount(), 0);
    EXPECT_EQ(jobs.stm_JobList().size(), 1u);
    EXPECT_EQ(jobs.stm_NoticesCount(), 1);
}

}  // namespace
