// The per-queue store against a private scheduler: the ticket information
// goes out through Cmdaxa's command job to the command filter Cmdfilt, which
// stores it in the queue's PPD, and comes back from there. Below OS 10.7 no
// command job is sent and the printer information goes to the user's
// preference file. A stand-in Cmdaxa counts how often the library is
// loaded.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/os_version.h"
#include "dialog/model/pref_access.h"
#include "model_fixture.h"
#include "platform/cf/plist.h"
#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/harness_rule.h"
#include "test_support/recording_log_sink.h"
#include "test_support/recording_marks.h"
#include "test_support/scoped_env.h"
#include "test_support/standin_framework.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using dialog::model::PDEPrefAccess;
using platform::cf::Value;
using test_support::MarkModelRecord;
using test_support::RecordingMarkModels;

// Used both for the sample PPD of the queue and for the store opened on it, so that the two agree.
constexpr int32_t kModel = 179;
// The mode is a set of bits: 14 is 2 + 4 + 8, with bit 1 clear. A store in this mode has the tiled
// marks and the printer information but no stamp model of its own.
constexpr int32_t kTiledWithPrinterInfo = 14;
constexpr const char* kCmdaxa = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Cmdaxa.framework";
// The user in this path has to match the console user set in the fixture, or the test would look
// in the wrong home folder.
constexpr const char* kPrefsFile = "/Users/tester/Library/Preferences/VORNALaser/PrinterInfo.plist";

// Wraps a text in a dictionary of one key, because ticket entries of another type count as
// missing.
Value dictionaryWith(const char* key, const char* text)
{
    Value dictionary;
    dictionary.set(key, Value(text));
    return dictionary;
}

// Recording mark models whose tiled model saves a dictionary for each
// target.
std::shared_ptr<MarkModelRecord> savingBothTargets()
{
    auto record = std::make_shared<MarkModelRecord>();
    record->savedTargets = {{"StampMark", dictionaryWith("Marks", "stamps")},
                            {"TintBlock", dictionaryWith("Marks", "tints")}};
    return record;
}

// One private scheduler serves the whole suite, while the temporary root, console user and log
// sink are new for each test. Tests stay apart by using queues of their own.
class PrefAccess : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Done before the scheduler is started, because its jobs have to be able to run the built
        // command filter.
        test_support::Cupsd::letFiltersReach(VORNA_CMDFILT);
        test_support::Cupsd::Options options;
        // The filter runs as a child of the scheduler and gets its environment from there. With
        // leak detection on, a sanitizer build could end with an error status and the job would
        // count as failed.
        options.extraCupsdConf = "SetEnv ASAN_OPTIONS detect_leaks=0\n";
        cupsd_ = std::make_unique<test_support::Cupsd>(options);
    }
    // Ends the scheduler with the suite; a static pointer would otherwise keep it until the
    // program exits.
    static void TearDownTestSuite() { cupsd_.reset(); }

    // The members are built before this body runs, so the next version lookup happens with this
    // test's root in place.
    PrefAccess() { kernova::resetOSVersionCache(); }
    // Without this, a test that emulated 10.6 would leave its cached version to the tests after
    // it.
    ~PrefAccess() override { kernova::resetOSVersionCache(); }

    void SetUp() override
    {
        // Checked for each test, so that none goes on to add a queue to a scheduler that did not
        // start.
        if (!cupsd_->running()) {
            VORNA_SKIP_OR_FAIL("no private scheduler: " << cupsd_->error());
        }
    }

    // A queue of the sample model whose command jobs reach the command
    // filter as built.
    std::string addQueue()
    {
        // The counter is static, giving store1, store2 and so on across the suite. A repeated name
        // would bring back an earlier test's stored marks and job count, since the scheduler is
        // shared.
        const std::string queue = "store" + std::to_string(++queues_);
        std::string ppd = dialog_test::samplePpd(kModel);
        const std::string bare = " 0 Cmdfilt\"";
        // Replaces the bare filter name with the full path of the built one. The search text
        // includes the closing quote, so the new text has to add it again. If the sample PPD lost
        // this entry, find would return npos and replace would throw.
        ppd.replace(ppd.find(bare), bare.size(), " 0 " + std::string(VORNA_CMDFILT) + "\"");
        const fs::path file = cupsd_->dir() / (queue + ".ppd");
        // EXPECT is used since ASSERT cannot return from a function that has a result.
        EXPECT_TRUE(test_support::writeTextFile(file, ppd));
        EXPECT_TRUE(cupsd_->addQueue(queue, "file:///dev/null", file)) << cupsd_->error();
        return queue;
    }

    void emulate106()
    {
        // The version is cached once read, so writing a new one has no effect until the cache is
        // cleared.
        root_.setOSVersion("10.6.8");
        kernova::resetOSVersionCache();
    }

    static inline std::unique_ptr<test_support::Cupsd> cupsd_;
    static inline int queues_ = 0;
    test_support::TempRoot root_;
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", "tester"};
    test_support::RecordingLogSink log_;
};

