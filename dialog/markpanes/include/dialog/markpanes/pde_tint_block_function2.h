#pragma once
// PDETintBlockFunction2: the second-generation (tiling) trust-mark pane.
// The user switches copy-deterrent marks on, picks a preset or user mark,
// adds, renames and deletes user marks through the mark menu, and sets the
// mark's colour, alignment, density, angle, font and size, underline,
// lines, arrangement, tile size, background pattern, copy result, line
// spacing and order. Every change goes into the tiling model's current
// trust mark and from there into the trust-mark keywords.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/markpanes/mark_value_control.h"
#include "dialog/markpanes/tiling_mark_pane.h"
#include "platform/ui/image_view.h"

namespace dialog::markpanes {

// setTintBlockBackPatternImadge's answers.
inline constexpr int32_t kPatternShown = 0;
inline constexpr int32_t kNoPatternPicture = -1;

class PDETintBlockFunction2 final : public TilingMarkPane,
                                    private ui::Popup::Listener,
                                    private ui::CheckBox::Listener,
                                    private ui::Stepper::Listener,
                                    private ui::Button::Listener {
public:
    // initWithUIManager: the pane over the host (which must outlive it),
    // its interface loaded and, when that worked, set up and refreshed.
    explicit PDETintBlockFunction2(MarkPaneHost& host);
    // Takes its angle controls back from the settings model.
    ~PDETintBlockFunction2() override;

    std::string getNibName() const override { return "PDETintBlockFunction2"; }
    std::string pdeName() const override;
    using PDEUIManager::setupControlRange;
    int32_t setupControlRange() override;
    int32_t updateUI() override;
    void setTilingSecurityInfoChoiceDict() override;
    int32_t numberOfRowsInTableView() override;
    std::string objectValue(int32_t row) override;

    void setUserStampMarkItem();
    void resetParameterForTilingSecurityInfo();
    // The display text of the paper source that is the model's feeder tray.
    std::string getTryName();
    // Shows the picture of pattern 1 to 6; kNoPatternPicture, the picture
    // unchanged, for another value or a picture that does not load.
    int32_t setTintBlockBackPatternImadge(std::string_view pattern);

    // Field actions.
    void aTintBlockDensityText();
    void aTintBlockRotateAngleText();
    void aTintBlockFontSizeText();
    void aTintBlockBetweenText();

    struct Outlets {
        std::unique_ptr<ui::CheckBox> iTintBlockMode, iTintBlockTextOrderChange;
        std::unique_ptr<ui::Popup> iTintBlockString, iTintBlockColor, iTintBlockAlignment, iTintBlockFontMenu,
            iTintBlockTextStyle, iTintBlockPositionList, iTintBlockSizeList, iTintBlockBackPatternList,
            iTintBlockResultList;
        std::unique_ptr<ui::Label> iTintBlockStringTitle, iTintBlockColorTitle, iTintBlockAlignmentTitle,
            iTintBlockDensityTitle, iTintBlockDensityMinTitle, iTintBlockDensityMaxTitle, iTintBlockRotateAngleTitle,
            iTintBlockFontSizeTitle, iTintBlockFontMenuTitle, iTintBlockTextStyleTitle, iTintBlockSecurityStringTitle,
            iTintBlockPositionTitle, iTintBlockSizeTitle, iTintBlockBackPatternTitle, iTintBlockResultTitle,
            iTintBlockBetweenTitle, iTintBlockBetweenMinTitle, iTintBlockBetweenMaxTitle;
        std::unique_ptr<ui::Slider> iTintBlockDensitySlider, iTintBlockBetweenSlider;
        std::unique_ptr<shell::PDETextField> iTintBlockDensityText, iTintBlockRotateAngleText, iTintBlockFontSizeText,
            iTintBlockBetweenText;
        std::unique_ptr<ui::Stepper> iTintBlockDensityStep, iTintBlockRotateAngleStep, iTintBlockFontSizeStep,
            iTintBlockBetweenStep;
        std::unique_ptr<ui::Button> iTintBlockAddButton, iTintBlockDelButton, iTintBlockSecurityStringAddButton,
            iTintBlockSecurityStringDelButton, iTintBlockBackPatternButton, iTintBlockResetButton;
        std::unique_ptr<ui::ImageView> iTintBlockBackPatternImage;
        std::unique_ptr<ui::TableView> iTintBlockSecurityStringTable;
    };
    Outlets& outlets() { return o_; }
    ui::Popup::Listener& popupListener() { return *this; }
    ui::CheckBox::Listener& checkBoxListener() { return *this; }
    ui::Stepper::Listener& stepperListener() { return *this; }
    ui::Button::Listener& buttonListener() { return *this; }

private:
    Controls controls() const override;
    void aChangeUserText() override;
    void aSecurityStringAction(const std::string& number) override;

    void popupChose(ui::Popup& sender) override;
    void checkBoxToggled(ui::CheckBox& sender) override;
    void stepperStepped(ui::Stepper& sender) override;
    void buttonPressed(ui::Button& sender, ui::Modifiers modifiers) override;

    void aTintBlockMode();
    void aTintBlockString();
    void aAddButton();
    void aDelButton();
    void aTextStyle();
    void fontMenuAction();
    void aTintBlockSecurityStringAddButton();
    void aTintBlockSecurityStringDelButton();
    void aTintBlockReset();
    // The record's field and the keyword take the popup's value.
    void recordAndAct(ui::Popup& popup, bool (security::PDETilingSecurityInfo::*setter)(std::string_view),
                      std::string_view keyword);

    void validateTrustMarkAlignment();
    void updateTrustMarkColor();

    int32_t lineLimit() const;
    Outlets o_;
    std::unique_ptr<MarkValueViewControl<shell::PDETextField>> angleText_;
    std::unique_ptr<MarkValueViewControl<ui::Stepper>> angleStep_;
};

// The interface "PDETintBlockFunction2".
panes::LayoutFunction tintBlockFunction2Layout();

}  // namespace dialog::markpanes
