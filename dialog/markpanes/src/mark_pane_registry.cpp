// The mark panes registered with the security pane and the tab view.

#include "dialog/markpanes/mark_pane_registry.h"

#include <memory>
#include <utility>

#include "dialog/markpanes/pde_tint_block_function.h"
#include "dialog/markpanes/pde_tint_block_function2.h"
#include "dialog/markpanes/pde_watermark_setting.h"
#include "dialog/markpanes/pde_watermark_setting2.h"
#include "dialog/preview/mark_resources.h"

namespace dialog::markpanes {

// Extends the standard panes and layouts with the mark panes, so that a tab view made here shows
// them inside its security pane. The tab view picks the security pane from the registry, that pane
// gets its tint-block and stamp-mark makers from the sub-panes, and each mark pane finds its
// interface in the layout table by name. The three tables are built on first use and then shared
// by reference for the rest of the program.
const panes::SecuritySubPanes& markSubPanes()
{
    static const panes::SecuritySubPanes subPanes = [] {
        panes::SecuritySubPanes made = panes::standardSecuritySubPanes();
        made.tintBlock = [](panes::PDETabView& tabView, bool second) -> std::unique_ptr<panes::PDEUIManager> {
            if (second) {
                return std::make_unique<PDETintBlockFunction2>(tabView);
            }
            auto resources = std::make_shared<preview::MarkResources>();
            // The callback shares ownership of the resources, so they live as long as any copy of
            // it does, beyond the end of this maker.
            return std::make_unique<PDETintBlockFunction>(
                tabView, [resources](int32_t printerID, const std::string& patternName) {
                    return resources->localePatternFolderName(printerID, patternName);
                });
        };
        made.stampMark = [](panes::PDETabView& tabView, bool second) -> std::unique_ptr<panes::PDEUIManager> {
            if (second) {
                return std::make_unique<PDEWatermarkSetting2>(tabView);
            }
            return std::make_unique<PDEWatermarkSetting>(tabView);
        };
        return made;
    }();
    return subPanes;
}

const panes::PaneRegistry& markPanes()
{
    static const panes::PaneRegistry registry = [] {
        panes::PaneRegistry made = panes::standardPanes();
        // Assigning by key replaces the standard security pane's maker, so the security pane is
        // built with the mark sub-panes.
        made[panes::PaneKind::Security] = [](panes::PDETabView& tabView) {
            return std::make_unique<panes::PDESecuritySetting>(tabView, markSubPanes());
        };
        return made;
    }();
    return registry;
}

const panes::LayoutTable& markLayouts()
{
    static const panes::LayoutTable layouts = [] {
        panes::LayoutTable made = panes::standardLayouts();
        // A standard layout under the same name would be replaced, not kept. The keys must equal
        // the names the panes ask for, as in getNibName.
        made.insert_or_assign("PDETintBlockFunction", tintBlockFunctionLayout());
        made.insert_or_assign("PDETintBlockFunction2", tintBlockFunction2Layout());
        made.insert_or_assign("PDEWatermarkSetting", watermarkSettingLayout());
        made.insert_or_assign("PDEWatermarkSetting2", watermarkSetting2Layout());
        return made;
    }();
    return layouts;
}

// The views are captured by reference and must outlive the returned maker; the preview maker is
// moved into it and serves every call.
shell::TabViewMaker markTabViews(platform::ui::ViewFactory& views, panes::PreviewMaker previews)
{
    return [&views, previews = std::move(previews)](shell::PDEBase& hub) -> std::unique_ptr<shell::PanelTabView> {
        return panes::PDETabView::initWithUIManager(hub, {views, markLayouts(), markPanes(), previews});
    };
}

}  // namespace dialog::markpanes
