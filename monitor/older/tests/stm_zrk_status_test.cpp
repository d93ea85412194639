// The older monitor's STM_ZRKStatus: its own field queries and both
// refreshes under an emulated OS version, on the simulated clock.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

#include "common/os_version.h"
#include "common/status_files.h"
#include "monitor/older/stm_tabrix.h"
#include "monitor/older/stm_zrk_status.h"
#include "platform/cf/value.h"
#include "platform/core/clock.h"
#include "test_support/model_files.h"
#include "test_support/temp_root.h"

namespace {

using platform::cf::Value;
using statora3::STM_Tabrix;
using statora3::STM_ZRKStatus;

constexpr int32_t kPageModel = 9611;
constexpr int32_t kHostModel = 9612;
// Model names with a blank are no status-file names: this one is.
constexpr const char* kModelName = "ZEC2000";

TEST(OlderZRKStatus, FieldQueriesOfTheOlderMonitor)
{
    struct Case {
        const char* name;
        int32_t model;
        std::function<void(_ZRKStatus&)> fill;
        std::function<int64_t(const STM_ZRKStatus&)> read;
        // Rows that read two queries fold them into one number: the relay row gives 1 * 10 + 1 =
        // 11, and the tray row 0 + 9 = 9, as tray 8 adds nothing to the 9 of tray 0.
        int64_t expected;
    };
    const Case cases[] = {
        {"1010 sleeps on a host-based model", kHostModel, [](_ZRKStatus& r) { r.statusCode = 1010; },
         [](const STM_ZRKStatus& s) { return s.stm_PowerSavingStatus(); }, 1},
        {"1015 does not on a host-based model", kHostModel, [](_ZRKStatus& r) { r.statusCode = 1015; },
         [](const STM_ZRKStatus& s) { return s.stm_PowerSavingStatus(); }, 0},
        {"1015 sleeps on another model", kPageModel, [](_ZRKStatus& r) { r.statusCode = 1015; },
         [](const STM_ZRKStatus& s) { return s.stm_PowerSavingStatus(); }, 1},
        {"1010 does not on another model", kPageModel, [](_ZRKStatus& r) { r.statusCode = 1010; },
         [](const STM_ZRKStatus& s) { return s.stm_PowerSavingStatus(); }, 0},
        {"version 144 has 16 print-status bits", kPageModel, [](_ZRKStatus& r) { r.version = 144; },
         [](const STM_ZRKStatus& s) { return s.stm_GetFlagForBitCount_ofPrintStatus() + s.stm_IsEBitExtended(); }, 0},
        {"version 145 has 32", kPageModel, [](_ZRKStatus& r) { r.version = 145; },
         [](const STM_ZRKStatus& s) { return s.stm_GetFlagForBitCount_ofPrintStatus() + s.stm_IsEBitExtended(); }, 101},
        {"the oil roll", kPageModel, [](_ZRKStatus& r) { r.restOfOilRoll = 42; },
         [](const STM_ZRKStatus& s) { return s.stm_OileUnit(); }, 42},
        {"the colour mode", kPageModel, [](_ZRKStatus& r) { r.optionPrintMode = 3; },
         [](const STM_ZRKStatus& s) { return s.stm_ColorModel(); }, 3},
        {"job and relay flags", kPageModel,
         [](_ZRKStatus& r) {
             // The raw 2 has to come back as 1; a query that passed the field through would give 2
             // * 10 + 1 = 21 instead of 11.
             r.jobRunning = 2;
             r.isPMRunning = 1;
         },
         [](const STM_ZRKStatus& s) { return s.stm_JobRunning() * 10 + s.stm_IsPMRunning(); }, 11},
        {"tray 8 is none", kPageModel, [](_ZRKStatus& r) { r.restOfTray = 9; },
         [](const STM_ZRKStatus& s) { return s.stm_RestOfTray(8) + s.stm_RestOfTray(0); }, 9},
    };
    test_support::TempRoot root;
    test_support::writeModel(root, kPageModel, {});
    test_support::writeModel(root, kHostModel, {{"HostbasedPrinter", Value(1)}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model and holder for each row keep one row's fields from reaching the next. The
        // holder is given the model's address, so the model comes first and outlives it.
        STM_Tabrix tabrix;
        tabrix.stm_Tabrix(c.model);
        ASSERT_TRUE(tabrix.stm_IsOK());
        STM_ZRKStatus holder;
        holder.stm_setInformation("Office", 4, &tabrix);
        c.fill(*holder.stm_ZRKStatus());
        EXPECT_EQ(c.read(holder), c.expected);
    }
}

class OlderRefresh : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_support::writeModel(root_, kPageModel, {{"PrinterName", Value(std::string(kModelName))}});
        emulate("10.5.8");
        tabrix_.stm_Tabrix(kPageModel);
        ASSERT_TRUE(tabrix_.stm_IsOK());
        holder_.stm_setInformation("Office", 4, &tabrix_);
    }
    void TearDown() override { kernova::resetOSVersionCache(); }
    void emulate(const char* version)
    {
        // The version is cached, so setting it alone could leave the earlier answer in force; the
        // reset has to follow.
        root_.setOSVersion(version);
        kernova::resetOSVersionCache();
    }
    uint64_t now() { return clock_.nowMillis(); }
    static _ZRKStatus relayRecord(int16_t status)
    {
        // Zeroed first, so isVPWOpen starts at 0 and a later 1 in the stored file comes from a
        // refresh.
        _ZRKStatus r{};
        r.version = 161;
        r.printerID = kPageModel;
        r.statusCode = status;
        r.isPMRunning = 1;
        return r;
    }
    // A blank job marker lets the first refresh end without asking.
    void firstRefreshAtAMarker()
    {
        // A holder's first refresh asks the printer even while the relay runs, so tests about
        // later refreshes use it up here. The marker has only the relay flag set; with its status
        // 0 the refresh takes 5000 ms and returns 0.
        _ZRKStatus marker{};
        marker.isPMRunning = 1;
        ASSERT_EQ(addZRKStatusDF(&marker, "Office", 4), 0);
        const uint64_t start = now();
        EXPECT_EQ(holder_.stm_SetData(), 0);
        EXPECT_EQ(now() - start, 5000u);
        EXPECT_EQ(holder_.stm_StatusCode(), 0);
    }
    static _ZRKStatus stored(const char* queue)
    {
        _ZRKStatus r{};
        // EXPECT, because ASSERT needs a function returning void. The record comes from the file,
        // so it shows what a refresh wrote there, not what the holder has.
        EXPECT_EQ(readZRKStatusFromDF(&r, queue, 4), 0);
        return r;
    }

