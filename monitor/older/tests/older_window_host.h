/*
 * Lets a test run the window's controller with no real window behind it. Orders whose sequence
 * matters append a short text to one shared list, so that list is the call log, while others, such
 * as the frame, the arrow state or the stored tab, overwrite a field that the matching getter
 * gives back. A test sets the fields, drives the controller, then searches the log or takes it
 * whole. Nothing is worked out from an evaluated record: the facts stay as the test set them.
 */
#pragma once
// The views of an older status window as its controller drives them: what
// it was told, as lines, and what it reads, as fields.

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "monitor/older/stm_window_entry.h"

namespace statora3_test {

using namespace statora3;
using Lines = std::vector<std::string>;
using platform::gfx::Rect;

constexpr double kTabs = 150;
constexpr double kBox = 120;
constexpr double kResizeVal = 40;
// Lies inside the 1920 by 1080 area that availableArea gives.
const Rect kFrame = Rect::make(100, 400, 360, 200);

class HostDouble : public STM_WindowViews {
public:
    STM_KeyKind keyKind(const void* key) const override
    {
        // Compares addresses only, so null and pointers to anything else come back as None.
        return key == &mainWindow ? STM_KeyKind::Main : STM_KeyKind::None;
    }
    bool statusWindowVisible() const override { return false; }
    bool errorButtonsShown() const override { return errorButtons; }
    void vpw_EndJobWindowRemove() override { lines.push_back("notice removed"); }
    void vpw_enableTroubleBtn() override { lines.push_back("trouble button"); }
    void setMenuBar(platform::ui::MenuBar*) override { lines.push_back("menu bar"); }

    void evaluate(const _ZRKStatus& record, int16_t result) override
    {
        // Logs the code and the read's result, such as "evaluate 1000 0", but leaves facts alone;
        // a test that wants another status must set facts itself.
        lines.push_back("evaluate " + std::to_string(record.statusCode) + " " + std::to_string(result));
    }
    bool comErr() const override { return facts.comErr; }
    // The combined flag also covers communication errors, so those are taken out: with both flags
    // set this is false, with only the combined one it is true.
    bool noStatus() const override { return facts.comErrOrNoStatus && !facts.comErr; }
    bool hostBaseError() const override { return facts.hostBaseError; }
    STM_CheckFacts checkFacts() override
    {
        // Counts the requests, so a test can tell whether the controller asked again or reused its
        // last copy.
        ++factChecks;
        return facts;
    }
    void showDetailsCloseButton(bool shown) override { lines.push_back(shown ? "close button" : "no close button"); }
    void showConnecting() override { lines.push_back("connecting"); }
    void updateTabs() override { lines.push_back("tabs"); }
    void playSound() override { lines.push_back("sound"); }
    void writePopupDate() override { lines.push_back("popup date"); }
    void storeStatusRecord() override { lines.push_back("store"); }
    void postWindowEnd() override
    {
        // Logged before the hook runs, so the hook already finds "end" in the list. Calling an
        // empty std::function would throw, hence the check.
        lines.push_back("end");
        if (onEnd) {
            onEnd();
        }
    }

    bool isVisible() const override { return visible; }
    int vpw_ArrowBtn() const override { return arrow; }
    void vpw_setArrowBtnState(int value) override { arrow = value; }
    Rect frame() const override { return windowFrame; }
    void setFrame(const Rect& f, bool) override { windowFrame = f; }
    Rect availableArea() const override { return Rect::make(0, 0, 1920, 1080); }
    void center() override { lines.push_back("center"); }
    void bringToFront() override
    {
        visible = true;
        lines.push_back("front");
    }
    void orderOut() override
    {
        visible = false;
        lines.push_back("order out");
    }
    // Cut to a whole number, as to_string on a double would add six decimals: 40 reads "lower 40".
    void lowerStatusView(double by) override { lines.push_back("lower " + std::to_string(int(by))); }
    double resizeVal() const override { return kResizeVal; }
    double tabViewHeight() const override { return kTabs; }
    double noTabBoxHeight() const override { return kBox; }
    void hideTabArea() override {}
    void applyTabArea(const STM_TabArea& a) override { area = a; }

    bool showJobInfo() const override { return jobTab; }
    int16_t storedTab() const override { return stored; }
    void storeTab(int16_t tab) override { stored = tab; }
    platform::gfx::Point savedPosition() const override { return saved; }
    void writeSettings(const platform::gfx::Point& p) override
    {
        lines.push_back("settings " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }

    int16_t endJobSetting() const override { return 1; }
    STM_CheckJobInfo& shownJobs() override { return jobs; }
    void refreshJobsTab() override { lines.push_back("tab3"); }
    int docInfoCount() const override { return static_cast<int>(toShow.size()); }
    int16_t noticesCount() const override { return notices; }
    int16_t lastDocInfoId() const override { return lastId; }
    // Not range checked: index must be from 0 to docInfoCount() - 1.
    bool isShowWindow(int index) const override { return toShow[static_cast<size_t>(index)]; }
    bool endJobWindowVisible() const override { return false; }
    void showEndJobWindow() override { lines.push_back("notice " + std::to_string(lastId)); }
    // The "#" marks a notice shown by index, apart from one logged by its id.
    void showOldEndJobWindow(int index) override { lines.push_back("notice #" + std::to_string(index)); }

    int16_t hbSendCommandStatus() const override { return commandStatus; }
    void setStatus4011(bool set) override { status4011 = set; }
    int32_t thisStatus() const override { return facts.thisStatus; }
    void handOverFailed() override { lines.push_back("hand-over alert"); }

    bool shiftAndAltHeld() const override { return keys; }
    void blink(int16_t phase) override { lastPhase = phase; }

    bool saw(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    // Leaves the list empty, so the next comparison sees only what was logged since.
    Lines taken() { return std::exchange(lines, {}); }

    Lines lines;
    // Starts at status 1000 instead of the struct's own default.
    STM_CheckFacts facts = [] {
        STM_CheckFacts f;
        f.thisStatus = 1000;
        return f;
    }();
    bool visible = false;
    int arrow = 1;
    Rect windowFrame = kFrame;
    STM_TabArea area;
    bool jobTab = true;
    int16_t stored = 0;
    platform::gfx::Point saved{-999, -999};
    int factChecks = 0;
    std::vector<bool> toShow;
    int16_t notices = 0;
    int16_t lastId = 0;
    int16_t commandStatus = 2;
    bool status4011 = true;
    bool keys = false;
    // Stays -1 until the first blink, which tells phase 0 from no call.
    int16_t lastPhase = -1;
    bool errorButtons = false;
    int mainWindow = 0;  // told apart by its address
    std::function<void()> onEnd;
    STM_CheckJobInfo jobs;
};

}  // namespace statora3_test
