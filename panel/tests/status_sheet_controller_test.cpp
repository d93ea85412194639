// The status-sheet routes and the choice sheet on the recording views, the
// system played by services that log what reaches them.

#include "panel/status_sheet_controller.h"

#include "presenter_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "common/launch_event.h"
#include "panel/printer_reads.h"
#include "platform/core/clock.h"
#include "test_support/recording_views.h"

namespace panel {
namespace {

// Drives the status-sheet controller through recorded windows and fake system services, and judges
// each route by the calls that reach those services and the alert that is shown. The fixture's
// services write to one mutex-guarded log and answer with the results a test has put there. A test
// sets the answers, queues a reply for an expected alert, calls doStatusSheet, lets settle finish
// the worker's tasks and then compares the log. The answers and the alert reply must be in place
// before the request starts, because the worker may use them at once.
struct NoListener : ui::Window::Listener {
    void windowShouldClose(ui::Window&) override {}
};

// What the system was asked, and what it answers.
struct SystemLog {
    // Guards the fields below, which the services use on the worker's thread while the test sets
    // and reads them on its own.
    std::mutex mutex;
    std::vector<std::string> calls;
    std::vector<_LaunchParam3> launches;
    int32_t status = RCP_STATUS_OK;
    uint8_t inUse = 0;
    // 1 is logged as the plug-in and other values as the application; the cases use -1 for no
    // sheet program.
    int32_t app = 1;
    // The cases use 0 for success, -10 for a plug-in in use and -108 for another failure.
    int32_t launchResult = 0;
    int32_t total = 0;
    std::string totalText;  // the bytes the total-status read gives
    int32_t sendResult = 0;
};

class StatusSheetTest : public ::testing::Test, protected PresenterWorld {
protected:
    StatusSheetTest()
    {
        SheetServices services;
        services.readStatus = [this](_TabrixEnvironment&, _ZRKStatus& status, const char*, int16_t) {
            // Waits before taking the lock, so a held-back read does not block calls() or another
            // service. While readOpen_ is true this returns at once.
            readOpen_.wait(false);
            const std::lock_guard lock(log_.mutex);
            log_.calls.push_back("status");
            status.isPMRunning = log_.inUse;
            return log_.status;
        };
        // This lookup is not logged, so a request that ends at it leaves only the calls made
        // before it.
        services.sheetApp = [this](int32_t) {
            const std::lock_guard lock(log_.mutex);
            return log_.app;
        };
        services.launch = [this](int32_t app, const _LaunchParam3& record, const _ZRKStatus&) {
            const std::lock_guard lock(log_.mutex);
            log_.calls.push_back(app == 1 ? "plug-in" : "application");
            log_.launches.push_back(record);
            return log_.launchResult;
        };
        services.totalStatus = [this](const SheetPrinter&, _TabrixEnvironment&, const _TabrixEnvironmentNext*,
                                      _ZRKStatus&, char* text) {
            const std::lock_guard lock(log_.mutex);
            log_.calls.push_back("total");
            // The bytes are copied by count because a network length word contains zero bytes, at
            // which a string copy would stop.
            std::memcpy(text, log_.totalText.data(), log_.totalText.size());
            return log_.total;
        };
        services.printerSheet = [this](_ZRKStatus&, const std::string& queue, int16_t kind) {
            const std::lock_guard lock(log_.mutex);
            // The queue and kind are part of the entry, so comparing the log also checks the
            // arguments. A direct print reads "printer Office 1", a command job "job OfficeJobs
            // 1".
            log_.calls.push_back("printer " + queue + " " + std::to_string(kind));
            return log_.sendResult;
        };
        services.commandJobSheet = [this](const std::string& queueName, int16_t kind) {
            const std::lock_guard lock(log_.mutex);
            log_.calls.push_back("job " + queueName + " " + std::to_string(kind));
            return log_.sendResult;
        };
        window_ = views_.window("MainWindow", ui::WindowKind::Normal, listener_);
        // The controller keeps working with the window and with lambdas that use this fixture, so
        // it is created last, after the window.
        sheets_ = std::make_unique<StatusSheetController>(views_, loop_, strings_, services, *window_, false,
                                                          [this](bool busy) { busy_.push_back(busy); });
    }

