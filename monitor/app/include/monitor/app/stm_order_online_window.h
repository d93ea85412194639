#pragma once
// The order-online window of a status window: the model's orderable
// supplies with their part numbers, whether the window pops up when a part
// runs low, and the order button with its warning before the browser
// opens. Also the small panel pointing to the toner-collection guidance.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/app/stm_menu_bar.h"
#include "monitor/app/stm_plist.h"
#include "monitor/app/stm_url_manager.h"
#include "monitor/status/stm_tabrix.h"
#include "monitor/status/stm_zrk_status.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/notification_center.h"
#include "platform/ui/view_factory.h"

namespace statora {

// Opens an address in the desktop's browser.
using STM_OpenAddress = std::function<void(const std::string& address)>;

class STM_OrderOnlineWindow : private platform::ui::Window::Listener,
                              private platform::ui::Button::Listener,
                              private platform::ui::CheckBox::Listener,
                              private platform::ui::TableView::Listener {
public:
    // A part number by its key: the status list's for status-list models,
    // else the model data bundle's ("none" when it has none).
    using PartNumber = std::function<std::string(std::string_view key)>;

    STM_OrderOnlineWindow(platform::ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                          STM_URLManager urls, STM_OpenAddress open);
    ~STM_OrderOnlineWindow() override;
    STM_OrderOnlineWindow(const STM_OrderOnlineWindow&) = delete;
    STM_OrderOnlineWindow& operator=(const STM_OrderOnlineWindow&) = delete;

    // Keeps the collaborators (they outlive this object) and builds the
    // order rows once.
    void stm_setinfomation(STM_MenuWindow& window, const STM_Tabrix& tabrix, const STM_ZRKStatus& status,
                           const PartNumber& partNumber, STM_Plist& settings, platform::ui::NotificationCenter& center);
    // The printer's name into the text, both boxes from the settings.
    void initWithPrinterName(const char* printerName);

    void showOrderWindow();
    void showOrderWindow_Action();
    void closeOrderWindow();
    void resetPopupBehavior();

    int numberOfRowsInTableView() const { return static_cast<int>(iOrderPartsCountOfDispArray.size()); }
    // "partsName": the key's text; "partsNumber": the part number; "" else.
    std::string objectValue(std::string_view column, int row) const;

    void stm_orderOnline();
    void stm_acceptConnectingWeb();

private:
    void windowShouldClose(platform::ui::Window& sender) override;
    void buttonPressed(platform::ui::Button& sender, platform::ui::Modifiers modifiers) override;
    void checkBoxToggled(platform::ui::CheckBox& sender) override;
    void tableSelectionChanged(platform::ui::TableView& sender) override;

    void stm_cancelConnectingWeb();
    void stm_showPartsWindow();

    const platform::locale::LocalizedStrings& strings_;
    STM_URLManager urls_;
    STM_OpenAddress open_;
    STM_MenuWindow* iMainWindowSender = nullptr;
    STM_Plist* iPlistClass = nullptr;
    platform::ui::NotificationCenter* iCenter = nullptr;
    int16_t orderOnline_ = 0;
    std::string modelName_;
    std::vector<STM_OrderItem> iOrderPartsCountOfDispArray;

    std::unique_ptr<platform::ui::Window> iOrderOnlineWindow;
    std::unique_ptr<platform::ui::Label> iOutlineTextField;
    std::unique_ptr<platform::ui::TableView> iItemListTableView;
    std::unique_ptr<platform::ui::CheckBox> iIsPopupOrderWindowCheckBox;
    std::unique_ptr<platform::ui::Button> orderButton_;
    std::unique_ptr<platform::ui::Button> partsButton_;
    std::unique_ptr<platform::ui::Button> closeButton_;
    std::unique_ptr<platform::ui::Window> iWarningWindow;
    std::unique_ptr<platform::ui::Label> warningText_;
    std::unique_ptr<platform::ui::CheckBox> iIsPopupWarningWindowCheckBox;
    std::unique_ptr<platform::ui::Button> acceptButton_;
    std::unique_ptr<platform::ui::Button> cancelButton_;
};

class STM_TonerCollectGuidancePanel : private platform::ui::Window::Listener, private platform::ui::Button::Listener {
public:
    STM_TonerCollectGuidancePanel(platform::ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                                  STM_URLManager urls, STM_OpenAddress open);
    ~STM_TonerCollectGuidancePanel() override;
    STM_TonerCollectGuidancePanel(const STM_TonerCollectGuidancePanel&) = delete;
    STM_TonerCollectGuidancePanel& operator=(const STM_TonerCollectGuidancePanel&) = delete;

    void showPanel();

private:
    void windowShouldClose(platform::ui::Window& sender) override;
    void buttonPressed(platform::ui::Button& sender, platform::ui::Modifiers modifiers) override;

    STM_URLManager urls_;
    STM_OpenAddress open_;
    std::unique_ptr<platform::ui::Window> iTonerCollectGuidancePanel;
    std::unique_ptr<platform::ui::Label> text_;
    std::unique_ptr<platform::ui::Button> guidanceButton_;
    std::unique_ptr<platform::ui::Button> closeButton_;
};

}  // namespace statora
