// STM_ZRKStatus: the accessors over records of each version, change
// detection, and the polls that the status file answers, on the simulated
// clock.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "common/os_version.h"
#include "common/status_files.h"
#include "monitor/status/stm_tabrix.h"
#include "monitor/status/stm_zrk_status.h"
#include "platform/cf/value.h"
#include "platform/core/clock.h"
#include "test_support/model_files.h"
#include "test_support/temp_root.h"

namespace {

using platform::cf::Value;
using statora::STM_Tabrix;
using statora::STM_ZRKStatus;

// Exercises the status holder at three levels. The first test fills one record per table row,
// hands it to a new holder and reads back one accessor, so a failure points at a single field,
// index, version or model. The second follows a record through setting and storing to see when a
// change is reported. The Poll tests let the holder fetch its own record from the status file,
// under a simulated clock whose readings show how long each poll waited.
constexpr int32_t kPageModel = 9601;
constexpr int32_t kHostModel = 9602;
constexpr int32_t kSample = 197;

// One table row: fill edits a zeroed record, and read calls the accessor under test. Results are
// widened to int64_t so that booleans, counts, a string length and a 64-bit mask share one
// expected column. A few rows add two accessor results to check both at once.
struct Accessor {
    const char* name;
    int32_t model;
    std::function<void(_ZRKStatus&)> fill;
    std::function<int64_t(const STM_ZRKStatus&)> read;
    int64_t expected;
};

TEST(STM_ZRKStatus, AccessorsAnswerByIndexVersionAndModel)
{
    // Rows that expect 0 or -1 for an index out of range still put a non-zero value in the field.
    // The 40 in restOfTray must come back for index 7 but not for 8 or 65535, so the answer has to
    // come from the index check and not from an empty record.
    const Accessor cases[] = {
        {"index 7 is the MP tray", kPageModel, [](_ZRKStatus& r) { r.restOfTray = 40; },
         [](const STM_ZRKStatus& s) { return s.stm_RestOfTray(7); }, 40},
        {"index 8 has no tray", kPageModel, [](_ZRKStatus& r) { r.restOfTray = 40; },
         [](const STM_ZRKStatus& s) { return s.stm_RestOfTray(8); }, 0},
        {"index 65535 has no tray", kPageModel, [](_ZRKStatus& r) { r.restOfTray = 40; },
         [](const STM_ZRKStatus& s) { return s.stm_RestOfTray(65535); }, 0},
        {"size code of cassette 5", kPageModel, [](_ZRKStatus& r) { r.sizeCodeOfCassette5 = 8; },
         [](const STM_ZRKStatus& s) { return s.stm_SizeCodeOfTray(5); }, 8},
        {"type code of the optional MP tray", kPageModel, [](_ZRKStatus& r) { r.typeOfOptMPTray = 3; },
         [](const STM_ZRKStatus& s) { return s.stm_TypeCodeOfTray(6); }, 3},
        {"capacity of index 7", kPageModel, [](_ZRKStatus& r) { r.amountOfTray = 100; },
         [](const STM_ZRKStatus& s) { return s.stm_amountOfCassette(7); }, 100},
        {"capacity of index 8", kPageModel, [](_ZRKStatus& r) { r.amountOfTray = 100; },
         [](const STM_ZRKStatus& s) { return s.stm_amountOfCassette(8); }, -1},
        {"capacity of index -1", kPageModel, [](_ZRKStatus& r) { r.amountOfTray = 100; },
         [](const STM_ZRKStatus& s) { return s.stm_amountOfCassette(-1); }, -1},
        {"toner 3 is yellow", kPageModel, [](_ZRKStatus& r) { r.restOfYToner = 60; },
         [](const STM_ZRKStatus& s) { return s.stm_RestOfToner(3); }, 60},
        {"toner 4 is none", kPageModel, [](_ZRKStatus& r) { r.restOfToner = 60; },
         [](const STM_ZRKStatus& s) { return s.stm_RestOfToner(4); }, 0},
        {"drum 1 is cyan", kPageModel, [](_ZRKStatus& r) { r.lifeOfExposureCUnit = 70; },
         [](const STM_ZRKStatus& s) { return s.stm_LifeOfExposureUnit(1); }, 70},
        {"transfer unit of version 144", kPageModel,
         [](_ZRKStatus& r) {
             // Both candidate fields are filled with different numbers, so the result tells which
             // one was read. Version 144 must take amountOfWasteToner (11).
             r.version = 144;
             r.amountOfWasteToner = 11;
             r.transcriptionUnit = 22;
         },
         [](const STM_ZRKStatus& s) { return s.stm_restOfTransferUnit(); }, 11},
        {"transfer unit of version 145", kPageModel,
         [](_ZRKStatus& r) {
             // The same two values one version later: from 145 the answer comes from
             // transcriptionUnit (22). The two rows together pin the boundary.
             r.version = 145;
             r.amountOfWasteToner = 11;
             r.transcriptionUnit = 22;
         },
         [](const STM_ZRKStatus& s) { return s.stm_restOfTransferUnit(); }, 22},
        {"developer unit K of version 160", kPageModel,
         [](_ZRKStatus& r) {
             // The boundary for this accessor lies elsewhere: version 160 still answers from
             // lifeOfExposureKUnit (33).
             r.version = 160;
             r.lifeOfExposureKUnit = 33;
             r.maintenance2 = 44;
         },
         [](const STM_ZRKStatus& s) { return s.stm_restOfDevUnitK(); }, 33},
        {"developer unit K of version 161", kPageModel,
         [](_ZRKStatus& r) {
             // At 161 the source becomes maintenance2 (44), with the older field still filled so
             // that reading it would show.
             r.version = 161;
             r.lifeOfExposureKUnit = 33;
             r.maintenance2 = 44;
         },
         [](const STM_ZRKStatus& s) { return s.stm_restOfDevUnitK(); }, 44},
        {"developer unit Y of version 161", kPageModel,
         [](_ZRKStatus& r) {
             // Only maintenance5 is set here, so this row checks the field used at 161 and says
             // nothing about earlier versions.
             r.version = 161;
             r.maintenance5 = 55;
         },
         [](const STM_ZRKStatus& s) { return s.stm_restOfDevUnitY(); }, 55},
        {"16 print-status bits below version 145", kPageModel, [](_ZRKStatus& r) { r.version = 144; },
         [](const STM_ZRKStatus& s) { return s.stm_GetFlagForBitCount_ofPrintStatus() + s.stm_IsEBitExtended(); }, 0},
        {"32 print-status bits from version 145", kPageModel, [](_ZRKStatus& r) { r.version = 145; },
         [](const STM_ZRKStatus& s) { return s.stm_GetFlagForBitCount_ofPrintStatus() + s.stm_IsEBitExtended(); }, 101},
        {"the 64-bit warnings", kPageModel,
         [](_ZRKStatus& r) {
             // The two halves differ so that a swap shows: hi 2 and lo 1 give 2 * 4294967296 + 1 =
             // 8589934593, while swapped halves would give 4294967298.
             r.consumptionWarningStatus3.lo = 1;
             r.consumptionWarningStatus3.hi = 2;
         },
         [](const STM_ZRKStatus& s) { return static_cast<int64_t>(s.stm_ConsumptionWarningStatus3()); }, 8589934593},
        {"1010 sleeps on a host-based model", kHostModel, [](_ZRKStatus& r) { r.statusCode = 1010; },
         [](const STM_ZRKStatus& s) { return s.stm_PowerSavingStatus(); }, 1},
        {"1007 does not on a host-based model", kHostModel, [](_ZRKStatus& r) { r.statusCode = 1007; },
         [](const STM_ZRKStatus& s) { return s.stm_PowerSavingStatus(); }, 0},
        {"1007 sleeps on another model", kPageModel, [](_ZRKStatus& r) { r.statusCode = 1007; },
         [](const STM_ZRKStatus& s) { return s.stm_PowerSavingStatus(); }, 1},
        {"1010 does not on another model", kPageModel, [](_ZRKStatus& r) { r.statusCode = 1010; },
         [](const STM_ZRKStatus& s) { return s.stm_PowerSavingStatus(); }, 0},
        {"paper direction bit 5", kPageModel, [](_ZRKStatus& r) { r.paperDirectionMode = 0x20; },
         [](const STM_ZRKStatus& s) { return s.stm_paperDirectionMode(5); }, 1},
        {"paper direction bit 6 is outside", kPageModel, [](_ZRKStatus& r) { r.paperDirectionKind = -1; },
         [](const STM_ZRKStatus& s) { return s.stm_paperDirectionKind(6) + s.stm_paperDirectionKind(-1); }, 0},
        {"a host name that fills its field is cut", kPageModel,
         [](_ZRKStatus& r) { std::memset(r.jobHostName, 'h', sizeof r.jobHostName); },
         [](const STM_ZRKStatus& s) { return static_cast<int64_t>(std::strlen(s.stm_HostName())); }, 67},
    };
    test_support::TempRoot root;
    test_support::writeModel(root, kPageModel, {});
    // These two keys are all that sets this model apart from the page model, which is written with
    // none. The power-saving rows depend on it: 1010 counts as sleeping here and 1007 does not,
    // and the page model answers the other way round.
    test_support::writeModel(root, kHostModel, {{"HostbasedPrinter", Value(1)}, {"KLXPAGES02Support", Value(1)}});
    STM_Tabrix page;
    page.stm_Tabrix(kPageModel);
    STM_Tabrix host;
    host.stm_Tabrix(kHostModel);
    // Stops the test before the loop, since the rows that depend on the model would mean nothing
    // if either table had failed to load.
    ASSERT_TRUE(page.stm_IsOK() && host.stm_IsOK());
    for (const Accessor& c : cases) {
        SCOPED_TRACE(c.name);
        // A new holder for each row keeps one record's values from reaching the next. Both tables
        // are declared outside the loop, so the pointer given to the holder stays valid for its
        // whole life.
        STM_ZRKStatus holder;
        holder.stm_setInformation("Office", 4, c.model == kHostModel ? &host : &page);
        _ZRKStatus record{};
        // Fields the row leaves alone stay zero. The host name row overwrites its whole field,
        // terminator included, so its strlen relies on the accessor to end the string.
        c.fill(record);
        holder.ST_setZRKStatus(&record);
        EXPECT_EQ(c.read(holder), c.expected);
    }
}

TEST(STM_ZRKStatus, AChangeIsSeenUntilTheRecordIsStored)
{
    STM_ZRKStatus holder;
    // A holder that has been given no record reports no change.
    EXPECT_FALSE(holder.stm_isChangeZRK());
    _ZRKStatus record{};
    record.statusCode = 1000;
    holder.ST_setZRKStatus(&record);
    EXPECT_TRUE(holder.stm_isChangeZRK());
    // Storing makes the current record the one later records are compared with.
    holder.stm_storeZRK();
    EXPECT_FALSE(holder.stm_isChangeZRK());
    // Setting an identical record again must not count as a change, so the contents decide and not
    // the act of setting.
    holder.ST_setZRKStatus(&record);
    EXPECT_FALSE(holder.stm_isChangeZRK());
    // One byte of orgData is enough, although the status code is still 1000: the comparison
    // reaches beyond the main fields.
    record.orgData[10] = 'x';
    holder.ST_setZRKStatus(&record);
    EXPECT_TRUE(holder.stm_isChangeZRK());
}

// Gives each poll its own root folder, a simulated clock and the tables of the sample model.
// Waiting inside a poll moves only that clock, so the five-second limits can be measured closely
// without spending the time.
class Poll : public ::testing::Test {
protected:
    // Before 10.6 the status file is read without asking the scheduler
    // whether the queue is remote; these polls need no scheduler.
    void SetUp() override
    {
        root_.setOSVersion("10.5.8");
        // The version is cached, so an answer left by an earlier test would hide the one just set.
        kernova::resetOSVersionCache();
        tabrix_.stm_Tabrix(kSample);
        ASSERT_TRUE(tabrix_.stm_IsOK());
    }
    // Drops the cached 10.5.8 so that later tests look up their own version.
    void TearDown() override { kernova::resetOSVersionCache(); }
    uint64_t now() { return clock_.nowMillis(); }