    // A request for a model: hostBased, s03, host-drawn support, variation.
    static SheetRequest request(bool hostBased, bool s03, bool support, uint32_t variation, int16_t ioType = 4,
                                bool shared = false)
    {
        SheetRequest r;
        // The two queue strings differ on purpose: direct prints are expected to name Office,
        // command jobs and launch records OfficeJobs. A mix-up therefore shows in the log.
        r.printer = {181, ioType, "Office", "OfficeJobs", "Laser 5", "laser.local"};
        r.env.mHostbasedPrinter = hostBased ? 1 : 0;
        r.env.mKLXPAGES03Support = s03 ? 1 : 0;
        r.next.mRCPStatusSheetSupport = support ? 1 : 0;
        r.next.mRCPStatusSheetVariation = variation;
        r.shared = shared;
        return r;
    }

    // Runs the worker's tasks until none is left.
    void settle()
    {
        // The controller's last busy report decides when to stop, since one request may need
        // several tasks, such as status, total and launch. If a request ends without going busy,
        // the list is empty or ends in false and the loop does not run.
        while (!busy_.empty() && busy_.back()) {
            settleWorker(loop_);
        }
    }

    std::vector<std::string> calls()
    {
        // Returns a copy made under the lock, so the caller can compare it without holding the
        // mutex.
        const std::lock_guard lock(log_.mutex);
        return log_.calls;
    }

    std::string last(const std::string& prefix) { return lastValue(views_, prefix); }