    test_support::TempRoot root_;
    // The scoped clock refers to clock_, and holder_ is given the address of tabrix_, so each is
    // declared after what it uses and destroyed before it.
    platform::core::SimulatedClock clock_{1000};
    platform::core::ScopedClock scoped_{clock_};
    STM_Tabrix tabrix_;
    STM_ZRKStatus holder_;
};

TEST_F(OlderRefresh, AZeroStatusIsKeptAfterFiveSeconds)
{
    firstRefreshAtAMarker();
    const _ZRKStatus zero = relayRecord(0);
    ASSERT_EQ(addZRKStatusDF(&zero, "Office", 4), 0);
    const uint64_t start = now();
    EXPECT_EQ(holder_.stm_SetData(), 0);
    EXPECT_EQ(now() - start, 5000u);
    EXPECT_EQ(holder_.stm_StatusCode(), 0);
    // The version proves that the zero record was taken once the wait for another status ran out:
    // the marker read before it had version 0.
    EXPECT_EQ(holder_.stm_ZRKStatus()->version, 161);
}

TEST_F(OlderRefresh, TheRelaysRecordIsTheWholeAnswerWhileItOwnsThePrinter)
{
    firstRefreshAtAMarker();
    const _ZRKStatus relay = relayRecord(1000);
    ASSERT_EQ(addZRKStatusDF(&relay, "Office", 4), 0);
    // Versions on either side of 10.5 lead stm_SetData through both of its refreshes.
    for (const char* version : {"10.5.8", "10.4.11"}) {
        SCOPED_TRACE(version);
        emulate(version);
        const uint64_t start = now();
        EXPECT_EQ(holder_.stm_SetData(), 0);
        // A clock that has not moved means the refresh neither waited nor polled, and the stored
        // isVPWOpen still at 0 means it did not write its open mark.
        EXPECT_EQ(now(), start);
        EXPECT_EQ(std::memcmp(holder_.stm_ZRKStatus(), &relay, sizeof relay), 0);
        EXPECT_EQ(stored("Office").isVPWOpen, 0);
    }
}

