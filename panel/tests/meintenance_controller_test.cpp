// The maintenance window's presenter on the recording views.

#include "panel/meintenance_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "presenter_test_support.h"
#include "test_support/recording_views.h"

namespace panel {
namespace {

// The same framing as the job language items of maintenanceItem: what a button sends is compared
// as kFrame, command, kEnd.
const std::string kFrame = "\x1b\x01@ZRK \r\n\x1b\x01@ZRK ";
const std::string kEnd = "\r\n\x1b\x01@ZRK \r\n";

// Runs a real controller against recording views and a fake printer link. A test changes printer_
// or next_ first, then builds the window, acts on controls by name, and reads what reached log_,
// views_, monoLaunches_ and closed_.
class MeintenanceControllerTest : public ::testing::Test {
protected:
    // Switches on each group of controls the tests use, on a network printer. Tests that need a
    // smaller or host-based model change the fields before the window is shown.
    MeintenanceControllerTest()
    {
        printer_.printerID = 181;
        printer_.ioType = 4;
        printer_.queue = "Office";
        printer_.nameIOType = "Office (TCP/IP)";
        printer_.entity = "laser.local";
        _TabrixEnvironment& env = printer_.env;
        env.mHighHumiditySupport = env.mHideOperationStandby = 1;
        env.mFrontSidePhysicalOffsetSupport = env.mBackSidePhysicalOffsetSupport = 1;
        env.mEnginStatusSheetSupport = 1;
        next_.mRCPCoverageSheetSupport = 1;
        // Type 2 defaults to 0, type 13 to 1 and type 7 to 2. Types 2 and 13 share the values -1,
        // 0 and 1. Type 7 shares none with type 2 and has no job language keyword.
        next_.mPaperTypeAdjustmentListCount = 3;
        next_.mPaperTypeAdjustmentList[0] = {2, 0, 3, {-1, 0, 1}};
        next_.mPaperTypeAdjustmentList[1] = {13, 1, 4, {-1, 0, 1, 2}};
        next_.mPaperTypeAdjustmentList[2] = {7, 2, 2, {2, 3}};
        next_.mRCPFogDensityListCount = 3;
        next_.mRCPFogDensityList[0] = 3;
        next_.mRCPFogDensityList[1] = 5;
        next_.mRCPFogDensityList[2] = 5;
        next_.mRCPFogDensityDefault = 5;
        next_.mRCPMonoDiagnosisSheetSupport = 1;
    }

    // The callbacks capture this, so the window must not outlive the fixture; each test holds it
    // in a local, which is destroyed first.
    std::unique_ptr<MeintenanceController> controller()
    {
        return std::make_unique<MeintenanceController>(
            views_, loop_, strings_,
            [this](_TabrixEnvironment&, _ZRKStatus& status, const char*, int16_t) {
                // Each link gets the same log_, so sends made through separate links line up in
                // one list in the order of the clicks.
                return std::make_unique<FakeLink>(log_, status);
            },
            [this](const _LaunchParam3& launch, const _ZRKStatus&) {
                // Keeps a copy of the launch record and answers with monoResult_, which lets a
                // test choose success or failure before the click.
                monoLaunches_.push_back(launch);
                return monoResult_;
            },
            [this](std::string_view name) { closed_.emplace_back(name); });
    }

    // Sending does not finish inside the click. Call this after a button that sends, before
    // reading log_ or clicking the next one.
    void settle() { settleWorker(loop_); }

    // Returns the latest recorded value for a control's property. The prefix includes the trailing
    // space, so only the value after it comes back.
    std::string last(const std::string& prefix) { return lastValue(views_, prefix); }

