// The per-user printer ID: kept for each queue, restored into a new
// host's print settings, and nothing from a file that is not ours. The
// user's files keep every change of two runs writing at once.

#include "dialog/program/printer_id_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dialog/program/preset_store.h"
#include "platform/printcore/fake_print_core.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"
#include "tiny_ppd.h"

namespace {

using dialog::program::kPrinterIDKey;
using dialog::program::PrinterIDStore;
using dialog::program::QueueHost;

// Each test runs on its own fixture object. Members are built in declaration order, so root_ has
// to stay above path_, which is computed from it, and core_ exists before the constructor body
// adds queues to it.
class PrinterID : public ::testing::Test {
protected:
    PrinterID()
    {
        // Both queues carry the same PPD, so only the queue's name can tell their stored IDs
        // apart.
        core_.addQueue("Annex", {"", false, {}, {}, std::string(program_test::kPPD)});
        core_.addQueue("Office", {"", false, {}, {}, std::string(program_test::kPPD)});
    }
    // Every call gives a separate host over the shared core_, so a test can save from one host and
    // restore into another.
    std::unique_ptr<QueueHost> open(const char* queue)
    {
        std::string error;
        auto host = QueueHost::open(core_, queue, "doc.pdf", error);
        EXPECT_NE(host, nullptr) << error;
        return host;
    }
    // A missing key gives nullopt, and so does a value for which asInteger has no number to
    // return.
    static std::optional<int64_t> idOf(QueueHost& host)
    {
        const platform::cf::Value* id = host.printSettings()->value(kPrinterIDKey);
        return id != nullptr ? id->asInteger() : std::nullopt;
    }

    test_support::TempRoot root_;
    // The forUser test expects this name in its path, /Users/tester, while path_ lies under
    // another user's folder.
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", std::string("tester")};
    std::string path_ = root_.path("/Users/someone/Prefs/vornaprint.plist").string();
    platform::printcore::FakePrintCore core_;
};

TEST_F(PrinterID, EachQueueGetsItsOwnBack)
{
    const PrinterIDStore store(path_);
    auto office = open("Office");
    auto annex = open("Annex");
    office->printSettings()->setValue(kPrinterIDKey, platform::cf::Value(int64_t{179}));
    annex->printSettings()->setValue(kPrinterIDKey, platform::cf::Value(int64_t{165}));
    // Both saves go to one file. Annex is written second, so reading 179 back for Office shows
    // that the later save kept the earlier queue's entry.
    ASSERT_TRUE(store.save(*office));
    ASSERT_TRUE(store.save(*annex));

    auto again = open("Office");
    store.restore(*again);
    EXPECT_EQ(idOf(*again), 179);

    // A queue whose settings lost the value forgets it; the other keeps its own.
    annex->printSettings()->removeValue(kPrinterIDKey);
    // The save succeeds without an ID to write, and it has to drop the 165 stored before, or the
    // restore below would bring it back.
    ASSERT_TRUE(store.save(*annex));
    auto annexAgain = open("Annex");
    store.restore(*annexAgain);
    EXPECT_EQ(idOf(*annexAgain), std::nullopt);
    auto officeAgain = open("Office");
    store.restore(*officeAgain);
    EXPECT_EQ(idOf(*officeAgain), 179);
}

TEST_F(PrinterID, TheUsersStoreLivesInTheUsersPreferencesFolder)
{
    const std::optional<PrinterIDStore> store = PrinterIDStore::forUser();
    ASSERT_TRUE(store.has_value());
    auto office = open("Office");
    office->printSettings()->setValue(kPrinterIDKey, platform::cf::Value(int64_t{179}));
    ASSERT_TRUE(store->save(*office));
    EXPECT_TRUE(
        std::filesystem::is_regular_file(root_.path("/Users/tester/Library/Preferences/VORNALaser/vornaprint.plist")));
}

TEST_F(PrinterID, AFileThatIsNotOursRestoresNothing)
{
    // A null contents means that no file is written at all, which is different from an empty one.
    struct Case {
        const char* what;
        const char* contents;
    };
    for (const Case& c :
         {Case{"missing", nullptr}, Case{"not a property list", "hello"},
          Case{"an array", "<plist version=\"1.0\"><array/></plist>"},
          Case{"a text ID", "<plist version=\"1.0\"><dict><key>Office</key><dict><key>"
                            "KlxpageCustomDrvPrinterID</key><string>179</string></dict></dict></plist>"}}) {
        SCOPED_TRACE(c.what);
        // The cases share one path, so whatever an earlier case wrote is removed before the next
        // begins.
        std::filesystem::remove(path_);
        if (c.contents != nullptr) {
            std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
            // The temporary stream closes at the end of this statement, so the contents are on
            // disk before restore reads them.
            std::ofstream(path_) << c.contents;
        }
        auto host = open("Office");
        PrinterIDStore(path_).restore(*host);
        EXPECT_EQ(idOf(*host), std::nullopt);
    }
}

TEST_F(PrinterID, AForeignFileIsLeftAsItIs)
{
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
    std::ofstream(path_) << "hello";
    auto office = open("Office");
    office->printSettings()->setValue(kPrinterIDKey, platform::cf::Value(int64_t{179}));
    // Contents that do not parse make save report failure, and the read below checks that the text
    // was not replaced.
    EXPECT_FALSE(PrinterIDStore(path_).save(*office));
    std::ifstream in(path_);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "hello");
}

