#pragma once
// The mark panes' font menu: one item per installed family that has faces,
// carrying the face's PostScript name; a family of several faces gets a
// submenu of "<family> <face>" items. A PostScript name already placed ends
// its family's faces, and a family left without one is not offered.

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/menu_item.h"
#include "platform/ui/popup.h"

namespace dialog::markpanes {

std::vector<platform::ui::MenuItem> markFontMenu(const std::vector<std::string>& families);

// setupFontMenu: the popup gets the font menu while the pane is starting
// (its iIsStart), which it clears; later calls change nothing.
void setupMarkFontMenu(bool& isStart, platform::ui::Popup& popup, const std::vector<std::string>& families);

// Shows the mark's font in the menu: the font of that PostScript name, else
// the installed font that stands for it (a name of the original platform,
// through the font aliases), as the filter draws the mark with. False when
// neither is in the menu.
bool selectMarkFont(platform::ui::Popup& popup, std::string_view fontName);

}  // namespace dialog::markpanes
