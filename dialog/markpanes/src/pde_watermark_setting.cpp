// The first-generation stamp-mark pane: controls bound to the stamp
// keywords and to the current stamp of the stamp model, the user-stamp
// list with adding, renaming and deleting, and the picture copies.

#include "dialog/markpanes/pde_watermark_setting.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>

#include "common/system_queries.h"
#include "dialog/markpanes/font_menu.h"
#include "dialog/markpanes/stamp_pane_rules.h"
#include "dialog/markpanes/stamp_pictures.h"
#include "dialog/model/alert_panel.h"
#include "dialog/model/data_manager.h"
#include "dialog/model/mark_models.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/tabrix_access.h"
#include "dialog/shell/pde_base.h"
#include "platform/cf/url.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"
#include "platform/ui/layout.h"

namespace dialog::markpanes {
namespace {

constexpr std::string_view kSwitch = "KlxpageStampMarkSwitch";
constexpr std::string_view kNumber = "KlxpageStampMarkNo";
constexpr std::string_view kColor = "KlxpageStampColor";
constexpr std::string_view kDensity = "KlxpageStampDensity";
constexpr std::string_view kAngle = "KlxpageStampRotateAngle";
// The radio group for adding writes this keyword, and aAddButton reads it back to choose between a
// text and a picture stamp.
constexpr std::string_view kTypeInd = "_StampTypeInd";
constexpr std::string_view kStyle = "KlxpageStampTextStyle";
constexpr std::string_view kOnlyOne = "KlxpageStampOnlyOne";
constexpr std::string_view kFontName = "KlxpageStampTextFontName";
constexpr std::string_view kTrustFontName = "KlxpageTrustMarkTextFontName";
// Value of kTypeInd that makes aAddButton create a text stamp. Anything else, an unset choice
// included, leads to the picture file selection.
constexpr std::string_view kTextStampType = "1";
// Shared by the stamp text field, as its range, and by the name formatter that screens typing in
// the name field.
constexpr int64_t kMaxTextBytes = 32;
// Fills in the number in the alert text. The limit itself shows up as an empty result from
// getNextUserStampmarkNo, so changing this constant alone changes the message and not the limit.
constexpr int32_t kMaxUserStamps = 32;
constexpr uint32_t kOS107 = 0x100700;

constexpr int32_t kAlertNameInUse = 7993;
constexpr int32_t kAlertDelete = 8101;
constexpr int32_t kAlertTooManyStamps = 8102;

constexpr const char* kTextIcon = "Document.tiff";
constexpr const char* kPictureIcon = "Image.tiff";

// Tells the file-backed stamp types from the rest. tableSelectionChanged runs the file check for
// these three types, so a new picture type has to be added here to be checked on selection.
bool isPictureType(int32_t type)
{
    return type == kStampUserPDF || type == kStampUserPNG || type == kStampUserJPEG;
}

}  // namespace

// Everything that touches the outlets sits inside the loadNib test, since o_ has no controls to
// work on when loading fails. In that case angleText_ and angleStep_ stay null, which the
// destructor allows for.
PDEWatermarkSetting::PDEWatermarkSetting(MarkPaneHost& host) : PDEUIManager(host.choices()), iTabView(host)
{
    // Set before loadNib because the layout hooks the name field's input editor to this formatter.
    nameFormatter_.setLength(kMaxTextBytes);
    if (loadNib(host.views(), host.layouts())) {
        angleText_ = std::make_unique<MarkValueViewControl<shell::PDETextField>>(*o_.iRotateAngleText);
        angleStep_ = std::make_unique<MarkValueViewControl<ui::Stepper>>(*o_.iRotateAngleStep);
        // The data manager is handed plain pointers to wrappers this pane owns, so they have to be
        // withdrawn before the pane goes away. The destructor does that.
        host.dataManager().setWaterMarkRotateAngleText(angleText_.get());
        host.dataManager().setWaterMarkRotateAngleStep(angleStep_.get());
        // The column names are the keys cellValue understands: "icon" gives a picture name, and
        // any other name gives the stamp's name.
        o_.iUserStampList->setColumns({{"icon", "", 24, false, false}, {"value", "", 0, true, false}});
        o_.iUserStampList->setSelection({});
        // The choice dictionary is set from the stamp model first, then the ranges, then the
        // values, because updateUI reads keyword choices and places them in controls whose ranges
        // must already exist.
        setStampmarkInfoChoiceDict();
        setupControlRange();
        updateUI();
    }
}

PDEWatermarkSetting::~PDEWatermarkSetting()
{
    model::PDEDataManager& settings = iTabView.dataManager();
    // Withdraws the wrapper only if the data manager still holds this pane's own. If another pane
    // has registered one in the meantime, the pointers differ and that registration is left in
    // place.
    if (angleText_ && settings.getWaterMarkRotateAngleText() == angleText_.get()) {
        settings.setWaterMarkRotateAngleText(nullptr);
    }
    if (angleStep_ && settings.getWaterMarkRotateAngleStep() == angleStep_.get()) {
        settings.setWaterMarkRotateAngleStep(nullptr);
    }
}

std::string PDEWatermarkSetting::pdeName() const
{
    return iTabView.dataManager().getLocalizedString("watermarkSetting");
}

// Can be null. The methods here test the result before using it, except addPictureStamp, which
// relies on aAddButton having returned early when there is no model.
model::PDEStampMarkInfo* PDEWatermarkSetting::stamps() const
{
    return iTabView.pdeBase().getStampMarkInfo();
}

// An unset keyword comes back as an empty string, so callers can compare or convert the result
// without handling a missing value.
std::string PDEWatermarkSetting::choice(std::string_view keyword) const
{
    return iTabView.dataManager().choiceFromKeyword(keyword).value_or("");
}

// Empty both when there is no stamp model and when the model has no current stamp; callers can't
// tell the two apart.
std::string PDEWatermarkSetting::currentNumber() const
{
    const model::PDEStampMarkInfo* info = stamps();
    return info != nullptr ? info->getCurrentStampmarkNo().value_or("") : std::string();
}

// Yields 0 when there is no stamp model, and converts "0" when the current stamp has no type.
int32_t PDEWatermarkSetting::currentType() const
{
    const model::PDEStampMarkInfo* info = stamps();
    return info != nullptr ? model::choiceInteger(info->getCurrentStampmarkforStampType().value_or("0")) : 0;
}

// Without printer access the pane behaves as for a printer without colour. The result goes into
// new stamps as well as into the enabling rules.
bool PDEWatermarkSetting::colorPrinter() const
{
    const model::TabrixAccess* depend = iTabView.dataManager().dependAccess();
    return depend != nullptr && depend->getColorPrinter();
}

// Ties each control to the keyword whose choices it offers. The angle field and the stepper share
// kAngle, so both get the range of the same keyword. The result is 0 in all cases.
int32_t PDEWatermarkSetting::setupControlRange()
{
    setupCheckBoxRange(*o_.iStampMarkMode, kSwitch);
    setupPopupButtonRange(*o_.iStampMarkName, kNumber);
    setupRadioButtonRange(*o_.iAddModeRadioButton, kTypeInd);
    setupPopupButtonRange(*o_.iStampMarkColor, kColor);
    setupPopupButtonRange(*o_.iStampMarkDensity, kDensity);
    setupNumberEditTextRange(*o_.iRotateAngleText, kAngle);
    setupNumberStepperRange(*o_.iRotateAngleStep, kAngle);
    setupPopupButtonRange(*o_.iTextStyle, kStyle);
    setupCheckBoxRange(*o_.iStampOnlyOne, kOnlyOne);
    setupStringEditTextRange(*o_.iTextStamp, kMaxTextBytes, {});
    o_.iTextStamp->setNotInputText(true);
    // This writes the keyword directly into the data dictionary. The font menu does not read it:
    // showMarkFont takes the font from the current stamp.
    iTabView.dataManager().setObjectForDataDict("Lucida Grande", kFontName);
    return 0;
}

// Common exit for actions that change a keyword: the choice is requested first, and then the tab
// view is told. Clearing textInput lets the next updateUI rewrite the angle field, so an action
// that must keep typed angle text calls refresh instead.
void PDEWatermarkSetting::myAction(const Choice& choice, std::string_view keyword)
{
    textInput = false;
    iTabView.dataManager().requestNewChoice(choice, keyword);
    iTabView.myAction(choice, keyword);
}

// The whole tab view, not the pane alone: the preview's stamp views lay a
// new or changed stamp out and write its place into the keywords.
void PDEWatermarkSetting::refresh()
{
    iTabView.myAction(std::nullopt, {});
}

void PDEWatermarkSetting::setStampmarkInfoChoiceDict()
{
    iTabView.pdeBase().setStampmarkInfoChoiceDict(0);
}

// The model has to switch to the new stamp before the choice dictionary is set, or the dictionary
// would be set while the former stamp is still current. Nothing is redrawn here; callers go on to
// myAction.
void PDEWatermarkSetting::makeCurrent(std::string_view number)
{
    if (model::PDEStampMarkInfo* info = stamps(); info != nullptr) {
        info->setCurrentStampmarkNo(number);
    }
    setStampmarkInfoChoiceDict();
}

// Empties both stored rectangles of the current stamp after a change that alters its size, such as
// new text or another font. Callers must follow with a refresh or myAction, so that the stamp is
// laid out again.
void PDEWatermarkSetting::resetRects()
{
    if (model::PDEStampMarkInfo* info = stamps(); info != nullptr) {
        info->setCurrentStampmarkforStampRect({});
        info->setCurrentStampmarkforStampOrgRect({});
    }
}

// Drops text that was typed but not committed. If the stamp holds "Draft" and the field shows
// "Draft 2", the field is emptied; if both are equal, it is left alone. updateUI later passes the
// stamp's text to the field. The comparison uses the current stamp, so this must run before
// another stamp becomes current.
void PDEWatermarkSetting::setStringValueForTextStamp()
{
    const model::PDEStampMarkInfo* info = stamps();
    if (info != nullptr && o_.iTextStamp->stringValue() != info->getCurrentStampmarkforTextStamp().value_or("")) {
        o_.iTextStamp->setStringValue("");
    }
}

// Actions.

void PDEWatermarkSetting::checkBoxToggled(ui::CheckBox& sender)
{
    if (&sender == o_.iStampMarkMode.get()) {
        myAction(uiValueFromCheckBox(sender), kSwitch);
    } else if (&sender == o_.iStampOnlyOne.get()) {
        setStringValueForTextStamp();
        myAction(uiValueFromCheckBox(sender), kOnlyOne);
    }
}

void PDEWatermarkSetting::popupChose(ui::Popup& sender)
{
    // One listener serves all the popups, and the sender's address tells them apart. Colour and
    // density are stored twice: in the current stamp, so that it keeps them, and in the keyword
    // through myAction.
    model::PDEStampMarkInfo* info = stamps();
    const std::string value = uiValueFromPopupButton(sender);
    if (&sender == o_.iStampMarkName.get()) {
        aStampMarkName();
    } else if (&sender == o_.iStampMarkColor.get()) {
        if (info != nullptr) {
            info->setCurrentStampmarkforColor(value);
        }
        setStringValueForTextStamp();
        myAction(value, kColor);
    } else if (&sender == o_.iStampMarkDensity.get()) {
        if (info != nullptr) {
            info->setCurrentStampmarkforDensity(value);
        }
        setStringValueForTextStamp();
        myAction(value, kDensity);
    } else if (&sender == o_.iTextStyle.get()) {
        aTextStyle();
    } else if (&sender == o_.iFontMenu.get()) {
        fontMenuAction();
    }
}

void PDEWatermarkSetting::aStampMarkName()
{
    const std::string number = uiValueFromPopupButton(*o_.iStampMarkName);
    // Must come before makeCurrent. Afterwards the field would be compared with the text of the
    // newly chosen stamp instead of the one it was showing.
    setStringValueForTextStamp();
    makeCurrent(number);
    myAction(number, kNumber);
}

void PDEWatermarkSetting::aRotateAngleText()
{
    // Marks the angle field as being typed in, so that updateUI does not rewrite it under the
    // user. The stepper is still brought to the new angle. For the same reason the method ends in
    // refresh and not in myAction, which would clear the flag.
    textInput = true;
    if (model::PDEStampMarkInfo* info = stamps(); info != nullptr) {
        info->setCurrentStampmarkforAngle(uiValueFromTextFieldControl(*o_.iRotateAngleText));
    }
    setStampmarkInfoChoiceDict();
    refresh();
}

void PDEWatermarkSetting::aRotateAngleStep()
{
    // Here the angle comes from the stepper, so the flag is cleared and updateUI may write the new
    // value into the field beside it.
    textInput = false;
    if (model::PDEStampMarkInfo* info = stamps(); info != nullptr) {
        info->setCurrentStampmarkforAngle(uiValueFromControl(*o_.iRotateAngleStep));
    }
    setStringValueForTextStamp();
    setStampmarkInfoChoiceDict();
    refresh();
}

void PDEWatermarkSetting::stepperStepped(ui::Stepper& sender)
{
    if (&sender == o_.iRotateAngleStep.get()) {
        aRotateAngleStep();
    }
}

void PDEWatermarkSetting::radioChose(ui::RadioGroup& sender)
{
    if (&sender == o_.iAddModeRadioButton.get()) {
        setStringValueForTextStamp();
        // Changes what the add button will create next; the type stored in the current stamp is
        // not written here.
        myAction(uiValueFromRadioButton(sender), kTypeInd);
    }
}

void PDEWatermarkSetting::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    if (&sender == o_.iAddButton.get()) {
        aAddButton();
    } else if (&sender == o_.iDelButton.get()) {
        aDelButton();
    }
}

