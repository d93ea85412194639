#pragma once
// What the older window's tests and benchmark put around whole windows: a
// printer that answers at once, the window state over a rig, the delegate's
// services without a printer list, and a delegate host that makes whole
// windows.

#include <atomic>
#include <memory>
#include <string>
#include <utility>

#include "monitor/app/stm_menu.h"
#include "monitor/older/stm_status_window.h"
#include "older_check_rig.h"

namespace statora3_test {

// Answers each read with `code` (or, alternating, 1000 and 1001 in turn, so
// that every read differs from the last); its job lists stay empty.
class AnsweringPrinter : public statora3::STM_WindowPrinter {
public:
    explicit AnsweringPrinter(bool alternating = false) : alternating_(alternating) {}

    int16_t readStatus(_ZRKStatus& record) override
    {
        const int n = ++reads;
        record.statusCode = alternating_ ? static_cast<int16_t>(1000 + n % 2) : code.load();
        return 0;
    }
    int16_t openConnection() override { return 0; }
    std::unique_ptr<statora3::STM_CheckJobInfo> checkJobs(const statora3::STM_JobEdits&, int16_t) override
    {
        return jobs_.stm_copyForDisplay();
    }
    std::unique_ptr<statora3::STM_CheckJobInfo> clearJobs(const statora3::STM_JobEdits&, int16_t) override
    {
        return jobs_.stm_copyForDisplay();
    }
    std::unique_ptr<statora3::STM_CheckJobInfo> sortJobs(const statora3::STM_JobEdits&) override
    {
        return jobs_.stm_copyForDisplay();
    }
    void readDocInfo() override {}
    void sendCommand(int16_t) override {}

    std::atomic<int16_t> code{1000};
    std::atomic<int> reads{0};

private:
    bool alternating_;
    statora3::STM_CheckJobInfo jobs_;
};

// The state of a window over the rig's model, holder, evaluator and
// settings, for queue "Q" shown as "Office".
inline statora3::STM_WindowState windowState(Rig& rig, int32_t ioType, int32_t jobMode = 0)
{
    statora3::STM_WindowState state;
    state.model = &rig.tabrix;
    state.status = &rig.zrk;
    state.evaluator = &rig.check;
    state.settings = &rig.settings;
    state.ioType = ioType;
    state.queue = "Q";
    state.displayName = "Office";
    state.jobControlMode = jobMode;
    return state;
}

// No printer list: windows come from launch events only.
inline statora::STM_MenuServices quietServices()
{
    statora::STM_MenuServices services;
    services.launchPrefInfo = [](const char*, _LaunchPrefInfo*) { return -1; };
    services.dependEnvironment = [](int32_t, _TabrixEnvironment*) { return -1; };
    services.readStatusFile = [](_ZRKStatus*, const char*, int16_t) { return -1; };
    services.markTerminated = [](const char*, int16_t) { return 0; };
    services.pdfViewerExists = [] { return false; };
    return services;
}

// The delegate's host making whole windows in the context; the last made
// is `made`. The context outlives the host.
class WholeWindowHost : public statora::STM_MenuHost {
public:
    explicit WholeWindowHost(statora3::STM_WindowContext& context) : context_(context) {}

    std::unique_ptr<statora::STM_StatusWindow> stm_Manager(const statora::STM_ManagerRequest& r) override
    {
        auto window = std::make_unique<statora3::STM_OlderStatusWindow>(r, context_);
        made = window.get();
        return window;
    }
    bool stm_noticeWindowVisible() const override { return false; }
    bool stm_noticeWindowIsKey() const override { return false; }
    void stm_showNoticeWindow() override {}
    void stm_addPopupList(const char*) override {}
    void stm_removePopupList(const char*) override {}
    void stm_activate() override {}
    void stm_terminateApplication() override {}

    statora3::STM_OlderStatusWindow* made = nullptr;

private:
    statora3::STM_WindowContext& context_;
};

}  // namespace statora3_test
