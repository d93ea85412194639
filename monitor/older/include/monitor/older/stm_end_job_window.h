#pragma once
// The older monitor's end-of-job notice: one window stepping back through
// the pending notices, or one window per finished job.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/view_factory.h"

namespace platform::locale {
class LocalizedStrings;
}
namespace platform::ui {
class BundleImages;
}

namespace statora3 {

class STM_DocInfo;
class STM_DocInfoData;

class STM_EndJobWindow : platform::ui::Window::Listener, platform::ui::Button::Listener {
public:
    // Strings and pictures are the application's; both may be null and
    // must outlive the window.
    STM_EndJobWindow(platform::ui::ViewFactory& views, const platform::locale::LocalizedStrings* strings,
                     platform::ui::BundleImages* pictures);
    ~STM_EndJobWindow() override;
    STM_EndJobWindow(const STM_EndJobWindow&) = delete;
    STM_EndJobWindow& operator=(const STM_EndJobWindow&) = delete;

    // `notify` posts the window's notifications for its status window; the
    // list (the records of the window's display copy) outlives the window.
    void stm_CreateWindow(bool useJobMode, int16_t oneWindowType, std::function<void(std::string_view)> notify,
                          STM_DocInfo& list);
    // The one-window form with the newest notice, or the empty form.
    void stm_showEndJobWindow(std::optional<std::string_view> title);
    // One job's own window.
    void stm_showOldEndJobWindow(int16_t id, std::optional<std::string_view> title);
    void stm_setEndJobWindow(const STM_DocInfoData& record);
    void stm_setDummyEndJobWindow(int count);
    void stm_beforEndJobWindow();
    void stm_closeEndJobWindow();
    void stm_showWindow();
    bool stm_IsVisible() const;
    bool stm_isThisWindowClose() const { return iThisWindowClose; }
    void stm_makeKeyAndOrderFront();
    platform::ui::Window& stm_isWindow() { return *iWindow; }

private:
    void windowShouldClose(platform::ui::Window& sender) override;
    void buttonPressed(platform::ui::Button& sender, platform::ui::Modifiers modifiers) override;
    std::string localized(std::string_view key) const;
    std::string count(int value) const;
    void showPicture();

    const platform::locale::LocalizedStrings* iStrings;
    platform::ui::BundleImages* iPictures;
    STM_DocInfo* iDocInfoClass = nullptr;
    bool iUseJobMode = false;
    int16_t iIsOneWindow = 0;
    int16_t iThisDocInfoId = 0;
    bool iThisWindowClose = false;
    std::function<void(std::string_view)> iNotify;

    std::unique_ptr<platform::ui::ImageView> iPrinterView;
    std::unique_ptr<platform::ui::Label> iMessage;
    std::unique_ptr<platform::ui::Label> iTitleUser, ikoronUser, iTextUser;
    std::unique_ptr<platform::ui::Label> iTitleJobName, ikoronJobName, iTextJobName;
    std::unique_ptr<platform::ui::Label> iTitleSheet, ikoronSheet, iTextSheet;
    std::unique_ptr<platform::ui::Label> iTitleHostName, ikoronHostName, iTextHostName;
    std::unique_ptr<platform::ui::Label> iTitleJobType, ikoronJobType, iTextJobType;
    std::unique_ptr<platform::ui::Label> iTitleNotices, ikoronNotices, iTextNotices;
    std::unique_ptr<platform::ui::Button> iCloseBtn;
    std::unique_ptr<platform::ui::Button> iBeforBtn;
    std::unique_ptr<platform::ui::Window> iWindow;
};

}  // namespace statora3