void PDEWatermarkSetting::aTextStamp()
{
    textInput = false;
    model::PDEStampMarkInfo* info = stamps();
    const std::string text = o_.iTextStamp->stringValue();
    // Unchanged text skips the model, so the stamp keeps its rectangles and its place. Only a real
    // change stores the text, empties the rectangles and then sets the choice dictionary, in that
    // order, so that the dictionary is set from the finished stamp.
    if (info != nullptr && text != info->getCurrentStampmarkforTextStamp().value_or("")) {
        info->setCurrentStampmarkforTextStamp(text);
        resetRects();
        setStampmarkInfoChoiceDict();
    }
    refresh();
}

void PDEWatermarkSetting::aTextStyle()
{
    model::PDEStampMarkInfo* info = stamps();
    model::PDEDataManager& settings = iTabView.dataManager();
    const int32_t oldStyle = model::choiceInteger(choice(kStyle));
    // textStyleChange works out from the present style and the picked menu item which keyword,
    // style and flags change. An empty result means there is nothing to apply.
    const std::optional<TextStyleChange> change =
        textStyleChange(oldStyle, model::choiceInteger(uiValueFromPopupButton(*o_.iTextStyle)));
    if (!change || info == nullptr) {
        // The menu's ticks are set again from the unchanged style keyword, so that they match it
        // after a pick that had no effect.
        updateStampTextStyleMenu();
        return;
    }
    // Any style other than plain cancels the plain setting. When plain itself was picked, its
    // keyword is left to the request below.
    if (change->keyword != "_StampTextStylePlain") {
        settings.setObjectForDataDict("0", "_StampTextStylePlain");
    }
    settings.setObjectForDataDict(change->style, kStyle);
    // Copies the flags that the change names into the current stamp; flags it does not name keep
    // their value. A flag name not matched here is skipped silently, so a new one in the rules
    // needs a branch too.
    for (const auto& [flag, value] : change->flags) {
        if (flag == "boldFlag") {
            info->setCurrentStampmarkforStyleBold(value);
        } else if (flag == "italicFlag") {
            info->setCurrentStampmarkforStyleItalic(value);
        } else if (flag == "underLineFlag") {
            info->setCurrentStampmarkforStyleUnderLine(value);
        } else if (flag == "squareFlag") {
            info->setCurrentStampmarkforStyleSquare(value);
        } else if (flag == "circleFlag") {
            info->setCurrentStampmarkforStyleCircle(value);
        }
    }
    setStringValueForTextStamp();
    // The rules decide whether a style alters the stamp's extent. Otherwise the rectangles, and
    // with them the stamp's place, are kept.
    if (change->resetRects) {
        resetRects();
    }
    settings.requestNewChoice(change->value, change->keyword);
    myAction(change->value, change->keyword);
}

