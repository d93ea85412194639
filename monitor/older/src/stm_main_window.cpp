// The older monitor's status window decisions.

#include "monitor/older/stm_main_window.h"

#include <algorithm>

#include "monitor/older/stm_check_status.h"
#include "monitor/older/stm_tabrix.h"
#include "monitor/older/stm_zrk_status.h"
#include "monitor/older/vpw_toner_reset.h"
#include "platform/core/clock.h"

namespace statora3 {

// Gathers one round of facts for STM_PopupControl. The visible, detailsOpen and nothingPending
// facts are not filled in here, so they keep their initial values until set elsewhere.
STM_CheckFacts stm_checkFacts(STM_CheckStatus& evaluator, STM_Tabrix& model, const STM_ZRKStatus& record)
{
    STM_CheckFacts facts;
    facts.comErr = evaluator.stm_StmComErr();
    facts.comErrOrNoStatus = facts.comErr || evaluator.stm_StmNoStatus();
    // The popup code is asked for on a communication error or when a status exists. With neither,
    // popupStatus keeps its initial value, which is harmless because the popup control then wants
    // the popup anyway.
    if (facts.comErr || !facts.comErrOrNoStatus) {
        facts.popupStatus = evaluator.vpw_IsPopupStatusCodeForVPW();
    }
    facts.hostBaseError = model.stm_IsErrHB();
    const int16_t kind = model.stm_IsHostBase();
    // A host base error counts as a printing error only for kinds 1 and 2, and only while
    // stm_IsPrinting answers 3.
    facts.hostBasePrintingError = (kind == 1 || kind == 2) && facts.hostBaseError && evaluator.stm_IsPrinting() == 3;
    facts.pmRunning = record.stm_IsPMRunning();
    facts.thisStatus = evaluator.stm_IsThisStatus();
    facts.consumeStatus = record.stm_ConsumptionWarningStatus();
    facts.printStatus = record.stm_PrintStatus();
    return facts;
}

// Keeps the three values that the next call compares against; the window facts are not part of
// that comparison.
void STM_PopupControl::save(const STM_CheckFacts& facts)
{
    iSavedThisStatus = facts.thisStatus;
    iSavedConsumeStatus = facts.consumeStatus;
    iSavedPrintStatus = facts.printStatus;
}

// Decides one window action per call from the facts and the values saved by the previous call, so
// it carries state and must see the rounds in order.
STM_PopupResult STM_PopupControl::vpw_IsWindowPopupControll(const STM_CheckFacts& facts)
{
    STM_PopupResult result;
    // Read before it is overwritten, since the recovery test further down needs the value of the
    // previous call.
    const bool previousComErr = iSavedHobnelComErr;
    iSavedHobnelComErr = facts.comErr;
    // The first call of a manual launch shows the details whatever the status is. An automatic
    // launch falls through to the normal rules.
    if (iStatusInit) {
        iStatusInit = false;
        if (iLaunchManualy) {
            result.action = STM_WindowAction::ShowDetails;
            save(facts);
            iLastTickEndStatus = 0;
            return result;
        }
    }
    // Must be computed before save() runs, otherwise nothing would ever differ. Since the values
    // are then saved, a lasting status acts once and not on every call.
    const bool changed = facts.consumeStatus != iSavedConsumeStatus || facts.printStatus != iSavedPrintStatus ||
                         facts.thisStatus != iSavedThisStatus;
    if (facts.comErrOrNoStatus) {
        // A missing status without a communication error always wants the popup; with an error the
        // popup code decides.
        const bool wanted = facts.comErr ? facts.popupStatus : true;
        if (!iLaunchManualy && changed) {
            if (wanted && !facts.visible) {
                result.action = STM_WindowAction::ShowPopup;
            } else if (!wanted && facts.visible && !facts.detailsOpen) {
                result.action = STM_WindowAction::OrderOut;
            }
        }
        save(facts);
        return result;
    }
    // True only when the previous call had a communication error, this one has a status and the PM
    // is not running.
    result.storeStatus = previousComErr && !facts.pmRunning;
    // A manually launched window is left alone from here on unless there is a host base error: no
    // popup, no order-out and no self-end countdown.
    if (iLaunchManualy && !facts.hostBaseError) {
        save(facts);
        return result;
    }
    if (facts.popupStatus) {
        if (changed) {
            // Open details are brought up again only for a host base printing error; with other
            // changes they stay as they are. A hidden window, or one without details, gets the
            // popup and a new popup date.
            if (facts.visible && facts.detailsOpen && facts.hostBasePrintingError) {
                result.action = STM_WindowAction::ShowDetails;
            } else if (!facts.visible || !facts.detailsOpen) {
                result.action = STM_WindowAction::ShowPopup;
                result.writePopupDate = true;
            }
        }
        iLastTickEndStatus = 0;
    } else {
        if (changed && facts.visible && !facts.detailsOpen) {
            result.action = STM_WindowAction::OrderOut;
        }
        if (!facts.pmRunning) {
            const int64_t now = platform::core::tickCount();
            // An order-out above leaves the window visible until it runs.
            const bool visible = facts.visible && result.action != STM_WindowAction::OrderOut;
            // Zero means that no deadline is set. A visible window or pending work clears it, so
            // the full wait starts over afterwards.
            if (visible || !facts.nothingPending) {
                iLastTickEndStatus = 0;
            } else if (iLastTickEndStatus == 0) {
                // The first idle call only sets the deadline. At tick 1000 it becomes 1000 +
                // kSelfEndTicks, and the first idle call past that value ends the monitor.
                iLastTickEndStatus = now + kSelfEndTicks;
            } else if (now > iLastTickEndStatus) {
                iAppDone = true;
                return result;
            }
        }
    }
    save(facts);
    return result;
}

// Builds a bit sum: 1 for job control, 4 for reserved jobs, 8 for password jobs. Job control with
// reserved jobs gives 5. Other ioType values than 3 and 4, and host base kinds other than 0 and 3,
// give 0.
int32_t stm_getJobMode(STM_Tabrix& tabrix, int32_t ioType)
{
    if (ioType != 3 && ioType != 4) {
        return 0;
    }
    if (const int16_t hostBase = tabrix.stm_IsHostBase(); hostBase != 0 && hostBase != 3) {
        return 0;
    }
    int32_t mode = tabrix.stm_JobControlSupport() ? 1 : 0;
    if (tabrix.stm_ReserveJobSupport()) {
        mode += 4;
    }
    // Bit 0x8 cancels the password mode: a value of 0x1 adds 8, while 0x9 adds nothing.
    if (const int16_t password = tabrix.stm_PasswordJobSupport(); (password & 0x1) != 0 && (password & 0x8) == 0) {
        mode += 8;
    }
    return mode;
}

int16_t stm_statusPeriod(bool comErr, bool& sentHostBase, int32_t ioType)
{
    // The short period after a send is used once, then the flag is cleared. During a communication
    // error the flag stays set, so the short period comes after recovery.
    if (!comErr && sentHostBase) {
        sentHostBase = false;
        return 2;
    }
    if (comErr) {
        return 30;
    }
    return ioType == 3 || ioType == 4 ? 30 : 10;
}

int16_t stm_jobPeriod(bool visible, bool detailsOpen, int16_t tab)
{
    return visible && detailsOpen && tab == 3 ? 15 : 30;
}

bool vpw_isTabEnabled(int32_t jobMode, bool showJobInfo, bool comErrOrNoStatus)
{
    // The mask accepts job control (1) or reserved jobs (4). Password jobs alone give mode 8, and
    // 8 & 5 is 0, so the tab stays disabled.
    return (jobMode & 0x5) != 0 && showJobInfo && !comErrOrNoStatus;
}

STM_TabArea vpw_updateTabView(bool tabsInUse, bool detailsOpen, int16_t saveTabInfo)
{
    STM_TabArea area;
    if (!detailsOpen) {
        return area;
    }
    if (!tabsInUse) {
        area.boxShown = true;
        return area;
    }
    area.tabViewShown = true;
    area.jobsSelectedFirst = saveTabInfo == 0;
    // Only tabs 2 and 3 are restored; anything else, 0 included, falls back to 2.
    area.tabNumber = saveTabInfo == 2 || saveTabInfo == 3 ? saveTabInfo : int16_t{2};
    return area;
}

void stm_setTabInfo(int16_t number, int16_t& storedTab, int16_t& saveTabInfo)
{
    // Zero is recorded in saveTabInfo only, so storedTab keeps the last real tab.
    if (number != 0) {
        storedTab = number;
    }
    saveTabInfo = number;
}

platform::gfx::Rect vpw_resizedFrame(const platform::gfx::Rect& frame, double delta)
{
    // The top edge stays put and the bottom moves. With y 100, height 200 and delta 50, the top is
    // 300, the height 250 and the new y 50. A delta of -300 stops at height 0 with y 300.
    const double height = std::max(0.0, frame.size.height + delta);
    const double top = frame.origin.y + frame.size.height;
    return platform::gfx::Rect::make(frame.origin.x, top - height, frame.size.width, height);
}

bool stm_keepsStatus4011(int32_t printerID, int32_t thisStatus)
{
    return (printerID == 49 || printerID == 178) && thisStatus == 4011;
}

int16_t stm_hostBaseSNMPCommand(int16_t status)
{
    switch (status) {
    case 3:
        return 29;
    case 6:
        return 31;
    default:
        return 30;
    }
}

STM_HostBaseSent vpw_sendHostBase(int16_t status, int32_t ioType, const char* queue,
                                  const std::function<void(int16_t command)>& snmpCommand)
{
    if (ioType == 1 || ioType == 2) {
        return vpw_writeHandOver(status, queue) ? STM_HostBaseSent::HandedOver : STM_HostBaseSent::NotHandedOver;
    }
    // The command callback returns nothing, so Sent means that it was called, not that the device
    // accepted the command.
    snmpCommand(stm_hostBaseSNMPCommand(status));
    return STM_HostBaseSent::Sent;
}

}  // namespace statora3