TEST_F(OlderRefresh, TheFirstRefreshAsksThePrinterEvenWhileTheRelayRuns)
{
    for (const char* version : {"10.5.8", "10.4.11"}) {
        SCOPED_TRACE(version);
        emulate(version);
        // Written anew in each pass, because the refresh before it left isVPWOpen at 1 in the
        // file. The holder is new as well, since only a first refresh asks the printer here.
        const _ZRKStatus relay = relayRecord(1000);
        ASSERT_EQ(addZRKStatusDF(&relay, "Office", 4), 0);
        STM_ZRKStatus holder;
        holder.stm_setInformation("Office", 4, &tabrix_);
        holder.stm_SetData();
        // Marked open for the relay before the printer is asked.
        EXPECT_EQ(stored("Office").isVPWOpen, 1);
    }
}

// The window hands each refresh to its worker and takes the record back.
TEST_F(OlderRefresh, BothRefreshesRunOnAWorker)
{
    firstRefreshAtAMarker();
    const _ZRKStatus relay = relayRecord(1000);
    ASSERT_EQ(addZRKStatusDF(&relay, "Office", 4), 0);
    for (const char* version : {"10.5.8", "10.4.11"}) {
        SCOPED_TRACE(version);
        emulate(version);
        // This is no expected result, so the 0 below has to come from the worker. The join before
        // the reads makes them safe without a lock.
        int16_t result = -99;
        std::thread worker([&] { result = holder_.stm_SetData(); });
        worker.join();
        EXPECT_EQ(result, 0);
        EXPECT_EQ(holder_.stm_StatusCode(), 1000);
    }
}

TEST_F(OlderRefresh, WithoutAStatusFileTheRecordIsMadeFromTheModelAfterFiveSeconds)
{
    // A stale status that must not turn up in the record made from the model, which the refresh
    // also writes to the file.
    holder_.stm_ZRKStatus()->statusCode = 4000;
    const uint64_t start = now();
    holder_.stm_SetDataV4();
    EXPECT_GE(now() - start, 5000u);
    EXPECT_LT(now() - start, 5200u);
    const _ZRKStatus r = stored("Office");
    EXPECT_EQ(r.printerID, kPageModel);
    EXPECT_EQ(r.isVPWOpen, 1);
    EXPECT_NE(r.statusCode, 4000);
    EXPECT_EQ(holder_.stm_PrinterID(), kPageModel);
}

TEST_F(OlderRefresh, BeforeTenFiveAFileThatCannotBeReadEndsAtTheLongDeadline)
{
    emulate("10.4.11");
    // The failed refresh must leave this status in the holder. Nothing is stored in this test's
    // root, so it gives up after 10000 ms, where the refresh above makes a record after 5000 ms.
    holder_.stm_ZRKStatus()->statusCode = 4000;
    const uint64_t start = now();
    EXPECT_NE(holder_.stm_SetData(), 0);
    EXPECT_GE(now() - start, 10000u);
    EXPECT_LT(now() - start, 10200u);
    EXPECT_EQ(holder_.stm_StatusCode(), 4000);
}

TEST_F(OlderRefresh, AnOldModelQueueFindsTheFileUnderTheModelNameBeforeTenFive)
{
    emulate("10.4.11");
    const _ZRKStatus relay = relayRecord(2000);
    // Stored under the model name only, so reading for queue Office succeeds just by trying that
    // name too. The second read fills the caller's record, which starts zeroed, so its 2000 comes
    // from the file.
    ASSERT_EQ(addZRKStatusDF(&relay, kModelName, 4), 0);
    EXPECT_EQ(holder_.stm_readZRKStatusFromDF(), 0);
    EXPECT_EQ(holder_.stm_StatusCode(), 2000);
    _ZRKStatus other{};
    EXPECT_EQ(holder_.stm_readZRKStatusFromDF2(&other), 0);
    EXPECT_EQ(other.statusCode, 2000);
}

}  // namespace
