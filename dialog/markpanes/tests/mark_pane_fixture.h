#pragma once
// A tab view of one mark pane over a sample model, with the real mark
// models behind the settings base: it relays each change back as a full
// refresh of the pane.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialog/markpanes/mark_pane_host.h"
#include "dialog/model/pref_access.h"
#include "dialog/security/tiling_security_info.h"
#include "dialog/shell/pde_base.h"

namespace dialog::markpanes {

struct MarkPaneHostFixture : MarkPaneHost {
    MarkPaneHostFixture(model::PDEDataManager& m, int32_t printerID, platform::ui::ViewFactory& v, panes::LayoutTable t,
                        int32_t storeModes = model::kPrefStampMarks)
        : model(m), modelChoices(m), store(storeModes, m.getModelName(), "Queue", printerID, security::markModels()),
          hub(m, store),
          viewFactory(v), table(std::move(t))
    {}

    model::PDEDataManager& dataManager() override { return model; }
    shell::PDEBase& pdeBase() override { return hub; }
    panes::PaneChoices& choices() override { return modelChoices; }
    platform::ui::ViewFactory& views() override { return viewFactory; }
    const panes::LayoutTable& layouts() const override { return table; }
    platform::ui::Window* window() override { return hostWindow; }
    void myAction(const Choice& choice, std::string_view keyword) override
    {
        relayed.emplace_back(choice.value_or("<none>"), std::string(keyword));
        if (pane != nullptr) {
            pane->updateUI();
        }
    }

    model::PDEDataManager& model;
    panes::ModelChoices modelChoices;
    model::PDEPrefAccess store;
    shell::PDEBase hub;
    platform::ui::ViewFactory& viewFactory;
    panes::LayoutTable table;
    std::vector<std::pair<std::string, std::string>> relayed;
    panes::PDEUIManager* pane = nullptr;
    platform::ui::Window* hostWindow = nullptr;
};

}  // namespace dialog::markpanes
