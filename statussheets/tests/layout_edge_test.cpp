// The reference layouts' edge cases on printed sheets: family A's warning
// rows, memory and version texts, label loops and its sheet information
// from a printer's total status, Status189's warnings and note from the
// consumables word; family B's paper-source priority.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "captured_sheets.h"
#include "cmdaccess/entrances.h"
#include "cmdaccess/inquiry.h"
#include "platform/iolink/iolink.h"
#include "platform/iolink/owned.h"
#include "test_support/printer_sim.h"
#include "test_support/total_status_text.h"

namespace {

using namespace sheet_capture;

constexpr int kRealStatus = 0;

int row179(int n)
{
    return static_cast<int>(n * 90 + 871.667 - 25);
}

class LayoutEdges : public CapturedSheets {
protected:
    // A printed sheet of a real status read back.
    SheetReading printed(int32_t id, const _LaunchParam3& launch, const _ZRKStatus& status)
    {
        last_ = print(id, launch, &status);
        EXPECT_NE(last_, 0);
        return readSheet(scheduler_->capture(queueFor(id)));
    }
    // The total-status text standing in the launch record, as a network
    // panel hands it over.
    _LaunchParam3 withTotalStatus(const test_support::TotalStatusA& total)
    {
        _LaunchParam3 launch = launchFor(179, queueFor(179), kRealStatus);
        const std::string text = test_support::totalStatusText(total);
        std::memcpy(launch.StatusInfo, text.data(), text.size());
        return launch;
    }
    bool hasOption(const char* name) { return scheduler_->cupsd().jobAttributes(last_).count(name) != 0; }

    const statussheets::SheetModel& model179_ = *statussheets::findSheetModel(179);
    int last_ = 0;
};

TEST_F(LayoutEdges, Status179MarksOnlyTheFourTonerRowsForWarningBit0x20)
{
    _ZRKStatus status{};
    status.consumptionWarningStatus = 0x20;
    status.pIOXType = 4;
    const SheetReading reading = printed(179, withTotalStatus({}), status);
    const SheetPlacement at = placementFor(ppds_[queueFor(179)]);
    for (int row = 1; row <= 4; ++row) {
        EXPECT_TRUE(standsAt(reading, at, model179_, {"Replace soon", 2478, row179(row)})) << "row " << row;
    }
    EXPECT_EQ(stringsOf(reading, "Replace soon").size(), 4u);
}

TEST_F(LayoutEdges, Status179ShowsMemoryLimitsAndBothVersionForms)
{
    struct Case {
        uint16_t memory;
        const char* memoryText;
        uint16_t version;
        const char* engineText;
        const char* networkText;
    };
    const Case cases[] = {
        {256, "256MB (Max)", 0x0012, "0", "00.12"},
        {255, "255MB", 0x0312, "03.12", "03.12"},
    };
    _ZRKStatus status{};
    status.pIOXType = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memoryText);
        test_support::TotalStatusA total;
        total.memory = c.memory;
        total.engineVersion = c.version;
        total.networkVersion = c.version;
        const SheetReading reading = printed(179, withTotalStatus(total), status);
        const SheetPlacement at = placementFor(ppds_[queueFor(179)]);
        EXPECT_TRUE(standsAt(reading, at, model179_, {c.memoryText, 3111, row179(38)}));
        EXPECT_TRUE(standsAt(reading, at, model179_, {c.engineText, 3111, row179(42)}));
        EXPECT_TRUE(standsAt(reading, at, model179_, {c.networkText, 3111, row179(43)}));
    }
}

TEST_F(LayoutEdges, Status179TakesItsSheetInformationFromThePrintersTotalStatus)
{
    test_support::PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    test_support::PrinterState state;
    test_support::TotalStatusA total;
    total.pages = 5000;
    total.colourPages = 1200;
    total.supplies = {0, 40, 60, 90, 1, 1, 1, 100};
    total.supply9 = 17;
    total.supply10 = 84;
    total.message = "Ready to print";
    total.serial = "SN00042";
    state.totalStatus = total;
    printer.setPrinter(state);

    // The panel asks the printer over USB and hands its answer on as it came.
    _ZRKStatus status{};
    status.pIOXType = 1;
    const platform::iolink::OwnedAddress address(IolinkCreateCIOAddressFromDeviceURI(printer.deviceUri().c_str()));
    ASSERT_NE(address, nullptr);
    status.addressSize = address->length;
    std::memcpy(status.printerAddress, address->bytes, address->length);
    char question[] = "TOTALSTATUS";
    char answer[INQUIRY_ANSWER_BYTES] = {};
    const std::string queue = queueFor(179);
    ASSERT_EQ(hostBaseInquireCommandEntrance(&status, question, answer, queue.c_str()), 0);
    // The simulator is reached over the network; the sheet takes the
    // record of a USB printer, whose answer comes with its reply marker.
    status.pIOXType = 1;
    _LaunchParam3 launch = launchFor(179, queue, kRealStatus);
    std::strncpy(reinterpret_cast<char*>(launch.StatusInfo), answer, sizeof launch.StatusInfo - 1);

    const SheetReading reading = printed(179, launch, status);
    const SheetPlacement at = placementFor(ppds_[queue]);
    // Supplies 0, 40, 60, 90 and 100 (position 16) and the two more of 17
    // and 84 as gauges of 0, 3, 4, 6, 6, 2 and 6 steps.
    const std::vector<Expected> expected{
        {"E                   F", 3111, row179(1)},
        {"E * * *          F", 3111, row179(2)},
        {"E * * * *       F", 3111, row179(3)},
        {"E * * * * * * F", 3111, row179(4)},
        {"E * * * * * * F", 3111, row179(5)},
        {"E * *             F", 3111, row179(6)},
        {"E * * * * * * F", 3111, row179(7)},
        {"5000", 3111, row179(8)},
        {"1200", 3111, row179(9)},
        {"3800", 3111, row179(10)},
        // Raw fields are shown as they stand, the printer's padding included.
        {"SN00042   ", 3111, row179(37)},
        {"Ready to print" + std::string(76, ' '), 75, model179_.footerY},
    };
    for (const Expected& e : expected) {
        EXPECT_TRUE(standsAt(reading, at, model179_, e));
    }
    // An empty gauge at position 2 asks the printer for more pages.
    EXPECT_TRUE(hasOption("KlxpageIsMorePagesStatusSheet"));

    total.supplies[0] = 5;
    state.totalStatus = total;
    printer.setPrinter(state);
    std::memset(answer, 0, sizeof answer);
    ASSERT_EQ(hostBaseInquireCommandEntrance(&status, question, answer, queue.c_str()), 0);
    status.pIOXType = 1;
    std::memset(launch.StatusInfo, 0, sizeof launch.StatusInfo);
    std::strncpy(reinterpret_cast<char*>(launch.StatusInfo), answer, sizeof launch.StatusInfo - 1);
    printed(179, launch, status);
    EXPECT_FALSE(hasOption("KlxpageIsMorePagesStatusSheet"));
}

