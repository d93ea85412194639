// The duplex sub-pane: margins, first face and booklet with its binding
// side and sets of sheets.

#include "dialog/panes/pde_duplex_setting.h"

#include "dialog/model/data_manager.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/tabrix_access.h"
#include "pane_util.h"
#include "platform/ui/layout.h"

namespace dialog::panes {

namespace {

// Each keyword names a stored choice that this pane ties to a control. Set-up gives the controls
// their ranges, updateUI copies the stored choices into them, and the actions send new choices to
// the model through myAction and then to the tab view. kDuplex is read here but never changed, and
// it decides what is enabled. kLocation has no control and is written by checkDuplicateLocation.
constexpr std::string_view kForeWidth = "KlxpageDuplicateForeWidth";
constexpr std::string_view kBackWidth = "KlxpageDuplicateBackWidth";
constexpr std::string_view kFromMode = "KlxpageDuplicateFromMode";
constexpr std::string_view kBookletSwitch = "KlxpageBookletSwitch";
constexpr std::string_view kOpenForm = "KlxpageBookletOpenForm";
constexpr std::string_view kSeparateMode = "KlxpageBookletSeparateMode";
constexpr std::string_view kSeparateSheet = "KlxpageBookletSeparateSheet";
constexpr std::string_view kDuplex = "KlxpageDuplex";
constexpr std::string_view kLocation = "KlxpageDuplicateLocation";

}  // namespace

PDEDuplexSetting::PDEDuplexSetting(PDETabView& tabView)
    : PDEUIManager(tabView.choices()), iTabView(tabView), depend_(tabView.dataManager().dependAccess())
{
    // Without depend_ the view is not loaded at all, and both set-up methods return early. Ranges
    // come before updateUI so that the values are put into controls that already have their items.
    if (depend_ != nullptr && loadNib(tabView.views(), tabView.layouts())) {
        setupControlRange();
        updateUI();
    }
}

std::string PDEDuplexSetting::pdeName() const
{
    return iTabView.choices().localizedString("duplexSetting");
}

// Read anew at each call, so a value corrected early in updateUI is seen by the steps after it.
Choice PDEDuplexSetting::stored(std::string_view keyword)
{
    return settings().choiceFromKeyword(keyword);
}

bool PDEDuplexSetting::portrait()
{
    return settings().isPortrait();
}

// depend_ must not be null here. Set-up and refresh return before reaching this call when it is,
// and the actions come from controls that exist only once depend_ was found.
bool PDEDuplexSetting::bindLRChange() const
{
    return depend_->isBookletBindLRChange();
}

void PDEDuplexSetting::myAction(const Choice& choice, std::string_view keyword)
{
    settings().requestNewChoice(choice, keyword);
    iTabView.myAction(choice, keyword);
}

// Refuses only switching the booklet on with two or more uncollated copies. With choice "1",
// copies 3 and collated 0 the result is false; with collated 1, or with copies 1, it is true. Any
// choice but "1" passes.
bool PDEDuplexSetting::checkBooletSetting(const Choice& choice)
{
    return choice != "1" || numberOf(stored("copies")) < 2 || numberOf(stored("collated")) != 0;
}

// Derives the stored location from the orientation and the open form. With the booklet off it
// leaves the stored location as it was.
void PDEDuplexSetting::checkDuplicateLocation(int64_t booklet, const Choice& openForm)
{
    if (booklet != 1) {
        return;
    }
    // Landscape gives "1" whatever the open form is; portrait gives "0" for open form "0" and "2"
    // for any other.
    settings().setObjectForDataDict(!portrait() ? "1" : openForm == "0" ? "0" : "2", kLocation);
}

// Keeps the first face at "1" while the booklet is on, the same value aBookletMode requests when
// it is switched on. updateUI calls this before it fills the radio group, so the group shows the
// forced value.
void PDEDuplexSetting::updateDuplicateFromMode()
{
    if (stored(kBookletSwitch) == "1") {
        settings().setObjectForDataDict("1", kFromMode);
    }
}

// Set-up and refresh.

int32_t PDEDuplexSetting::setupControlRange()
{
    // The outlets are dereferenced below without a test, so the view must have been loaded. The
    // result is 0 whether the set-up ran or was skipped.
    if (depend_ == nullptr || getView() == nullptr) {
        return 0;
    }
    setupPopupButtonRange(*o_.iBindingFThread, kForeWidth);
    setupPopupButtonRange(*o_.iBindingBThread, kBackWidth);
    setupRadioButtonRange(*o_.iBindingFirstFace, kFromMode);
    setupCheckBoxRange(*o_.iBookletMode, kBookletSwitch);
    setupTitleString(*o_.iBookletOpenFormTitle, kOpenForm, true);

    PaneChoices& texts = dataManager();
    std::string left = "Booklet Open Form_Left";
    std::string right = "Booklet Open Form_Right";
    std::string landscape = "Booklet Open Form_Bottom";
    // When the titles name the binding side, bindLRChange decides which side comes first. If it is
    // false, item 0 is "Booklet Bind Right" and item 1 "Booklet Bind Left"; if true, they change
    // places. updateBookletOpenForm selects by the same flag, so open form "0" falls on the left
    // binding in both cases.
    if (depend_->isBookletBindDiapray()) {
        left = bindLRChange() ? "Booklet Bind Left" : "Booklet Bind Right";
        right = bindLRChange() ? "Booklet Bind Right" : "Booklet Bind Left";
        landscape = "Booklet Bind Top";
    }
    // The represented values follow the item's position and are not what gets stored:
    // aBookletOpenForm works out the choice from the column and bindLRChange.
    o_.iBookletOpenForm->setItems({{.title = texts.localizedString(left), .represented = "0"},
                                   {.title = texts.localizedString(right), .represented = "1"}});
    o_.iBookletOpenForm2->setItems({{.title = texts.localizedString(landscape), .represented = "0"}});

    // Recorded before the first refresh, because updateBookletOpenForm takes a difference from the
    // current orientation as a change and then resets the open form to "0".
    portraitShown_ = portrait();
    o_.iBookletOpenForm->setHidden(!portraitShown_);
    o_.iBookletOpenForm2->setHidden(portraitShown_);
    setupCheckBoxRange(*o_.iBookletSeparate, kSeparateMode);
    setupPopupButtonRange(*o_.iBookletSeparateSheet, kSeparateSheet);
    setupBinding();
    return 0;
}

// Shows or hides the booklet controls as a group by the model's support. Of the two open form
// matrices only the one for the current orientation is touched, so the other stays hidden as
// setupControlRange left it.
void PDEDuplexSetting::setupBinding()
{
    const int32_t mode = depend_->getBookletSupport() == 1 ? model::kControlShow : model::kControlHide;
    // The casts give the braced list a single element type, which the loop needs since the outlets
    // are of different classes.
    for (ui::View* v :
         {static_cast<ui::View*>(o_.iBookletMode.get()), static_cast<ui::View*>(o_.iBookletBox.get()),
          static_cast<ui::View*>(o_.iBookletOpenFormTitle.get()), static_cast<ui::View*>(o_.iBookletSeparate.get()),
          static_cast<ui::View*>(o_.iBookletSeparateSheet.get()),
          static_cast<ui::View*>(portrait() ? o_.iBookletOpenForm.get() : o_.iBookletOpenForm2.get())}) {
        settingControl(v, mode);
    }
}

// Corrections to the stored data come before the controls that show them, and each control gets
// its constraint before its value. The two enabling steps run last, so they have the final word
// over any state set by the constraint calls.
int32_t PDEDuplexSetting::updateUI()
{
    if (depend_ == nullptr || getView() == nullptr) {
        return 0;
    }
    for (auto [popup, keyword] :
         {std::pair{o_.iBindingFThread.get(), kForeWidth}, std::pair{o_.iBindingBThread.get(), kBackWidth}}) {
        constraintPopupButton(*popup, keyword);
        setUIValueToPopupButton(*popup, stored(keyword));
    }
    updateDuplicateFromMode();
    constraintRadioButton(*o_.iBindingFirstFace, kFromMode);
    setUIValueToRadioButton(*o_.iBindingFirstFace, stored(kFromMode));
    // The copies or the collation may have changed since the booklet was switched on, for example
    // to 2 uncollated copies. The switch is then stored as "0" before its box is drawn, so the
    // next refresh passes this check and the alert is not repeated.
    if (!checkBooletSetting(stored(kBookletSwitch))) {
        iTabView.pdeBase().okAlertPanel(8040);
        settings().setObjectForDataDict("0", kBookletSwitch);
    }
    constraintCheckBox(*o_.iBookletMode, kBookletSwitch);
    setUIValueToCheckBox(*o_.iBookletMode, stored(kBookletSwitch));
    updateBookletOpenForm();
    constraintCheckBox(*o_.iBookletSeparate, kSeparateMode);
    setUIValueToCheckBox(*o_.iBookletSeparate, stored(kSeparateMode));
    constraintPopupButton(*o_.iBookletSeparateSheet, kSeparateSheet);
    setUIValueToPopupButton(*o_.iBookletSeparateSheet, stored(kSeparateSheet));
    updateDuplexSetting();
    updateBookletMode();
    return 0;
}

void PDEDuplexSetting::updateBookletOpenForm()
{
    const bool nowPortrait = portrait();
    if (nowPortrait != portraitShown_) {
        // The orientation changed: the other matrix, and the first side.
        portraitShown_ = nowPortrait;
        o_.iBookletOpenForm->setHidden(!nowPortrait);
        o_.iBookletOpenForm2->setHidden(nowPortrait);
        settings().setObjectForDataDict("0", kOpenForm);
    }
    if (nowPortrait) {
        const bool first = stored(kOpenForm) == "0";
        // The inverse of the mapping in aBookletOpenForm. With bindLRChange false, "0" selects
        // item 1, and a click on column 1 stores "0" again; with it true, "0" and item 0 belong
        // together.
        o_.iBookletOpenForm->select(bindLRChange() ? (first ? 0 : 1) : (first ? 1 : 0));
    } else {
        o_.iBookletOpenForm2->select(0);
    }
}

// The margins and the first face can be changed only with duplex "1" and the booklet off. Their
// titles are enabled and disabled along with the margin popups.
void PDEDuplexSetting::updateDuplexSetting()
{
    const bool margins = stored(kBookletSwitch) != "1" && stored(kDuplex) == "1";
    const int32_t mode = margins ? model::kControlEnable : model::kControlDisable;
    settingControl(o_.iBindingFThread.get(), mode);
    settingControl(o_.iBindingFThreadTitle.get(), mode);
    settingControl(o_.iBindingBThread.get(), mode);
    settingControl(o_.iBindingBThreadTitle.get(), mode);
    settingControl(o_.iBindingFirstFace.get(), mode);
}

void PDEDuplexSetting::updateBookletMode()
{
    // Without booklet support setupBinding has hidden these controls, and their state is left
    // alone.
    if (depend_->getBookletSupport() != 1) {
        return;
    }
    const auto enable = [](bool on) { return on ? model::kControlEnable : model::kControlDisable; };
    // A booklet is printed on both sides: its box takes clicks only while
    // duplex is on, so a click before that leaves the switch "0" unasked.
    settingControl(o_.iBookletMode.get(), enable(stored(kDuplex) == "1"));
    const int32_t booklet = enable(stored(kBookletSwitch) == "1");
    settingControl(portrait() ? o_.iBookletOpenForm.get() : o_.iBookletOpenForm2.get(), booklet);
    settingControl(o_.iBookletOpenFormTitle.get(), booklet);
    settingControl(o_.iBookletSeparate.get(), booklet);
    // The number of sheets needs both boxes ticked. This reads the controls rather than the stored
    // choices, so updateUI must have set both boxes before it calls this method.
    settingControl(o_.iBookletSeparateSheet.get(),
                   enable(o_.iBookletMode->isChecked() && o_.iBookletSeparate->isChecked()));
}

// Actions.

void PDEDuplexSetting::aBookletMode(std::string choice)
{
    // Every path below ends in the myAction call at the bottom, so a refusal or a cancelled
    // question is also stored, as "0", and not merely ignored.
    shell::PDEBase& hub = iTabView.pdeBase();
    if (!checkBooletSetting(choice)) {
        hub.okAlertPanel(8040);
        choice = "0";
    } else if (choice == "1") {
        // True when there is something to lose: a margin above 0 or a first face other than 1.
        // With margins 0 and 5 the user is asked 8044 and then 8039; with 0, 0 and first face 1
        // only 8039 appears.
        const bool bindingSet =
            numberOf(stored(kForeWidth)) > 0 || numberOf(stored(kBackWidth)) > 0 || numberOf(stored(kFromMode)) != 1;
        // Booklet printing drops the margins and the first-face choice:
        // asked first when there are any, then confirmed.
        if (bindingSet && hub.openAlertPanel(8044, 2) != 1) {
            choice = "0";
        } else if (hub.openAlertPanel(8039, 2) == 1) {
            // The margins and the first face are reset before the booklet switch itself is
            // requested below, and only after the confirmation, so a cancelled question leaves
            // them unchanged.
            myAction("0", kForeWidth);
            myAction("0", kBackWidth);
            myAction("1", kFromMode);
        } else {
            choice = "0";
        }
        // After a cancelled question choice is "0", and this call changes nothing.
        checkDuplicateLocation(numberOf(choice), stored(kOpenForm));
    }
    myAction(choice, kBookletSwitch);
}

void PDEDuplexSetting::aBookletOpenForm(int column)
{
    const bool lr = bindLRChange();
    // With bindLRChange false, column 0 gives "1" and column 1 gives "0"; with it true, column 0
    // gives "0" and column 1 gives "1".
    const std::string choice = (lr && column == 0) || (!lr && column != 0) ? "0" : "1";
    // The new open form is passed in because it is not stored yet: myAction sends it only on the
    // next line.
    checkDuplicateLocation(o_.iBookletMode->isChecked() ? 1 : 0, choice);
    myAction(choice, kOpenForm);
}

// The sender is recognised by its address among the outlets; a popup that matches none of them
// changes nothing.
void PDEDuplexSetting::popupChose(ui::Popup& sender)
{
    const std::string value = uiValueFromPopupButton(sender);
    if (&sender == o_.iBindingFThread.get()) {
        myAction(value, kForeWidth);
    } else if (&sender == o_.iBindingBThread.get()) {
        myAction(value, kBackWidth);
    } else if (&sender == o_.iBookletSeparateSheet.get()) {
        myAction(value, kSeparateSheet);
    }
}

void PDEDuplexSetting::radioChose(ui::RadioGroup& sender)
{
    if (&sender == o_.iBindingFirstFace.get()) {
        myAction(uiValueFromRadioButton(sender), kFromMode);
    } else if (&sender == o_.iBookletOpenForm.get() || &sender == o_.iBookletOpenForm2.get()) {
        // The index is passed on, not the represented value, since the stored choice also depends
        // on bindLRChange.
        aBookletOpenForm(sender.selectedIndex());
    }
}

void PDEDuplexSetting::checkBoxToggled(ui::CheckBox& sender)
{
    const std::string value = uiValueFromCheckBox(sender);
    if (&sender == o_.iBookletMode.get()) {
        // The booklet box does not store its value straight away, because aBookletMode may refuse
        // it or turn it back to "0" after asking.
        aBookletMode(value);
    } else if (&sender == o_.iBookletSeparate.get()) {
        myAction(value, kSeparateMode);
    }
}

// The interface.

LayoutFunction duplexSettingLayout()
{
    // Fills the outlets of the pane passed as owner and returns the finished view, or null when
    // the owner is of another class. The outlets keep ownership of the controls, while the boxes
    // only arrange them.
    return [](ui::ViewFactory& views, PDENibControl& owner) -> std::unique_ptr<ui::Box> {
        auto* pane = dynamic_cast<PDEDuplexSetting*>(&owner);
        if (pane == nullptr) {
            return nullptr;
        }
        PDEDuplexSetting::Outlets& o = pane->outlets();
        PaneChoices& choices = pane->dataManager();
        const auto title = [&](std::string_view keyword) { return keywordTitleOf(choices, keyword); };
        const auto label = [&](const char* name, std::string_view keyword) {
            return titledLabel(views, choices, name, keyword);
        };
        o.iBindingFThreadTitle = label("BindingFThreadTitle", kForeWidth);
        o.iBindingFThread = views.popup("BindingFThread", pane->popupListener());
        o.iBindingBThreadTitle = label("BindingBThreadTitle", kBackWidth);
        o.iBindingBThread = views.popup("BindingBThread", pane->popupListener());
        o.iBindingFirstFace = views.radioGroup("BindingFirstFace", pane->radioListener());
        o.iBindingFirstFaceBox = views.box("BindingFirstFaceBox", ui::BoxStyle::Titled);
        o.iBindingFirstFaceBox->setTitle(title(kFromMode));
        o.iBindingFirstFaceBox->setContent(ui::column({o.iBindingFirstFace}));
        o.iBothsideBox = views.box("BothsideBox", ui::BoxStyle::Titled);
        o.iBothsideBox->setTitle(title(kDuplex));
        o.iBothsideBox->setContent(ui::column({
            ui::grid(2, {o.iBindingFThreadTitle, o.iBindingFThread, o.iBindingBThreadTitle, o.iBindingBThread}),
            o.iBindingFirstFaceBox,
        }));

        o.iBookletMode = views.checkBox("BookletMode", pane->checkBoxListener());
        o.iBookletMode->setTitle(title(kBookletSwitch));
        // Left without text here; setupControlRange fills it in from the open form keyword.
        o.iBookletOpenFormTitle = views.label("BookletOpenFormTitle");
        o.iBookletOpenForm = views.radioGroup("BookletOpenForm", pane->radioListener());
        o.iBookletOpenForm->setColumns(2);
        // Both matrices are built and share one row. Only one is visible at a time, chosen by the
        // orientation in setupControlRange and updateBookletOpenForm.
        o.iBookletOpenForm2 = views.radioGroup("BookletOpenForm2", pane->radioListener());
        o.iBookletSeparate = views.checkBox("BookletSeparate", pane->checkBoxListener());
        o.iBookletSeparate->setTitle(title(kSeparateMode));
        o.iBookletSeparateSheet = views.popup("BookletSeparateSheet", pane->popupListener());
        o.iBookletBox = views.box("BookletBox", ui::BoxStyle::Titled);
        o.iBookletBox->setTitle(title(kBookletSwitch));
        o.iBookletBox->setContent(ui::column({
            o.iBookletMode,
            ui::row({o.iBookletOpenFormTitle, o.iBookletOpenForm, o.iBookletOpenForm2}),
            ui::row({o.iBookletSeparate, o.iBookletSeparateSheet}),
        }));

        auto view = views.box("PDEDuplexSetting", ui::BoxStyle::Plain);
        view->setContent(ui::column({o.iBothsideBox, o.iBookletBox, ui::stretch()}));
        return view;
    };
}

}  // namespace dialog::panes
