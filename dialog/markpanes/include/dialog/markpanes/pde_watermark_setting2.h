#pragma once
// PDEWatermarkSetting2: the second-generation (tiling) stamp-mark pane. The
// user switches stamp marks on, picks a preset or user mark, adds, renames
// and deletes user text marks through the mark menu, and sets the mark's
// colour, density, angle, size, origin, font, decorations, lines, line
// spacing, order and placement. Every change goes into the tiling model's
// current mark and from there into the stamp keywords.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/markpanes/mark_value_control.h"
#include "dialog/markpanes/tiling_mark_pane.h"
#include "platform/gfx/geometry.h"

namespace dialog::markpanes {

class PDEWatermarkSetting2 final : public TilingMarkPane,
                                   private ui::Popup::Listener,
                                   private ui::CheckBox::Listener,
                                   private ui::Stepper::Listener,
                                   private ui::RadioGroup::Listener,
                                   private ui::Button::Listener {
public:
    // initWithUIManager: the pane over the host (which must outlive it),
    // its interface loaded and, when that worked, set up and refreshed.
    explicit PDEWatermarkSetting2(MarkPaneHost& host);
    // Takes its controls back from the settings model.
    ~PDEWatermarkSetting2() override;

    std::string getNibName() const override { return "PDEWatermarkSetting2"; }
    std::string pdeName() const override;
    using PDEUIManager::setupControlRange;
    int32_t setupControlRange() override;
    int32_t updateUI() override;
    void setTilingSecurityInfoChoiceDict() override;
    int32_t numberOfRowsInTableView() override;
    std::string objectValue(int32_t row) override;
    void setUserStampMarkItem();
    void resetParameterForTilingSecurityInfo();

    // Field actions (the fields commit through these).
    void aStampMarkDensityText();
    void aRotateAngleText();
    void aStampMarkSizeText();
    void aStampMarkOriginText(bool x);
    void aStampBetweenLineText();

    struct Outlets {
        std::unique_ptr<ui::CheckBox> iStampMarkMode, iStampOnlyOne, iTextOrderChange, iStampPosition;
        std::unique_ptr<ui::Popup> iStampMarkName, iStampMarkColor, iFontMenu, iTextStyle;
        std::unique_ptr<ui::Label> iStampMarkNameTitle, iStampMarkColorTitle, iStampMarkDensityTitle,
            iStampMarkDensityMinTitle, iStampMarkDensityMaxTitle, iRotateAngleTitle, iStampMarkSizeTitle,
            iStampMarkOriginXTitle, iStampMarkOriginYTitle, iFontMenuTitle, iTextStyleTitle, iSecurityStringTitle,
            iStampBetweenLineTitle, iStampBetweenLineMinTitle, iStampBetweenLineMaxTitle;
        std::unique_ptr<ui::Slider> iStampMarkDensitySlider, iStampBetweenLineSlider;
        std::unique_ptr<shell::PDETextField> iStampMarkDensityText, iRotateAngleText, iStampMarkSizeText,
            iStampMarkOriginXText, iStampMarkOriginYText, iStampBetweenLineText;
        std::unique_ptr<ui::Stepper> iStampMarkDensityStep, iRotateAngleStep, iStampMarkSizeStep, iStampMarkOriginXStep,
            iStampMarkOriginYStep, iStampBetweenLineStep;
        std::unique_ptr<ui::RadioGroup> iAddModeRadioButton;
        std::unique_ptr<ui::Button> iAddButton, iDelButton, iSecurityStringAddButton, iSecurityStringDelButton,
            iStampResetButton;
        std::unique_ptr<ui::TableView> iSecurityStringTable;
    };
    Outlets& outlets() { return o_; }
    ui::Popup::Listener& popupListener() { return *this; }
    ui::CheckBox::Listener& checkBoxListener() { return *this; }
    ui::Stepper::Listener& stepperListener() { return *this; }
    ui::RadioGroup::Listener& radioListener() { return *this; }
    ui::Button::Listener& buttonListener() { return *this; }

private:
    Controls controls() const override;
    void aChangeUserText() override;
    void aSecurityStringAction(const std::string& number) override;
    // Ends a typed angle.
    void tableSelectionChanged(ui::TableView& sender) override;

    // A mark's geometry under one placement, kept while the pane lives.
    struct SavedGeometry {
        platform::gfx::Rect frameRect;
        std::string fontSize;
        platform::gfx::Rect imageMarkRect;
        platform::gfx::Rect previewPaperRect;
    };

    void popupChose(ui::Popup& sender) override;
    void checkBoxToggled(ui::CheckBox& sender) override;
    void stepperStepped(ui::Stepper& sender) override;
    void radioChose(ui::RadioGroup& sender) override;
    void buttonPressed(ui::Button& sender, ui::Modifiers modifiers) override;

    void aStampMarkName();
    void aAddMarkTextName();
    void aAddMarkImageName();
    // A picture the user chooses, copied into the user's picture folder and
    // checked, as the new mark; false when none was added.
    bool addPictureMark(security::PDETilingSecurityInfo& info, const std::string& number);
    void addUserMark(security::PDETilingSecurityInfo& info, const std::string& number, const std::string& listName,
                     const std::string& name, int32_t type);
    void aDelButton();
    void aStampPosition();
    void aTextStyle();
    void fontMenuAction();
    void aStampMarkSize(const std::string& value, bool fromField);
    void aStampMarkOrigin(const std::string& value, bool x);
    void aSecurityStringAddButton();
    void aSecurityStringDelButton();
    void aStampReset();

    void updateStampmarkSetting();
    void updateStampTextStyleMenu();
    void setSizeRange();

    int32_t currentNumber() const;
    int32_t securityType() const;
    int32_t stringCount() const;
    bool positionOn() const { return o_.iStampPosition->isChecked(); }
    std::map<std::string, SavedGeometry> iSaveSecurityInfo;
    Outlets o_;
    std::vector<std::unique_ptr<panes::ViewControl>> handed_;  // controls the settings model holds
};

// The interface "PDEWatermarkSetting2".
panes::LayoutFunction watermarkSetting2Layout();

}  // namespace dialog::markpanes
