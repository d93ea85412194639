#pragma once
// The dialog's panes and interfaces: which pane kinds are built (a kind
// without an entry gets no pane and no button), and the layout function
// of every interface by its name.

#include "dialog/panes/pde_basic_setting.h"
#include "dialog/panes/pde_nib_control.h"
#include "dialog/panes/pde_security_setting.h"
#include "dialog/panes/pde_tab_view.h"

namespace dialog::panes {

const PaneRegistry& standardPanes();
// The basic pane's sub-panes: the advanced settings and the duplex pane.
const SubPaneRegistry& standardSubPanes();
// The security pane's mark sub-panes (placeholders here: the mark panes'
// library, built on this one, registers the real ones) and the installed
// font families.
const SecuritySubPanes& standardSecuritySubPanes();
const LayoutTable& standardLayouts();

// The panel's tab view over the hub, with the standard panes and
// interfaces and the blank-sheet preview; the factory must outlive it.
shell::TabViewMaker standardTabViews(platform::ui::ViewFactory& views);

}  // namespace dialog::panes
