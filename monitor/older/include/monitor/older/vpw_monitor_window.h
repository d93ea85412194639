#pragma once
// The older monitor's monitoring settings window: per watched printer, which
// warnings pop the status window up (a table of check boxes, some of which
// may take the mixed state), the sound, the job tab and the end-of-job
// notices, and the print monitor. One window for the application, run
// application-modal over the chosen printer's settings; Notice holds it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "monitor/older/vpw_plist.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/notification_center.h"
#include "platform/ui/view_factory.h"

namespace statora3 {

// What the settings window asks of a status window.
class VPW_MonitorPrinter {
public:
    virtual ~VPW_MonitorPrinter() = default;
    // The window's settings; they outlive the settings window's run.
    virtual VPW_Plist* stm_PlistClass() = 0;
    virtual bool stm_IsOverseas() const = 0;
    virtual bool stm_isJobControlMode() const = 0;
    // The window stores its settings.
    virtual void stm_writePlistData() = 0;
};

class VPW_MonitorWindow : private platform::ui::Window::Listener,
                          private platform::ui::Button::Listener,
                          private platform::ui::CheckBox::Listener,
                          private platform::ui::Popup::Listener,
                          private platform::ui::TableView::Listener {
public:
    static constexpr int kMonitorOK = 128;
    static constexpr int kMonitorClose = 129;
    static constexpr size_t kRows = VPW_Plist::kRows;

    VPW_MonitorWindow(platform::ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings);
    ~VPW_MonitorWindow() override;
    VPW_MonitorWindow(const VPW_MonitorWindow&) = delete;
    VPW_MonitorWindow& operator=(const VPW_MonitorWindow&) = delete;

    static const char* windowNibName() { return "VPW_MonitorWindow"; }

    // Runs the window application-modal over the status windows, whose
    // order is the popup's; then posts "notified_NtcUpdate" with the window
    // as object. Answers the run's code.
    int stm_ShowWindow(std::vector<VPW_MonitorPrinter*> windows, platform::ui::NotificationCenter& center);
    void stm_addPopupList(const char* displayName);
    void stm_removePopupList(const char* displayName);
    platform::ui::Window* stm_isWindow() const { return iWindow.get(); }
    int32_t stm_menuID() const { return iMenuID; }

    // The warning table's data source: column "Item", "Notification" or
    // "CButton".
    int numberOfRowsInTableView() const { return iPopupCount; }
    std::string tableView_objectValueForTableColumn(const std::string& column, int row) const;
    void tableView_setObjectValue(int value, const std::string& column, int row);

    void vpw_MonitorWin_ok();
    void vpw_MonitorWin_save();
    void vpw_MonitorWin_close();
    void vpw_MonitorWin_default();
    void vpw_popupPrinterMenu();
    void vpw_ShowJobEnd();
    void vpw_ShowJobInformation();

private:
    void windowShouldClose(platform::ui::Window& sender) override;
    void buttonPressed(platform::ui::Button& sender, platform::ui::Modifiers modifiers) override;
    void checkBoxToggled(platform::ui::CheckBox& sender) override;
    void popupChose(platform::ui::Popup& sender) override;
    void tableSelectionChanged(platform::ui::TableView& sender) override;
    void tableCheckClicked(platform::ui::TableView& sender, int row, const std::string& columnId) override;

    VPW_MonitorPrinter& selected() const;
    void vpw_setMonitorWindowFirstValue();
    void reloadTable();
    void saveSettings();
    void referToGuide(const platform::ui::CheckBox& box);

    const platform::locale::LocalizedStrings& strings_;
    std::vector<VPW_MonitorPrinter*> iSTMWindowArray;
    bool iIsOverseas = false;
    VPW_Plist* iVPWPlistClass = nullptr;
    int32_t iMenuID = 0;
    int32_t iPopupCount = 0;
    std::array<int32_t, kRows> iWarningNo{};
    std::array<int32_t, kRows> iPopupDefault{};
    std::array<int32_t, kRows> iIncludingRestrict{};
    std::string iSTRN;

    std::unique_ptr<platform::ui::Window> iWindow;
    std::unique_ptr<platform::ui::Popup> iPopup;
    std::unique_ptr<platform::ui::Label> iPopupTitleText;
    std::unique_ptr<platform::ui::CheckBox> iMonitorCBtn;
    std::unique_ptr<platform::ui::CheckBox> iSoundCBtn;
    std::unique_ptr<platform::ui::CheckBox> iShowJobCBtn;
    std::unique_ptr<platform::ui::CheckBox> iJobEndCBtn;
    std::unique_ptr<platform::ui::TableView> iPopupList;
    std::unique_ptr<platform::ui::Box> iJobManagementBox;
    std::unique_ptr<platform::ui::Button> okButton_;
    std::unique_ptr<platform::ui::Button> saveButton_;
    std::unique_ptr<platform::ui::Button> closeButton_;
    std::unique_ptr<platform::ui::Button> defaultButton_;
    std::unique_ptr<platform::ui::Alert> alert_;
};

// The holder of the application's one monitoring settings window; it lives
// as long as the application delegate.
class Notice {
public:
    Notice(platform::ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings)
        : iNoticeWindowClass(views, strings)
    {}
    VPW_MonitorWindow& stm_NoticeWindowClass() { return iNoticeWindowClass; }
    const VPW_MonitorWindow& stm_NoticeWindowClass() const { return iNoticeWindowClass; }

private:
    VPW_MonitorWindow iNoticeWindowClass;
};

}  // namespace statora3
