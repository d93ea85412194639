#pragma once
// The colour pane: the colour-mode row and, behind a disclosure button,
// the colour-correction host, which shows one of its sub-panes (graphics
// mode for monochrome, colour adjustment) under its correction popup.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/panes/pde_tab_view.h"
#include "dialog/panes/pde_ui_manager.h"
#include "dialog/shell/text_fields.h"

namespace dialog::model {
class TabrixAccess;
}

namespace dialog::panes {

// Monochrome graphics: mode, quality, image correction, lightness.
class PDEGraphicsMode final : public PDEUIManager, private ui::RadioGroup::Listener, private ui::Slider::Listener {
public:
    explicit PDEGraphicsMode(PDETabView& tabView);

    std::string getNibName() const override { return "PDEGraphicsMode"; }
    std::string pdeName() const override;
    using PDEUIManager::setupControlRange;
    int32_t setupControlRange() override;
    int32_t updateUI() override;
    void myAction(const Choice& choice, std::string_view keyword) override;

    struct Outlets {
        std::unique_ptr<ui::RadioGroup> iGraphicsMode;
        std::unique_ptr<ui::Label> iQualityTitle, iQualityPriorityTitle, iSpeedPriorityTitle;
        std::unique_ptr<ui::Label> iImageAdjustTitle, iBrightnessAdjustTitle;
        std::unique_ptr<ui::Slider> iQuality, iImageAdjust, iBrightnessAdjust;
    };
    Outlets& outlets() { return o_; }
    ui::RadioGroup::Listener& radioListener() { return *this; }
    ui::Slider::Listener& sliderListener() { return *this; }

private:
    void radioChose(ui::RadioGroup& sender) override;
    void sliderMoved(ui::Slider& sender) override;
    void setQualityLabels(int32_t mode);
    void updateModeMono();
    void updateImageQuality();
    void updateModeImageAndBrightness();
    void updateResolution();
    model::PDEDataManager& settings() { return iTabView.dataManager(); }

    PDETabView& iTabView;
    const model::TabrixAccess* depend_;
    Outlets o_;
};

// Gamma, matching method and the six colour-tuning sliders with boxes.
class PDEColorAdjustment final : public PDEUIManager, private ui::Popup::Listener, private ui::Slider::Listener {
public:
    explicit PDEColorAdjustment(PDETabView& tabView);

    std::string getNibName() const override { return "PDEColorAdjustment"; }
    std::string pdeName() const override;
    using PDEUIManager::setupControlRange;
    int32_t setupControlRange() override;
    int32_t updateUI() override;
    void myAction(const Choice& choice, std::string_view keyword) override;

    // One tuning row: brightness, contrast, chroma (no icon), cyan,
    // magenta, yellow.
    struct Tuning {
        std::string_view keyword;
        std::unique_ptr<ui::ImageView> icon;
        std::unique_ptr<ui::Label> title;
        std::unique_ptr<shell::PDETextField> text;
        std::unique_ptr<ui::Slider> slider;
    };
    struct Outlets {
        std::unique_ptr<ui::Popup> iGammaRevision, iMatchingMethod;
        std::unique_ptr<ui::Label> iGammaRevisionTitle, iMatchingMethodTitle;
        std::vector<Tuning> tunings;
    };
    Outlets& outlets() { return o_; }
    ui::Popup::Listener& popupListener() { return *this; }
    ui::Slider::Listener& sliderListener() { return *this; }

private:
    void popupChose(ui::Popup& sender) override;
    void sliderMoved(ui::Slider& sender) override;
    void updateGammaRevision();
    void updateColorCorrection();
    void setTuningMode(const Tuning& tuning, int32_t mode);
    model::PDEDataManager& settings() { return iTabView.dataManager(); }

    PDETabView& iTabView;
    const model::TabrixAccess* depend_;
    Outlets o_;
};

class PDELumafix;

// The colour-correction host: its popup and the container showing one
// sub-pane: 0 graphics mode, 1 colour adjustment, 2 photo enhancement
// (each when the model has it).
class PDEAdvancedSetting final : public PDEUIManager, private ui::Popup::Listener {
public:
    explicit PDEAdvancedSetting(PDETabView& tabView);
    ~PDEAdvancedSetting() override;

    std::string getNibName() const override { return "PDEAdvancedSetting"; }
    std::string pdeName() const override;
    using PDEUIManager::setupControlRange;
    int32_t setupControlRange() override;
    int32_t updateUI() override;
    void myAction(const Choice& choice, std::string_view keyword) override;
    void cleanUP() override;

    // Which sub-pane the container shows; a correction whose sub-pane the
    // model lacks falls back to the colour adjustment, then to graphics.
    size_t shownSubPane() const { return shown_; }
    size_t subPaneCount() const { return iSubViewArray.size(); }
    // Null on a model without photo correction.
    PDELumafix* photoSubPane() const { return lumafix_; }

    struct Outlets {
        std::unique_ptr<ui::Popup> iColorCorrection;
        std::unique_ptr<ui::Box> iColorCorrectionView;
    };
    Outlets& outlets() { return o_; }
    ui::Popup::Listener& popupListener() { return *this; }

private:
    void awakeFromNib();
    void popupChose(ui::Popup& sender) override;
    void updateColorCorrection();
    model::PDEDataManager& settings() { return iTabView.dataManager(); }

    PDETabView& iTabView;
    const model::TabrixAccess* depend_;
    Outlets o_;
    std::vector<std::unique_ptr<PDEUIManager>> iSubViewArray;
    PDELumafix* lumafix_ = nullptr;
    size_t shown_ = SIZE_MAX;
};

// The colour pane, filed under the selection bit 1024.
class PDEColorView final : public PDEUIManager, private ui::RadioGroup::Listener, private ui::CheckBox::Listener {
public:
    explicit PDEColorView(PDETabView& tabView);
    ~PDEColorView() override;

    std::string getNibName() const override { return "PDEColorView"; }
    std::string pdeName() const override;
    using PDEUIManager::setupControlRange;
    int32_t setupControlRange() override;
    int32_t updateUI() override;
    void myAction(const Choice& choice, std::string_view keyword) override;
    void cleanUP() override;

    // Opens or closes the advanced area.
    void showAdvanced(bool flag);
    PDEAdvancedSetting* advancedSetting() const;

    struct Outlets {
        std::unique_ptr<ui::Label> iColorModeText;
        std::unique_ptr<ui::RadioGroup> iColorMode;
        std::unique_ptr<ui::Box> iAdvancedView;
        std::unique_ptr<ui::CheckBox> iAdvancedButton;
    };
    Outlets& outlets() { return o_; }
    ui::RadioGroup::Listener& radioListener() { return *this; }
    ui::CheckBox::Listener& checkBoxListener() { return *this; }

private:
    void awakeFromNib();
    void radioChose(ui::RadioGroup& sender) override;
    void checkBoxToggled(ui::CheckBox& sender) override;
    void setupColorMode();
    model::PDEDataManager& settings() { return iTabView.dataManager(); }

    PDETabView& iTabView;
    const model::TabrixAccess* depend_;
    Outlets o_;
    std::vector<std::unique_ptr<PDEAdvancedSetting>> iAdvancedViewArray;
};

// The interfaces "PDEColorView", "PDEAdvancedSetting", "PDEGraphicsMode",
// "PDEColorAdjustment" and "PDELumafix".
void addColorViewLayouts(LayoutTable& table);

}  // namespace dialog::panes
