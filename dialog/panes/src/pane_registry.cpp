// The registered panes and the interfaces' layout functions.

#include "dialog/panes/pane_registry.h"

namespace dialog::panes {

const PaneRegistry& standardPanes()
{
    static const PaneRegistry panes{};
    return panes;
}

const LayoutTable& standardLayouts()
{
    static const LayoutTable layouts{
        {"PDETabView", tabViewLayout()},
    };
    return layouts;
}

shell::TabViewMaker standardTabViews(platform::ui::ViewFactory& views)
{
    return [&views](shell::PDEBase& hub) -> std::unique_ptr<shell::PanelTabView> {
        return PDETabView::initWithUIManager(hub, {views, standardLayouts(), standardPanes(), blankSheetPreviews()});
    };
}

}  // namespace dialog::panes