void PDEWatermarkSetting::fontMenuAction()
{
    const std::string fontName = uiValueFromPopupButton(*o_.iFontMenu);
    model::PDEStampMarkInfo* info = stamps();
    if (info != nullptr) {
        info->setCurrentStampmarkforFontName(fontName);
    }
    setStringValueForTextStamp();
    // Compares with the keyword and not with the stamp, which already holds the new font from the
    // lines above. The test also has to precede setStampmarkInfoChoiceDict, which sets the
    // dictionary anew.
    if (fontName != choice(kTrustFontName)) {
        resetRects();
    }
    setStampmarkInfoChoiceDict();
    refresh();
}

// Adding and deleting.

void PDEWatermarkSetting::aAddButton()
{
    textInput = false;
    model::PDEStampMarkInfo* info = stamps();
    if (info == nullptr) {
        return;
    }
    const std::string number = info->getNextUserStampmarkNo();
    // An empty number means that no further user stamp can be had. The alert is shown and nothing
    // is created.
    if (number.empty()) {
        iTabView.pdeBase().openAlertPanel(kAlertTooManyStamps, model::kAlertOK, std::to_string(kMaxUserStamps),
                                          std::nullopt, std::nullopt, std::nullopt);
    } else if (choice(kTypeInd) == kTextStampType) {
        // The setters below act on the current stamp, so the new one must be created and made
        // current before them; otherwise they would overwrite the stamp chosen before.
        info->createStampInfo({number}, nullptr, colorPrinter());
        info->setCurrentStampmarkNo(number);
        info->setCurrentStampmarkforStampType(std::to_string(kStampUserText));
        // The generated name doubles as the first text of the stamp, so a new text stamp has
        // something to show before the user types.
        const std::string name = info->getNextUserStampmarkName("user_stamp");
        info->setCurrentStampmarkforStampName(name);
        info->setCurrentStampmarkforTextStamp(name);
        o_.iTextStamp->setChangeStr(name);
        setStampmarkInfoChoiceDict();
    } else {
        addPictureStamp(number);
    }
    // Asks the model for the current number instead of using the new one. After the alert, a
    // cancelled selection or a rejected picture no new stamp exists, and the popup goes back to
    // the stamp that is still current.
    setUIValueToPopupButton(*o_.iStampMarkName, currentNumber());
    refresh();
}

