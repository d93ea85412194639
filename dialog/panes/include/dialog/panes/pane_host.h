#pragma once
// What a pane needs of the tab view that made it, for panes built outside
// this library (the mark panes): the settings model, the choices the pane
// base reads, the views and layouts its interface is made from, the window
// its window-modal sheets attach to, and the relay that refreshes the
// preview and the other panes after a change.

#include <string_view>

#include "dialog/panes/pane_choices.h"
#include "dialog/panes/pde_nib_control.h"
#include "dialog/panes/pde_ui_manager.h"
#include "platform/ui/view_factory.h"

namespace dialog::model {
class PDEDataManager;
}
namespace dialog::shell {
class PDEBase;
}

namespace dialog::panes {

class PaneHost {
public:
    virtual ~PaneHost() = default;
    virtual model::PDEDataManager& dataManager() = 0;
    // The settings base: the mark models and the copy of their current
    // mark into the keywords.
    virtual shell::PDEBase& pdeBase() = 0;
    virtual PaneChoices& choices() = 0;
    virtual platform::ui::ViewFactory& views() = 0;
    virtual const LayoutTable& layouts() const = 0;
    // The window the panel shows in; null while it shows in none (a pane
    // then opens no sheet).
    virtual platform::ui::Window* window() = 0;
    // The tab view's myAction:keyword:.
    virtual void myAction(const Choice& choice, std::string_view keyword) = 0;
};

}  // namespace dialog::panes
