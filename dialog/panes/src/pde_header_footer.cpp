// The header and footer sub-pane.

#include "dialog/panes/pde_header_footer.h"

#include "dialog/model/data_manager.h"
#include "dialog/model/pde_util.h"
#include "platform/ui/layout.h"

namespace dialog::panes {

namespace {

// Lets the user switch page headers and footers on and choose what stands in each of six places.
// The constructor loads the interface, whose layout function fills the outlets, then sets the
// controls' ranges and copies the settings into them. A change by the user travels the other way,
// from a listener through myAction to the settings model and the tab view. The keyword, name,
// popup and title arrays share one index, so a position has to mean the same place in all of them.
constexpr std::string_view kPrintHeader = "KlxpagePrintHeader";
constexpr std::array<std::string_view, PDEHeaderFooter::kPlaces> kPlaceKeywords = {
    "KlxpageHeaderLeft", "KlxpageHeaderCenter", "KlxpageHeaderRight",
    "KlxpageFooterLeft", "KlxpageFooterCenter", "KlxpageFooterRight",
};
constexpr std::array<const char*, PDEHeaderFooter::kPlaces> kPlaceNames = {
    "HeaderLeft", "HeaderCenter", "HeaderRight", "FooterLeft", "FooterCenter", "FooterRight",
};

}  // namespace

PDEHeaderFooter::PDEHeaderFooter(PDETabView& tabView) : PDEUIManager(tabView.choices()), iTabView(tabView)
{
    // Both steps dereference the outlets, so they wait for a loaded interface, and the ranges go
    // in before the values that are picked from them.
    if (loadNib(tabView.views(), tabView.layouts())) {
        setupControlRange();
        updateUI();
    }
}

std::string PDEHeaderFooter::pdeName() const
{
    return iTabView.choices().localizedString("headerFooter");
}

int32_t PDEHeaderFooter::setupControlRange()
{
    if (getView() == nullptr) {
        return 0;
    }
    setupCheckBoxRange(*o_.iHeaderFooterMode, kPrintHeader);
    for (size_t i = 0; i < kPlaces; ++i) {
        setupPopupButtonRange(*o_.places[i], kPlaceKeywords[i]);
    }
    return 0;
}

int32_t PDEHeaderFooter::updateUI()
{
    if (getView() == nullptr) {
        return 0;
    }
    model::PDEDataManager& settings = iTabView.dataManager();
    constraintCheckBox(*o_.iHeaderFooterMode, kPrintHeader);
    setUIValueToCheckBox(*o_.iHeaderFooterMode, settings.choiceFromKeyword(kPrintHeader));
    for (size_t i = 0; i < kPlaces; ++i) {
        constraintPopupButton(*o_.places[i], kPlaceKeywords[i]);
        setUIValueToPopupButton(*o_.places[i], settings.choiceFromKeyword(kPlaceKeywords[i]));
    }
    setHeaderFooterMode();
    return 0;
}

// Takes the state from the check box and not from the settings, which is why updateUI calls it
// after setting the box. Each title follows its popup.
void PDEHeaderFooter::setHeaderFooterMode()
{
    if (getView() == nullptr) {
        return;
    }
    const int32_t mode = o_.iHeaderFooterMode->isChecked() ? model::kControlEnable : model::kControlDisable;
    for (size_t i = 0; i < kPlaces; ++i) {
        settingControl(o_.places[i].get(), mode);
        settingControl(o_.placeTitles[i].get(), mode);
    }
}

void PDEHeaderFooter::myAction(const Choice& choice, std::string_view keyword)
{
    iTabView.dataManager().requestNewChoice(choice, keyword);
    iTabView.myAction(choice, keyword);
    setHeaderFooterMode();
}

void PDEHeaderFooter::popupChose(ui::Popup& sender)
{
    // The popup's address gives the index and the index gives the keyword: a match at 4 stores
    // under "KlxpageFooterCenter". A popup that matches none is ignored.
    for (size_t i = 0; i < kPlaces; ++i) {
        if (&sender == o_.places[i].get()) {
            myAction(uiValueFromPopupButton(sender), kPlaceKeywords[i]);
            return;
        }
    }
}

void PDEHeaderFooter::checkBoxToggled(ui::CheckBox& sender)
{
    if (&sender == o_.iHeaderFooterMode.get()) {
        myAction(uiValueFromCheckBox(sender), kPrintHeader);
    }
}

LayoutFunction headerFooterLayout()
{
    return [](ui::ViewFactory& views, PDENibControl& owner) -> std::unique_ptr<ui::Box> {
        // For any other kind of pane the cast gives null, and the null box makes loadNib report
        // failure.
        auto* pane = dynamic_cast<PDEHeaderFooter*>(&owner);
        if (pane == nullptr) {
            return nullptr;
        }
        PDEHeaderFooter::Outlets& o = pane->outlets();
        PaneChoices& choices = pane->dataManager();
        o.iHeaderFooterMode = views.checkBox("HeaderFooterMode", pane->checkBoxListener());
        o.iHeaderFooterMode->setTitle(choices.keywordTitle(kPrintHeader).value_or(std::string(kPrintHeader)));
        // Title and popup alternate, so twelve items in two columns make six rows, one for each
        // place.
        std::vector<ui::LayoutItem> grid;
        for (size_t i = 0; i < PDEHeaderFooter::kPlaces; ++i) {
            o.placeTitles[i] = views.label(std::string(kPlaceNames[i]) + "Title");
            o.placeTitles[i]->setText(choices.keywordTitle(kPlaceKeywords[i]).value_or(kPlaceNames[i]) + ":");
            o.places[i] = views.popup(kPlaceNames[i], pane->popupListener());
            grid.emplace_back(o.placeTitles[i]);
            grid.emplace_back(o.places[i]);
        }
        auto view = views.box("PDEHeaderFooter", ui::BoxStyle::Plain);
        view->setContent(ui::column({ui::LayoutItem(o.iHeaderFooterMode, ui::Align::Leading),
                                     ui::Layout(ui::Layout::Kind::Grid, std::move(grid), 2), ui::stretch()}));
        return view;
    };
}

}  // namespace dialog::panes