TEST_F(PrefAccess, ModeFourteenSavesStampMarksBeforeTintBlocksAndTheNextStoreReadsThem)
{
    const std::string queue = addQueue();
    const auto record = savingBothTargets();
    {
        // The inner scope ends this store before a second one is opened on the same queue, so the
        // values checked later have to come from the queue.
        const RecordingMarkModels marks(record);
        PDEPrefAccess store(kTiledWithPrinterInfo, "Model179", queue, kModel, marks);
        ASSERT_NE(store.getTilingSecurityInfo(), nullptr);
        EXPECT_EQ(store.getStampMarkInfo(), nullptr);
        EXPECT_EQ(record->printerName, "Model179");
        // The queue is new, so there is no stored stamp dictionary to hand to the model.
        EXPECT_EQ(record->stampInfo, std::nullopt);
        ASSERT_NE(store.getPrinterInfo(), nullptr);
        EXPECT_FALSE(store.getPrinterInfo()->getStatus());
        // Status is false on a new queue; the information has to be created before a single value
        // such as the offset is set.
        store.getPrinterInfo()->createPrinterInfo();
        store.getPrinterInfo()->setForeTopOffset("-35");
        // Drops the calls made while the store was opened, so the comparison covers the save
        // alone.
        record->calls.clear();
        store.saveAllPrefInfo();
        // The tiled model saves whichever target is current, so each target has to be selected
        // right before its save. The last one, TintBlock, stays selected afterwards.
        EXPECT_EQ(record->calls,
                  (std::vector<std::string>{"tiling setCurrentTarget StampMark", "tiling saveSecurityInfo",
                                            "tiling setCurrentTarget TintBlock", "tiling saveSecurityInfo"}));
        EXPECT_EQ(store.getTilingSecurityInfo()->getCurrentTarget(), "TintBlock");
    }
    // Saving only queues a job, and the filter writes the PPD when that job runs. A store opened
    // earlier could still read the old state.
    ASSERT_TRUE(cupsd_->waitForIdleQueue(queue));
    // Both mark targets and the printer information travel in a single job.
    EXPECT_EQ(cupsd_->jobCount(queue), 1);

    auto again = std::make_shared<MarkModelRecord>();
    const RecordingMarkModels marks(again);
    PDEPrefAccess store(kTiledWithPrinterInfo, "Model179", queue, kModel, marks);
    // On reading, the StampMark entry arrives as stampInfo and the TintBlock entry as trustInfo.
    EXPECT_EQ(again->stampInfo, dictionaryWith("Marks", "stamps"));
    EXPECT_EQ(again->trustInfo, dictionaryWith("Marks", "tints"));
    ASSERT_NE(store.getPrinterInfo(), nullptr);
    EXPECT_TRUE(store.getPrinterInfo()->getStatus());
    EXPECT_EQ(store.getPrinterInfo()->getForeTopOffset(), "-35");
    // This value was not set above, so it comes from the defaults of createPrinterInfo.
    EXPECT_EQ(store.getPrinterInfo()->getSkipBlankPage(), "0");
}

