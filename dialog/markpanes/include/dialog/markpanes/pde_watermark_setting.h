#pragma once
// PDEWatermarkSetting: the first-generation stamp-mark pane. The user
// switches stamps on, picks a preset or user stamp, sets its colour,
// density and angle, adds user stamps (a line of text or a picture),
// renames and deletes them, and edits a text stamp's text, font and style.
// The pane edits the stamp model the settings base holds and copies the
// current stamp into the keywords after every change.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/markpanes/mark_pane_host.h"
#include "dialog/markpanes/mark_value_control.h"
#include "dialog/panes/pde_ui_manager.h"
#include "dialog/shell/formatters.h"
#include "dialog/shell/text_fields.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"

namespace dialog::model {
class PDEStampMarkInfo;
}
namespace platform::gfx {
class Image;
}

namespace dialog::markpanes {

namespace ui = platform::ui;
using panes::Choice;

class PDEWatermarkSetting final : public panes::PDEUIManager,
                                  private ui::Popup::Listener,
                                  private ui::CheckBox::Listener,
                                  private ui::Stepper::Listener,
                                  private ui::RadioGroup::Listener,
                                  private ui::Button::Listener,
                                  private ui::TableView::Listener,
                                  private ui::TextField::Listener {
public:
    // initWithUIManager: the pane over the host (which must outlive it),
    // its interface loaded and, when that worked, set up and refreshed.
    explicit PDEWatermarkSetting(MarkPaneHost& host);
    // Takes the angle's controls back from the settings model.
    ~PDEWatermarkSetting() override;

    std::string getNibName() const override { return "PDEWatermarkSetting"; }
    std::string pdeName() const override;
    using PDEUIManager::setupControlRange;
    int32_t setupControlRange() override;
    int32_t updateUI() override;
    void myAction(const Choice& choice, std::string_view keyword) override;
    void cleanUP() override {}
    // The font menu from the installed families, once.
    void setupFontMenu(const std::vector<std::string>& families) override;

    void setUserStampMarkItem();
    // The user stamp at the row; none past the end.
    std::optional<std::string> getSelecteUserStampNo(int32_t row) const;
    void selectUserStampListRow();
    void setStringValueForTextStamp();
    void updateStampmarkSetting();
    void updateDeleteButton();
    void updateStampTextStyleMenu();
    // The picture the user chose; none when cancelled.
    std::optional<std::string> selectImageFile();
    // The picture's URL passes: it makes a URL, opens and decodes as its
    // type. Alert 7990 or 7991 (once) otherwise.
    bool checkImageFilePath(int32_t type, std::string_view url);
    // The angle field's and the text field's actions.
    void aRotateAngleText();
    void aTextStamp();
    // The user list's cells: the row's icon name or stamp name.
    std::string cellValue(std::string_view column, int32_t row) const;
    // The icon of that name from the plug-in's resources, read once; null
    // when it is missing.
    std::shared_ptr<const platform::gfx::Image> listIcon(const std::string& name);

    struct Outlets {
        std::unique_ptr<ui::CheckBox> iStampMarkMode, iStampOnlyOne;
        std::unique_ptr<ui::Popup> iStampMarkName, iStampMarkColor, iStampMarkDensity, iFontMenu, iTextStyle;
        std::unique_ptr<ui::Label> iStampMarkNameTitle, iStampMarkColorTitle, iStampMarkDensityTitle, iRotateAngleTitle,
            iUserStampListTitle, iTextStampTitle, iFontMenuTitle, iTextStyleTitle, iUserStampNameTitle;
        std::unique_ptr<shell::PDETextField> iRotateAngleText;
        std::unique_ptr<ui::Stepper> iRotateAngleStep;
        std::unique_ptr<ui::TableView> iUserStampList;
        // The list's name editor: renames the selected user stamp.
        std::unique_ptr<ui::TextField> iUserStampNameField;
        std::unique_ptr<ui::RadioGroup> iAddModeRadioButton;
        std::unique_ptr<ui::Button> iAddButton, iDelButton;
        std::unique_ptr<shell::PDEStringTextField> iTextStamp;
    };
    Outlets& outlets() { return o_; }
    ui::Popup::Listener& popupListener() { return *this; }
    ui::CheckBox::Listener& checkBoxListener() { return *this; }
    ui::Stepper::Listener& stepperListener() { return *this; }
    ui::RadioGroup::Listener& radioListener() { return *this; }
    ui::Button::Listener& buttonListener() { return *this; }
    ui::TableView::Listener& tableListener() { return *this; }
    ui::TextField::Listener& nameFieldListener() { return *this; }
    shell::PDEStringFormatter& nameFormatter() { return nameFormatter_; }

private:
    // The current mark's font in the font menu.
    void showMarkFont();
    void popupChose(ui::Popup& sender) override;
    void checkBoxToggled(ui::CheckBox& sender) override;
    void stepperStepped(ui::Stepper& sender) override;
    void radioChose(ui::RadioGroup& sender) override;
    void buttonPressed(ui::Button& sender, ui::Modifiers modifiers) override;
    void tableSelectionChanged(ui::TableView& sender) override;
    void textCommitted(ui::TextField& sender) override;

    void aStampMarkName();
    void aRotateAngleStep();
    void aAddButton();
    void aDelButton();
    void aTextStyle();
    void fontMenuAction();
    // The list's rename, at the end of an edit.
    void controlTextDidEndEditing();
    bool addPictureStamp(const std::string& number);
    // Makes the stamp current and copies it into the keywords.
    void makeCurrent(std::string_view number);
    void setStampmarkInfoChoiceDict();
    void resetRects();
    void refresh();
    void reloadUserList();

    model::PDEStampMarkInfo* stamps() const;
    std::string choice(std::string_view keyword) const;
    std::string currentNumber() const;
    int32_t currentType() const;
    bool markOn() const { return o_.iStampMarkMode->isChecked(); }
    bool colorPrinter() const;

    MarkPaneHost& iTabView;
    bool textInput = false;
    bool iIsStart = true;
    shell::PDEStringFormatter nameFormatter_;
    std::vector<std::string> userStamps_;  // the list's rows
    std::map<std::string, std::shared_ptr<const platform::gfx::Image>> icons_;
    Outlets o_;
    std::unique_ptr<MarkValueViewControl<shell::PDETextField>> angleText_;
    std::unique_ptr<MarkValueViewControl<ui::Stepper>> angleStep_;
};

// The interface "PDEWatermarkSetting".
panes::LayoutFunction watermarkSettingLayout();

}  // namespace dialog::markpanes