// Two runs of the program changing the same file at once: each reads,
// changes and writes it, and neither loses the other's changes.
TEST_F(PrinterID, TwoRunsWritingAtOnceKeepEachOthersChanges)
{
    constexpr int kRounds = 25;
    const std::string presetPath = root_.path("/Users/someone/Prefs/vornaprintPresets.plist").string();
    std::vector<std::unique_ptr<QueueHost>> hosts;
    for (const char* queue : {"Annex", "Office"}) {
        // Hosts are opened before any thread starts, and run 0 gets Annex, run 1 Office. Each
        // thread then changes only its own host.
        hosts.push_back(open(queue));
    }
    // The count must equal the number of threads: with fewer arrivals, those waiting would never
    // be released.
    std::latch start(2);
    std::vector<std::thread> runs;
    for (int run = 0; run < 2; ++run) {
        // The run number is captured by value because the loop changes it while threads run. The
        // rest is captured by reference and outlives them, since they are joined below.
        runs.emplace_back([&, run] {
            // Each thread builds its own stores, so the two runs meet only at the files, as
            // separate programs would.
            const PrinterIDStore ids(path_);
            const dialog::program::PresetStore presets(presetPath);
            start.arrive_and_wait();
            for (int round = 0; round < kRounds; ++round) {
                // Names differ across runs and rounds, from run0-0 to run1-24, so no preset
                // replaces another.
                const std::string name = "run" + std::to_string(run) + "-" + std::to_string(round);
                EXPECT_TRUE(presets.save(name, {{"KlxpageDuplex", std::to_string(round)}}));
                hosts[run]->printSettings()->setValue(kPrinterIDKey, platform::cf::Value(int64_t{round}));
                EXPECT_TRUE(ids.save(*hosts[run]));
            }
        });
    }
    for (std::thread& run : runs) {
        run.join();
    }
    // Two runs of 25 rounds make 50 names; one overwritten change would leave fewer.
    EXPECT_EQ(dialog::program::PresetStore(presetPath).names().size(), 2U * kRounds);
    for (const char* queue : {"Annex", "Office"}) {
        SCOPED_TRACE(queue);
        auto host = open(queue);
        PrinterIDStore(path_).restore(*host);
        // Each round replaces the queue's ID, so the last one, 24, remains for both.
        EXPECT_EQ(idOf(*host), kRounds - 1);
    }
}

}  // namespace