    test_support::TempRoot root_;
    // The clock is declared before the guard that installs it. Members are destroyed in reverse
    // order, so the guard goes first and never refers to a clock that is gone.
    platform::core::SimulatedClock clock_{1000};
    platform::core::ScopedClock scoped_{clock_};
    STM_Tabrix tabrix_;
};

TEST_F(Poll, TheDummyIOTypeWithoutAFileGivesMinusOneAfterFiveSeconds)
{
    STM_ZRKStatus holder;
    holder.stm_setInformation("Office", 1000, &tabrix_);
    const uint64_t start = now();
    EXPECT_EQ(holder.stm_SetData(), -1);
    // The wait must reach the full five seconds and may overrun by less than 200 ms, which leaves
    // room for the poll's last step.
    EXPECT_GE(now() - start, 5000u);
    EXPECT_LT(now() - start, 5200u);
    EXPECT_EQ(holder.stm_StatusCode(), -1);
    EXPECT_EQ(holder.stm_PrinterID(), kSample);
    // Nothing in this test adds a record, so finding one shows that the poll wrote it, with status
    // -1 and isVPWOpen set to 1.
    _ZRKStatus stored{};
    ASSERT_EQ(readZRKStatusFromDF(&stored, "Office", 1000), 0);
    EXPECT_EQ(stored.statusCode, -1);
    EXPECT_EQ(stored.isVPWOpen, 1);
}

TEST_F(Poll, TheBlankJobMarkerEndsAtFiveSecondsAndRelayRecordsAreReadOnly)
{
    // The marker is a record with isPMRunning set and everything else zero.
    _ZRKStatus marker{};
    marker.isPMRunning = 1;
    ASSERT_EQ(addZRKStatusDF(&marker, "Office", 4), 0);
    STM_ZRKStatus holder;
    holder.stm_setInformation("Office", 4, &tabrix_);
    uint64_t start = now();
    // The marker does not count as an answer straight away: the poll waits out the same five
    // seconds. It then returns 0 instead of -1, and the holder keeps the marker's values.
    EXPECT_EQ(holder.stm_SetData(), 0);
    EXPECT_GE(now() - start, 5000u);
    EXPECT_LT(now() - start, 5200u);
    EXPECT_EQ(holder.stm_StatusCode(), 0);
    EXPECT_TRUE(holder.stm_IsPMRunning());

    // The relay's reply: the poll reads the file only and leaves it alone.
    _ZRKStatus relay{};
    relay.version = 161;
    relay.printerID = kSample;
    relay.statusCode = 1000;
    relay.isPMRunning = 1;
    std::strcpy(relay.jobHostName, "host-a");
    ASSERT_EQ(addZRKStatusDF(&relay, "Office", 4), 0);
    for (int poll = 0; poll < 3; ++poll) {
        SCOPED_TRACE(poll);
        // The start is taken anew for each poll, and the exact match below allows no waiting at
        // all: a filled record is accepted on the first read.
        start = now();
        EXPECT_EQ(holder.stm_SetData(), 0);
        EXPECT_EQ(now(), start);
        // Compares the whole record byte for byte, so any field the poll filled in or adjusted
        // would fail here.
        EXPECT_EQ(std::memcmp(holder.stm_ZRKStatus(), &relay, sizeof relay), 0);
        _ZRKStatus stored{};
        ASSERT_EQ(readZRKStatusFromDF(&stored, "Office", 4), 0);
        // The relay record left isVPWOpen at 0. A poll that wrote its own record back, as in the
        // test without a file, would leave 1.
        EXPECT_EQ(stored.isVPWOpen, 0);
    }
}

}  // namespace
