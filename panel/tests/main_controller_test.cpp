// The remote panel's main window on the recording views: the popup, the
// launch event's label, the buttons per model and what the settings button
// opens after its status read on the worker.

#include "panel/main_controller.h"

#include "presenter_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "common/launch_event.h"
#include "panel/printer_reads.h"
#include "platform/core/clock.h"
#include "test_support/recording_views.h"

namespace panel {
namespace {

// The array size is deduced from the field, and at most N - 1 bytes are copied. The last byte is
// never written, so the text is only sure to end if the record was zeroed before.
template <size_t N>
void put(char (&field)[N], const std::string& text)
{
    std::strncpy(field, text.c_str(), N - 1);
}

// The launch records keep some names as unsigned bytes, so this overload does the same copy
// through a cast.
template <size_t N>
void put(uint8_t (&field)[N], const std::string& text)
{
    std::strncpy(reinterpret_cast<char*>(field), text.c_str(), N - 1);
}

// Builds a queue entry as the system's list would give it, with equal names in the outer record
// and in the launch parameters. It starts zeroed, as put() needs.
_LaunchPrefInfo queue(const std::string& name, const std::string& display, int32_t id, int16_t ioType)
{
    _LaunchPrefInfo record{};
    put(record.QueueName, name);
    put(record.PrinterName, display);
    put(record.LaunchParamInfo.PrinterName, name);
    put(record.LaunchParamInfo.PrinterNameIOType, display);
    put(record.LaunchParamInfo.EntityName, "laser.local");
    record.LaunchParamInfo.ID = id;
    record.LaunchParamInfo.PIOXType = ioType;
    return record;
}

// The 1296 bytes of a launch event, in event order.
platform::events::Event launchEvent(int32_t id, int16_t ioType, const std::string& name, const std::string& display,
                                    const std::string& statusInfo)
{
    _LaunchParam3 record{};
    record.ID = id;
    record.PIOXType = ioType;
    put(record.PrinterName, name);
    put(record.PrinterNameIOType, display);
    put(record.StatusInfo, statusInfo);
    // The swap must follow the last assignment, because a field written afterwards would stay in
    // the machine's own order.
    LaunchParam3Swap(&record);
    return kernova::launch::launchEvent(&record, sizeof record);
}

constexpr int32_t kPanelModel = 181;    // remote panel, settings window
constexpr int32_t kNoPanelModel = 182;  // no remote panel
constexpr int32_t kPlainModel = 183;    // remote panel, no maintenance items
constexpr int32_t kNoNextModel = 184;   // remote panel, no extended record

// Notes which window was opened and with what. The maintenance window is not given a standby
// choice, so its entries keep false.
struct Opened {
    std::string window;
    ChosenPrinter printer;
    bool standbyOff = false;
};

// Runs the controller on recording views with a clock the test moves by hand. The services answer
// from the maps and results below, and the window functions only add to opened_. The status read
// and the sheets run on the worker, which is why their data is atomic or behind a mutex.
class MainControllerTest : public ::testing::Test, protected PresenterWorld {
protected:
    MainControllerTest()
    {
        models_[kPanelModel].mRCPSupport = 1;
        models_[kPanelModel].mHighHumiditySupport = 1;
        models_[kNoPanelModel].mRCPSupport = 0;
        models_[kPlainModel].mRCPSupport = 1;
        models_[kNoNextModel].mRCPSupport = 1;
        // Assigning 0 still creates the entry, and that matters: modelNext finds a record for this
        // model, while kNoNextModel gets none at all.
        nexts_[kPanelModel].mRCPDisplayType = 0;
        // This variation gives the model a choice sheet, and display type 1 below leads to the
        // newer settings window.
        nexts_[kPlainModel].mRCPStatusSheetVariation = 1;
        nexts_[kPlainModel].mRCPDisplayType = 1;
    }

