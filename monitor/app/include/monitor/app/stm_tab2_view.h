#pragma once
// The consumables page (STM_Tab2View) as a presenter: toners,
// photoconductors, waste toner and paper sources with their pictures,
// names, bars with their percent, size and type texts, and the blinking of
// the icons that need attention. Grey names are disabled labels; each bar's
// remaining part shows the picture of its colour name. The page's places
// are kept as y-up frames (the view flips them) and drive the text
// shortening; its texts are in the small system font they are measured in.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "monitor/app/stm_tab2_layout.h"
#include "monitor/app/stm_tab2_rules.h"
#include "platform/ui/box_placing.h"
#include "platform/ui/level_bar.h"
#include "platform/ui/view_factory.h"

namespace platform::locale {
class LocalizedStrings;
}
namespace platform::ui {
class BundleImages;
}

namespace statora {

class STM_CheckStatus;
class STM_Tabrix;
class STM_ZRKStatus;

// A text's width in points in the small system font.
using STM_TextMeasure = std::function<double(std::string_view text)>;

// The page's places as it is loaded, before either arrangement.
STM_Tab2Frames stm_Tab2LoadedFrames();

// Shows a named picture of the application ("icon_none" or no pictures:
// none).
void stm_showPicture(platform::ui::ImageView& view, platform::ui::BundleImages* images, const std::string& name);

// The placing of one of the tab's boxes; every factory of the windows has
// one.
platform::ui::BoxPlacing& stm_placing(platform::ui::Box& box);

class STM_Tab2View {
public:
    // The application's strings and pictures outlive the page; images may
    // be null (no named pictures).
    STM_Tab2View(platform::ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                 platform::ui::BundleImages* images, STM_TextMeasure measure);
    ~STM_Tab2View();
    STM_Tab2View(const STM_Tab2View&) = delete;
    STM_Tab2View& operator=(const STM_Tab2View&) = delete;

    // The collaborators outlive the page; modelStrings are the model data
    // bundle's; localization is the user's preferred one of the
    // application's localizations.
    void stm_setInformation(STM_Tabrix& model, const platform::locale::LocalizedStrings& modelStrings,
                            STM_CheckStatus& evaluator, const STM_ZRKStatus& record, std::string_view localization);
    void stm_upDateSTMStatus();
    void stm_BlinkIcon(int16_t phase);
    // The page, its items placed at their frames.
    platform::ui::Box& stm_view();
    // The page as it stands.
    platform::ui::Box& page() const { return *iView; }

    // A source's name is grey while the model has it and the printer
    // reports no paper size for it.
    void vpw_SetCassetteNameControl(int16_t source);
    // Hides (or shows) a source's bar while bars are displayed, its type
    // field and, except on overseas models, its size field; the name is grey
    // while hidden. Nothing for a source the model lacks.
    void vpw_SetCassetteComErrStatus(int16_t source, bool hide);
    // Whether a type code is one of the model's custom paper types.
    bool stm_IsExistPaperType(int32_t typeCode) const;
    // The remaining part of one of the page's bars shows "Red" while few,
    // "Green" otherwise; a bar of another page is left alone.
    void vpw_SetConsumeFewColor(const platform::ui::ProgressIndicator& bar, bool few);

    const STM_Tab2Frames& stm_frames() const { return frames_; }
    bool stm_IsComErr() const { return iIsComErr; }

