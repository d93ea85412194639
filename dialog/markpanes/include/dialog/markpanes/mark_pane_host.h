#pragma once
// What a mark pane needs of the tab view that made it: the settings model,
// the choices the pane base reads, the views and layouts its interface is
// made from, and the relay that refreshes the preview and the other panes
// after a change.

#include <string_view>

#include "dialog/panes/pane_choices.h"
#include "dialog/panes/pde_nib_control.h"
#include "dialog/panes/pde_ui_manager.h"
#include "platform/ui/view_factory.h"

namespace dialog::model {
class PDEDataManager;
}

namespace dialog::markpanes {

class MarkPaneHost {
public:
    virtual ~MarkPaneHost() = default;
    virtual model::PDEDataManager& dataManager() = 0;
    virtual panes::PaneChoices& choices() = 0;
    virtual platform::ui::ViewFactory& views() = 0;
    virtual const panes::LayoutTable& layouts() const = 0;
    // The tab view's myAction:keyword:.
    virtual void myAction(const panes::Choice& choice, std::string_view keyword) = 0;
};

}  // namespace dialog::markpanes
