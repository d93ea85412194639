#pragma once
// PDEBase: the hub every pane reaches for the dialog's shared state. It
// copies the printer information to and from its option keywords, copies
// the current mark of the per-queue mark models into the mark keywords,
// and raises the dialog's numbered alerts through the settings model.
// The hub keeps no state of its own; the settings model and the per-queue
// store must outlive it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "dialog/model/data_manager.h"
#include "dialog/model/pref_access.h"

namespace dialog::shell {

class PDEBase {
public:
    // initWithBase:parentPanel:
    PDEBase(model::PDEDataManager& dataManager, model::PDEPrefAccess& prefAccess)
        : iDataManager(dataManager), iPrefAccess(prefAccess)
    {}

    model::PDEDataManager& DataManager() const { return iDataManager; }
    model::PDEPrinterInfo* getPrinterInfo() const { return iPrefAccess.getPrinterInfo(); }
    model::PDEStampMarkInfo* getStampMarkInfo() const { return iPrefAccess.getStampMarkInfo(); }
    model::PDETilingSecurityInfo* getTilingSecurityInfo() const { return iPrefAccess.getTilingSecurityInfo(); }

    // Printer information <-> its sixteen keywords. The defaults are stored
    // in both and saved; the keywords are handed to the record; the record
    // is read into the keywords. S04-family models keep their keywords.
    void setPrintInfoDefaultParam();
    void setPrintInfoParam();
    void getPrintInfoParam();

    // The current mark into the mark keywords; print flag 1 on the way to
    // printing (from OS 10.7), 0 otherwise. The tiling ones write nothing
    // without a current record or once printing began.
    void setStampmarkInfoChoiceDict(int16_t print);
    void setStampTilingSecurityInfoChoiceDict(int16_t print);
    void setTintTilingSecurityInfoChoiceDict(int16_t print);

    // The numbered alerts; each answers the button (1 for OK, 0 when
    // nothing was shown).
    int64_t openAlertPanel(int32_t code, int32_t mode);
    int64_t openAlertPanel(int32_t code, int32_t mode, std::optional<std::string_view> str1,
                           std::optional<std::string_view> str2, std::optional<std::string_view> str3,
                           std::optional<std::string_view> str4);
    int64_t openAlertPanelOfTrust(int32_t code, int32_t mode);
    int64_t okAlertPanel(int32_t code);
    int64_t okAlertPanel(int32_t code, std::optional<std::string_view> str1, std::optional<std::string_view> str2,
                         std::optional<std::string_view> str3, std::optional<std::string_view> str4);
    // The keyword names the text field whose limits the message gives.
    int64_t okPasswordAlertPanel(int32_t code, std::string_view key);

private:
    void set(std::string_view keyword, std::optional<std::string_view> choice)
    {
        iDataManager.setObjectForDataDict(choice, keyword);
    }
    bool isS04() const;
    void setMonitorFlag();

    model::PDEDataManager& iDataManager;
    model::PDEPrefAccess& iPrefAccess;
};

}  // namespace dialog::shell
