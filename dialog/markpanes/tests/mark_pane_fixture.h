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
          hub(m, store), viewFactory(v), table(std::move(t))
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

// The tiling model's target set up as the panel sets it up, with a mark
// for each choice of the number keyword, and the keyword's choice current.
inline void prepareTilingMarks(model::PDEDataManager& model, security::PDETilingSecurityInfo& info,
                               std::string_view target, std::string_view numberKeyword)
{
    info.setCurrentTarget(target);
    info.setJobName("Job");
    info.setDensity(10, 100, 50);
    info.setMarkSize(8, 300);
    info.setOverseasFlag(false);
    info.setPaperRect(platform::gfx::Rect::make(0, 0, 210, 297));
    info.set72dpiPageRect(platform::gfx::Rect::make(0, 0, 595, 842));
    info.setEncoding(4);
    model::SecurityInfoDefaults d;
    d.numbers = model.allDataRangeArrayFromKeyword(numberKeyword);
    d.names = model.allDataStringsFromKeyword(numberKeyword);
    d.angles.assign(d.numbers.size(), "45");
    d.type = "7";
    d.isColor = true;
    info.createSecurityInfo(d);
    info.setCurrentMarkNo(model.choiceFromKeyword(numberKeyword));
}

}  // namespace dialog::markpanes