    NoListener listener_;
    std::unique_ptr<ui::Window> window_;
    SystemLog log_;
    // The status read answers once this is true.
    std::atomic<bool> readOpen_ = true;
    std::vector<bool> busy_;
    // Declared last and so destroyed first, while the window, the log and the busy list that its
    // callbacks use still exist.
    std::unique_ptr<StatusSheetController> sheets_;
};

using Calls = std::vector<std::string>;

TEST_F(StatusSheetTest, EachRouteShowsByWhatReachesTheSystem)
{
    struct Case {
        const char* name;
        SheetRequest request;
        // The answers of the status read, the program lookup, the total read, the launch and the
        // send, in that order. An answer on a step the route never reaches has no effect.
        int32_t status, app, total, launch, send;
        const char* alert;  // nullptr: none
        Calls calls;
    };
    // The order of checks shows in the logs. A plug-in-only model reads the status before it
    // misses its program, which leaves "status", while a host-drawn one misses it before any read
    // and leaves nothing. With a shared queue the printer's sheet becomes a command job without a
    // status read, and a plug-in-only model gets an alert and no call.
    const Case cases[] = {
        {"printer's own sheet",
         request(false, false, false, 0),
         0,
         1,
         0,
         0,
         0,
         nullptr,
         {"status", "printer Office 1"}},
        {"printer draws (bit 4)",
         request(true, true, true, 0x10),
         0,
         1,
         0,
         0,
         0,
         nullptr,
         {"status", "printer Office 1"}},
        {"printer's sheet, shared queue",
         request(false, false, false, 0, 10, true),
         0,
         1,
         0,
         0,
         0,
         nullptr,
         {"job OfficeJobs 1"}},
        {"printer's sheet unsent",
         request(false, false, false, 0),
         0,
         1,
         0,
         0,
         -1,
         "ALERT_errConnection",
         {"status", "printer Office 1"}},
        {"command job unsent",
         request(false, false, false, 0, 10, true),
         0,
         1,
         0,
         0,
         -1,
         "ALERT_errConnection",
         {"job OfficeJobs 1"}},
        {"silent printer", request(false, false, false, 0), -1, 1, 0, 0, 0, "ALERT_GetStatusErr", {"status"}},
        {"plug-in only", request(true, false, false, 0), 0, 1, 0, 0, 0, nullptr, {"status", "plug-in"}},
        {"application only", request(true, false, false, 0), 0, 2, 0, 0, 0, nullptr, {"status", "application"}},
        {"plug-in only, shared", request(true, false, false, 0, 10, true), 0, 1, 0, 0, 0, "ALERT_GetStatusErr", {}},
        {"plug-in only, printer busy",
         request(true, false, false, 0),
         -10,
         1,
         0,
         0,
         0,
         "ALERT_AnotherusedErr",
         {"status"}},
        {"no sheet program", request(true, false, false, 0), 0, -1, 0, 0, 0, "ALERT_NoStatusAPP", {"status"}},
        {"host-drawn", request(false, false, true, 0), 0, 1, 0, 0, 0, nullptr, {"status", "total", "plug-in"}},
        {"host-drawn, S03", request(true, true, false, 0), 0, 2, 0, 0, 0, nullptr, {"status", "total", "application"}},
        {"host-drawn, no sheet program", request(false, false, true, 0), 0, -1, 0, 0, 0, "ALERT_NoStatusAPP", {}},
        {"plug-in in use",
         request(false, false, true, 0),
         0,
         1,
         0,
         -10,
         0,
         "ALERT_AnotherusedErr",
         {"status", "total", "plug-in"}},
        {"plug-in fails",
         request(false, false, true, 0),
         0,
         1,
         0,
         -108,
         0,
         "ALERT_NoStatusAPP",
         {"status", "total", "plug-in"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The lock ends with this block, before the request starts; held through settle, it
            // would block the services the worker has to call.
            const std::lock_guard lock(log_.mutex);
            log_.calls.clear();
            log_.status = c.status;
            log_.app = c.app;
            log_.total = c.total;
            log_.launchResult = c.launch;
            log_.sendResult = c.send;
        }
        // Drops the previous case's records, so that an empty result below means that this case
        // showed no alert.
        views_.clear();
        if (c.alert != nullptr) {
            // Queued before the request because the alert comes up while the request is being
            // settled; 0 stands for its ok button.
            views_.answerAlert("SheetAlert", 0);
        }
        sheets_->doStatusSheet(c.request);
        settle();
        EXPECT_EQ(calls(), c.calls);
        EXPECT_EQ(last("alert SheetAlert: run "),
                  c.alert == nullptr ? "" : "warning \"       \" \"" + std::string(c.alert) + "\" [ok*] on MainWindow");
    }
}

TEST_F(StatusSheetTest, TheSheetProgramGetsTheStatusTextWithoutTheNetworkLengthWord)
{
    const std::string text = "STATUS=READY";
    for (const int16_t ioType : {int16_t{1}, int16_t{4}}) {
        SCOPED_TRACE(ioType);
        {
            const std::lock_guard lock(log_.mutex);
            log_.launches.clear();
            log_.totalText = text;
            // Only the network form carries the length word: 4 bytes plus the 12 of the text, 16
            // in all. Both passes must hand the program the same 12 bytes.
            if (ioType != 1) {
                const int32_t length = static_cast<int32_t>(text.size());
                log_.totalText = std::string(reinterpret_cast<const char*>(&length), sizeof length) + text;
            }
        }
        sheets_->doStatusSheet(request(false, false, true, 0, ioType));
        settle();
        const std::lock_guard lock(log_.mutex);
        // The list is emptied on each pass, so exactly one record shows that the request launched
        // one program and not two.
        ASSERT_EQ(log_.launches.size(), 1u);
        const _LaunchParam3& record = log_.launches[0];
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.StatusInfo)), text);
        EXPECT_EQ(record.Signature, kernova::launch::kStatusSheetSignature);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.PrinterQueueName)), "OfficeJobs");
    }
}

TEST_F(StatusSheetTest, AnUnreadableTotalStatusAsksForThePrintersOwnSheet)
{
    for (const int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        {
            const std::lock_guard lock(log_.mutex);
            log_.calls.clear();
            log_.total = -1;
        }
        views_.answerAlert("SheetAlert", answer);
        sheets_->doStatusSheet(request(false, false, true, 0));
        settle();
        // After ok the controller starts again on the printer's own route, which is why the status
        // is read a second time. After cancel nothing follows the failed total read.
        EXPECT_EQ(calls(),
                  answer == 0 ? (Calls{"status", "total", "status", "printer Office 1"}) : (Calls{"status", "total"}));
        EXPECT_EQ(last("alert SheetAlert: run "),
                  "warning \"       \" \"ALERT_DoStatusSheet\" [ok*, cancel (cancel)] on MainWindow");
    }
    // A shared queue is asked first and gets the command job.
    {
        const std::lock_guard lock(log_.mutex);
        log_.calls.clear();
    }
    views_.answerAlert("SheetAlert", 0);
    sheets_->doStatusSheet(request(false, false, true, 0, 10, true));
    settle();
    // The total answer is still -1 here, but neither read is logged, so the command job does not
    // depend on it.
    EXPECT_EQ(calls(), (Calls{"job OfficeJobs 1"}));
}

