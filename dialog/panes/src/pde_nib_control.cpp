// Loading a pane's interface from the table of layout functions.

#include "dialog/panes/pde_nib_control.h"

namespace dialog::panes {

bool PDENibControl::loadNib(platform::ui::ViewFactory& views, const LayoutTable& layouts)
{
    iView.reset();
    const auto it = layouts.find(getNibName());
    if (it == layouts.end() || !it->second) {
        return false;
    }
    iView = it->second(views, *this);
    return iView != nullptr;
}

}  // namespace dialog::panes
