#pragma once
// When a status window comes to the front after a poll: the first decision,
// the change test against the saved status, the popups with and without a
// status, and the idle countdown that ends a window nobody looks at.

#include <cstdint>

namespace statora {

// What one decision sees. Warnings and print status are the record's wide
// values where it has them, else its 16-bit ones.
struct STM_PopupFacts {
    bool noStatus = false;  // no status or a communication error
    bool comErr = false;
    bool savedComErr = false;  // the previous poll's communication error
    int32_t statusCode = 0;
    uint64_t warnings = 0;
    uint32_t printStatus = 0;
    bool pmRunning = false;
    bool noPendingNotices = true;
    bool detailsVisible = false;
    bool detailsMinimized = false;
    bool statusVisible = false;
    bool statusMinimized = false;
    int16_t settingsTab = 1;
    bool errorNoticeOn = true;
    bool popupAsked = false;  // the evaluator's popup for this status
};

// What a decision does to the windows and the settings.
class STM_PopupActions {
public:
    virtual ~STM_PopupActions() = default;
    virtual void hideTabsForFirstShow() = 0;
    virtual void showWindow() = 0;
    virtual void setFrontProcess() = 0;
    virtual void showStatusWindow() = 0;
    virtual void closeStatusWindow() = 0;
    virtual void writePopupDate() = 0;
    virtual void resetWarningPopupTimes() = 0;
    virtual void storeRecordInStatusFile() = 0;
};

class STM_PopupDecision {
public:
    static constexpr uint64_t kIdleMillis = 60000;

    explicit STM_PopupDecision(bool launchedManually) : iLaunchManualy(launchedManually) {}

    // One decision; the idle countdown runs on the platform's monotonic clock.
    void stm_IsWindowPopupControll(const STM_PopupFacts& facts, STM_PopupActions& actions);
    void stm_resetLastTickEndStatus() { idleEndMillis_ = 0; }

    // Once set, the window keeps asking to be ended.
    bool stm_AppDone() const { return iAppDone; }
    bool stm_IdleCountdownRunning() const { return idleEndMillis_ != 0; }

private:
    void save(const STM_PopupFacts& facts);

    bool iLaunchManualy;
    bool iStatusInit = true;
    bool iAppDone = false;
    // End of the idle countdown on the monotonic clock; 0 while none runs.
    uint64_t idleEndMillis_ = 0;
    int32_t iSavedThisStatus = 0;
    uint64_t iSavedConsumeStatus = 0;
    uint32_t iSavedPrintStatus = 0;
};

}  // namespace statora