// Selects, copies and checks the picture before anything is put into the model, so each early
// return leaves the stamps as they were. Returns true once the stamp exists and is current.
bool PDEWatermarkSetting::addPictureStamp(const std::string& number)
{
    model::PDEStampMarkInfo* info = stamps();
    const std::optional<std::string> source = selectImageFile();
    // Cancelling the selection ends quietly, while a failed copy beeps.
    if (!source) {
        return false;
    }
    const int32_t type = getStampMarkType(*source);
    const std::optional<std::string> copy =
        copyStampmarkImage(*source, iTabView.dataManager().getModelName().value_or(""), number);
    if (!copy) {
        iTabView.views().beep();
        return false;
    }
    const std::string url = platform::cf::fileURLFromPath(*copy);
    // The check runs on the copy, as that is the file the stamp will refer to. A rejected copy is
    // removed at once, because no stamp would refer to it.
    if (!checkImageFilePath(type, url)) {
        removeStampmarkImage(*copy);
        return false;
    }
    info->createStampInfo({number}, nullptr, colorPrinter());
    info->setCurrentStampmarkNo(number);
    // The stamp stores the URL of the copy, so it doesn't depend on the user's file staying where
    // it is. Its name is still derived from the file the user picked.
    info->setCurrentStampmarkforFileName(url);
    info->setCurrentStampmarkforStampType(std::to_string(type));
    info->setCurrentStampmarkforStampName(info->getNextUserStampmarkName(pictureBaseName(*source)));
    setStampmarkInfoChoiceDict();
    return true;
}

std::optional<std::string> PDEWatermarkSetting::selectImageFile()
{
    return selectStampPicture(iTabView.views());
}

bool PDEWatermarkSetting::checkImageFilePath(int32_t type, std::string_view url)
{
    return checkStampPicture(iTabView.pdeBase(), type, url);
}

