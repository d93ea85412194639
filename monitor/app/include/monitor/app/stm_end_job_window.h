#pragma once
// The end-of-job notice as a presenter: one window showing the newest
// pending notice with a button back to the one before, or one window per
// ended job.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "monitor/app/stm_doc_info.h"
#include "monitor/app/stm_tab3_view.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/bundle_images.h"
#include "platform/ui/view_factory.h"

namespace statora {

class STM_EndJobWindow : platform::ui::Window::Listener, platform::ui::Button::Listener {
public:
    // images may be null (no picture).
    STM_EndJobWindow(platform::ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                     platform::ui::BundleImages* images);
    ~STM_EndJobWindow() override;

    // The host and the records must outlive the notice. indicationType not
    // 0: one window for every notice.
    void stm_CreateWindow(bool jobMode, int16_t indicationType, STM_Notifier& host, STM_DocInfo& docs);
    void stm_setEndJobWindow(const STM_DocInfoData& record);
    void stm_setDummyEndJobWindow(int16_t pending);
    // One window per job: the record with the id; title may be null.
    void stm_showOldEndJobWindow(int16_t id, const char* title);
    // One window: the newest pending notice; title may be null.
    void stm_showEndJobWindow(const char* title);
    void stm_beforEndJobWindow();
    void stm_closeEndJobWindow();
    void stm_showWindow();

    bool stm_IsVisible() const { return iWindow->isVisible(); }
    // The notice takes the keys now.
    bool stm_isKey() const { return key_; }
    bool stm_isThisWindowClose() const { return iThisWindowClose; }
    void stm_makeKeyAndOrderFront() { iWindow->show(); }
    platform::ui::Window* stm_isWindow() { return iWindow.get(); }
    int16_t stm_ThisDocInfoId() const { return iThisDocInfoId; }

private:
    struct Line {
        std::unique_ptr<platform::ui::Label> title;
        std::unique_ptr<platform::ui::Label> colon;
        std::unique_ptr<platform::ui::Label> text;
    };

    void windowShouldClose(platform::ui::Window& sender) override;
    void windowBecameKey(platform::ui::Window&) override { key_ = true; }
    void windowResignedKey(platform::ui::Window&) override { key_ = false; }
    void buttonPressed(platform::ui::Button& sender, platform::ui::Modifiers modifiers) override;

    Line line(const std::string& name);
    void setLineHidden(Line& line, bool hidden, bool valueToo);
    void showPicture();
    void showPending();

    platform::ui::ViewFactory& views_;
    const platform::locale::LocalizedStrings& strings_;
    platform::ui::BundleImages* images_;

    STM_DocInfo* iDocInfoClass = nullptr;
    STM_Notifier* iHost = nullptr;
    bool iUseJobMode = false;
    int16_t iIsOneWindow = 0;
    int16_t iThisDocInfoId = 0;
    bool iThisWindowClose = false;
    bool key_ = false;

    std::unique_ptr<platform::ui::Window> iWindow;
    std::unique_ptr<platform::ui::Label> iMessage;
    Line iUser;
    Line iJobName;
    Line iSheet;
    Line iHostName;
    Line iJobType;
    Line iNotices;
    std::unique_ptr<platform::ui::Button> iCloseBtn;
    std::unique_ptr<platform::ui::Button> iBeforBtn;
    std::unique_ptr<platform::ui::ImageView> iPrinterView;
};

}  // namespace statora
