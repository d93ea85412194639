#pragma once
// The replacement-parts pages of the paged consumables tab
// (STM_Tab2ViewMultiPage) as a presenter: which parts are shown, their
// pictures (grey while their feeder or cassette is missing), remaining
// life and blinking, the page that holds a part and the pages that offer
// ordering online. Where each part sits comes from the model bundle's
// parts-page layout.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/gfx/geometry.h"
#include "platform/ui/view_factory.h"

namespace platform::locale {
class LocalizedStrings;
}
namespace platform::ui {
class BundleImages;
}

namespace statora {

class STM_CheckStatus;
class STM_ZRKStatus;

// The parts codes of the pages, in the order the refresh goes through them.
inline constexpr std::array<int16_t, 15> kReplacementParts = {1, 2, 3, 4, 5, 6, 7, 8, 9, 50, 10, 11, 12, 13, 14};

struct STM_ReplacePartsLayout {
    // The page (2 to 4) each part's icon sits on; parts without a page are
    // on none.
    std::map<int16_t, int16_t> pages;
    // The key of the application's strings that names a part beside its
    // icon; a part without one shows no name.
    std::map<int16_t, std::string> names;

    bool operator==(const STM_ReplacePartsLayout&) const = default;
};

// The model bundle's parts-page layout file.
inline constexpr const char* kReplacePartsLayoutFile = "STM_ReplacePartsView.plist";
// Reads a layout: "Pages", an array of up to three pages (2, 3, 4), each a
// dictionary whose "Parts" array lists the parts codes on it, and "Names",
// a dictionary from a part's code in decimal to its name's key. A missing
// or malformed file, or a page, code or key of another kind, adds nothing;
// a part listed twice stays on its first page.
STM_ReplacePartsLayout stm_readReplacePartsLayout(const std::string& path);

// A part's places on its page, y-up in points (the pages are as large as
// the consumables page): the page's parts stand in rows of six from the top, in
// the order of kReplacementParts, in as many columns as they need; the name
// above the bar, both beside the icon.
struct STM_PartFrames {
    platform::gfx::Rect icon, name, bar;
    bool operator==(const STM_PartFrames&) const = default;
};
STM_PartFrames stm_PartFrames(size_t index, size_t count, const platform::gfx::Size& page);

class STM_Tab2ViewMultiPage {
public:
    // The application's strings and pictures outlive the pages; images may
    // be null (no named pictures).
    STM_Tab2ViewMultiPage(platform::ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                          platform::ui::BundleImages* images);
    ~STM_Tab2ViewMultiPage();
    STM_Tab2ViewMultiPage(const STM_Tab2ViewMultiPage&) = delete;
    STM_Tab2ViewMultiPage& operator=(const STM_Tab2ViewMultiPage&) = delete;

    // The collaborators outlive the pages.
    void stm_setInformation(STM_ReplacePartsLayout layout, STM_CheckStatus& evaluator, const STM_ZRKStatus& record);
    void stm_upDateSTMStatus() { stm_setReplacePartsStatus(); }
    void stm_BlinkIcon(int16_t phase);
    // The view of page 2 to 4; nullptr for a page the model does not have.
    platform::ui::Box* stm_view(int16_t page);
    bool stm_isEnableOrderOnlineBtn(int16_t page) const;
    // The page that holds the part of a toner-error code; 0 for none.
    int16_t stm_ReplacementPageNumber(int16_t code) const;

    bool displayed(int16_t part) const { return item(part).displayed; }
    bool isGrayIcon(int16_t part) const { return item(part).grey; }
    const std::string& icon(int16_t part) const { return item(part).icon; }

private:
    struct Part {
        int16_t code = 0;
        std::unique_ptr<platform::ui::ImageView> image;
        std::unique_ptr<platform::ui::ProgressIndicator> bar;
        std::unique_ptr<platform::ui::Label> name;
        bool displayed = false;
        bool grey = false;
        std::string icon;
    };

    Part& item(int16_t part);
    const Part& item(int16_t part) const;
    void setIcon(Part& part, const std::string& name);
    void stm_SetPartsIcon();
    void stm_chengePartsIconGray(int16_t code, bool byServiceman, bool grey);
    void stm_SetRestOfReplaceParts(Part& part);
    void stm_setReplacePartsStatus();
    int16_t stm_replacementItemPage(int16_t part) const;

    const platform::locale::LocalizedStrings& strings_;
    platform::ui::BundleImages* images_;
    STM_CheckStatus* iCheckStatusClass = nullptr;
    const STM_ZRKStatus* iZRKStatusClass = nullptr;
    STM_ReplacePartsLayout layout_;
    int16_t pageCount_ = 1;
    std::array<std::unique_ptr<platform::ui::Box>, 3> pages_;
    std::array<bool, 3> orderOnline_{};
    std::array<Part, kReplacementParts.size()> parts_;
};

}  // namespace statora