    // What the pictures show: "" while unset, "icon_none" for none. Rows
    // are those of the frames (0 the tray row, 6 the optional tray).
    const std::string& tonerIcon(size_t colour) const { return toners_[colour].icon; }
    const std::string& tonerBarImage(size_t colour) const { return toners_[colour].barImage; }
    // The picture of any of the page's bars ("" while unset or not the page's).
    const std::string& barImage(const platform::ui::ProgressIndicator& bar) const;
    const std::string& photoIcon(size_t colour) const { return photos_[colour].icon; }
    const std::string& sourceIcon(size_t row) const { return sources_[row].icon; }
    const std::string& wasteIcon() const { return wasteIcon_; }
    // Sources 0 to 7.
    bool isGrayIcon(int16_t source) const { return grey_[static_cast<size_t>(source)]; }

private:
    struct Item {
        std::unique_ptr<platform::ui::ImageView> image;
        std::unique_ptr<platform::ui::LevelBar> level;
        std::unique_ptr<platform::ui::Label> name;
        std::string icon;
        std::string barImage;
    };
    struct SourceRow {
        std::unique_ptr<platform::ui::ImageView> image;
        std::unique_ptr<platform::ui::LevelBar> level;
        std::unique_ptr<platform::ui::Label> paperName;
        std::unique_ptr<platform::ui::Label> name;  // none for the optional tray
        // The type shows in paperName after the size; none for the optional
        // tray, hidden for the others.
        std::unique_ptr<platform::ui::Label> paperType;
        std::string icon;
        std::string barImage;
    };

    // The picture name kept for a bar of the page; null for another bar.
    template <class Self>
    static auto barImageOf(Self& self, const platform::ui::ProgressIndicator& bar);
    void setIcon(platform::ui::ImageView& view, std::string& shown, const std::string& name);
    // The bar's remaining part shows the picture of that name.
    void setBarImage(platform::ui::LevelBar& level, std::string& kept, const std::string& name);
    STM_SourceModel sourceModel() const;
    bool has(int16_t source) const;
    void stm_SetPhotoconductorUnitItems();
    void stm_InitWasteTonerItems();
    void stm_SetTonerStatus();
    void stm_RestOfToner();
    void stm_RestOfPhotoconductorUnit();
    void stm_SetRestOfItem(Item& item, int16_t level);
    void stm_SetCassetteSetUp();
    void stm_SetCassetteItems();
    void stm_chengeCassetteIconGray(int16_t source, bool grey);
    void stm_SetCassetteBarStatus(int16_t source);
    void stm_SetPaperSizeAndType(int16_t source);
    std::string stm_SetPaperSize(int16_t source);
    std::string paperType(int16_t source);

    const platform::locale::LocalizedStrings& strings_;
    platform::ui::BundleImages* images_;
    STM_TextMeasure measure_;
    STM_Tabrix* iTabrixClass = nullptr;
    const platform::locale::LocalizedStrings* modelStrings_ = nullptr;
    STM_CheckStatus* iCheckStatusClass = nullptr;
    const STM_ZRKStatus* iZRKStatusClass = nullptr;
    bool iIsComErr = false;
    bool iNotDisplayCassetteBar = false;
    std::array<bool, 8> grey_{};
    STM_Tab2Frames frames_;
    STM_OptionalTrayDefaults defaults_;

    std::unique_ptr<platform::ui::Box> iView;
    std::unique_ptr<platform::ui::Box> iPaperBox;
    std::unique_ptr<platform::ui::Box> iTonerBox;
    std::unique_ptr<platform::ui::Box> iPhotoconductorBox;
    std::unique_ptr<platform::ui::Box> iETCBox;
    std::array<Item, 4> toners_;
    std::array<Item, 4> photos_;
    // The toner rows' code and slash fields and the photoconductor rows'
    // second pictures: nothing fills them, so they load hidden and are not
    // placed.
    std::array<std::unique_ptr<platform::ui::Label>, 4> iTonerCode;
    std::array<std::unique_ptr<platform::ui::Label>, 4> iSlash;
    std::array<std::unique_ptr<platform::ui::ImageView>, 4> iViewPhoto;
    // The single unit's own row (iViewPhotoMono, iPhotoMono,
    // iPhotoMonoName); the unit shows in the black row, so it loads hidden
    // and is not placed.
    Item photoMono_;
    std::array<SourceRow, 7> sources_;
    std::unique_ptr<platform::ui::ImageView> iWasteToner;
    std::unique_ptr<platform::ui::Label> iWasterTonerrName;
    std::string wasteIcon_;
};

}  // namespace statora
