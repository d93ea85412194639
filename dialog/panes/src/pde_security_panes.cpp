// The confidential-print and reserved-job panes.

#include "dialog/panes/pde_security_panes.h"

#include <vector>

#include "dialog/model/data_manager.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/tabrix_access.h"
#include "platform/ui/layout.h"

namespace dialog::panes {

namespace {

// Two panes collect a user name, a job name and a password of up to four digits, one for password
// printing and one for reserved jobs. In both, updateUI copies the settings into the controls and
// then works out which of them are usable, starting from the pane's main check box. Changes go
// back by two routes: check boxes and popups pass through requestNewChoice, while text is written
// straight into the settings before the tab view refreshes. When getInstallableHDDRAM reports
// false, the main check box is forced off in the settings as well as on screen.
constexpr std::string_view kPasswordPrint = "KlxpagePasswordPrint";
constexpr std::string_view kPasswordUserName = "KlxpagePasswordUserName";
constexpr std::string_view kPasswordJobName = "KlxpagePasswordJobName";
constexpr std::string_view kPasswordPass = "KlxpagePasswordPass";
constexpr std::string_view kReserveJobSwitch = "KlxpageReserveJobSwitch";
constexpr std::string_view kReserveJobMode = "KlxpageReserveJobMode";
constexpr std::string_view kReserveJobUserName = "KlxpageReserveJobUserName";
constexpr std::string_view kReserveJobJobName = "KlxpageReserveJobJobName";
constexpr std::string_view kReserveJobJobPass = "KlxpageReserveJobJobPass";
constexpr std::string_view kReserveJobPreview = "KlxpageReserveJobPreview";

// The job mode whose jobs wait for a password.
constexpr std::string_view kConfidentialJobMode = "4";
// Password digits: 0-9 when the model's digit mode is 1, else 1-4 only.
constexpr int64_t kPasswordDigits = 4;
// The largest four-digit entries that each set of digits can form: 9999 with 0-9 and 4444 with
// 1-4.
constexpr int32_t kAllDigitsMaximum = 9999;
constexpr int32_t kLowDigitsMaximum = 4444;

int32_t enableIf(bool on)
{
    return on ? model::kControlEnable : model::kControlDisable;
}

// The mode is a set of shell::kFormatter flags joined by OR, each admitting one kind of character.
void setupNameField(shell::PDEStringTextField& field, int64_t length, int64_t mode)
{
    field.setMaxLength(length);
    field.formatter().setFormatterMode(mode);
}

// A field's label: the keyword's title, else the plug-in's text for it.
std::unique_ptr<ui::Label> titleLabel(ui::ViewFactory& views, PaneChoices& choices, std::string name,
                                      std::string_view keyword)
{
    auto label = views.label(std::move(name));
    // The argument of value_or is evaluated in any case, so localizedString is called even when
    // the keyword has a title.
    label->setText(choices.keywordTitle(keyword).value_or(choices.localizedString(keyword)) + ":");
    return label;
}

}  // namespace

// The confidential-print pane.

PDEPasswordFunction::PDEPasswordFunction(PDETabView& tabView)
    : PDEUIManager(tabView.choices()), iTabView(tabView), depend_(tabView.dataManager().dependAccess())
{
    // Without depend_ no interface is loaded, so a view implies that depend_ is set.
    // setupControlRange relies on this: it checks the view and then uses depend_. Ranges and
    // values are not filled in here; they come from setupControlRange and updateUI, which need to
    // run in that order.
    if (depend_ != nullptr) {
        loadNib(tabView.views(), tabView.layouts());
    }
}

std::string PDEPasswordFunction::pdeName() const
{
    return iTabView.choices().localizedString("passwordFunction");
}

int32_t PDEPasswordFunction::setupControlRange()
{
    if (getView() == nullptr) {
        return 0;
    }
    setupCheckBoxRange(*o_.iPasswordPrint, kPasswordPrint);
    // These values hold while isChangeCodeFilter is true: 13 characters, with symbols but without
    // spaces or multi-byte text. Otherwise the block below replaces both: 14 characters, spaces
    // and multi-byte text admitted, and symbols only if getPasswordIsSignCanBeInput returns
    // exactly 1.
    int64_t length = 13;
    int64_t mode = shell::kFormatterDigits | shell::kFormatterSymbols | shell::kFormatterUpper | shell::kFormatterLower;
    if (!iTabView.dataManager().isChangeCodeFilter()) {
        length = 14;
        mode = shell::kFormatterDigits | shell::kFormatterUpper | shell::kFormatterLower | shell::kFormatterMultiByte |
               shell::kFormatterSpace;
        if (depend_->getPasswordIsSignCanBeInput() == 1) {
            mode |= shell::kFormatterSymbols;
        }
    }
    setupNameField(*o_.iUserNameText, length, mode);
    setupNameField(*o_.iJobNameText, length, mode);
    // The length and the range describe the same limit, four digits from 0 to 9999. The minimum of
    // 0 keeps "0000" within the range.
    o_.iPasswordText->setMaxLength(kPasswordDigits);
    o_.iPasswordText->formatter().setMinimum(0);
    o_.iPasswordText->formatter().setMaximum(kAllDigitsMaximum);
    o_.iPasswordText->formatter().setPasswordMode(2);
    return 0;
}

int32_t PDEPasswordFunction::updateUI()
{
    if (getView() == nullptr) {
        return 0;
    }
    model::PDEDataManager& settings = iTabView.dataManager();
    constraintCheckBox(*o_.iPasswordPrint, kPasswordPrint);
    setUIValueToCheckBox(*o_.iPasswordPrint, settings.choiceFromKeyword(kPasswordPrint));
    setUIStringToEditText(*o_.iUserNameText, settings.choiceFromKeyword(kPasswordUserName));
    setUIStringToEditText(*o_.iJobNameText, settings.choiceFromKeyword(kPasswordJobName));
    // As text: a number would show "0000" as nothing.
    setUIStringToEditText(*o_.iPasswordText, settings.choiceFromKeyword(kPasswordPass));
    // Has to follow the setting of the check box, since it reads the box to decide whether the
    // fields are usable.
    updatePasswordMode();
    return 0;
}

void PDEPasswordFunction::updatePasswordMode()
{
    // The setting is cleared together with the box. If only the box were changed, a "1" stored
    // earlier would stay in the settings behind a disabled control.
    if (!iTabView.dataManager().getInstallableHDDRAM()) {
        iTabView.dataManager().setObjectForDataDict("0", kPasswordPrint);
        setUIValueToCheckBox(*o_.iPasswordPrint, "0");
        settingControl(o_.iPasswordPrint.get(), model::kControlDisable);
    } else {
        // Enabled explicitly, or a box disabled by an earlier refresh would stay that way after
        // getInstallableHDDRAM turned true.
        settingControl(o_.iPasswordPrint.get(), model::kControlEnable);
    }
    // Read after the block above, so a box just forced to "0" disables the fields as well.
    const int32_t mode = enableIf(o_.iPasswordPrint->isChecked());
    // The casts give the list a single element type, without which the loop's initializer list
    // could not be deduced. The text fields are wrappers, so it is their view() that gets
    // switched.
    for (ui::View* v :
         {static_cast<ui::View*>(&o_.iUserNameText->view()), static_cast<ui::View*>(o_.iUserNameTitle.get()),
          static_cast<ui::View*>(&o_.iJobNameText->view()), static_cast<ui::View*>(o_.iJobNameTitle.get()),
          static_cast<ui::View*>(&o_.iPasswordText->view()), static_cast<ui::View*>(o_.iPasswordTitle.get())}) {
        settingControl(v, mode);
    }
}

void PDEPasswordFunction::myAction(const Choice& choice, std::string_view keyword)
{
    // The model takes the choice before the tab view hears of it, so whatever the tab view
    // refreshes reads the new value.
    iTabView.dataManager().requestNewChoice(choice, keyword);
    iTabView.myAction(choice, keyword);
}

void PDEPasswordFunction::aText(const shell::PDEFieldBase& field, std::string_view keyword)
{
    // Text does not pass through requestNewChoice or the tab view's myAction. It is stored as a
    // string under the keyword bound in the layout function, and it must be stored before the
    // refresh, because updateUI copies the stored text back into the field.
    iTabView.dataManager().setObjectForDataDict(field.stringValue(), keyword);
    iTabView.updateUI();
}

void PDEPasswordFunction::checkBoxToggled(ui::CheckBox& sender)
{
    if (&sender == o_.iPasswordPrint.get()) {
        myAction(uiValueFromCheckBox(sender), kPasswordPrint);
    }
}

// The reserved-job pane.

PDEReserveJob::PDEReserveJob(PDETabView& tabView)
    : PDEUIManager(tabView.choices()), iTabView(tabView), depend_(tabView.dataManager().dependAccess())
{
    // As in the password pane, a loaded view implies that depend_ is set. Here the ranges and then
    // the values follow at once.
    if (depend_ != nullptr && loadNib(tabView.views(), tabView.layouts())) {
        setupControlRange();
        updateUI();
    }
}

std::string PDEReserveJob::pdeName() const
{
    return iTabView.choices().localizedString("reserveJob");
}

int32_t PDEReserveJob::setupControlRange()
{
    if (getView() == nullptr) {
        return 0;
    }
    // One digit mode decides the password's upper limit, its formatter mode and its title. Mode 1
    // gives 9999, formatter mode 3 and the text for "Reserve Job Password_title_1"; mode 0 gives
    // 4444, formatter mode 1 and the text ending in "_0".
    const uint8_t digitMode = depend_->getReserveJobPasswordDigitMode();
    setupCheckBoxRange(*o_.iReserveJob, kReserveJobSwitch);
    setupPopupButtonRange(*o_.iJobMode, kReserveJobMode);
    // Narrower than in the password pane: letters and digits, with no symbols, spaces or
    // multi-byte text whatever the settings say.
    const int64_t nameMode = shell::kFormatterDigits | shell::kFormatterUpper | shell::kFormatterLower;
    setupNameField(*o_.iUserNameText, 14, nameMode);
    setupNameField(*o_.iJobNameText, 14, nameMode);
    shell::PDEIntegerFormatter& password = o_.iPassowrdText->formatter();
    o_.iPassowrdText->setMaxLength(kPasswordDigits);
    password.setMinimum(0);
    password.setMaximum(digitMode == 1 ? kAllDigitsMaximum : kLowDigitsMaximum);
    password.setPasswordMode(digitMode == 1 ? 3 : 1);
    setupCheckBoxRange(*o_.iPreviewImage, kReserveJobPreview);
    // std::to_string promotes the uint8_t to int, so mode 1 adds the text "1" and not the
    // character with code 1. The key has to match the localized strings exactly, spaces included.
    o_.iPassowrdTitle->setText(
        iTabView.choices().localizedString("Reserve Job Password_title_" + std::to_string(digitMode)));
    return 0;
}

int32_t PDEReserveJob::updateUI()
{
    if (getView() == nullptr) {
        return 0;
    }
    model::PDEDataManager& settings = iTabView.dataManager();
    constraintCheckBox(*o_.iReserveJob, kReserveJobSwitch);
    setUIValueToCheckBox(*o_.iReserveJob, settings.choiceFromKeyword(kReserveJobSwitch));
    constraintPopupButton(*o_.iJobMode, kReserveJobMode);
    setUIValueToPopupButton(*o_.iJobMode, settings.choiceFromKeyword(kReserveJobMode));
    setUIStringToEditText(*o_.iUserNameText, settings.choiceFromKeyword(kReserveJobUserName));
    setUIStringToEditText(*o_.iJobNameText, settings.choiceFromKeyword(kReserveJobJobName));
    setUIStringToEditText(*o_.iPassowrdText, settings.choiceFromKeyword(kReserveJobJobPass));
    constraintCheckBox(*o_.iPreviewImage, kReserveJobPreview);
    setUIValueToCheckBox(*o_.iPreviewImage, settings.choiceFromKeyword(kReserveJobPreview));
    // Both helpers read controls set above, so they come after them. updateReserveJob goes first
    // because updateConfidencialJob adjusts some of the states it sets.
    updateReserveJob();
    updateConfidencialJob();
    return 0;
}

void PDEReserveJob::updateReserveJob()
{
    // Clears the stored switch along with the box, so that the settings and the disabled box agree
    // on "0".
    if (!iTabView.dataManager().getInstallableHDDRAM()) {
        iTabView.dataManager().setObjectForDataDict("0", kReserveJobSwitch);
        setUIValueToCheckBox(*o_.iReserveJob, "0");
        settingControl(o_.iReserveJob.get(), model::kControlDisable);
    } else {
        settingControl(o_.iReserveJob.get(), model::kControlEnable);
    }
    // Read after a possible forced "0", so the controls below follow the final state of the box.
    const int32_t mode = enableIf(o_.iReserveJob->isChecked());
    // The states given here to the password and the preview box are provisional:
    // updateConfidencialJob refines them by job mode.
    for (ui::View* v :
         {static_cast<ui::View*>(o_.iJobMode.get()), static_cast<ui::View*>(&o_.iUserNameText->view()),
          static_cast<ui::View*>(&o_.iJobNameText->view()), static_cast<ui::View*>(o_.iPassowrdTitle.get()),
          static_cast<ui::View*>(&o_.iPassowrdText->view()), static_cast<ui::View*>(o_.iPreviewImage.get())}) {
        settingControl(v, mode);
    }
}

void PDEReserveJob::updateConfidencialJob()
{
    // Reads the popup and not the settings, so the popup must have been set first. Mode "4"
    // disables the preview box and enables the password with its title. Any other mode, such as
    // "2", disables the password and leaves the preview box as updateReserveJob set it.
    if (uiValueFromPopupButton(*o_.iJobMode) == kConfidentialJobMode) {
        settingControl(o_.iPreviewImage.get(), model::kControlDisable);
        settingControl(o_.iPassowrdTitle.get(), model::kControlEnable);
        settingControl(&o_.iPassowrdText->view(), model::kControlEnable);
    } else {
        settingControl(o_.iPassowrdTitle.get(), model::kControlDisable);
        settingControl(&o_.iPassowrdText->view(), model::kControlDisable);
    }
}

void PDEReserveJob::myAction(const Choice& choice, std::string_view keyword)
{
    // Same order as in the password pane: the model first, then the tab view.
    iTabView.dataManager().requestNewChoice(choice, keyword);
    iTabView.myAction(choice, keyword);
}

void PDEReserveJob::aText(const shell::PDEFieldBase& field, std::string_view keyword)
{
    // Stored before the refresh, since updateUI overwrites the field with the stored text.
    iTabView.dataManager().setObjectForDataDict(field.stringValue(), keyword);
    iTabView.updateUI();
}

void PDEReserveJob::checkBoxToggled(ui::CheckBox& sender)
{
    // Both check boxes share one listener and are told apart by address; any other sender is
    // ignored.
    if (&sender == o_.iReserveJob.get()) {
        myAction(uiValueFromCheckBox(sender), kReserveJobSwitch);
    } else if (&sender == o_.iPreviewImage.get()) {
        myAction(uiValueFromCheckBox(sender), kReserveJobPreview);
    }
}

void PDEReserveJob::popupChose(ui::Popup& sender)
{
    if (&sender == o_.iJobMode.get()) {
        myAction(uiValueFromPopupButton(sender), kReserveJobMode);
    }
}

// The interfaces.

LayoutFunction passwordFunctionLayout()
{
    return [](ui::ViewFactory& views, PDENibControl& owner) -> std::unique_ptr<ui::Box> {
        // A pane of another type gives null here, which loadNib passes on as a failed load.
        auto* pane = dynamic_cast<PDEPasswordFunction*>(&owner);
        if (pane == nullptr) {
            return nullptr;
        }
        PDEPasswordFunction::Outlets& o = pane->outlets();
        PaneChoices& choices = pane->dataManager();
        o.iPasswordPrint = views.checkBox("PasswordPrint", pane->checkBoxListener());
        o.iPasswordPrint->setTitle(choices.keywordTitle(kPasswordPrint).value_or(std::string(kPasswordPrint)));
        o.iUserNameTitle = titleLabel(views, choices, "PasswordUserNameTitle", kPasswordUserName);
        o.iUserNameText = std::make_unique<shell::PDEStringTextField>(views, "PasswordUserName");
        // The action keeps plain pointers to the pane and to the field it owns, so it must not
        // fire after either is gone. The keyword bound here decides which setting the text is
        // stored under.
        o.iUserNameText->setAction([pane, f = o.iUserNameText.get()] { pane->aText(*f, kPasswordUserName); });
        o.iJobNameTitle = titleLabel(views, choices, "PasswordJobNameTitle", kPasswordJobName);
        o.iJobNameText = std::make_unique<shell::PDEStringTextField>(views, "PasswordJobName");
        o.iJobNameText->setAction([pane, f = o.iJobNameText.get()] { pane->aText(*f, kPasswordJobName); });
        o.iPasswordTitle = titleLabel(views, choices, "PasswordPassTitle", kPasswordPass);
        o.iPasswordText = std::make_unique<shell::PDEPasswordTextField>(views, "PasswordPass");
        o.iPasswordText->setAction([pane, f = o.iPasswordText.get()] { pane->aText(*f, kPasswordPass); });
        auto view = views.box("PDEPasswordFunction", ui::BoxStyle::Plain);
        // Six items in two columns make three rows, each a title beside its field. The grid takes
        // view() because the text fields are wrappers and not views themselves.
        view->setContent(ui::column({
            ui::LayoutItem(o.iPasswordPrint, ui::Align::Leading),
            ui::grid(2, {o.iUserNameTitle, &o.iUserNameText->view(), o.iJobNameTitle, &o.iJobNameText->view(),
                         o.iPasswordTitle, &o.iPasswordText->view()}),
            ui::stretch(),
        }));
        return view;
    };
}

LayoutFunction reserveJobLayout()
{
    return [](ui::ViewFactory& views, PDENibControl& owner) -> std::unique_ptr<ui::Box> {
        auto* pane = dynamic_cast<PDEReserveJob*>(&owner);
        if (pane == nullptr) {
            return nullptr;
        }
        PDEReserveJob::Outlets& o = pane->outlets();
        PaneChoices& choices = pane->dataManager();
        o.iReserveJob = views.checkBox("ReserveJob", pane->checkBoxListener());
        o.iReserveJob->setTitle(choices.keywordTitle(kReserveJobSwitch).value_or(std::string(kReserveJobSwitch)));
        o.iJobModeTitle = titleLabel(views, choices, "ReserveJobModeTitle", kReserveJobMode);
        o.iJobMode = views.popup("ReserveJobMode", pane->popupListener());
        o.iUserNameTitle = titleLabel(views, choices, "ReserveJobUserNameTitle", kReserveJobUserName);
        o.iUserNameText = std::make_unique<shell::PDEStringTextField>(views, "ReserveJobUserName");
        o.iUserNameText->setAction([pane, f = o.iUserNameText.get()] { pane->aText(*f, kReserveJobUserName); });
        o.iJobNameTitle = titleLabel(views, choices, "ReserveJobJobNameTitle", kReserveJobJobName);
        o.iJobNameText = std::make_unique<shell::PDEStringTextField>(views, "ReserveJobJobName");
        o.iJobNameText->setAction([pane, f = o.iJobNameText.get()] { pane->aText(*f, kReserveJobJobName); });
        // Created without a text, unlike the other titles: its wording depends on the digit mode,
        // so setupControlRange supplies it once the layout has run.
        o.iPassowrdTitle = views.label("ReserveJobPassTitle");
        o.iPassowrdText = std::make_unique<shell::PDEPasswordTextField>(views, "ReserveJobPass");
        o.iPassowrdText->setAction([pane, f = o.iPassowrdText.get()] { pane->aText(*f, kReserveJobJobPass); });
        o.iPreviewImage = views.checkBox("ReserveJobPreview", pane->checkBoxListener());
        o.iPreviewImage->setTitle(choices.keywordTitle(kReserveJobPreview).value_or(std::string(kReserveJobPreview)));
        auto view = views.box("PDEReserveJob", ui::BoxStyle::Plain);
        // Eight items in two columns make four rows, with the switch above them and the preview
        // box below, both outside the grid.
        view->setContent(ui::column({
            ui::LayoutItem(o.iReserveJob, ui::Align::Leading),
            ui::grid(2, {o.iJobModeTitle, o.iJobMode, o.iUserNameTitle, &o.iUserNameText->view(), o.iJobNameTitle,
                         &o.iJobNameText->view(), o.iPassowrdTitle, &o.iPassowrdText->view()}),
            ui::LayoutItem(o.iPreviewImage, ui::Align::Leading),
            ui::stretch(),
        }));
        return view;
    };
}

}  // namespace dialog::panes