void PDEWatermarkSetting::aDelButton()
{
    model::PDEStampMarkInfo* info = stamps();
    const std::vector<int> selected = o_.iUserStampList->selection();
    const int32_t count = static_cast<int32_t>(userStamps_.size());
    textInput = false;
    // The model test stands first, so the question is not asked when there is nothing to delete
    // from. Any answer but OK leaves everything unchanged.
    if (info == nullptr ||
        iTabView.pdeBase().openAlertPanel(kAlertDelete, model::kAlertOKCancel) != model::kAlertButtonOK) {
        return;
    }
    std::string next;
    // The successor is chosen before the deletion, and the row counts in the list that still
    // contains the stamp to be deleted.
    const std::optional<int32_t> row = selected.empty() ? std::nullopt : rowAfterDelete(selected.front(), count);
    // With a single stamp no neighbour remains, so the default number is used; the same happens
    // without a selected row. With three stamps and a selected row, rowAfterDelete picks the entry
    // of userStamps_ to go to.
    if (row && count > 1) {
        next = userStamps_[static_cast<size_t>(*row)];
    } else {
        next = iTabView.dataManager().defaultChoiceFromKeyword(kNumber).value_or("");
    }
    // Deletes the model's current stamp, not the selected row. The two agree because
    // selectUserStampListRow keeps the selection on the current stamp. The successor must be made
    // current afterwards.
    info->deleteCurrentStampInfo();
    makeCurrent(next);
    setUIValueToPopupButton(*o_.iStampMarkName, next);
    myAction(next, kNumber);
}

// The user list.

std::optional<std::string> PDEWatermarkSetting::getSelecteUserStampNo(int32_t row) const
{
    // Guards against -1 and against rows beyond the list: with three stamps, rows 0 to 2 are valid
    // and row 3 gives no value.
    if (row < 0 || static_cast<size_t>(row) >= userStamps_.size()) {
        return std::nullopt;
    }
    return userStamps_[static_cast<size_t>(row)];
}

std::string PDEWatermarkSetting::cellValue(std::string_view column, int32_t row) const
{
    const model::PDEStampMarkInfo* info = stamps();
    const std::optional<std::string> number = getSelecteUserStampNo(row);
    if (info == nullptr || !number) {
        return {};
    }
    // For this column the result is the name of an image file, which listIcon turns into the
    // picture shown.
    if (column == "icon") {
        const int32_t type = model::choiceInteger(info->getStampmarkValue(*number, "stampType").value_or("0"));
        return type == kStampUserText ? kTextIcon : kPictureIcon;
    }
    return info->getStampmarkValue(*number, "stampName").value_or("");
}

std::shared_ptr<const platform::gfx::Image> PDEWatermarkSetting::listIcon(const std::string& name)
{
    // Each icon is read from the plug-in's resources once. try_emplace reports whether the name is
    // new, and only then is the file loaded; later calls return what the entry holds, which may be
    // null.
    const auto [at, added] = icons_.try_emplace(name);
    const auto& bundle = iTabView.dataManager().getBundleAccess().pluginBundle();
    if (added && bundle) {
        at->second =
            platform::gfx::Image::fromTIFFFile((std::filesystem::path(bundle->resourcesPath()) / name).string());
    }
    return at->second;
}

void PDEWatermarkSetting::reloadUserList()
{
    const model::PDEStampMarkInfo* info = stamps();
    // Must be filled before the loop, because cellValue finds each stamp through userStamps_. From
    // here on, row n of the table stands for entry n of this vector.
    userStamps_ = info != nullptr ? info->getDataUserKeyList() : std::vector<std::string>{};
    std::vector<std::vector<std::string>> rows;
    std::vector<ui::TableRowStyle> styles;
    for (int32_t row = 0; row < static_cast<int32_t>(userStamps_.size()); ++row) {
        // The icon cell has no text; its picture travels in the row style instead. Rows and styles
        // are pushed together, so both vectors keep the same length and order.
        rows.push_back({"", cellValue("value", row)});
        ui::TableRowStyle style;
        style.dimmed = !markOn();
        style.picture = cellValue("icon", row);
        style.image = listIcon(style.picture);
        styles.push_back(std::move(style));
    }
    // While marks are off the rows stay visible but dimmed, and none can be selected.
    o_.iUserStampList->setSelectionMode(markOn() ? ui::SelectionMode::Single : ui::SelectionMode::None);
    o_.iUserStampList->setRows(std::move(rows));
    o_.iUserStampList->setRowStyles(std::move(styles));
}

void PDEWatermarkSetting::tableSelectionChanged(ui::TableView& sender)
{
    model::PDEStampMarkInfo* info = stamps();
    const std::vector<int> selected = sender.selection();
    textInput = false;
    // Clicking beside the rows clears the selection without changing the current stamp, so the row
    // of the current stamp is selected again.
    if (info == nullptr || selected.empty() || !markOn()) {
        selectUserStampListRow();
        return;
    }
    const std::optional<std::string> number = getSelecteUserStampNo(selected.front());
    if (!number) {
        return;
    }
    o_.iTextStamp->setChangeStr(info->getStampmarkValue(*number, "textStamp").value_or(""));
    std::string next = *number;
    const int32_t type = model::choiceInteger(info->getStampmarkValue(*number, "stampType").value_or("0"));
    // A picture stamp becomes current only if its file still passes the check. If it fails, the
    // default number takes its place, and the popup and keyword follow that number too.
    if (isPictureType(type) && !checkImageFilePath(type, info->getStampmarkValue(*number, "fileName").value_or(""))) {
        next = iTabView.dataManager().defaultChoiceFromKeyword(kNumber).value_or("");
    }
    makeCurrent(next);
    setUIValueToPopupButton(*o_.iStampMarkName, next);
    myAction(next, kNumber);
}