    // The services read the members at the time of the call, so a test may change queues, models
    // or results after the controller exists. The chords stand for the command line options.
    std::unique_ptr<MainController> controller(ChordOptions chords = {})
    {
        MainServices services;
        services.queues = [this] { return queues_; };
        services.model = [this](int32_t id, _TabrixEnvironment& env) {
            const auto found = models_.find(id);
            if (found == models_.end()) {
                return false;
            }
            env = found->second;
            return true;
        };
        services.modelNext = [this](int32_t id, _TabrixEnvironmentNext& next) {
            const auto found = nexts_.find(id);
            if (found == nexts_.end()) {
                return false;
            }
            next = found->second;
            return true;
        };
        // The value -1 means that the remote queue is unknown, and the controller then keeps the
        // type it was given.
        services.ioTypeForQueue = [this](const char*) { return resolvedType_; };
        services.readStatus = [this](_TabrixEnvironment&, _ZRKStatus&, const char*, int16_t) {
            // Blocks the worker for as long as readOpen_ is false, which lets a test act in the
            // middle of a status read. The result is loaded after the wait, so it is the value at
            // the end of the read.
            readOpen_.wait(false);
            return statusResult_.load();
        };
        services.osVersion = 0x100905;
        // The sheet can go out in two ways, as a command job or directly to the printer. Both log
        // to the same list under different words, so a test sees the way and the order.
        services.sheets.commandJobSheet = [this](const std::string& queueName, int16_t kind) {
            const std::lock_guard lock(sheetMutex_);
            sheets_.push_back("job " + queueName + " " + std::to_string(kind));
            return 0;
        };
        services.sheets.printerSheet = [this](_ZRKStatus&, const std::string& queue, int16_t kind) {
            const std::lock_guard lock(sheetMutex_);
            sheets_.push_back("printer " + queue + " " + std::to_string(kind));
            return 0;
        };
        MainWindows windows;
        windows.settings = [this](const ChosenPrinter& printer, const _TabrixEnvironment&,
                                  const _TabrixEnvironmentNext&, bool standbyOff, const _ZRKStatus&) {
            opened_.push_back({"settings", printer, standbyOff});
        };
        windows.newerSettings = [this](const ChosenPrinter& printer, const _TabrixEnvironment&,
                                       const _TabrixEnvironmentNext&, bool standbyOff, const _ZRKStatus&) {
            opened_.push_back({"newer settings", printer, standbyOff});
        };
        windows.maintenance = [this](const ChosenPrinter& printer, const _TabrixEnvironment&,
                                     const _TabrixEnvironmentNext&, const _ZRKStatus&) {
            opened_.push_back({"maintenance", printer, false});
        };
        return std::make_unique<MainController>(views_, loop_, strings_, services, windows, chords,
                                                [this] { ++quits_; });
    }

    // The start-up timer's half second.
    void startUp(MainController& main)
    {
        // start() only arms the timer. The window appears when the clock has moved and the loop
        // runs the timer that is due, so both following steps are needed.
        main.start();
        clock_.advance(500);
        loop_.runPending();
    }

    void clickSettings()
    {
        views_.click("MainWindow/iSettingWindowButton");
        // The window opens after the status read on the worker, so the click alone would leave
        // opened_ empty.
        settleWorker(loop_);
    }

    std::string last(const std::string& prefix) { return lastValue(views_, prefix); }

