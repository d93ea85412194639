#pragma once
// What a mark pane needs of the tab view that made it: the tab view's own
// host interface, which the tab view implements.

#include "dialog/panes/pane_host.h"

namespace dialog::markpanes {

using MarkPaneHost = panes::PaneHost;

}  // namespace dialog::markpanes