void PDEWatermarkSetting::selectUserStampListRow()
{
    const std::string number = currentNumber();
    // Searches the vector reloadUserList filled, so that must have run first. If the current
    // number is the third entry, found - begin() is 2, and row 2 is selected.
    const auto found = std::find(userStamps_.begin(), userStamps_.end(), number);
    // Presets have numbers below kFirstUserStamp and no row in this list. For them, and while
    // marks are off, both the selection and the name field are cleared.
    if (!markOn() || model::choiceInteger(number) < kFirstUserStamp || found == userStamps_.end()) {
        o_.iUserStampList->setSelection({});
        o_.iUserStampNameField->setText("");
        return;
    }
    const int row = static_cast<int>(found - userStamps_.begin());
    o_.iUserStampList->setSelection({row});
    o_.iUserStampNameField->setText(cellValue("value", row));
}

void PDEWatermarkSetting::textCommitted(ui::TextField& sender)
{
    if (&sender == o_.iUserStampNameField.get()) {
        controlTextDidEndEditing();
    }
}

void PDEWatermarkSetting::controlTextDidEndEditing()
{
    model::PDEStampMarkInfo* info = stamps();
    const std::string name = o_.iUserStampNameField->text();
    // Presets can't be renamed, and a name equal to the stored one is passed over, so it isn't
    // reported as being in use by the stamp itself.
    if (info != nullptr && model::choiceInteger(currentNumber()) >= kFirstUserStamp &&
        name != info->getCurrentStampmarkforStampName().value_or("")) {
        std::vector<std::string> others;
        // The model reports whether the name exists already. If so, the name itself is put into
        // the list, which is enough for checkStampName to find the clash.
        if (info->checkStampmarkName(name)) {
            others.push_back(name);
        }
        const std::vector<std::string> presets =
            iTabView.choices().allTitles(kNumber).value_or(std::vector<std::string>{});
        switch (checkStampName(name, others, presets)) {
        // Taken means that the new name is accepted and stored; a clash is InUse. Names that are
        // too long or empty are dropped without an alert.
        case RenameResult::Taken:
            info->setCurrentStampmarkforStampName(name);
            setStampmarkInfoChoiceDict();
            break;
        case RenameResult::InUse:
            iTabView.pdeBase().okAlertPanel(kAlertNameInUse);
            break;
        case RenameResult::TooLong:
        case RenameResult::Empty:
            break;
        }
    }
    // Runs after a rejected name as well, since updateUI puts the stored name of the current stamp
    // back into the field.
    refresh();
}

// The stamp menu and the font menu.

void PDEWatermarkSetting::setUserStampMarkItem()
{
    const model::PDEStampMarkInfo* info = stamps();
    std::vector<std::pair<std::string, std::string>> presets;
    const std::vector<std::string> numbers =
        iTabView.choices().allChoices(kNumber).value_or(std::vector<std::string>{});
    const std::vector<std::string> titles = iTabView.choices().allTitles(kNumber).value_or(std::vector<std::string>{});
    for (size_t i = 0; i < numbers.size(); ++i) {
        // Numbers and titles are matched by position. If there are three numbers but two titles,
        // the third preset is shown under its number.
        presets.emplace_back(numbers[i], i < titles.size() ? titles[i] : numbers[i]);
    }
    std::vector<std::pair<std::string, std::string>> users;
    if (info != nullptr) {
        for (const std::string& number : info->getDataUserKeyList()) {
            users.emplace_back(number, info->getStampmarkValue(number, "stampName").value_or(""));
        }
    }
    std::vector<ui::MenuItem> items;
    for (const StampMenuEntry& entry : stampMenuEntries(presets, users)) {
        if (entry.separator) {
            items.push_back(ui::MenuItem::separatorItem());
        } else {
            ui::MenuItem item;
            item.title = entry.title;
            // The number is kept apart from the title, so renaming a stamp changes what the menu
            // shows but not which stamp an entry stands for.
            item.represented = entry.number;
            items.push_back(std::move(item));
        }
    }
    o_.iStampMarkName->setItems(std::move(items));
}

void PDEWatermarkSetting::showMarkFont()
{
    const model::PDEStampMarkInfo* info = stamps();
    if (info != nullptr) {
        // A stamp without a font leaves the menu's selection as it was.
        if (const std::optional<std::string> font = info->getCurrentStampmarkforFontName()) {
            selectMarkFont(*o_.iFontMenu, *font);
        }
    }
}

void PDEWatermarkSetting::setupFontMenu(const std::vector<std::string>& families)
{
    // A menu filled after the pane last showed its mark shows the font now.
    const bool filling = iIsStart;
    setupMarkFontMenu(iIsStart, *o_.iFontMenu, families);
    // Tests the flag as it stood before setupMarkFontMenu was called with it.
    if (filling) {
        showMarkFont();
    }
}

