#pragma once
// The dialog's panes with the mark panes in the security pane's tabs: the
// panes library cannot name them (they are built on it), so the plug-in
// takes its tab views from here.

#include "dialog/panes/pane_registry.h"
#include "dialog/panes/pde_preview.h"

namespace dialog::markpanes {

// The security pane's sub-panes: the trust-mark and stamp-mark panes of
// the model's generation.
const panes::SecuritySubPanes& markSubPanes();
// The standard panes, the security pane with the mark sub-panes.
const panes::PaneRegistry& markPanes();
// The standard interfaces and the mark panes' own.
const panes::LayoutTable& markLayouts();

// The panel's tab view over the hub with the mark panes and the preview
// the maker makes; the factory must outlive it.
shell::TabViewMaker markTabViews(platform::ui::ViewFactory& views, panes::PreviewMaker previews);

}  // namespace dialog::markpanes