TEST_F(StatusSheetTest, TheChoiceSheetPrintsTheChosenKind)
{
    sheets_->doStatusSheet(request(false, false, false, 0x1F));
    // The sheet is up as soon as the call returns; no worker task has to be settled first, and
    // nothing reaches the printer until Print is clicked.
    EXPECT_TRUE(sheets_->sheetAttached());
    std::vector<std::string> titles;
    for (const ui::MenuItem& item : views_.find<ui::RadioGroup>("iStatuSheetDialog/iStatusSheetMatrix")->items()) {
        titles.push_back(item.title);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"STRING_ConfigurationSheet", "STRING_SuppliesSheet",
                                                "STRING_UsageHistorySheet", "STRING_UsageHistorySheet"}));
    // The first row is chosen.
    EXPECT_EQ(views_.find<ui::RadioGroup>("iStatuSheetDialog/iStatusSheetMatrix")->selectedRepresented(), "2");
    EXPECT_EQ(last("button iPrintButton: enabled "), "on");
    views_.choose("iStatuSheetDialog/iStatusSheetMatrix", "STRING_SuppliesSheet");
    views_.click("iStatuSheetDialog/iPrintButton");
    settleWorker(loop_);
    // Two rows carry this title, but both stand for kind 4, so the expected call is the same
    // whichever one is picked.
    views_.choose("iStatuSheetDialog/iStatusSheetMatrix", "STRING_UsageHistorySheet");
    views_.click("iStatuSheetDialog/iPrintButton");
    settleWorker(loop_);
    // Each print reads the status anew, and the kind sent is that of the row chosen at the time of
    // the click.
    EXPECT_EQ(calls(), (Calls{"status", "printer Office 3", "status", "printer Office 4"}));
    // Printing leaves the sheet open for another choice; only the Close button below takes it
    // down.
    EXPECT_TRUE(sheets_->sheetAttached());
    views_.click("iStatuSheetDialog/iCloseButton");
    EXPECT_FALSE(sheets_->sheetAttached());

    // Bit 0 alone: the rows without a kind show nothing (no untitled
    // buttons), and there is nothing to print.
    views_.clear();
    sheets_->doStatusSheet(request(false, false, false, 0x1));
    EXPECT_TRUE(views_.find<ui::RadioGroup>("iStatuSheetDialog/iStatusSheetMatrix")->items().empty());
    EXPECT_EQ(last("button iPrintButton: enabled "), "off");
}

// A Cancel on the progress sheet while the status read still waits: whatever
// the read then answers, no sheet is sent or started and nothing is said.
TEST_F(StatusSheetTest, ACancelDuringTheStatusReadSendsNothingAndSaysNothing)
{
    struct Case {
        const char* name;
        SheetRequest request;
        int32_t status;
    };
    const Case cases[] = {
        {"printer's own sheet", request(false, false, false, 0), RCP_STATUS_OK},
        {"printer's own sheet, silent printer", request(false, false, false, 0), RCP_STATUS_NO_ANSWER},
        {"plug-in only", request(true, false, false, 0), RCP_STATUS_OK},
        {"host-drawn", request(false, false, true, 0), RCP_STATUS_OK},
    };
    int sent = 0;
    sheets_->whenSent([&sent] { ++sent; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        views_.clear();
        log_.calls.clear();
        log_.status = c.status;
        // Closed before the request, so the worker is held inside the status read until the Cancel
        // has been given.
        readOpen_ = false;
        sheets_->doStatusSheet(c.request);
        // The progress sheet appears only after this delay, so the clock has to pass it and the
        // loop has to run before there is anything to cancel.
        clock_.advance(ui::Worker::kSheetDelayMillis);
        loop_.runPending();
        views_.cancelProgress("SheetProgress");
        // The value is stored before the notify, because a woken wait checks it again and would go
        // back to sleep on false.
        readOpen_ = true;
        readOpen_.notify_all();
        settle();
        // The read itself had already begun and is logged; what must be absent is any call after
        // it. For the silent printer, the alert that its answer would normally bring must be
        // absent too.
        EXPECT_EQ(calls(), Calls{"status"});
        EXPECT_EQ(last("alert SheetAlert: run "), "");
        EXPECT_EQ(sent, 0);
    }
}

}  // namespace
}  // namespace panel
