// The lite panel's window on the recording views: its list, the handed-over
// queue, and the status sheet with close disabled meanwhile.

#include "panel/lite_panel.h"

#include "presenter_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/launch_event.h"
#include "platform/core/clock.h"
#include "test_support/recording_views.h"

namespace panel {
namespace {

// The names are stored twice, in the preference record and in the launch parameters inside it, and
// both copies have to agree. At most 255 bytes of each are copied, so a longer name is cut.
LiteQueue liteQueue(const std::string& name, const std::string& display, int32_t id, bool isDefault = false)
{
    LiteQueue queue;
    std::strncpy(queue.record.QueueName, name.c_str(), 255);
    std::strncpy(queue.record.PrinterName, display.c_str(), 255);
    std::strncpy(reinterpret_cast<char*>(queue.record.LaunchParamInfo.PrinterName), name.c_str(), 255);
    std::strncpy(reinterpret_cast<char*>(queue.record.LaunchParamInfo.PrinterNameIOType), display.c_str(), 255);
    queue.record.LaunchParamInfo.ID = id;
    queue.record.LaunchParamInfo.PIOXType = 4;
    queue.isDefault = isDefault;
    return queue;
}

// Builds the event that hands a queue over to the panel. Only the ID and the queue name are filled
// in, and the display name must therefore come from the panel's own list. The swap to event byte
// order follows the last assignment.
platform::events::Event liteEvent(const std::string& queue, int32_t id)
{
    _LaunchParam2 record{};
    record.ID = id;
    std::strncpy(reinterpret_cast<char*>(record.PrinterName), queue.c_str(), 255);
    LaunchParam2Swap(&record);
    return kernova::launch::launchEvent(&record, sizeof record);
}

// Replaces the panel's services with functions that read the members below. Status reads and
// sheets are logged in calls_, which the worker writes and the test reads, so both take the mutex.
class LitePanelTest : public ::testing::Test, protected PresenterWorld {
protected:
    // The functions capture this and look at the members when they are called. A test can
    // therefore change sheetResult_ after the dialog was built and the next sheet already uses it.
    std::unique_ptr<PanelixLiteDialog> dialog()
    {
        LiteServices services;
        services.queues = [this] { return queues_; };
        // Each ID has a model except missingModel_, so a queue with that ID can be listed by the
        // system and still has to be left out of the popup.
        services.model = [this](int32_t id, _TabrixEnvironment& env) {
            env = {};
            return id != missingModel_;
        };
        services.modelNext = [this](int32_t, _TabrixEnvironmentNext& next) {
            next = {};
            next.mRCPStatusSheetVariation = variation_;
            return true;
        };
        services.osVersion = 0x100905;
        services.sheets.readStatus = [this](_TabrixEnvironment&, _ZRKStatus&, const char* queue, int16_t) {
            const std::lock_guard lock(mutex_);
            calls_.push_back(std::string("status ") + queue);
            return 0;
        };
        services.sheets.printerSheet = [this](_ZRKStatus&, const std::string& queue, int16_t kind) {
            const std::lock_guard lock(mutex_);
            calls_.push_back("printer " + queue + " " + std::to_string(kind));
            return sheetResult_;
        };
        return std::make_unique<PanelixLiteDialog>(views_, loop_, strings_, services, [this] { ++quits_; });
    }

    // Reads the popup's titles in display order, since the order is part of what the tests
    // compare.
    std::vector<std::string> titles()
    {
        std::vector<std::string> out;
        for (const ui::MenuItem& item : views_.find<ui::Popup>("PanelixLiteDialog/iPrinterPopupBtn")->items()) {
            out.push_back(item.title);
        }
        return out;
    }

    std::string last(const std::string& prefix) { return lastValue(views_, prefix); }

