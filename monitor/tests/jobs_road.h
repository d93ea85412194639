#pragma once
// The printer road both monitors' jobs road tests share: a private
// scheduler with our filter and backend, the printer simulator whose job
// table net-snmp's agent serves live beside it, the monitor's SNMP clients
// pointed at that agent, and jobs printed with lp.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "pdf_files.h"
#include "platform/core/clock.h"
#include "platform/ui/serial_worker.h"
#include "road_scheduler.h"
#include "test_support/printer_job_table.h"
#include "test_support/printer_sim.h"
#include "test_support/scoped_env.h"
#include "test_support/snmpd.h"
#include "test_support/temp_root.h"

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
    // Turns the main loop until done holds, time passing for the monitor
    // meanwhile: its clock moves on a second at a time, each step once the
    // window's worker has answered all it was given, so the job poll due
    // every 30 s comes after a few real moments.
    ::testing::AssertionResult turnWithTime(std::string_view what, platform::ui::SerialWorker& worker,
                                            const std::function<bool()>& done,
                                            const std::function<std::string()>& lastSeen);

    // The monitor's timers run on this clock, which only turnWithTime moves;
    // a peer on this machine gets a moment of real time to answer each read.
    platform::core::SimulatedClock clock_{1'000'000};
    platform::core::ScopedClock clockGuard_{clock_};
    test_support::TempRoot root_;
    // The job's owner on the printer is the desktop's user the filter reads;
    // a window counts the job as this user's only when it reads the same.
    // The scheduler passes it on as it started, so it is set before: the
    // user whose languages test_support::PreferredLanguages sets.
    test_support::ScopedEnv consoleUser_{"VORNA_CONSOLE_USER", "tester"};
    test_support::Snmpd agent_{test_support::PrinterJobTable::agentOptions()};
    test_support::PrinterJobTable table_{agent_};
    test_support::PrinterSim printer_;
    road_scheduler::RoadScheduler scheduler_{root_};
};

}  // namespace jobs_road
