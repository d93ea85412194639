#pragma once
// The standard tab view over a model in a shown Qt window "Main" on the
// offscreen platform, for the panes' screenshot tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dialog/model/pref_access.h"
#include "dialog/panes/pane_registry.h"
#include "test_support/listener_spy.h"
#include "ui_qt_testing/window_harness.h"

namespace dialog::panes {

// The standard tab view over the model in a shown window "Main"; hidden
// again at the end.
struct ShownTabView {
    ShownTabView(model::PDEDataManager& model, int32_t printerID)
        : store(2, "Model", "Queue", printerID), hub(model, store)
    {
        platform::ui::ViewFactory& views = ui_qt_testing::application().views();
        tabView = standardTabViews(views)(hub);
        window = views.window("Main", platform::ui::WindowKind::Normal, spy);
        window->setContent(platform::ui::column({tabView->getView()}));
        window->show();
        ui_qt_testing::settle();
    }
    ~ShownTabView()
    {
        window->hide();
        ui_qt_testing::settle();
    }
    ShownTabView(const ShownTabView&) = delete;
    ShownTabView& operator=(const ShownTabView&) = delete;

    model::PDEPrefAccess store;
    shell::PDEBase hub;
    std::unique_ptr<shell::PanelTabView> tabView;
    test_support::ListenerSpy spy;
    std::unique_ptr<platform::ui::Window> window;
};

// The menu button of the first pane of the kind.
template <class Pane>
std::string paneButton(ShownTabView& shown)
{
    auto* tabView = dynamic_cast<PDETabView*>(shown.tabView.get());
    for (size_t i = 0; tabView != nullptr && i < tabView->paneCount(); ++i) {
        if (dynamic_cast<Pane*>(tabView->pane(i)) != nullptr) {
            return "MenuButton" + std::to_string(i);
        }
    }
    ADD_FAILURE() << "no such pane";
    return {};
}

// The pinned screenshot of the name.
inline std::string pinned(const char* name)
{
    return std::string(VORNA_PANES_SCREENSHOT_DIR) + "/" + name + ".png";
}

}  // namespace dialog::panes
