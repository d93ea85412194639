// The registered panes and the interfaces' layout functions.

#include "dialog/panes/pane_registry.h"

#include "dialog/panes/pde_advanced.h"
#include "dialog/panes/pde_basic_setting.h"
#include "dialog/panes/pde_color_view.h"
#include "dialog/panes/pde_duplex_setting.h"
#include "dialog/panes/pde_extended_setting.h"
#include "dialog/panes/pde_header_footer.h"
#include "dialog/panes/pde_security_panes.h"
#include "dialog/panes/pde_security_setting.h"
#include "platform/text/font.h"

namespace dialog::panes {

// The map is built on the first call and lives until the program ends. That matters because
// PDETabView::Parts keeps a reference to it, not a copy.
const PaneRegistry& standardPanes()
{
    // A map sorts by key, so the order of these entries has no effect; kPaneOrder sets the pane
    // order. A new PaneKind needs an entry here as well, or it gets neither pane nor button.
    static const PaneRegistry panes{
        {PaneKind::Basic,
         [](PDETabView& tabView) { return std::make_unique<PDEBasicSetting>(tabView, standardSubPanes()); }},
        {PaneKind::Colour, [](PDETabView& tabView) { return std::make_unique<PDEColorView>(tabView); }},
        {PaneKind::Extended, [](PDETabView& tabView) { return std::make_unique<PDEExtendedSetting>(tabView); }},
        {PaneKind::Security,
         [](PDETabView& tabView) { return std::make_unique<PDESecuritySetting>(tabView, standardSecuritySubPanes()); }},
        {PaneKind::ReserveJob, [](PDETabView& tabView) { return std::make_unique<PDEReserveJob>(tabView); }},
    };
    return panes;
}

const SubPaneRegistry& standardSubPanes()
{
    static const SubPaneRegistry subPanes{
        .advanced = [](PDETabView& tabView) { return std::make_unique<PDEAdvanced>(tabView); },
        .duplex = [](PDETabView& tabView) { return std::make_unique<PDEDuplexSetting>(tabView); },
    };
    return subPanes;
}

const SecuritySubPanes& standardSecuritySubPanes()
{
    // The empty makers test false as std::function, which makes the security pane put a
    // placeholder in those tabs. The font entry stores the function itself, so the families are
    // not listed until it is called.
    static const SecuritySubPanes subPanes{
        .tintBlock = {},
        .stampMark = {},
        .fontFamilies = platform::text::availableFontFamilies,
    };
    return subPanes;
}

const LayoutTable& standardLayouts()
{
    // The lambda runs once, on the first call. It lets the two add functions work on a modifiable
    // table before the result becomes const. Each key must match the getNibName of its pane, for
    // example "PDETabView".
    static const LayoutTable layouts = [] {
        LayoutTable table{{"PDETabView", tabViewLayout()},
                          {"PDEBasicSetting", basicSettingLayout()},
                          {"PDEAdvanced", advancedLayout()},
                          {"PDEDuplexSetting", duplexSettingLayout()},
                          {"PDESecuritySetting", securitySettingLayout()},
                          {"PDEPasswordFunction", passwordFunctionLayout()},
                          {"PDEReserveJob", reserveJobLayout()},
                          {"PDEHeaderFooter", headerFooterLayout()}};
        addExtendedSettingLayouts(table);
        addColorViewLayouts(table);
        return table;
    }();
    return layouts;
}

// The returned maker holds the view factory by reference, so the factory must outlive both the
// maker and the tab views it makes. The braces fill Parts by position: views, layouts, panes,
// preview.
shell::TabViewMaker standardTabViews(platform::ui::ViewFactory& views)
{
    return [&views](shell::PDEBase& hub) -> std::unique_ptr<shell::PanelTabView> {
        return PDETabView::initWithUIManager(hub, {views, standardLayouts(), standardPanes(), blankSheetPreviews()});
    };
}

}  // namespace dialog::panes
