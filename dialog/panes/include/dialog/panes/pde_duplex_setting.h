#pragma once
// PDEDuplexSetting: the basic pane's sub-pane of duplex binding margins,
// the face printed first and booklet printing (binding side, sets of
// sheets). It keeps no settings of its own: every change is a choice of a
// settings keyword.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dialog/panes/pde_tab_view.h"
#include "dialog/panes/pde_ui_manager.h"

namespace dialog::model {
class TabrixAccess;
}

namespace dialog::panes {

class PDEDuplexSetting final : public PDEUIManager,
                               private ui::Popup::Listener,
                               private ui::RadioGroup::Listener,
                               private ui::CheckBox::Listener {
public:
    // initWithUIManager: the pane over the tab view (which must outlive
    // it), its interface loaded and, when that worked, set up and
    // refreshed.
    explicit PDEDuplexSetting(PDETabView& tabView);

    std::string getNibName() const override { return "PDEDuplexSetting"; }
    std::string pdeName() const override;
    using PDEUIManager::setupControlRange;
    int32_t setupControlRange() override;
    int32_t updateUI() override;
    void myAction(const Choice& choice, std::string_view keyword) override;
    void cleanUP() override {}

    // Whether the booklet choice may stand with the job's copies.
    bool checkBooletSetting(const Choice& choice);
    void checkDuplicateLocation(int64_t booklet, const Choice& openForm);
    void updateDuplicateFromMode();
    void updateBookletOpenForm();
    void updateDuplexSetting();
    void updateBookletMode();
    void setupBinding();

    struct Outlets {
        std::unique_ptr<ui::Box> iBothsideBox, iBindingFirstFaceBox, iBookletBox;
        std::unique_ptr<ui::Popup> iBindingFThread, iBindingBThread, iBookletSeparateSheet;
        std::unique_ptr<ui::Label> iBindingFThreadTitle, iBindingBThreadTitle, iBookletOpenFormTitle;
        std::unique_ptr<ui::RadioGroup> iBindingFirstFace, iBookletOpenForm, iBookletOpenForm2;
        std::unique_ptr<ui::CheckBox> iBookletMode, iBookletSeparate;
    };
    Outlets& outlets() { return o_; }
    ui::Popup::Listener& popupListener() { return *this; }
    ui::RadioGroup::Listener& radioListener() { return *this; }
    ui::CheckBox::Listener& checkBoxListener() { return *this; }

private:
    void popupChose(ui::Popup& sender) override;
    void radioChose(ui::RadioGroup& sender) override;
    void checkBoxToggled(ui::CheckBox& sender) override;
    void aBookletMode(std::string choice);
    void aBookletOpenForm(int column);
    model::PDEDataManager& settings() { return iTabView.dataManager(); }
    Choice stored(std::string_view keyword);
    bool portrait();
    bool bindLRChange() const;

    PDETabView& iTabView;
    const model::TabrixAccess* depend_;
    Outlets o_;
    // Which matrix the orientation showed last: the two-cell one in
    // portrait.
    bool portraitShown_ = true;
};

// The interface "PDEDuplexSetting".
LayoutFunction duplexSettingLayout();

}  // namespace dialog::panes