TEST_F(PrefAccess, ModeOneMakesTheStampModelAlone)
{
    const std::string queue = addQueue();
    auto record = std::make_shared<MarkModelRecord>();
    record->savedStamp = dictionaryWith("Stamp", "first generation");
    {
        const RecordingMarkModels marks(record);
        PDEPrefAccess store(dialog::model::kPrefStampMarks, "Model179", queue, kModel, marks);
        // Mode 1 is the mirror of mode 14: the stamp model exists, and the tiled model and printer
        // information are null.
        ASSERT_NE(store.getStampMarkInfo(), nullptr);
        EXPECT_EQ(store.getTilingSecurityInfo(), nullptr);
        EXPECT_EQ(store.getPrinterInfo(), nullptr);
        store.saveAllPrefInfo();
    }
    ASSERT_TRUE(cupsd_->waitForIdleQueue(queue));
    auto again = std::make_shared<MarkModelRecord>();
    const RecordingMarkModels marks(again);
    const PDEPrefAccess store(dialog::model::kPrefStampMarks, "Model179", queue, kModel, marks);
    EXPECT_EQ(again->stampInfo, dictionaryWith("Stamp", "first generation"));
}

TEST_F(PrefAccess, NoStateMeansNothingIsWritten)
{
    const std::string queue = addQueue();
    PDEPrefAccess store(dialog::model::kPrefTintBlocks | dialog::model::kPrefTilingStampMarks, "Model179", queue,
                        kModel);
    // The queue is new and no mark models were passed in, so there is nothing to store and no job
    // is sent.
    store.saveAllPrefInfo();
    EXPECT_EQ(cupsd_->jobCount(queue), 0);
}

// Ticket information is written by every user of the queue.
TEST_F(PrefAccess, AnEntryThatIsNoDictionaryCountsAsMissing)
{
    const std::string queue = addQueue();
    auto record = std::make_shared<MarkModelRecord>();
    record->savedTargets = {{"StampMark", Value("not a dictionary")}, {"TintBlock", dictionaryWith("Marks", "tints")}};
    {
        const RecordingMarkModels marks(record);
        PDEPrefAccess store(kTiledWithPrinterInfo, "Model179", queue, kModel, marks);
        store.saveAllPrefInfo();
    }
    ASSERT_TRUE(cupsd_->waitForIdleQueue(queue));
    auto again = std::make_shared<MarkModelRecord>();
    const RecordingMarkModels marks(again);
    const PDEPrefAccess store(kTiledWithPrinterInfo, "Model179", queue, kModel, marks);
    // Only the bad entry is lost; the tint dictionary saved with it comes back whole.
    EXPECT_EQ(again->stampInfo, std::nullopt);
    EXPECT_EQ(again->trustInfo, dictionaryWith("Marks", "tints"));
}

// Until the mark subsystems exist, a dialog run with the pass-through
// models stores the printer information and keeps the queue's marks.
TEST_F(PrefAccess, ThePassThroughModelsKeepAQueuesMarks)
{
    const std::string queue = addQueue();
    const auto record = savingBothTargets();
    {
        const RecordingMarkModels marks(record);
        PDEPrefAccess store(kTiledWithPrinterInfo, "Model179", queue, kModel, marks);
        store.getPrinterInfo()->createPrinterInfo();
        store.saveAllPrefInfo();
    }
    ASSERT_TRUE(cupsd_->waitForIdleQueue(queue));
    {
        // No mark models are passed, so the store uses its pass-through ones. They report status 0
        // and no current mark although the queue holds marks.
        PDEPrefAccess store(kTiledWithPrinterInfo, "Model179", queue, kModel);
        EXPECT_EQ(store.getTilingSecurityInfo()->getStatus(), 0);
        EXPECT_EQ(store.getTilingSecurityInfo()->getCurrentMarkNo(), std::nullopt);
        ASSERT_TRUE(store.getPrinterInfo()->getStatus());
        // Only the printer information changes; the marks have to survive a save that rewrites the
        // ticket information around them.
        store.getPrinterInfo()->setDensityLevel("4");
        store.saveAllPrefInfo();
    }
    ASSERT_TRUE(cupsd_->waitForIdleQueue(queue));
    // One job for each of the two saves.
    EXPECT_EQ(cupsd_->jobCount(queue), 2);
    auto again = std::make_shared<MarkModelRecord>();
    const RecordingMarkModels marks(again);
    const PDEPrefAccess store(kTiledWithPrinterInfo, "Model179", queue, kModel, marks);
    EXPECT_EQ(again->stampInfo, dictionaryWith("Marks", "stamps"));
    EXPECT_EQ(again->trustInfo, dictionaryWith("Marks", "tints"));
    EXPECT_EQ(store.getPrinterInfo()->getDensityLevel(), "4");
}