void PDEWatermarkSetting::updateStampTextStyleMenu()
{
    const int32_t style = model::choiceInteger(choice(kStyle));
    std::vector<ui::MenuItem> items = o_.iTextStyle->items();
    // Starts at 1, so the first item keeps its tick state. Each other item is compared with the
    // combined style, which lets several be ticked at once.
    for (size_t i = 1; i < items.size(); ++i) {
        items[i].checked = textStyleTicked(style, model::choiceInteger(items[i].represented));
    }
    // The items are replaced as a whole to change their ticks, so the selected index is saved
    // first and set again afterwards.
    const int selected = o_.iTextStyle->selectedIndex();
    o_.iTextStyle->setItems(std::move(items));
    o_.iTextStyle->selectIndex(selected);
}

// Refreshing.

int32_t PDEWatermarkSetting::updateUI()
{
    model::PDEDataManager& settings = iTabView.dataManager();
    const model::PDEStampMarkInfo* info = stamps();
    // The stamp menu is rebuilt first, because the number selected below may belong to a stamp
    // that was just added or renamed.
    setUserStampMarkItem();
    constraintCheckBox(*o_.iStampMarkMode, kSwitch);
    setUIValueToCheckBox(*o_.iStampMarkMode, settings.choiceFromKeyword(kSwitch));
    setUIValueToPopupButton(*o_.iStampMarkName, settings.choiceFromKeyword(kNumber));
    setUIValueToPopupButton(*o_.iStampMarkColor, settings.choiceFromKeyword(kColor));
    constraintPopupButton(*o_.iStampMarkDensity, kDensity);
    setUIValueToPopupButton(*o_.iStampMarkDensity, settings.choiceFromKeyword(kDensity));
    const std::string angle = info != nullptr ? info->getCurrentStampmarkforAngle().value_or("0") : "0";
    if (!textInput) {
        // An empty field counts as 0 and would keep showing nothing.
        if (o_.iRotateAngleText->stringValue().empty()) {
            o_.iRotateAngleText->setStringValue(angle);
        } else {
            setUIValueToEditText(*o_.iRotateAngleText, angle);
        }
    }
    // Set even while the user types, so that the next step starts from the typed angle.
    o_.iRotateAngleStep->setValue(model::choiceInteger(angle));
    constraintRadioButton(*o_.iAddModeRadioButton, kTypeInd);
    setUIValueToRadioButton(*o_.iAddModeRadioButton, settings.choiceFromKeyword(kTypeInd));
    setUIStringToEditText(*o_.iTextStamp, info != nullptr ? info->getCurrentStampmarkforTextStamp() : std::nullopt);
    showMarkFont();
    updateStampTextStyleMenu();
    constraintCheckBox(*o_.iStampOnlyOne, kOnlyOne);
    setUIValueToCheckBox(*o_.iStampOnlyOne, settings.choiceFromKeyword(kOnlyOne));
    updateStampmarkSetting();
    updateDeleteButton();
    // The order matters: the list is reloaded before the row is looked up, as the lookup works on
    // the reloaded vector.
    reloadUserList();
    selectUserStampListRow();
    return 0;
}

void PDEWatermarkSetting::updateStampmarkSetting()
{
    // The rules take the switch, the stamp's type and number, the printer's colour ability and the
    // system version, and return one flag per group of controls. The rest of the method just
    // applies them, so a changed rule belongs in stampPaneEnabling.
    const StampPaneEnabling e = stampPaneEnabling(markOn(), currentType(), model::choiceInteger(currentNumber()),
                                                  colorPrinter(), getOSVersion(nullptr) >= kOS107);
    const auto enable = [](std::initializer_list<ui::View*> views, bool on) {
        for (ui::View* view : views) {
            view->setEnabled(on);
        }
    };
    enable({o_.iRotateAngleTitle.get(), &o_.iRotateAngleText->view(), o_.iRotateAngleStep.get(),
            o_.iStampMarkDensity.get(), o_.iStampMarkDensityTitle.get()},
           e.angleAndDensity);
    enable({o_.iFontMenu.get(), o_.iFontMenuTitle.get(), o_.iTextStyle.get(), o_.iTextStyleTitle.get(),
            &o_.iTextStamp->view(), o_.iTextStampTitle.get()},
           e.textControls);
    enable({o_.iStampMarkColor.get(), o_.iStampMarkColorTitle.get()}, e.colour);
    enable({o_.iStampMarkName.get(), o_.iStampMarkNameTitle.get(), o_.iUserStampList.get(),
            o_.iUserStampListTitle.get(), o_.iAddModeRadioButton.get(), o_.iAddButton.get()},
           e.listAndButtons);
    enable({o_.iUserStampNameField.get(), o_.iUserStampNameTitle.get()}, e.listRowSelected);
    // Depends on the switch alone, whatever the type of the current stamp.
    o_.iStampOnlyOne->setEnabled(markOn());
    // The colour popup and its title are hidden together, apart from being enabled or not, so no
    // lone label remains.
    o_.iStampMarkColor->setHidden(!e.colourShown);
    o_.iStampMarkColorTitle->setHidden(!e.colourShown);
    // Item 1 is the picture choice of the radio group. It can be disabled separately while the
    // text choice stays usable.
    o_.iAddModeRadioButton->setItemEnabled(1, e.pictureRadio);
}

void PDEWatermarkSetting::updateDeleteButton()
{
    // Presets can't be deleted, so the button needs a current number of at least kFirstUserStamp.
    // This is what keeps aDelButton from being pressed for a preset.
    o_.iDelButton->setEnabled(markOn() && model::choiceInteger(currentNumber()) >= kFirstUserStamp);
}

