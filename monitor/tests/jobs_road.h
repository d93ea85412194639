#pragma once
// The printer road both monitors' jobs road tests share: a private
// scheduler with our filter and backend, the printer simulator whose job
// table net-snmp's agent serves live beside it, the monitor's SNMP clients
// pointed at that agent, and jobs printed with lp.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "pdf_files.h"
#include "road_scheduler.h"
#include "test_support/printer_job_table.h"
#include "test_support/printer_sim.h"
#include "test_support/scoped_env.h"
#include "test_support/snmpd.h"
#include "test_support/temp_root.h"
#include "window_time.h"

namespace jobs_road {

class JobsRoadTest : public ::testing::Test {
protected:
    // Skips (or fails under CI) when a peer cannot run here.
    void SetUp() override;
    void TearDown() override;

    // The simulator as a ready page-language printer of the model, and the
    // scheduler's queue for it.
    void addQueue(const std::string& queue, int16_t model);
    // The document printed with lp while the printer holds its jobs on the
    // engine, once the scheduler has completed it and the printer has it.
    ::testing::AssertionResult printHeld(const std::string& queue, const pdf_files::PdfBuilder& document);
    // "printer jobs: 1 printing by alice ...", for failure messages.
    std::string printerJobs() const;
    // The monitor's timers run on its clock, which only sleeps and the
    // test's steps move.
    window_time::WindowTime time_;
    test_support::TempRoot root_;
    // The job's owner on the printer is the user who sent it; a window
    // counts the job as this user's only when it is the desktop's user: the
    // user whose languages test_support::PreferredLanguages sets.
    static constexpr const char* kConsoleUser = "tester";
    test_support::ScopedEnv consoleUser_{"VORNA_CONSOLE_USER", kConsoleUser};
    test_support::Snmpd agent_{test_support::PrinterJobTable::agentOptions()};
    test_support::PrinterJobTable table_{agent_};
    test_support::PrinterSim printer_;
    road_scheduler::RoadScheduler scheduler_{root_};
};

}  // namespace jobs_road