TEST_F(PrefAccess, WithoutCmdaxaTheStoreOpensWithDefaultsAndSavesNothing)
{
    const std::string queue = addQueue();
    fs::remove_all(root_.path(kCmdaxa));
    auto record = std::make_shared<MarkModelRecord>();
    // Gives the store marks to save, so the zero job count below is due to the missing library and
    // not to a lack of data.
    record->savedTargets = {{"TintBlock", dictionaryWith("Marks", "tints")}};
    const RecordingMarkModels marks(record);
    PDEPrefAccess store(kTiledWithPrinterInfo, "Model179", queue, kModel, marks);
    EXPECT_EQ(record->stampInfo, std::nullopt);
    EXPECT_EQ(record->trustInfo, std::nullopt);
    ASSERT_NE(store.getPrinterInfo(), nullptr);
    EXPECT_FALSE(store.getPrinterInfo()->getStatus());
    store.getPrinterInfo()->createPrinterInfo();
    store.saveAllPrefInfo();
    EXPECT_EQ(cupsd_->jobCount(queue), 0);
    // One line from opening the store and one from saving; neither failure stops the store from
    // being used.
    ASSERT_EQ(log_.lines().size(), 2U);
    EXPECT_NE(log_.lines()[0].find("getTicketInfoFromPPD error!!: Cmdaxa.framework"), std::string::npos);
    EXPECT_NE(log_.lines()[1].find("saveTicketInfoToPPD error!!: Cmdaxa.framework"), std::string::npos);
}

TEST_F(PrefAccess, BelowTenSevenNoCommandJobIsSentAndThePreferenceFileIsWritten)
{
    const std::string queue = addQueue();
    emulate106();
    auto record = std::make_shared<MarkModelRecord>();
    record->savedTargets = {{"StampMark", dictionaryWith("Marks", "stamps")}};
    {
        const RecordingMarkModels marks(record);
        PDEPrefAccess store(kTiledWithPrinterInfo, "Model179", queue, kModel, marks);
        ASSERT_FALSE(store.getPrinterInfo()->getStatus());
        store.getPrinterInfo()->createPrinterInfo();
        store.getPrinterInfo()->setBackTopOffset("15");
        store.saveAllPrefInfo();
        // Checked again after the scope, so a job sent while the store is destroyed would show as
        // well.
        EXPECT_EQ(cupsd_->jobCount(queue), 0);
    }
    EXPECT_EQ(cupsd_->jobCount(queue), 0);
    const platform::cf::ReadResult file = platform::cf::readPlistFile(root_.path(kPrefsFile).string());
    ASSERT_TRUE(file.ok());
    // The file keeps its entries under the queue's name.
    ASSERT_NE(file.value.find(queue), nullptr);
    // Opened in a different mode that also asks for printer information: the values belong to the
    // queue, not to the mode that wrote them.
    const PDEPrefAccess store(dialog::model::kPrefStampMarks | dialog::model::kPrefPrinterInfo, "Model179", queue,
                              kModel);
    EXPECT_TRUE(store.getPrinterInfo()->getStatus());
    EXPECT_EQ(store.getPrinterInfo()->getBackTopOffset(), "15");
}

// Cmdaxa is loaded for each call and unloaded after it: a change to keeping
// it loaded shows here.
TEST_F(PrefAccess, CmdaxaIsLoadedForEachCallAndUnloadedAfterIt)
{
    test_support::stageStandinFramework(root_, kCmdaxa, "Cmdaxa", CMDAXA_STANDIN);
    const fs::path calls = root_.dir() / "cmdaxa-calls.log";
    const test_support::ScopedEnv logged("VORNA_CMDAXA_STANDIN_LOG", calls.string());
    {
        PDEPrefAccess store(kTiledWithPrinterInfo, "Model179", "standin", kModel);
        store.getPrinterInfo()->createPrinterInfo();
        store.saveAllPrefInfo();
    }
    EXPECT_EQ(test_support::readTextFile(calls), "load\nsend standin\nunload\nload\nreceive standin\nunload\n");

    // The log of the first part has to go, because the last check takes a missing file as proof
    // that the library was not loaded below 10.7.
    fs::remove(calls);
    emulate106();
    {
        PDEPrefAccess store(kTiledWithPrinterInfo, "Model179", "standin", kModel);
        store.getPrinterInfo()->createPrinterInfo();
        store.saveAllPrefInfo();
    }
    EXPECT_FALSE(fs::exists(calls));
}

}  // namespace
