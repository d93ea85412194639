#pragma once
// The older monitor's consumables view: toners with their codes,
// photoconductors, waste toner, oil roll and the paper sources with their
// levels, sizes and types, and the toner reset button. Names shown grey are
// disabled labels; each bar fills its level with the bundle's picture of its
// colour name ("Red", "Green", "Black", ...).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "monitor/older/shown_pictures.h"
#include "monitor/older/vpw_toner_reset.h"
#include "platform/ui/serial_worker.h"
#include "platform/ui/view_factory.h"

namespace platform::locale {
class LocalizedStrings;
}
namespace platform::ui {
class BundleImages;
}

namespace statora3 {

class STM_CheckStatus;
class STM_Tabrix;
class STM_ZRKStatus;

class STM_Tab2View : platform::ui::Button::Listener {
public:
    // Bars, in the order of the indexes below.
    enum Bar : int {
        kTonerBar = 0,  // 4: black, cyan, magenta, yellow
        kPhotoBar = 4,  // 4: black, cyan, magenta, yellow
        kPhotoMonoBar = 8,
        kOilRollBar = 9,
        kSourceBar = 10,  // 8: the sources 0 to 7
        kBarCount = 18,
    };

    // The application's strings, the model bundle's strings and pictures;
    // any may be null and must outlive the view.
    STM_Tab2View(platform::ui::ViewFactory& views, const platform::locale::LocalizedStrings* mainStrings,
                 const platform::locale::LocalizedStrings* modelStrings, platform::ui::BundleImages* pictures);
    ~STM_Tab2View() override;
    STM_Tab2View(const STM_Tab2View&) = delete;
    STM_Tab2View& operator=(const STM_Tab2View&) = delete;

    // The collaborators outlive the view, and the worker is ended before
    // the view goes. The toner reset runs on the worker; `resetDone` hears
    // its result on the main loop.
    void stm_setInformation(STM_Tabrix& model, STM_CheckStatus& evaluator, STM_ZRKStatus& status,
                            std::string_view queue, platform::ui::SerialWorker& worker,
                            std::function<void(TonerResetResult)> resetDone);
    platform::ui::Box& stm_view() { return *iView; }
    void stm_upDateSTMStatus();
    void stm_BlinkIcon(int16_t phase);
    void vpw_SetItemComErrStatus(bool noStatus);
    void vpw_ResetTonerLevel();

    bool noStatus() const { return iIsComErr; }
    const std::string& barColour(int bar) const { return iBars[static_cast<size_t>(bar)].colour; }
    // The level the bar shows, as the record gave it.
    int16_t barLevel(int bar) const { return iBars[static_cast<size_t>(bar)].level; }
    // The paper size key a tray's size code shows (before the fallback).
    std::string paperSizeKey(int16_t sizeCode) const;

private:
    struct BarItem {
        std::unique_ptr<platform::ui::ProgressIndicator> view;
        std::string colour;
        int16_t level = 0;
        bool used = false;  // the model has the item
    };
    struct Source {
        std::unique_ptr<platform::ui::Label> name;
        std::unique_ptr<platform::ui::ImageView> icon;
        std::unique_ptr<platform::ui::Label> size;
        std::unique_ptr<platform::ui::Label> type;
        bool used = false;
    };

    void buttonPressed(platform::ui::Button& sender, platform::ui::Modifiers modifiers) override;
    std::string mainText(std::string_view key) const;
    std::string modelText(std::string_view key) const;
    std::string mainTextOr(std::string_view key, std::string_view fallback) const;
    void setLevel(int bar, int16_t level);
    // The bar's filled part shows the picture of that colour's name.
    void setColour(int bar, std::string_view colour);
    void setPicture(platform::ui::ImageView& view, std::string_view name);
    bool colourPrinting() const;
    bool hasTonerReset() const;
    void setUpToners();
    void setUpPhotoconductors();
    void setUpSources();
    void updateToners();
    void updatePhotoconductors();
    void updateSources();
    void updateTonerCodes();
    void updateTonerReset();

    const platform::locale::LocalizedStrings* iMainStrings;
    const platform::locale::LocalizedStrings* iModelStrings;
    platform::ui::BundleImages* iPictures;
    ShownPictures iShownPictures;
    // Paper texts are measured in the small system font.
    std::function<double(std::string_view)> iMeasure;
    STM_CheckStatus* iCheckStatusClass = nullptr;
    STM_Tabrix* iTabrixClass = nullptr;
    STM_ZRKStatus* iZRKStatusClass = nullptr;
    std::string iQueue;
    platform::ui::SerialWorker* iWorker = nullptr;
    std::function<void(TonerResetResult)> iResetDone;
    bool iIsComErr = false;
    bool iNotDisplayCassetteBar = false;

    std::unique_ptr<platform::ui::Box> iView;
    std::array<BarItem, kBarCount> iBars;
    std::array<std::unique_ptr<platform::ui::Label>, 4> iTonerNames;
    std::array<std::unique_ptr<platform::ui::Label>, 4> iTonerCodes;
    std::array<std::unique_ptr<platform::ui::ImageView>, 4> iTonerImages;
    std::array<std::unique_ptr<platform::ui::ImageView>, 4> iPhotoImages;
    std::unique_ptr<platform::ui::Label> iPhotoMonoName;
    std::unique_ptr<platform::ui::ImageView> iWasteToner;
    std::unique_ptr<platform::ui::Label> iWasterTonerrName;
    std::unique_ptr<platform::ui::Label> iOilRollName;
    std::array<Source, 8> iSources;
    std::unique_ptr<platform::ui::Box> iETCBox;
    std::unique_ptr<platform::ui::Button> iTonerResetBtn;
};

}  // namespace statora3
