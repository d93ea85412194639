// The host-based two-way protocol under a private scheduler: the test filter
// passes a generation 02 record stream through the command writer, and our
// backend runs the protocol with the printer simulator on I/O type 1.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "hb_test_link.h"
#include "test_support/cupsd.h"
#include "test_support/host_based_printer.h"
#include "test_support/printer_sim.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kGeneration02Model = 167;

TEST(HBUnderCupsd, AGenerationTwoJobFinishesThroughTheFilterAndOurBackend)
{
    test_support::TempRoot root;
    root.openToScheduler();
    // The shared temporary folder, as an installed system has it: the
    // backend runs as the scheduler's user and keeps its page spool there.
    const fs::path shared = root.dir() / "Library/Caches/Vorna/RKPrinter";
    fs::create_directories(shared);
    for (fs::path folder = shared; folder != root.dir(); folder = folder.parent_path()) {
        ::chmod(folder.c_str(), 01777);
    }
    auto printer = std::make_shared<test_support::HostBasedPrinter>(test_support::PrinterKind::HostBased02);
    test_support::PrinterSim sim;
    ASSERT_TRUE(sim.running()) << sim.error();
    sim.addHandler(std::make_unique<test_support::HostBasedJobHandler>(printer));

    const fs::path backend = fs::path(VORNA_BACKEND);
    test_support::Cupsd::letFiltersReach(RELAY_TEST_FILTER);
    test_support::Cupsd::letFiltersReach(backend);
    test_support::Cupsd::Options options;
    options.backends = {{"tcpipvorna", backend}};
    // The test filter's page-language writer brings the job library's
    // Kernova2 beside the relay's Kernova, as in the installed filter.
    options.extraFilesConf =
        "SetEnv VORNA_ROOT " + root.dir().string() + "\nSetEnv ASAN_OPTIONS detect_leaks=0:detect_odr_violation=0\n";
    test_support::Cupsd cupsd(options);
    if (!cupsd.running()) {
        GTEST_SKIP() << "no private scheduler: " << cupsd.error();
    }
    const fs::path ppd = root.dir() / "hb.ppd";
    std::ofstream(ppd) << "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*LanguageVersion: English\n"
                          "*Manufacturer: \"Vorna\"\n*ModelName: \"HB Test\"\n*NickName: \"HB Test\"\n"
                          "*ShortNickName: \"HB Test\"\n*PCFileName: \"HBTEST.PPD\"\n*cupsModelNumber: "
                       << kGeneration02Model << "\n*cupsFilter2: \"text/plain application/vnd.vorna-relay 0 "
                       << RELAY_TEST_FILTER
                       << "\"\n"
                          "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n"
                          "*PageSize A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n";
    // The scheduler takes a query only behind a path.
    ASSERT_TRUE(cupsd.addQueue("hbq", "tcpipvorna://127.0.0.1:" + std::to_string(sim.port()) + "/?iotype=1", ppd))
        << cupsd.error();

    const hb_test::JobShape shape;
    const fs::path file = root.dir() / "job.bin";
    std::ofstream(file, std::ios::binary) << hb_test::jobStream(3, shape);
    const auto lp = test_support::runCommand(
        {"lp", "-h", cupsd.server(), "-d", "hbq", "-o", "document-format=text/plain", file.string()});
    // A guard against a hung scheduler, not a timing.
    ASSERT_TRUE(sim.waitFor([&] { return printer->functions['A'] == 1 && printer->printer.status.jobRunning == 0; },
                            test_support::WaitKind::Job, "the job's end on the printer"))
        << lp.out << lp.err << cupsd.errorLog();
    sim.change([](test_support::PrinterModel&) {});
    EXPECT_EQ(printer->printedPages, hb_test::expectedPages(shape));
    EXPECT_EQ(printer->jobResets, 0u);
}

}  // namespace
