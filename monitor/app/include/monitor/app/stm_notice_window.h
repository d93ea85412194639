#pragma once
// The notice settings window: per watched printer, which notices pop up,
// sounds, the end-of-job notice, the poll interval, the quick guide and its
// folder, and the order-online reminders. One window for the application,
// run application-modal over the chosen printer's settings.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "monitor/app/stm_notice_interval.h"
#include "monitor/app/stm_plist.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/view_factory.h"

namespace statora {

// What the notice window asks of a status window.
class STM_NoticePrinter {
public:
    virtual ~STM_NoticePrinter() = default;
    virtual bool stm_IsOverseas() const = 0;
    // The window's settings; they outlive the notice window's run.
    virtual STM_Plist* stm_PlistClass() = 0;
    virtual int32_t stm_PIOXType() const = 0;
    virtual int16_t stm_STMIntervalDefaultLocal() const = 0;
    virtual int16_t stm_STMIntervalDefaultNetwork() const = 0;
    virtual int32_t stm_getJobMode() const = 0;
    virtual int32_t stm_isJobControlMode() const = 0;
    virtual bool stm_isQuickGuideSupport() const = 0;
    virtual bool stm_isPDFVewerSupport() const = 0;
    virtual int32_t stm_OrderOnlineSupport() const = 0;
    // true when the guide opened.
    virtual bool stm_OpenTopPDFFile(const char* path) = 0;
    // true when the folder holds a guide for the printer.
    virtual bool stm_ChangeQuickGuidePath(const std::string& path) = 0;
    virtual void stm_writePlistData() = 0;
};

struct STM_NoticeServices {
    // The system's alert sound.
    std::function<void()> beep;
    // Opens a document in the desktop's application for it; true when it
    // opened.
    std::function<bool(const std::string& path)> openDocument;
};

// A printer popup of the settings windows, kept in step with the status
// windows: an item of the title is added (the choice stays), or the first
// item of the title removed.
void stm_addPopupTitle(platform::ui::Popup& popup, const char* title);
void stm_removePopupTitle(platform::ui::Popup& popup, const char* title);

// A quick-guide path must fit the 256-byte buffers it is handed in.
inline constexpr size_t kMaxGuidePathBytes = 255;

class STM_NoticeWindow : private platform::ui::Window::Listener,
                         private platform::ui::Button::Listener,
                         private platform::ui::CheckBox::Listener,
                         private platform::ui::Popup::Listener,
                         private platform::ui::RadioGroup::Listener,
                         private platform::ui::TextField::Listener {
public:
    static constexpr int kNoticeOK = 128;
    static constexpr int kNoticeClose = 129;

    STM_NoticeWindow(platform::ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                     STM_NoticeServices services);
    ~STM_NoticeWindow() override;
    STM_NoticeWindow(const STM_NoticeWindow&) = delete;
    STM_NoticeWindow& operator=(const STM_NoticeWindow&) = delete;

    static const char* windowNibName() { return "STM_NoticeWindow"; }

    // Runs the window application-modal over the status windows, whose
    // order is the popup's; answers the run's code.
    int stm_ShowWindow(std::vector<STM_NoticePrinter*> windows, bool pdfViewerExists);
    void stm_addPopupList(const char* displayName);
    void stm_removePopupList(const char* displayName);
    platform::ui::Window* stm_isWindow() const { return iWindow.get(); }
    int32_t stm_menuID() const { return iMenuID; }

private:
    void windowShouldClose(platform::ui::Window& sender) override;
    void buttonPressed(platform::ui::Button& sender, platform::ui::Modifiers modifiers) override;
    void checkBoxToggled(platform::ui::CheckBox& sender) override;
    void popupChose(platform::ui::Popup& sender) override;
    void radioChose(platform::ui::RadioGroup& sender) override;
    void textCommitted(platform::ui::TextField& sender) override;

    STM_NoticePrinter& selected() const;
    void stm_setNoticeWindowFirstValue();
    // false, saving nothing, when the typed folder is too long.
    bool stm_saveNoticeSettings();
    void stm_monitorControll();
    void stm_soundControll();
    void stm_jobEndControl();
    void stm_quickGuideControll();
    void resizeWindow_OrderOnline(bool show);
    void stm_setTextColorGray(platform::ui::View& view, bool gray);
    void stm_openQGuide();
    void stm_referQGuide();
    void stm_orderOnlineFunc();
    void stm_notifyWarning();
    std::string guideTitle() const;
    void showAlert(const std::string& title, const std::string& message);

    const platform::locale::LocalizedStrings& strings_;
    STM_NoticeServices services_;

    std::vector<STM_NoticePrinter*> iSTMWindowArray;
    int16_t iInterval = 0;
    STM_IntervalRange range_;
    bool iIsOverseas = false;
    STM_Plist* iSTMPlistClass = nullptr;
    int32_t iMenuID = 0;
    bool iPDFExist = false;
    bool orderOnlineShown_ = false;

    std::unique_ptr<platform::ui::Window> iWindow;
    std::unique_ptr<platform::ui::Popup> iPopup;
    std::unique_ptr<platform::ui::CheckBox> iMonitorCBtn;
    std::unique_ptr<platform::ui::CheckBox> iErrCBtn;
    std::unique_ptr<platform::ui::CheckBox> iWarningCBtn;
    std::unique_ptr<platform::ui::CheckBox> iSoundCBtn;
    std::unique_ptr<platform::ui::CheckBox> iJobEndCBtn;
    std::unique_ptr<platform::ui::CheckBox> iQGuideCBtn;
    std::unique_ptr<platform::ui::Label> iInstall;
    std::unique_ptr<platform::ui::TextField> iInstallPath;
    std::unique_ptr<platform::ui::Button> iQGOpenBtn;
    std::unique_ptr<platform::ui::Button> iQGReferBtn;
    std::unique_ptr<platform::ui::Button> iIntervalBtn;
    std::unique_ptr<platform::ui::CheckBox> iOrderOnlineFuncBtn;
    std::unique_ptr<platform::ui::RadioGroup> iOrderOnlinePopUpSelectMatrix;
    std::unique_ptr<platform::ui::CheckBox> iOrderOnlineShowConnectAlertBtn;
    // The quick-guide row, the job-end row and the order-online group, each
    // shown or hidden with its separator.
    std::unique_ptr<platform::ui::Box> iSLine;
    std::unique_ptr<platform::ui::Box> iSLine2;
    std::unique_ptr<platform::ui::Box> iSLine3;
    std::unique_ptr<platform::ui::Box> iBox;
    std::unique_ptr<platform::ui::Button> okButton_;
    std::unique_ptr<platform::ui::Button> saveButton_;
    std::unique_ptr<platform::ui::Button> closeButton_;
    std::unique_ptr<platform::ui::Alert> alert_;
    std::unique_ptr<platform::ui::FileChooser> chooser_;
    STM_IntervalDialog intervalDialog_;
};

// The holder of the application's one notice settings window; it lives as
// long as the application delegate.
class Notice {
public:
    Notice(platform::ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
           STM_NoticeServices services)
        : iNoticeWindowClass(views, strings, std::move(services))
    {}
    STM_NoticeWindow& stm_NoticeWindowClass() { return iNoticeWindowClass; }
    const STM_NoticeWindow& stm_NoticeWindowClass() const { return iNoticeWindowClass; }

private:
    STM_NoticeWindow iNoticeWindowClass;
};

}  // namespace statora