    // Hall has a model without remote panel and is left out. The other two have display names that
    // differ only in case, which is enough to make the second one show its queue name.
    std::vector<_LaunchPrefInfo> queues_{queue("Office", "Laser 5", kPanelModel, 4),
                                         queue("Hall", "Laser 9", kNoPanelModel, 4),
                                         queue("Office2", "laser 5", kPlainModel, 4)};
    std::map<int32_t, _TabrixEnvironment> models_;
    std::map<int32_t, _TabrixEnvironmentNext> nexts_;
    int32_t resolvedType_ = -1;
    std::atomic<int32_t> statusResult_ = RCP_STATUS_OK;
    // The status read answers once this is true.
    std::atomic<bool> readOpen_ = true;
    std::vector<Opened> opened_;
    std::mutex sheetMutex_;
    std::vector<std::string> sheets_;
    int quits_ = 0;
};

TEST_F(MainControllerTest, ThePopupListsRemotePanelModelsWithTheQueueOnDuplicates)
{
    auto main = controller();
    main->start();
    EXPECT_FALSE(views_.find<ui::Window>("MainWindow")->isVisible());
    // One millisecond short of the delay the window must still be hidden. The single millisecond
    // that follows completes the 500.
    clock_.advance(499);
    loop_.runPending();
    EXPECT_FALSE(views_.find<ui::Window>("MainWindow")->isVisible());
    clock_.advance(1);
    loop_.runPending();
    EXPECT_TRUE(views_.find<ui::Window>("MainWindow")->isVisible());
    std::vector<std::string> titles;
    for (const ui::MenuItem& item : views_.find<ui::Popup>("MainWindow/iSelectPrinter")->items()) {
        titles.push_back(item.title);
    }
    // The prefix comes from connection type 4. Hall is missing and does not count when duplicates
    // are looked for.
    EXPECT_EQ(titles, (std::vector<std::string>{"TCP/IP  Laser 5", "TCP/IP  laser 5 (Office2)"}));
    EXPECT_EQ(main->printer().printerName, "Office");
    EXPECT_EQ(last("label iStaticPrinterName: hidden "), "on");
    EXPECT_EQ(last("button iSettingWindowButton: enabled "), "on");
    EXPECT_EQ(last("button iStatusSheetButton: title "), "STRING_StatusSheet");

    // The second model has a choice sheet, so its button title ends in dots. Choosing an entry
    // must therefore update the buttons as well as the printer.
    views_.choose("MainWindow/iSelectPrinter", "TCP/IP  laser 5 (Office2)");
    EXPECT_EQ(main->printer().printerName, "Office2");
    EXPECT_EQ(last("button iStatusSheetButton: title "), "STRING_StatusSheet...");
    EXPECT_EQ(quits_, 0);
}

TEST_F(MainControllerTest, WithoutARemotePanelPrinterTheAlertShowsThenTheApplicationQuits)
{
    // An empty list and a list with only an unsupported model have to end the same way, so the
    // filter must run before the list is tested for being empty.
    for (const std::vector<_LaunchPrefInfo>& listed :
         {std::vector<_LaunchPrefInfo>{}, std::vector<_LaunchPrefInfo>{queue("Hall", "Laser 9", kNoPanelModel, 4)}}) {
        SCOPED_TRACE(listed.size());
        queues_ = listed;
        quits_ = 0;
        views_.clear();
        // Prepared before the start, because the alert comes up while the start-up timer is
        // handled.
        views_.answerAlert("MainAlert", 0);
        auto main = controller();
        startUp(*main);
        EXPECT_EQ(last("alert MainAlert: run "), "warning \"       \" \"ALERT_NoPrinter\" [ok*]");
        EXPECT_EQ(quits_, 1);
        EXPECT_FALSE(views_.find<ui::Window>("MainWindow")->isVisible());
    }
}

TEST_F(MainControllerTest, AModelWithoutItsExtendedRecordDisablesBothButtonsWithItsAlert)
{
    // The model is listed because its basic record supports the remote panel. The missing extended
    // record is noticed only when the buttons are set.
    queues_ = {queue("Office", "Laser 5", kNoNextModel, 1)};
    views_.answerAlert("MainAlert", 0);
    auto main = controller();
    startUp(*main);
    EXPECT_EQ(last("button iSettingWindowButton: enabled "), "off");
    EXPECT_EQ(last("button iStatusSheetButton: enabled "), "off");
    EXPECT_NE(views_.text().find("\"ALERT_NoModelData\""), std::string::npos);
    EXPECT_EQ(last("label iStaticPrinterName: hidden "), "on");
}

TEST_F(MainControllerTest, AnExtendedRecordGoneByTheClickOpensNoSettingsWindow)
{
    auto main = controller();
    startUp(*main);
    views_.answerAlert("MainAlert", 0);
    // The record is removed after start-up, when the buttons are already enabled. The click looks
    // it up again and must cope with getting none.
    nexts_.erase(kPanelModel);
    clickSettings();
    EXPECT_TRUE(opened_.empty());
    // This alert belongs to the main window, which is visible by now, unlike the one shown when no
    // printer is found.
    EXPECT_EQ(last("alert MainAlert: run "), "warning \"       \" \"ALERT_NoModelData\" [ok*] on MainWindow");
    // The controls are disabled during the read and have to come back on this failure path too.
    EXPECT_EQ(last("popup iSelectPrinter: enabled "), "on");
}

TEST_F(MainControllerTest, ALaunchEventShowsItsPrinterAsTheFixedLabel)
{
    struct Case {
        int16_t ioType;
        std::string statusInfo;
        const char* label;
        const char* queueName;
        const char* settings;
    };
    // For type 1 the queue name is taken from the status text, OfficeUSB, and not from the printer
    // name Office. Any type other than 4 in this table gets the USB prefix on its label.
    const Case cases[] = {
        {4, "", "TCP/IP  Laser 5", "Office", "on"},
        {1, "OfficeUSB", "USBPortLaser 5", "OfficeUSB", "on"},
        // A shared queue whose remote queue is unknown keeps type 10.
        {10, "", "USBPortLaser 5", "Office", "off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ioType);
        views_.clear();
        auto main = controller();
        // The event arrives before start() and still builds the window's content, as happens when
        // the application is started by the event.
        ASSERT_TRUE(main->myEventHandler(launchEvent(kPanelModel, c.ioType, "Office", "Laser 5", c.statusInfo)));
        EXPECT_EQ(last("label iStaticPrinterName: text "), c.label);
        EXPECT_EQ(last("label iStaticPrinterName: hidden "), "off");
        EXPECT_EQ(last("popup iSelectPrinter: hidden "), "on");
        EXPECT_EQ(main->printer().queueName, c.queueName);
        EXPECT_EQ(main->printer().ioType, c.ioType);
        EXPECT_EQ(last("button iSettingWindowButton: enabled "), c.settings);
        // The start-up timer builds the window again, still fixed.
        startUp(*main);
        EXPECT_EQ(last("popup iSelectPrinter: hidden "), "on");
        EXPECT_TRUE(views_.find<ui::Window>("MainWindow")->isVisible());
    }
}

TEST_F(MainControllerTest, LaunchEventsOfAnotherShapeOrDuringASettingsWindowAreDropped)
{
    auto main = controller();
    platform::events::Event shortRecord = launchEvent(kPanelModel, 4, "Office", "Laser 5", "");
    // The main window takes only the _LaunchParam3 size, so the same event with the smaller record
    // is refused.
    shortRecord.data.resize(sizeof(_LaunchParam2));
    EXPECT_FALSE(main->myEventHandler(shortRecord));
    platform::events::Event otherKeyword = launchEvent(kPanelModel, 4, "Office", "Laser 5", "");
    // The size is right here and only the keyword differs, so both are shown to be checked.
    otherKeyword.keyword = platform::events::fourCharCode("prdt");
    EXPECT_FALSE(main->myEventHandler(otherKeyword));
    EXPECT_FALSE(views_.find<ui::Window>("MainWindow")->isVisible());

    startUp(*main);
    clickSettings();
    ASSERT_EQ(opened_.size(), 1u);
    // While a settings window is open its printer must not change underneath it. The event is
    // refused and the old printer stays until rcp_closeSettingWindow is called.
    EXPECT_FALSE(main->myEventHandler(launchEvent(kPlainModel, 4, "Office2", "Laser 7", "")));
    EXPECT_EQ(main->printer().printerName, "Office");
    main->rcp_closeSettingWindow();
    // kPlainModel's choice sheet.
    ASSERT_TRUE(main->myEventHandler(launchEvent(kPlainModel, 4, "Office2", "Laser 7", "")));
    // The choice sheet blocks events in the same way, and closing it with its own button lifts the
    // block.
    views_.click("MainWindow/iStatusSheetButton");
    EXPECT_FALSE(main->myEventHandler(launchEvent(kPanelModel, 4, "Office", "Laser 5", "")));
    views_.click("iStatuSheetDialog/iCloseButton");
    EXPECT_TRUE(main->myEventHandler(launchEvent(kPanelModel, 4, "Office", "Laser 5", "")));
    EXPECT_EQ(main->printer().printerName, "Office");
}

TEST_F(MainControllerTest, ASharedQueueInThePopupKeepsItsSettingsButtonDisabled)
{
    queues_ = {queue("Shared", "Laser 5", kPanelModel, 10)};
    resolvedType_ = 4;
    auto main = controller();
    startUp(*main);
    // Two types exist side by side: the printer uses the resolved type 4, while the popup entry
    // keeps its 10. The settings button follows the entry, so passing the resolved type to the
    // button rules would enable it.
    EXPECT_EQ(main->printer().ioType, 4);
    EXPECT_EQ(main->getSelectPrinterPIOXType(), 10);
    EXPECT_EQ(last("button iSettingWindowButton: enabled "), "off");
}

TEST_F(MainControllerTest, TheSheetOfASharedQueueInThePopupGoesToItsCommandJob)
{
    // The entry's type 10 decides, though the queue resolves to TCP/IP.
    queues_ = {queue("Shared", "Laser 5", kPanelModel, 10), queue("Office", "Laser 6", kPanelModel, 4)};
    resolvedType_ = 4;
    auto main = controller();
    startUp(*main);
    views_.click("MainWindow/iStatusSheetButton");
    // The first sheet is finished before the other printer is chosen, so that the two log lines
    // have a fixed order.
    settleWorker(loop_);
    views_.choose("MainWindow/iSelectPrinter", "TCP/IP  Laser 6");
    views_.click("MainWindow/iStatusSheetButton");
    settleWorker(loop_);
    const std::lock_guard lock(sheetMutex_);
    // Both entries have the same model, so only the entry's type can explain the different ways.
    // The queue Office has type 4 and is printed to directly.
    EXPECT_EQ(sheets_, (std::vector<std::string>{"job Shared 1", "printer Office 1"}));
}

TEST_F(MainControllerTest, TheChordsHeldWhenTheReadEndsChooseTheWindow)
{
    // The maintenance chord contains the standby chord and adds Shift. It has to be tested first,
    // or holding all three keys would open the settings window.
    const ui::Modifiers maintenance = ui::Modifier::Control | ui::Modifier::Alt | ui::Modifier::Shift;
    const ui::Modifiers standbyOff = ui::Modifier::Control | ui::Modifier::Alt;
    // The options hold the maintenance switch first and the standby switch second, so {false,
    // true} means standby off.
    struct Case {
        const char* name;
        std::string queue;
        ui::Modifiers held;
        ChordOptions options;
        const char* window;  // nullptr: nothing opens
        bool standbyOff;
        const char* quitEnabled;
    };
    // The switches have the same effect as the held keys. Office2 has no maintenance items, so its
    // chord opens nothing and the normal settings window does not take its place. The quit button
    // is disabled only while the maintenance window is open.
    const Case cases[] = {
        {"plain click", "Office", {}, {}, "settings", false, "on"},
        {"Ctrl+Alt", "Office", standbyOff, {}, "settings", true, "on"},
        {"--standby-off", "Office", {}, {false, true}, "settings", true, "on"},
        {"Ctrl+Alt+Shift", "Office", maintenance, {}, "maintenance", false, "off"},
        {"--maintenance", "Office", {}, {true, false}, "maintenance", false, "off"},
        {"no maintenance items", "Office2", maintenance, {}, nullptr, false, "on"},
        {"display type 1", "Office2", {}, {}, "newer settings", false, "on"},
        {"display type 1, Ctrl+Alt", "Office2", standbyOff, {}, "newer settings", true, "on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened_.clear();
        views_.clear();
        auto main = controller(c.options);
        startUp(*main);
        views_.choose("MainWindow/iSelectPrinter",
                      c.queue == "Office" ? "TCP/IP  Laser 5" : "TCP/IP  laser 5 (Office2)");
        // The keys are held before the click and stay held while the status read is settled, which
        // is when they are looked at.
        views_.holdModifiers("MainWindow", c.held);
        clickSettings();
        if (c.window == nullptr) {
            EXPECT_TRUE(opened_.empty());
            EXPECT_EQ(last("popup iSelectPrinter: enabled "), "on");
        } else {
            // The entry at index 0 is read next, so a missing window has to stop the test here.
            ASSERT_EQ(opened_.size(), 1u);
            EXPECT_EQ(opened_[0].window, c.window);
            EXPECT_EQ(opened_[0].standbyOff, c.standbyOff);
            EXPECT_EQ(opened_[0].printer.printerName, c.queue);
            EXPECT_EQ(last("popup iSelectPrinter: enabled "), "off");
        }
        EXPECT_EQ(last("button iQuitButton: enabled "), c.quitEnabled);
        EXPECT_EQ(last("progress iProgressSpin: "), "stop");
        // Also called in the row where nothing opened, so closing must do no harm without a
        // window. Afterwards the popup and the quit button are enabled in each case.
        main->rcp_closeSettingWindow();
        EXPECT_EQ(last("popup iSelectPrinter: enabled "), "on");
        EXPECT_EQ(last("button iQuitButton: enabled "), "on");
    }
}

TEST_F(MainControllerTest, AFailedStatusReadShowsItsAlertAndOpensNothing)
{
    // Each result has its own alert text, so a printer in use is told apart from one that does not
    // answer.
    const std::pair<int32_t, const char*> cases[] = {
        {RCP_STATUS_NO_ANSWER, "\"ALERT_GetStatusErr\""},
        {RCP_STATUS_PRINTER_IN_USE, "\"ALERT_AnotherusedErr\""},
    };
    for (const auto& [result, key] : cases) {
        SCOPED_TRACE(result);
        views_.clear();
        statusResult_ = result;
        auto main = controller();
        startUp(*main);
        views_.answerAlert("MainAlert", 0);
        clickSettings();
        EXPECT_TRUE(opened_.empty());
        EXPECT_EQ(last("alert MainAlert: run "), std::string("warning \"       \" ") + key + " [ok*] on MainWindow");
        // The user must be able to try again after a failure, so the controls are enabled as
        // before the click.
        EXPECT_EQ(last("button iSettingWindowButton: enabled "), "on");
        EXPECT_EQ(last("popup iSelectPrinter: enabled "), "on");
    }
}

// A Cancel on the progress sheet while the status read still waits: whatever
// the read then answers, no window opens and no alert shows.
TEST_F(MainControllerTest, ACancelledStatusReadOpensNothingAndShowsNoAlert)
{
    // Both results are needed: the first would normally open a window and the second would
    // normally show an alert, and a cancel has to suppress either.
    for (const int32_t result : {RCP_STATUS_OK, RCP_STATUS_NO_ANSWER}) {
        SCOPED_TRACE(result);
        views_.clear();
        opened_.clear();
        statusResult_ = result;
        auto main = controller();
        startUp(*main);
        // Closed before the click, so that the read is sure to be waiting when the cancel arrives.
        readOpen_ = false;
        views_.click("MainWindow/iSettingWindowButton");
        // The progress sheet appears only after this delay, so there is nothing to cancel until
        // the clock has moved and the loop has run.
        clock_.advance(ui::Worker::kSheetDelayMillis);
        loop_.runPending();
        views_.cancelProgress("MainProgress");
        // The value is set before the notification. In the other order the worker could wake,
        // still see false and go on waiting, and settling it would not end.
        readOpen_ = true;
        readOpen_.notify_all();
        settleWorker(loop_);
        EXPECT_TRUE(opened_.empty());
        // An empty result means that no such line was recorded since the views were cleared at the
        // top of the loop.
        EXPECT_EQ(last("alert MainAlert: run "), "");
        EXPECT_EQ(last("progress iProgressSpin: "), "stop");
        EXPECT_EQ(last("button iSettingWindowButton: enabled "), "on");
        EXPECT_EQ(last("popup iSelectPrinter: enabled "), "on");
    }
}

}  // namespace
}  // namespace panel
