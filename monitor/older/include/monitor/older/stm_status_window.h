#pragma once
// A whole status window of the older monitor as its delegate makes it: the
// model, status holder, evaluator, settings, SNMP job access and job
// information, the printer side on the window's worker, the views and the
// controller, set up and started.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "monitor/older/stm_check_status.h"
#include "monitor/older/stm_job_info.h"
#include "monitor/older/stm_tabrix.h"
#include "monitor/older/stm_window_controller.h"
#include "monitor/older/stm_window_entry.h"
#include "monitor/older/stm_window_views.h"
#include "monitor/older/stm_zrk_status.h"
#include "monitor/older/vpw_monitor_window.h"
#include "monitor/older/vpw_plist.h"
#include "platform/bundle/bundle.h"
#include "platform/ui/bundle_images.h"
#include "platform/ui/notification_center.h"

namespace statora3 {

// What every window of the program shares; all outlive the windows.
struct STM_WindowContext {
    platform::ui::MainLoop& loop;
    platform::ui::ViewFactory& views;
    platform::ui::NotificationCenter& center;
    const platform::locale::LocalizedStrings& strings;
    // Plays a named system sound; may be empty (nothing plays).
    std::function<void(std::string_view name)> playSound;
    // The program's own bundle, where pictures no model bundle has are
    // looked for; may be null.
    const platform::bundle::Bundle* applicationBundle = nullptr;
};

// What the window's worker uses: the model, the SNMP job access, the job
// information and the printer side over them. The worker holds it until its
// last task ends, so it outlives a task the window's end could not wait for.
struct STM_PrinterSide {
    STM_Tabrix model;
    STM_SNMPControl snmp;
    STM_CheckJobInfo jobs;
    std::unique_ptr<STM_WindowPrinter> printer;
};

// The parts a window is made of, made before the controller that uses them.
struct STM_StatusWindowParts {
    STM_StatusWindowParts(const STM_WindowRequest& request, STM_WindowContext& context,
                          std::function<void(std::string_view)> notify);

private:
    // Loads the model; its printer data bundle when there is one.
    std::optional<platform::bundle::Bundle> loadModel(int32_t printerID);

public:
    std::shared_ptr<STM_PrinterSide> side = std::make_shared<STM_PrinterSide>();
    STM_Tabrix& model = side->model;
    STM_SNMPControl& snmp = side->snmp;
    STM_CheckJobInfo& jobs = side->jobs;
    std::unique_ptr<STM_WindowPrinter>& printer = side->printer;
    // The model's data and printer data bundle are there; the bundle's
    // strings and pictures.
    bool usable = false;
    std::optional<platform::bundle::Bundle> dataBundle;
    platform::locale::LocalizedStrings modelStrings;
    // The program's own pictures (status icons, supplies); null without its
    // bundle. The model's pictures fall back on them.
    std::unique_ptr<platform::ui::BundleImages> ownPictures;
    std::unique_ptr<platform::ui::BundleImages> pictures;
    STM_ZRKStatus status;
    VPW_Plist settings;
    STM_CheckStatus evaluator;
    bool parvo = false;
    int32_t jobMode = 0;
    int16_t hostBaseKind = 0;
    int16_t jobCompleteType = 0;
    STM_StatusWindowViews views;
};

class STM_OlderStatusWindow final : private STM_StatusWindowParts,
                                    public STM_MainWindowEntry,
                                    public VPW_MonitorPrinter {
public:
    // A window whose set-up fails shows the end alert and asks the delegate
    // to end it.
    STM_OlderStatusWindow(const STM_WindowRequest& request, STM_WindowContext& context);
    ~STM_OlderStatusWindow() override;

    STM_StatusWindowViews& views() { return STM_StatusWindowParts::views; }

    // What the monitoring settings window asks.
    VPW_Plist* stm_PlistClass() override { return &settings; }
    bool stm_IsOverseas() const override { return model.stm_IsOverseas(); }
    bool stm_isJobControlMode() const override { return statora::stm_isJobMonitoring(jobMode); }
    void stm_writePlistData() override { STM_MainWindowEntry::stm_writePlistData(); }
    std::shared_ptr<const platform::gfx::Image> stm_statusPicture() const override;

private:
    void post(std::string_view name);

    platform::ui::NotificationCenter& center_;
};

}  // namespace statora3