    // Must be declared before scoped_, which holds on to it: members are built in this order and
    // destroyed in reverse.
    platform::core::SimulatedClock clock_{0};
    platform::core::ScopedClock scoped_{clock_};
    platform::locale::LocalizedStrings strings_;
    ui::MainLoop loop_;
    test_support::RecordingViews views_;
    PrinterLog log_;
    MaintenancePrinter printer_;
    _TabrixEnvironmentNext next_{};
    std::vector<_LaunchParam3> monoLaunches_;
    int32_t monoResult_ = 0;
    std::vector<std::string> closed_;
};

// Walks through the buttons in turn and compares each send with the text maintenanceItem builds.
// One slider step is 0.05, so 25 shows as 1.25 and -10 as -0.50.
TEST_F(MeintenanceControllerTest, EachExecuteButtonSendsItsItem)
{
    auto window = controller();
    window->showMeintenanceWindow(printer_, &next_);
    // Densities 3, 5, 5 with the default 5 preselect index 2, the last equal entry.
    EXPECT_EQ(views_.find<ui::Popup>("iFogDensityPopup")->selectedIndex(), 2);
    views_.slide("iFrontLeftSlider", 25);
    views_.slide("iFrontTopSlider", -10);
    EXPECT_EQ(views_.find<ui::TextField>("iFrontLeftOffset")->text(), "1.25");
    EXPECT_EQ(views_.find<ui::TextField>("iFrontTopOffset")->text(), "-0.50");
    // One click sends all four offsets as a single job, so the untouched back sliders go out as
    // 0.00.
    views_.click("iOffsetExe");
    settle();
    views_.choose("iHumidityPopup", "HumidityHigh");
    views_.click("iHumidityExe");
    settle();
    views_.click("iHideStandbyExe");
    settle();
    // No coverage control is touched in this test; the COVERAGESHEET word comes with the support
    // flag set in the fixture.
    views_.click("iEnginStatusSheet");
    settle();
    views_.click("iFogDensityButton");
    settle();
    // Asserted, not expected, because the lines below index into the list.
    ASSERT_EQ(log_.sent.size(), 5u);
    EXPECT_EQ(log_.sent[0], kFrame + "PRINTERCONFIG SCANOFFSET = 1.25 " + kEnd + kFrame +
                                "PRINTERCONFIG FEEDOFFSET = -0.50 " + kEnd + kFrame +
                                "PRINTERCONFIG SCANOFFSETBACK = 0.00 " + kEnd + kFrame +
                                "PRINTERCONFIG FEEDOFFSETBACK = 0.00 " + kEnd);
    EXPECT_EQ(log_.sent[1], kFrame + "PRINTERCONFIG HUMIDITY = HIGH " + kEnd);
    EXPECT_EQ(log_.sent[2], kFrame + "DEFAULT ST = DI " + kEnd);
    EXPECT_EQ(log_.sent[3], "\x1b\x01@ZRK PRINT ENGINESTATUSSHEET COVERAGESHEET\r\n");
    EXPECT_EQ(log_.sent[4], kFrame + "PRINTERCONFIG FOGDENSITY = 5 " + kEnd);
    views_.click("iCloseButton");
    EXPECT_EQ(closed_, std::vector<std::string>{RCP_CLOSE_SETTING_WINDOW_NOTIFY});
}

// With both flags set, the window sends binary records in place of job language text. The standby
// and engine sheet controls have no record to send and are hidden.
TEST_F(MeintenanceControllerTest, HostBasedModelsSendRecordsAndHideWhatTheyCannotTake)
{
    printer_.env.mHostbasedPrinter = printer_.env.mKLXPAGES02Support = 1;
    auto window = controller();
    window->showMeintenanceWindow(printer_, &next_);
    EXPECT_EQ(last("button iHideStandbyExe: hidden "), "on");
    EXPECT_EQ(last("button iEnginStatusSheet: hidden "), "on");
    views_.slide("iFrontLeftSlider", 25);
    views_.slide("iFrontTopSlider", -10);
    views_.click("iOffsetExe");
    settle();
    views_.choose("iHumidityPopup", "HumidityHigh");
    views_.click("iHumidityExe");
    settle();
    ASSERT_EQ(log_.sent.size(), 2u);
    // The length is passed because the record contains zero bytes, which would end a plain C
    // string early. The literal is split after \x1d because the 8 that follows is a hex digit and
    // would be read as part of the escape. The offsets 1.25 and -0.50 become 12 and -5 tenths.
    EXPECT_EQ(log_.sent[0], std::string("\x1d"
                                        "8vrn{I``\x09\x00\x00\x0c\xff\xfb",
                                        15));
    EXPECT_EQ(log_.sent[1], std::string("\x1d"
                                        "8vrn{I``\x0a\x00\x00\x01\x00\x00",
                                        15));
}

// Switching the paper type refills the value popup. A value that the new type also has stays
// selected; otherwise the type's default is taken.
TEST_F(MeintenanceControllerTest, PaperTypeChoicesKeepASharedValueAndDisableTypesWithoutAKeyword)
{
    auto window = controller();
    window->showMeintenanceWindow(printer_, &next_);
    EXPECT_EQ(views_.find<ui::Popup>("iPaperTypeValPopup")->selectedRepresented(), "0");
    // 1 is listed for both type 2 and type 13, so it is still selected after the switch, now among
    // four values.
    views_.choose("iPaperTypeValPopup", "1");
    views_.choose("iPaperTypePopup", "PaperTypeAdjustment_13");
    EXPECT_EQ(views_.find<ui::Popup>("iPaperTypeValPopup")->items().size(), 4u);
    EXPECT_EQ(views_.find<ui::Popup>("iPaperTypeValPopup")->selectedRepresented(), "1");
    views_.click("iPaperTypeExeButton");
    settle();
    ASSERT_EQ(log_.sent.size(), 1u);
    EXPECT_EQ(log_.sent[0], kFrame + "PRINTERCONFIG ADJUSTTH = 1 " + kEnd);
    // The value is not one of type 7's: its default is taken.
    views_.choose("iPaperTypePopup", "PaperTypeAdjustment_7");
    EXPECT_EQ(views_.find<ui::Popup>("iPaperTypeValPopup")->selectedRepresented(), "2");
    // Without a keyword maintenanceItem returns an empty text for the type, so the button is
    // disabled while type 7 is selected.
    EXPECT_EQ(last("button iPaperTypeExeButton: enabled "), "off");
    views_.choose("iPaperTypePopup", "PaperTypeAdjustment_2");
    views_.choose("iPaperTypeValPopup", "-1");
    // Puts the selected type's own default back, here 0 for type 2 in place of the chosen -1.
    views_.click("iPaperTypeDefButton");
    EXPECT_EQ(views_.find<ui::Popup>("iPaperTypeValPopup")->selectedRepresented(), "0");
}

// The lists decide visibility, not a support flag: a count of zero hides the controls although the
// entries behind it are still filled in. Both counts are cleared before the window reads them.
TEST_F(MeintenanceControllerTest, AnEmptyAdjustmentListHidesTheGroup)
{
    next_.mPaperTypeAdjustmentListCount = 0;
    next_.mRCPFogDensityListCount = 0;
    auto window = controller();
    window->showMeintenanceWindow(printer_, &next_);
    EXPECT_EQ(last("popup iPaperTypePopup: hidden "), "on");
    EXPECT_EQ(last("button iPaperTypeExeButton: hidden "), "on");
    EXPECT_EQ(last("button iFogDensityButton: hidden "), "on");
}

// Two kinds of failure: a send whose result has nonzero low 16 bits (0x10004 leaves 4), and a
// launch of the mono sheet that returns -1.
TEST_F(MeintenanceControllerTest, FailedSendsAndSheetsShowTheConnectionAlert)
{
    log_.sendResult = 0x10004;  // only the low 16 bits count
    monoResult_ = -1;
    auto window = controller();
    window->showMeintenanceWindow(printer_, &next_);
    // The answer is set up before the click because the alert runs while the work settles and
    // needs a reply at that moment. Each of the two alerts needs its own answer.
    views_.answerAlert("MeintenanceAlert", 0);
    views_.click("iFogDensityButton");
    settle();
    views_.answerAlert("MeintenanceAlert", 0);
    views_.click("iMonoDiagnosisSheetButton");
    settle();
    EXPECT_EQ(last("alert MeintenanceAlert: run "), "warning \"       \" \"ALERT_errConnection\" [ok*] on Meintenance");
    ASSERT_EQ(monoLaunches_.size(), 1u);
    EXPECT_EQ(monoLaunches_[0].Signature, 0x45737461u);
    // The names are byte arrays in the launch record, hence the casts. They carry the fixture's
    // nameIOType and queue, not its entity.
    EXPECT_STREQ(reinterpret_cast<const char*>(monoLaunches_[0].PrinterNameIOType), "Office (TCP/IP)");
    EXPECT_STREQ(reinterpret_cast<const char*>(monoLaunches_[0].PrinterQueueName), "Office");
}

}  // namespace
}  // namespace panel
