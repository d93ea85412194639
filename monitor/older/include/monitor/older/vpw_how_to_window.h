#pragma once
// The how-to window of the older monitor: a trouble's pages, one at a time,
// with a picture, a text, Back and Next; or, for a trouble without
// pictures, a short message window. Texts and pictures come from the
// model's printer data bundle.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/view_factory.h"
#include "statuslib/status_tables.h"

namespace platform::locale {
class LocalizedStrings;
}
namespace platform::ui {
class BundleImages;
}

namespace statora3 {

// A page table holds at most this many pages, a page this many text parts.
inline constexpr int kHowToPages = 20;
inline constexpr int kHowToTexts = 6;

class VPW_HowToWindow : platform::ui::Window::Listener, platform::ui::Button::Listener {
public:
    // Window kinds of vpw_setTroublePage.
    static constexpr int kMessageWindow = 1;
    static constexpr int kPageWindow = 2;

    explicit VPW_HowToWindow(platform::ui::ViewFactory& views);
    ~VPW_HowToWindow() override;
    VPW_HowToWindow(const VPW_HowToWindow&) = delete;
    VPW_HowToWindow& operator=(const VPW_HowToWindow&) = delete;

    // Shows the trouble's pages (or its message). The table, strings and
    // pictures belong to the caller and must outlive the shown window;
    // `notify` posts the window's notifications. Without a table the page
    // window comes to the front as it is.
    void vpw_showWindow(const _TroubleInfo* troubleTable, const platform::locale::LocalizedStrings* strings,
                        platform::ui::BundleImages* pictures, std::function<void(std::string_view)> notify,
                        std::string_view dispPrinterName);
    // Fills the page or message window for the current page.
    void vpw_setTroublePage(int kind);
    void stm_BackBtn();
    void stm_NextBtn();
    void stm_CloseBtn();
    void stm_CloseMsgBtn();
    platform::ui::Window& stm_isWindow() { return *iWindow; }

    int16_t currentPage() const { return mThisPage; }
    // The table's page count, limited to what a table holds.
    int pageCount() const;

private:
    void windowShouldClose(platform::ui::Window& sender) override;
    void buttonPressed(platform::ui::Button& sender, platform::ui::Modifiers modifiers) override;
    std::string localized(const std::string& key, std::string_view missing) const;
    std::string pageText() const;

    std::unique_ptr<platform::ui::Button> iBackBtn;
    std::unique_ptr<platform::ui::Button> iCloseBtn;
    std::unique_ptr<platform::ui::Button> iNextBtn;
    std::unique_ptr<platform::ui::ImageView> iImage;
    std::unique_ptr<platform::ui::Label> iTextView;
    std::unique_ptr<platform::ui::Label> iPage;
    std::unique_ptr<platform::ui::Window> iWindow;
    std::unique_ptr<platform::ui::Button> iMsgCloseBtn;
    std::unique_ptr<platform::ui::Label> iMsgText;
    std::unique_ptr<platform::ui::Window> iMsgWindow;
    const platform::locale::LocalizedStrings* iStrings = nullptr;
    platform::ui::BundleImages* iPictures = nullptr;
    int16_t mThisPage = 0;
    const _TroubleInfo* mTroubleTable = nullptr;
    std::function<void(std::string_view)> iNotify;
    std::string iDispPrinterName;
};

}  // namespace statora3