TEST_F(LayoutEdges, Status179RefusesAUsbAnswerWithoutItsMarkerAndSubmitsNothing)
{
    _ZRKStatus status{};
    status.pIOXType = 1;
    const std::string queue = queueFor(179);
    const int before = scheduler_->cupsd().jobCount(queue);
    const _LaunchParam3 launch = withTotalStatus({});
    EXPECT_EQ(ssTestHostPrintSheet(pluginPath(179).c_str(), &launch, &status), SS_ERR_NO_REPLY_MARKER);
    EXPECT_EQ(scheduler_->cupsd().jobCount(queue), before);
}

TEST_F(LayoutEdges, Status179sLabelLoopsCountTheHeadingAndBlankRowsToo)
{
    _ZRKStatus status{};
    status.pIOXType = 4;
    const SheetReading reading = printed(179, withTotalStatus({}), status);
    const SheetPlacement at = placementFor(ppds_[queueFor(179)]);
    size_t labels = 0;
    for (const DrawnString& s : reading.strings) {
        if (std::abs(sheetPoint(at, model179_, s.x, s.y).x - 1695) <= 1) {
            ++labels;
        }
    }
    // Rows 1 to 34 and 36 to 44 take entries 1 to 44 of the label list; the
    // heading and blank rows' entries are empty.
    EXPECT_EQ(labels, 34u);
    EXPECT_TRUE(standsAt(reading, at, model179_, {"Hard Disk", 1695, row179(34)}));
    EXPECT_TRUE(standsAt(reading, at, model179_, {"Serial Number", 1695, row179(37)}));
    EXPECT_TRUE(standsAt(reading, at, model179_, {"Paper Sources", 1695, row179(44)}));
}

TEST_F(LayoutEdges, Status189TakesItsWarningsFromTheConsumablesWordAndMovesItsNoteDown)
{
    const statussheets::SheetModel& model = *statussheets::findSheetModel(189);
    const auto row = [](int n) { return static_cast<int>(n * 87 + 1041 - 25); };
    struct Case {
        uint16_t consumables;
        bool firstMarked;  // bit 7: the first gauge's warning
        int noteY;         // the first note line; 0: no note
    };
    // The note stands one line lower for every consumable bit 7, 8, 9, 6
    // or 10 that is set.
    for (const Case& c : {Case{0x0000, false, 0}, Case{0x0080, true, 0}, Case{0x4000, false, 4432},
                          Case{0x4180, true, 4432 + 2 * 83}}) {
        SCOPED_TRACE(c.consumables);
        test_support::TotalStatusA total;
        total.consumables = c.consumables;
        const std::string text = test_support::totalStatusText(total);
        _LaunchParam3 launch = launchFor(189, queueFor(189), kRealStatus);
        std::memcpy(launch.StatusInfo, text.data(), text.size());
        _ZRKStatus status{};
        status.pIOXType = 4;
        status.consumptionWarningStatus = 0x80;  // not this layout's source
        const SheetReading reading = printed(189, launch, status);
        const SheetPlacement at = placementFor(ppds_[queueFor(189)]);
        EXPECT_EQ(standsAt(reading, at, model, {"Replace soon", 2441, row(1)}), c.firstMarked);
        const std::string note = "Replace the toner cartridge when the printer asks for it.";
        EXPECT_EQ(stringsOf(reading, note).size(), c.noteY != 0 ? 1u : 0u);
        if (c.noteY != 0) {
            EXPECT_TRUE(standsAt(reading, at, model, {note, 1658, c.noteY}));
        }
    }
}

TEST_F(LayoutEdges, Status167ChoosesThePriorityEntryByItsCode)
{
    const statussheets::SheetModel& model = *statussheets::findSheetModel(167);
    struct Case {
        int16_t priority;
        const char* text;
    };
    for (const Case& c : {Case{2, "Manual feed"}, Case{1, "MP Tray"}, Case{0, "Auto"}, Case{7, "Auto"}}) {
        SCOPED_TRACE(c.priority);
        _ZRKStatus status{};
        status.priorityMP = c.priority;
        const SheetReading reading = printed(167, launchFor(167, queueFor(167), kRealStatus), status);
        EXPECT_TRUE(standsAt(reading, placementFor(ppds_[queueFor(167)]), model, {c.text, 2924, 2 * 131 + 908}));
    }
}

}  // namespace
