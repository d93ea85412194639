#pragma once
// A status window of the older monitor as its delegate keeps it: the
// controller with its printer and views, answering the delegate's calls and
// notifications.

#include <cstdint>
#include <utility>

#include "monitor/older/stm_menu.h"
#include "monitor/older/stm_window_controller.h"
#include "platform/ui/menu_bar.h"

namespace statora3 {

// The views of a window as the delegate sees them, beside what the
// controller drives.
class STM_WindowViews : public STM_WindowHost {
public:
    // Which of the window's own windows the key window is: Main, Status,
    // EndJob, HowTo or None.
    virtual STM_KeyKind keyKind(const void* keyWindow) const = 0;
    // The nib's second window (kind 1) is on screen.
    virtual bool statusWindowVisible() const = 0;
    // The simple-status tab shows the host-based error buttons.
    virtual bool errorButtonsShown() const = 0;
    // Drops the first end-of-job notice that reports itself closed.
    virtual void vpw_EndJobWindowRemove() = 0;
    // The how-to window closed: the trouble button works again.
    virtual void vpw_enableTroubleBtn() = 0;
    // The window's own menu bar (nullptr: none); it outlives its place.
    virtual void setMenuBar(platform::ui::MenuBar* bar) = 0;
};

class STM_MainWindowEntry : public STM_StatusWindow {
public:
    // printer and views outlive the entry.
    STM_MainWindowEntry(platform::ui::MainLoop& loop, STM_WindowPrinter& printer, STM_WindowViews& views,
                        STM_WindowRequest request, int32_t jobMode, int16_t hostBaseKind, int16_t jobCompleteType)
        : views_(views), window_(loop, printer, views, std::move(request), jobMode, hostBaseKind, jobCompleteType)
    {}

    STM_MainWindow& controller() { return window_; }

    bool stm_SameSTMWindow(int32_t ioType, const char* queue, const char* entity) const override
    {
        return window_.stm_SameSTMWindow(ioType, queue, entity);
    }
    void stm_showWindowAndStaus() override { window_.stm_showWindowAndStaus(); }
    void stm_terminateWindow() override { views_.orderOut(); }
    void stm_writePlistData() override { window_.stm_writePlistData(); }
    const char* stm_DispPrinterName() const override { return window_.stm_DispPrinterName().c_str(); }
    const char* stm_PrinterName() const override { return window_.stm_PrinterName().c_str(); }
    int32_t stm_PIOXType() const override { return window_.stm_PIOXType(); }
    int32_t stm_windowID() const override { return window_.stm_windowID(); }
    void stm_stopTimer() override { window_.stm_stopTimer(); }
    void stm_resetLastTickEndStatus() override { window_.stm_resetLastTickEndStatus(); }

    STM_KeyKind stm_keyKind(const void* keyWindow) const override { return views_.keyKind(keyWindow); }
    bool stm_isVisible(STM_KeyKind kind) const override
    {
        return kind == STM_KeyKind::Status ? views_.statusWindowVisible() : views_.isVisible();
    }
    bool stm_IsShowErrBtn() const override { return views_.errorButtonsShown(); }
    void stm_closeDetailsWindow() override { views_.orderOut(); }
    void stm_showStatusWindow() override { window_.stm_showWindowAndStaus(); }
    void stm_closeStatusWindow() override { views_.orderOut(); }
    int32_t stm_getJobMode() const override { return window_.stm_jobControlMode(); }
    bool stm_StmComErrpOrNoStatus() const override { return window_.stm_StmComErrpOrNoStatus(); }
    void stm_Status() override { window_.stm_Status(); }
    void stm_setTabInfo(int16_t tab) override { window_.stm_setTabInfo(tab); }
    void vpw_resizeWindow() override { window_.vpw_resizeWindow(); }
    void vpw_EndJobWindowRemove() override { views_.vpw_EndJobWindowRemove(); }
    void vpw_sendHostBase() override { window_.vpw_sendHostBase(); }
    void vpw_enableTroubleBtn() override { views_.vpw_enableTroubleBtn(); }
    void stm_notifiedJobUpdate() override { window_.stm_notifiedJobUpdate(); }
    void stm_notifiedJobSort() override { window_.stm_notifiedJobSort(); }
    void stm_setMenuBar(platform::ui::MenuBar* bar) override { views_.setMenuBar(bar); }

private:
    STM_WindowViews& views_;
    STM_MainWindow window_;
};

}  // namespace statora3