    // Of these four queues two reach the popup: Old has ID 1 and Gone has no model. The two left
    // differ only in the case of their display names, which counts as a duplicate, so the second
    // also shows its queue name.
    std::vector<LiteQueue> queues_{liteQueue("Office", "Laser 5", 181), liteQueue("Old", "Laser 1", 1),
                                   liteQueue("Hall", "laser 5", 182, true), liteQueue("Gone", "Laser 8", 183)};
    int32_t missingModel_ = 183;
    uint32_t variation_ = 1;  // the choice sheet's bit: the lite panel prints the printer's sheet
    std::mutex mutex_;
    std::vector<std::string> calls_;
    int32_t sheetResult_ = 0;
    int quits_ = 0;
};

TEST_F(LitePanelTest, ListsModelsAboveIDOneAndChoosesTheDefaultQueue)
{
    auto lite = dialog();
    lite->awakeFromNib();
    EXPECT_EQ(titles(), (std::vector<std::string>{"Laser 5", "laser 5 (Hall)"}));
    // The index counts the popup's entries and not the queues. Hall is third among the queues but
    // second in the popup, hence 1.
    EXPECT_EQ(lite->selectedIndex(), 1);
    EXPECT_EQ(views_.find<ui::Popup>("PanelixLiteDialog/iPrinterPopupBtn")->selectedIndex(), 1);
    EXPECT_EQ(last("button iStatusSheet: enabled "), "on");

    // An ID of 0 is left out like an ID of 1, so the popup is empty and there is nothing to print
    // a sheet for. The views are cleared so that last() cannot find a line of the first dialog.
    queues_ = {liteQueue("Old", "Laser 1", 0)};
    views_.clear();
    auto empty = dialog();
    empty->awakeFromNib();
    EXPECT_EQ(last("popup iPrinterPopupBtn: enabled "), "off");
    EXPECT_EQ(last("button iStatusSheet: enabled "), "off");
}

TEST_F(LitePanelTest, AHandedOverQueueShowsItsNameUnlessItIsNotListed)
{
    auto lite = dialog();
    lite->awakeFromNib();
    platform::events::Event shortRecord = liteEvent("Office", 181);
    // The lite panel takes events of the _LaunchParam2 size, so data resized to the other record
    // is refused.
    shortRecord.data.resize(sizeof(_LaunchParam3));
    EXPECT_FALSE(lite->myEventHandler(shortRecord));

    // An unlisted queue still counts as a handled event, but the selection and the visible popup
    // stay as they were.
    ASSERT_TRUE(lite->myEventHandler(liteEvent("Nowhere", 190)));
    EXPECT_EQ(lite->selectedIndex(), 1);
    EXPECT_EQ(last("popup iPrinterPopupBtn: hidden "), "off");

    // For a listed queue the popup gives way to a fixed label, which shows the display name of the
    // list entry and not the queue name in the event.
    ASSERT_TRUE(lite->myEventHandler(liteEvent("Office", 181)));
    EXPECT_EQ(lite->selectedIndex(), 0);
    EXPECT_EQ(last("popup iPrinterPopupBtn: hidden "), "on");
    EXPECT_EQ(last("label iPrinterNameTextField: hidden "), "off");
    EXPECT_EQ(last("label iPrinterNameTextField: text "), "Laser 5");
}

// Close is disabled while the worker runs; the window says the sheet is
// being printed, then that it went to the printer, or after a failure
// (with its alert) nothing.
TEST_F(LitePanelTest, TheSheetDisablesCloseWhileTheWorkerRunsAndSaysWhatBecameOfIt)
{
    auto lite = dialog();
    lite->awakeFromNib();
    views_.click("PanelixLiteDialog/iStatusSheet");
    // These three checks come before the worker is settled, because settling also delivers its
    // result and changes the controls back.
    EXPECT_EQ(last("button iStatusEnd: enabled "), "off");
    EXPECT_EQ(last("progress iProgressSpin: "), "start");
    EXPECT_EQ(last("label iSheetState: text "), "STRING_Printing");
    settleWorker(loop_);
    EXPECT_EQ(last("button iStatusEnd: enabled "), "on");
    EXPECT_EQ(last("progress iProgressSpin: "), "stop");
    EXPECT_EQ(last("label iSheetState: text "), "STRING_SheetSent");
    {
        const std::lock_guard lock(mutex_);
        // The status is read before the sheet is printed, and both go to the default queue Hall.
        EXPECT_EQ(calls_, (std::vector<std::string>{"status Hall", "printer Hall 1"}));
        EXPECT_EQ(quits_, 0);
        // Set under the mutex, because the sheet function reads it on the worker. From here on a
        // sheet fails.
        sheetResult_ = 1;
    }
    // The answer has to be waiting before the click, since the failure alert is shown while the
    // worker is being settled.
    views_.answerAlert("SheetAlert", 0);
    views_.click("PanelixLiteDialog/iStatusSheet");
    settleWorker(loop_);
    EXPECT_EQ(last("label iSheetState: text "), "\"\"");
}

TEST_F(LitePanelTest, ClosingTheWindowQuits)
{
    auto lite = dialog();
    lite->awakeFromNib();
    // The dialog does not end the application itself. It calls the function given to its
    // constructor, which counts here.
    views_.click("PanelixLiteDialog/iStatusEnd");
    EXPECT_EQ(quits_, 1);
}

}  // namespace
}  // namespace panel
