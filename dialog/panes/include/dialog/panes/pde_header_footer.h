#pragma once
// PDEHeaderFooter: the security pane's sub-pane that switches header and
// footer printing on and chooses what is printed left, centre and right of
// each. Every change is a choice of a settings keyword.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dialog/panes/pde_tab_view.h"
#include "dialog/panes/pde_ui_manager.h"

namespace dialog::panes {

class PDEHeaderFooter final : public PDEUIManager, private ui::Popup::Listener, private ui::CheckBox::Listener {
public:
    // initWithUIManager: the pane over the tab view (which must outlive
    // it), its interface loaded and, when that worked, set up and
    // refreshed.
    explicit PDEHeaderFooter(PDETabView& tabView);

    std::string getNibName() const override { return "PDEHeaderFooter"; }
    std::string pdeName() const override;
    using PDEUIManager::setupControlRange;
    int32_t setupControlRange() override;
    int32_t updateUI() override;
    void myAction(const Choice& choice, std::string_view keyword) override;
    void cleanUP() override {}
    // The six popups enabled exactly while the check box is on.
    void setHeaderFooterMode();

    // Header left, centre, right, then footer left, centre, right.
    static constexpr size_t kPlaces = 6;
    struct Outlets {
        std::unique_ptr<ui::CheckBox> iHeaderFooterMode;
        std::array<std::unique_ptr<ui::Popup>, kPlaces> places;
        std::array<std::unique_ptr<ui::Label>, kPlaces> placeTitles;
    };
    Outlets& outlets() { return o_; }
    ui::Popup::Listener& popupListener() { return *this; }
    ui::CheckBox::Listener& checkBoxListener() { return *this; }

private:
    void popupChose(ui::Popup& sender) override;
    void checkBoxToggled(ui::CheckBox& sender) override;

    PDETabView& iTabView;
    Outlets o_;
};

// The interface "PDEHeaderFooter".
LayoutFunction headerFooterLayout();

}  // namespace dialog::panes
