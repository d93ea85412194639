// The hub: printer information and alerts.

#include "dialog/shell/pde_base.h"

#include <array>
#include <string>

#include "dialog/model/pde_util.h"
#include "dialog/model/ticket_info_era.h"
#include "lexwrin/dialog_strings.h"

namespace dialog::shell {

namespace {

using InfoSetter = bool (model::PDEPrinterInfo::*)(std::string_view);
using InfoGetter = std::optional<std::string> (model::PDEPrinterInfo::*)() const;

// Ties one keyword to the setter and getter of the same setting. The three methods that move
// printer information loop over these rows, so a new setting needs one row and no new code there.
struct InfoRow {
    std::string_view keyword;
    InfoSetter setter;
    InfoGetter getter;
};

// The sixteen settings the printer information shares with the keywords.
const std::array<InfoRow, 16> kInfoRows = {{
    {"KlxpagePanelPriority", &model::PDEPrinterInfo::setPanelPriority, &model::PDEPrinterInfo::getPanelPriority},
    {"KlxpageFTopOffset", &model::PDEPrinterInfo::setForeTopOffset, &model::PDEPrinterInfo::getForeTopOffset},
    {"KlxpageFLeftOffset", &model::PDEPrinterInfo::setForeLeftOffset, &model::PDEPrinterInfo::getForeLeftOffset},
    {"KlxpageBTopOffset", &model::PDEPrinterInfo::setBackTopOffset, &model::PDEPrinterInfo::getBackTopOffset},
    {"KlxpageBLeftOffset", &model::PDEPrinterInfo::setBackLeftOffset, &model::PDEPrinterInfo::getBackLeftOffset},
    {"KlxpageAutoDiscrim", &model::PDEPrinterInfo::setAutoDiscrim, &model::PDEPrinterInfo::getAutoDiscrim},
    {"KlxpageDensityLevel", &model::PDEPrinterInfo::setDensityLevel, &model::PDEPrinterInfo::getDensityLevel},
    {"KlxpagePaperSizeFree", &model::PDEPrinterInfo::setPaperSizeFree, &model::PDEPrinterInfo::getPaperSizeFree},
    {"KlxpageSkipBlankPage", &model::PDEPrinterInfo::setSkipBlankPage, &model::PDEPrinterInfo::getSkipBlankPage},
    {"KlxpageAddCoatMode", &model::PDEPrinterInfo::setAddCoatMode, &model::PDEPrinterInfo::getAddCoatMode},
    {"KlxpageAutoContinue", &model::PDEPrinterInfo::setAutoContinue, &model::PDEPrinterInfo::getAutoContinue},
    {"KlxpagePageProtect", &model::PDEPrinterInfo::setPageProtect, &model::PDEPrinterInfo::getPageProtect},
    {"KlxpageMemoryProtect", &model::PDEPrinterInfo::setAvoidMemory, &model::PDEPrinterInfo::getAvoidMemory},
    {"KlxpageDataComressForm", &model::PDEPrinterInfo::setDetaCompressForm,
     &model::PDEPrinterInfo::getDetaCompressForm},
    {"KlxpageLuminosityConv", &model::PDEPrinterInfo::setLuminosityConv, &model::PDEPrinterInfo::getLuminosityConv},
    {"KlxpageMonoPriority", &model::PDEPrinterInfo::setMonoPriority, &model::PDEPrinterInfo::getMonoPriority},
}};

}  // namespace

// Without access to the printer's data the answer is false, so the callers treat the printer as an
// ordinary one.
bool PDEBase::isS04() const
{
    const model::TabrixAccess* depend = iDataManager.dependAccess();
    return depend != nullptr && depend->getS04Printer() != 0;
}

// Writes the monitor flag from the printer information into its keyword. In the ticket-info era,
// or without printer information, the keyword is left alone.
void PDEBase::setMonitorFlag()
{
    model::PDEPrinterInfo* info = getPrinterInfo();
    if (info != nullptr && !model::ticketInfoEra()) {
        set("KlxpageVPWRunning", info->getPrintMonitorFlag());
    }
}

// Resets both sides to the defaults: each default goes to the keyword and into the printer
// information, which is then saved. An S04 printer skips the rows but still gets the monitor flag
// and the save.
void PDEBase::setPrintInfoDefaultParam()
{
    model::PDEPrinterInfo* info = getPrinterInfo();
    if (info == nullptr) {
        return;
    }
    setMonitorFlag();
    if (!isS04()) {
        for (const InfoRow& row : kInfoRows) {
            const std::optional<std::string> value = iDataManager.defaultChoiceFromKeyword(row.keyword);
            set(row.keyword, value);
            // The keyword is set even when there is no default, but the printer information then
            // keeps its earlier value.
            if (value) {
                (info->*row.setter)(*value);
            }
        }
    }
    // Saved once, after the loop, so the stored information holds all the new defaults together.
    info->savePrinterInfo();
}

// Carries the current keyword choices into the printer information, the opposite way to
// getPrintInfoParam. A keyword without a choice leaves its setting as it was. Nothing is saved
// here, unlike in setPrintInfoDefaultParam.
void PDEBase::setPrintInfoParam()
{
    model::PDEPrinterInfo* info = getPrinterInfo();
    if (info == nullptr) {
        return;
    }
    for (const InfoRow& row : kInfoRows) {
        if (const std::optional<std::string> value = iDataManager.choiceFromKeyword(row.keyword)) {
            (info->*row.setter)(*value);
        }
    }
}

// Carries the printer information into the keywords, despite the "get" in its name. The monitor
// flag is written for S04 printers too, since that step comes before their early return.
void PDEBase::getPrintInfoParam()
{
    model::PDEPrinterInfo* info = getPrinterInfo();
    if (info == nullptr) {
        return;
    }
    setMonitorFlag();
    if (isS04()) {
        return;
    }
    for (const InfoRow& row : kInfoRows) {
        set(row.keyword, (info->*row.getter)());
    }
}

// The data manager runs the panel and its answer comes back unchanged; this form passes no texts
// to fill in.
int64_t PDEBase::openAlertPanel(int32_t code, int32_t mode)
{
    return iDataManager.alertPanel(code, mode);
}

int64_t PDEBase::openAlertPanel(int32_t code, int32_t mode, std::optional<std::string_view> str1,
                                std::optional<std::string_view> str2, std::optional<std::string_view> str3,
                                std::optional<std::string_view> str4)
{
    return iDataManager.alertPanel(code, mode, str1, str2, str3, str4);
}

// Fetches the message itself instead of leaving it to the code, because the wording depends on the
// printer. Each property is passed as 0 or 1, and without printer access all of them are 0.
int64_t PDEBase::openAlertPanelOfTrust(int32_t code, int32_t mode)
{
    const model::TabrixAccess* depend = iDataManager.dependAccess();
    const uint8_t paperTypeName = depend != nullptr && depend->isChangePaperTypeName() ? 1 : 0;
    const uint8_t s04 = depend != nullptr && depend->getS04Printer() != 0 ? 1 : 0;
    const uint8_t color = depend != nullptr && depend->getColorPrinter() ? 1 : 0;
    const model::FrameworkText message(
        PDEWPgetAlertOfTrustString(code, paperTypeName, s04, color, 0, nullptr, nullptr, nullptr, nullptr));
    // The text stays held by the local until the panel has closed, so the pointer is valid
    // throughout. A null text becomes an empty message.
    return iDataManager.alertPanelWithMessage(code, mode, message ? message.get() : "");
}

// The same route as openAlertPanel with the mode fixed to kAlertOK, so callers need not choose
// one.
int64_t PDEBase::okAlertPanel(int32_t code)
{
    return iDataManager.alertPanel(code, model::kAlertOK);
}

int64_t PDEBase::okAlertPanel(int32_t code, std::optional<std::string_view> str1, std::optional<std::string_view> str2,
                              std::optional<std::string_view> str3, std::optional<std::string_view> str4)
{
    return iDataManager.alertPanel(code, model::kAlertOK, str1, str2, str3, str4);
}

// Works like openAlertPanelOfTrust, with the password length and the keyword as further inputs to
// the wording. Without printer access the length is passed as 0.
int64_t PDEBase::okPasswordAlertPanel(int32_t code, std::string_view key)
{
    const model::TabrixAccess* depend = iDataManager.dependAccess();
    const uint8_t paperTypeName = depend != nullptr && depend->isChangePaperTypeName() ? 1 : 0;
    const uint8_t ascii = depend != nullptr && depend->isAsciiPasswordSupport() != 0 ? 1 : 0;
    const uint8_t color = depend != nullptr && depend->getColorPrinter() ? 1 : 0;
    const uint8_t length = depend != nullptr ? depend->getPasswordPrintCharacterLength() : 0;
    // Copied because a string view need not end in a null, which the call below needs.
    const std::string keyword(key);
    const model::FrameworkText message(
        PDEWPgetPasswordAlertString(code, paperTypeName, ascii, color, length, keyword.c_str()));
    return iDataManager.alertPanelWithMessage(code, model::kAlertOK, message ? message.get() : "");
}

}  // namespace dialog::shell
