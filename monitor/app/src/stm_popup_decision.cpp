// The popup decision after each status poll and the idle countdown.

#include "monitor/app/stm_popup_decision.h"

#include <algorithm>

#include "platform/core/clock.h"

namespace statora {

// Keeps the three values that the next poll is compared with. The normal path calls it last and
// the first manual show calls it before its early return, so either way the next call sees only
// what changed since this one.
void STM_PopupDecision::save(const STM_PopupFacts& facts)
{
    iSavedConsumeStatus = facts.warnings;
    iSavedPrintStatus = facts.printStatus;
    iSavedThisStatus = facts.statusCode;
}

void STM_PopupDecision::stm_IsWindowPopupControll(const STM_PopupFacts& facts, STM_PopupActions& actions)
{
    // Runs on the first call only, as the flag is cleared whichever way the program was launched.
    // A manual launch shows the window and skips the comparison below; otherwise the first poll is
    // judged like a later one.
    if (iStatusInit) {
        iStatusInit = false;
        if (iLaunchManualy) {
            if (!facts.detailsVisible) {
                actions.hideTabsForFirstShow();
            }
            actions.showWindow();
            save(facts);
            idleEndMillis_ = 0;
            return;
        }
    }

    const int32_t c = facts.statusCode;
    const bool warningsChanged = iSavedConsumeStatus != facts.warnings;
    const bool printChanged = iSavedPrintStatus != facts.printStatus;
    // Codes 2000 to 2999 also count as changed when the warnings differ, and codes 4000 to 4999
    // when the print status differs. A steady 2100 with new warnings is a change, while a steady
    // 3000 with new warnings is not.
    const bool changed = (c >= 2000 && c <= 2999 && warningsChanged) || (c >= 4000 && c <= 4999 && printChanged) ||
                         c != iSavedThisStatus;
    const bool onScreen =
        facts.detailsVisible || facts.detailsMinimized || facts.statusVisible || facts.statusMinimized;
    // A window on screen with the simple status window hidden is brought forward.
    const bool bringForward = onScreen && !facts.statusVisible;

    if (facts.noStatus) {
        // An unchanged poll without status does nothing here, so a running countdown keeps its end
        // time.
        if (changed) {
            if (bringForward) {
                if (facts.statusMinimized) {
                    actions.setFrontProcess();
                } else if (facts.detailsVisible) {
                    actions.showWindow();
                } else if (facts.detailsMinimized) {
                    actions.setFrontProcess();
                }
            } else if (facts.errorNoticeOn) {
                actions.showStatusWindow();
            }
            idleEndMillis_ = 0;
            if (facts.comErr) {
                actions.resetWarningPopupTimes();
            }
        }
    } else {
        // Does not depend on a change: the record is stored on each poll where both conditions
        // hold.
        if (facts.savedComErr && !facts.pmRunning) {
            actions.storeRecordInStatusFile();
        }
        if (changed && facts.popupAsked) {
            if (!bringForward) {
                actions.showStatusWindow();
                // The popup date is written only along with showing the status window, not when an
                // existing window is merely raised.
                actions.writePopupDate();
                idleEndMillis_ = 0;
            } else if (facts.statusMinimized) {
                actions.setFrontProcess();
            } else if (facts.detailsVisible || facts.detailsMinimized) {
                if (facts.settingsTab == 1) {
                    if (facts.detailsVisible) {
                        actions.showWindow();
                    } else {
                        actions.setFrontProcess();
                    }
                } else {
                    actions.showStatusWindow();
                    actions.writePopupDate();
                }
                idleEndMillis_ = 0;
            }
        } else if (changed) {
            if (facts.statusVisible) {
                actions.closeStatusWindow();
            }
        } else if (!iLaunchManualy && !facts.pmRunning) {
            if (!facts.detailsVisible && !facts.statusVisible && facts.noPendingNotices) {
                const uint64_t now = platform::core::clock().nowMillis();
                // Zero means that no countdown runs. The first quiet poll sets the end time and a
                // later quiet poll past it finishes the program.
                if (idleEndMillis_ == 0) {
                    // Never 0 while it runs.
                    idleEndMillis_ = std::max<uint64_t>(now + kIdleMillis, 1);
                } else if (now > idleEndMillis_) {
                    iAppDone = true;
                    return;
                }
            } else {
                // A visible window or a pending notice drops the countdown, so the next quiet poll
                // starts a full one.
                idleEndMillis_ = 0;
            }
        }
    }
    save(facts);
}

}  // namespace statora