panes::LayoutFunction watermarkSettingLayout()
{
    return [](ui::ViewFactory& views, panes::PDENibControl& owner) -> std::unique_ptr<ui::Box> {
        // The layout fits this pane class alone and yields null for another owner. The cast also
        // succeeds while the pane's constructor body runs, which is when loadNib is called.
        auto* pane = dynamic_cast<PDEWatermarkSetting*>(&owner);
        if (pane == nullptr) {
            return nullptr;
        }
        PDEWatermarkSetting::Outlets& o = pane->outlets();
        panes::PaneChoices& choices = pane->dataManager();
        const auto title = [&](std::string_view keyword) {
            return choices.keywordTitle(keyword).value_or(std::string());
        };
        const auto label = [&](const char* name, const std::string& text) {
            auto made = views.label(name);
            made->setText(text + ":");
            return made;
        };
        o.iStampMarkMode = views.checkBox("StampMarkMode", pane->checkBoxListener());
        o.iStampMarkMode->setTitle(title(kSwitch));
        o.iStampMarkNameTitle = label("StampMarkNameTitle", title(kNumber));
        o.iStampMarkName = views.popup("StampMarkName", pane->popupListener());
        o.iStampMarkColorTitle = label("StampMarkColorTitle", title(kColor));
        o.iStampMarkColor = views.popup("StampMarkColor", pane->popupListener());
        o.iStampMarkDensityTitle = label("StampMarkDensityTitle", title(kDensity));
        o.iStampMarkDensity = views.popup("StampMarkDensity", pane->popupListener());
        o.iRotateAngleTitle = label("RotateAngleTitle", title(kAngle));
        o.iRotateAngleText = std::make_unique<shell::PDETextField>(views, "RotateAngleText");
        // The actions capture the pane as a plain pointer, so these controls must not outlive it.
        o.iRotateAngleText->setAction([pane] { pane->aRotateAngleText(); });
        o.iRotateAngleStep = views.stepper("RotateAngleStep", pane->stepperListener());
        o.iUserStampListTitle = label("UserStampListTitle", choices.localizedString("stamp User String"));
        o.iUserStampList = views.tableView("UserStampList", pane->tableListener());
        o.iUserStampNameTitle = label("UserStampNameTitle", choices.localizedString("Stamp Name"));
        o.iUserStampNameField = views.textField("UserStampName", pane->nameFieldListener());
        // Judges the text while it is being typed, so an overlong name is stopped by the
        // formatter's length before it is committed.
        o.iUserStampNameField->setInputEditor(
            [pane](std::string_view text) { return pane->nameFormatter().isPartialStringValid(text); });
        o.iAddModeRadioButton = views.radioGroup("AddModeRadioButton", pane->radioListener());
        o.iAddButton = views.button("AddButton", pane->buttonListener());
        o.iAddButton->setTitle(choices.localizedString("Stamp Add"));
        o.iDelButton = views.button("DelButton", pane->buttonListener());
        o.iDelButton->setTitle(choices.localizedString("Stamp Delete"));
        o.iTextStampTitle = label("TextStampTitle", choices.localizedString("Stamp Text"));
        o.iTextStamp = std::make_unique<shell::PDEStringTextField>(views, "TextStamp");
        o.iTextStamp->setAction([pane] { pane->aTextStamp(); });
        o.iFontMenuTitle = label("FontMenuTitle", choices.localizedString("Stamp Font"));
        o.iFontMenu = views.popup("FontMenu", pane->popupListener());
        o.iTextStyleTitle = label("TextStyleTitle", title(kStyle));
        o.iTextStyle = views.popup("TextStyle", pane->popupListener());
        o.iStampOnlyOne = views.checkBox("StampOnlyOne", pane->checkBoxListener());
        o.iStampOnlyOne->setTitle(title(kOnlyOne));

        auto view = views.box("PDEWatermarkSetting", ui::BoxStyle::Plain);
        // The outlets keep the controls, and the layout merely arranges them. The two wrapped text
        // fields are not views themselves, so they pass their inner view. The closing stretch
        // takes up spare height and keeps the controls together at the top.
        view->setContent(ui::column({
            o.iStampMarkMode,
            ui::grid(2, {o.iStampMarkNameTitle, o.iStampMarkName, o.iStampMarkColorTitle, o.iStampMarkColor,
                         o.iStampMarkDensityTitle, o.iStampMarkDensity}),
            ui::row({o.iRotateAngleTitle, ui::LayoutItem(o.iRotateAngleText->view()), o.iRotateAngleStep}),
            o.iUserStampListTitle,
            o.iUserStampList,
            ui::row({o.iUserStampNameTitle, o.iUserStampNameField}),
            ui::row({o.iAddModeRadioButton, o.iAddButton, o.iDelButton}),
            ui::grid(2, {o.iTextStampTitle, ui::LayoutItem(o.iTextStamp->view()), o.iFontMenuTitle, o.iFontMenu,
                         o.iTextStyleTitle, o.iTextStyle}),
            o.iStampOnlyOne,
            ui::stretch(),
        }));
        return view;
    };
}

}  // namespace dialog::markpanes
