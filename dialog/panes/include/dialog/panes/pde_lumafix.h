#pragma once
// PDELumafix: the photo-enhancement sub-pane of the colour-correction host.
// It edits the photo-correction settings (tone, special effect and its
// strength, digital-camera mode) and keeps a small sample picture that the
// photo-correction library corrects after every change; the corrected
// picture goes to the settings model, from which the preview draws it.
// Without a usable library or sample picture the controls keep working and
// a one-line notice says why there is no preview.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/panes/pde_tab_view.h"
#include "dialog/panes/pde_ui_manager.h"
#include "qwdaccess/qwd_records.h"

namespace dialog::model {
class TabrixAccess;
}

namespace dialog::panes {

// The photo pane's answer when it has no preview to correct, no picture or
// no path.
inline constexpr int32_t kNoPreview = -1;

class PDELumafix final : public PDEUIManager,
                         private ui::Popup::Listener,
                         private ui::CheckBox::Listener,
                         private ui::Slider::Listener {
public:
    // initWithUIManager: the pane over the tab view (which must outlive
    // it); its layout loaded, set up, refreshed and its preview built.
    explicit PDELumafix(PDETabView& tabView);
    // Takes the corrected picture back from the settings model before
    // freeing it, and lets go of the library's objects.
    ~PDELumafix() override;

    std::string getNibName() const override { return "PDELumafix"; }
    std::string pdeName() const override;
    using PDEUIManager::setupControlRange;
    int32_t setupControlRange() override;
    int32_t updateUI() override;
    // Stores without validation, redraws the preview, refreshes the panes.
    void myAction(const Choice& choice, std::string_view keyword) override;

    // The settings record from the controls as they stand.
    void getQWDInfo(_QwdInfo* info);
    // The descriptor from the settings; nothing for a null pointer.
    void getStrBitmapInfo(_StrBitmapInfo* info);
    // Corrects the sample into the corrected picture: the library's
    // result; kNoPreview without a preview.
    int32_t procQWDUI();
    // The sample picture's path (a system path); none for a photo version
    // without pictures or a path that does not fit 255 bytes.
    std::optional<std::string> getQWDImageDataName();
    int32_t getQWDImageData();
    int32_t createQWDUI();
    int32_t createQWDAccess();
    int32_t qwdInitProc();
    int32_t initImagePreview();
    void updateToneMenu();
    void updateEffectMenu();
    void updateApplicationColor();

    // Why there is no preview; empty while there is one.
    const std::string& previewNotice() const { return notice_; }

    struct Outlets {
        std::unique_ptr<ui::CheckBox> iToneMode, iEffectMode, iQwdDCamera;
        std::unique_ptr<ui::Popup> iToneInfo, iEffectInfo;
        std::unique_ptr<ui::Slider> iEffectLevel;
        std::unique_ptr<ui::Label> iToneInfoTitle, iEffectInfoTitle, iEffectLevelTitle, iNotice;
    };
    Outlets& outlets() { return o_; }
    ui::Popup::Listener& popupListener() { return *this; }
    ui::CheckBox::Listener& checkBoxListener() { return *this; }
    ui::Slider::Listener& sliderListener() { return *this; }

private:
    void popupChose(ui::Popup& sender) override;
    void checkBoxToggled(ui::CheckBox& sender) override;
    void sliderMoved(ui::Slider& sender) override;
    void showNotice(std::string_view key);
    model::PDEDataManager& settings() { return iTabView.dataManager(); }

    PDETabView& iTabView;
    const model::TabrixAccess* depend_;
    Outlets o_;
    std::vector<uint8_t> imageData;
    std::vector<uint8_t> imageDataCNV;
    int32_t imageSize = 0;
    tagCUIQwd* ihUI = nullptr;
    bool accessMade_ = false;
    std::string notice_;
};

// The interface "PDELumafix".
LayoutFunction lumafixLayout();

}  // namespace dialog::panes
