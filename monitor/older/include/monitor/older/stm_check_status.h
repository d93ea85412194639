#pragma once
// STM_CheckStatus of the older monitor: each check turns the status record
// into the status that counts, the bit lists, the table's codes, the sound,
// the consumables that are few, the popup decision with its once-a-day
// dates, and for host-based printers who is printing and the out-warning.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/app/stm_plist.h"
#include "platform/bundle/bundle.h"
#include "platform/locale/localized_strings.h"
#include "statuslib/status_tables.h"

namespace statora3 {

class STM_Table;
class STM_Tabrix;
class STM_ZRKStatus;
class VPW_Plist;

class STM_CheckStatus {
public:
    // Posts a notification by name with the window controller as object.
    using Notify = std::function<void(const char* name)>;
    // Today's date on the wall clock (year, month, day are read).
    using Today = std::function<DateTimeRec()>;
    // Plays the named system sound; nothing when there is no such sound.
    using SoundPlayer = std::function<void(std::string_view name)>;

    STM_CheckStatus();
    ~STM_CheckStatus();
    STM_CheckStatus(const STM_CheckStatus&) = delete;
    STM_CheckStatus& operator=(const STM_CheckStatus&) = delete;

    // Keeps the collaborators (not owned; they outlive the evaluator), the
    // host-based kind and printer ID, makes the bit lists and the table.
    void stm_setInformation(Notify notify, int32_t ioType, STM_Tabrix* tabrix, STM_ZRKStatus* zrkStatus,
                            VPW_Plist* plist);
    // The application's strings and the model bundle's (not owned; they
    // outlive the evaluator).
    void setStrings(const platform::locale::LocalizedStrings* mainStrings,
                    const platform::locale::LocalizedStrings* modelStrings)
    {
        iMainStrings = mainStrings;
        iModelStrings = modelStrings;
    }
    // Replaces the wall clock's date (tests pin it).
    void setToday(Today today) { iToday = std::move(today); }
    // The model's printer data bundle and the application's, where pictures
    // are looked for in that order (not owned, may be null; they outlive
    // the evaluator).
    void setBundles(const platform::bundle::Bundle* model, const platform::bundle::Bundle* application)
    {
        iDependFileBundle = model;
        iApplicationBundle = application;
    }
    void stm_setSoundPlayer(SoundPlayer player) { iSoundPlayer = std::move(player); }
    // Plays the sound of the last check, named by its code in two digits.
    void stm_PlaySound() const;

    // One check: `readError` the refresh's result, `second` handed to
    // stm_setThisStatus.
    void stm_CheckStatus(int32_t readError, int32_t second);

    void stm_MyHostName();
    void stm_setBitTables();
    void stm_setThisStatus(int32_t ioType, int32_t second);
    void stm_refreshPopupWarningLimit();
    void stm_SoundCode();
    int16_t vpw_ChangeSoundCode() const;
    void stm_InitIsConsumeFew();
    void stm_SetIsConsumeFewByStatus();
    void stm_SetIsConsumeFew();
    void vpw_SetIsConsumeFewOldModel();
    void stm_SetIsBarFew();

    // The one-line status text of the last check.
    std::string stm_OutlineStatus();
    // The detailed text, its "^0" replaced by the list of the set bits.
    std::string stm_MainStatus();
    std::string vpw_MainStatusWarningBitsStr();
    std::string vpw_MainStatusErrBitsStr();
    // Adds the colour of bit `bit` (kind 1 print-status, 2 warning bits) to
    // the text's colour list, opening it when `first`.
    std::string stm_ColorMultiBitsStr(int16_t bit, bool first, const std::string& text, int16_t kind) const;
    std::string stm_MainStatus600KKit();
    // The model's "STRN_<table>_<entry>", "none" when it has none.
    std::string stm_getStringForDependFileSTRN(int16_t table, int16_t entry) const;

    bool vpw_IsPopupStatusCodeForVPW();
    bool vpw_IsPopupWarningStatus(int16_t row);
    static bool stm_IsOneDay(const DateTimeRec& a, const DateTimeRec& b);
    void vpw_writePopupDateToPlist();
    int16_t stm_PrefErrCode() const;
    int16_t stm_IsSizeBeforeErr() const;
    void stm_resetOutWaringStatus();

    int16_t vpw_TroubleCount() const;
    void vpw_setTroubleTable(int16_t index) { iTroubleTableIndex = index; }
    const _TroubleInfo* vpw_TroubleTable() const;
    void vpw_setHBSendCommandStatus(int16_t status);
    int16_t vpw_HBSendCommandStatus() const;
    void vpw_setStatus4011(bool set) { iStatus4011 = set; }
    const char* stm_HBPrintingComputerName() const { return iPrintHostName.data(); }

    // The path of "PICT_<code>.tif" in the model's bundle, else in the
    // application's; nullopt in neither.
    std::optional<std::string> stm_PrinterImgFileName(int32_t pictNo) const;
    // The printer picture of the blink phase (the last check's pictures in
    // turn): its code, and its path (empty when no bundle has it).
    std::optional<int16_t> alertPicture(int16_t phase) const;
    std::string stm_PrinterImg(int16_t phase) const;
    // Images by code, index and blink phase (even phases hide few items).
    static const char* stm_PrinterIconFileName(int16_t iconCode);
    static const char* stm_CassetteImgFileName(int16_t index);
    const char* stm_LifeImgFileName(int16_t index) const;
    const char* stm_StatusIcon(int16_t phase) const;
    const char* stm_WasteIcon(int16_t phase) const;
    const char* stm_TonerImgFileName(int16_t index) const;
    const char* stm_TonerIcon(int16_t index, int16_t phase) const;
    const char* stm_CassetIcon(int16_t index, int16_t phase) const;
    // Adds the model's title of each trouble code of the last check.
    void vpw_TroublePopUpMenuTitle(std::vector<std::string>& titles) const;
    const char* stm_LifeIcon(int16_t index, int16_t phase) const;
    bool stm_IsLifeFew(int16_t index) const;
    bool vpw_IsOilRollFew() const { return iIsOilRollFew; }

    bool stm_StmComErr() const { return iStmComErr; }
    bool stm_StmNoStatus() const { return iStmNoStatus; }
    int16_t stm_IsPrinting() const { return iIsPrinting; }
    int32_t stm_IsThisStatus() const { return iThisStatus; }
    int16_t printPIOXType() const { return iPrintPIOXType; }
    bool outWarningHeld() const { return iOutWarningStatus; }
    std::span<const int16_t> cBits() const { return iCBits; }
    std::span<const int16_t> sBits() const { return iSBits; }
    int16_t soundCode() const { return iSoundCode; }
    std::array<int16_t, 2> iconID() const { return iIconID; }
    std::span<const int16_t> alertID() const { return std::span(iAlertID).first(static_cast<size_t>(iAlertIDCount)); }
    const std::array<bool, 4>& isTonerFew() const { return iIsTonerFew; }
    const std::array<bool, 4>& isLifeFew() const { return iIsLifeFew; }
    bool isWasteFew() const { return iIsWasteFew; }
    STM_Table* table() { return iSTMTableClass.get(); }
    // Sets the host name of this computer (as read at creation).
    void setHostName(const char* name);

private:
    int16_t warningBitCount() const { return static_cast<int16_t>(iCBits.size()); }
    int16_t printStatusBitCount() const;
    bool consumablePrintStatus() const;
    uint32_t printStatusWord() const;
    std::vector<int16_t> tonerErrCodes() const;
    void readPrintingHostName();
    void decideWhoIsPrinting();
    bool hostBased12() const { return iHostBase == 1 || iHostBase == 2; }
    // The row of a once-a-day status (2017-2031, 2049-2063, 2010), -1 none.
    int16_t onceADayRow(int32_t status) const;

    // A string of the table (" " when it has none) and the key asked.
    std::string lookup(const platform::locale::LocalizedStrings* strings, const std::string& key);
    void chooseBitsStrnNo();
    std::vector<int16_t> orderedBits() const;
    int16_t iBitsStrnNo = 0;

    const platform::locale::LocalizedStrings* iMainStrings = nullptr;
    const platform::locale::LocalizedStrings* iModelStrings = nullptr;
    const platform::bundle::Bundle* iDependFileBundle = nullptr;
    const platform::bundle::Bundle* iApplicationBundle = nullptr;
    SoundPlayer iSoundPlayer;
    std::string iLastKey;
    STM_Tabrix* iTabrixClass = nullptr;
    std::unique_ptr<STM_Table> iSTMTableClass;
    STM_ZRKStatus* iZRKStatusClass = nullptr;
    Notify iNotify;
    Today iToday;
    int32_t iPIOXType = 0;
    VPW_Plist* iPlistClass = nullptr;
    bool iStmComErr = false;
    bool iStmNoStatus = false;
    int16_t iIsPrinting = 0;
    int32_t iThisStatus = 0;
    int32_t iLastStatus = 0;
    int16_t iPrintPIOXType = 0;
    std::array<char, 64> iPrintHostName{};
    std::vector<int16_t> iCBits;
    std::vector<int16_t> iSBits;
    uint32_t iLastSbitForSound = 0xFFFFFFFF;
    uint64_t iLastCbitForSound = 0xFFFFFFFF;
    int32_t iLastStatusForSound = 0;
    int16_t iSoundCode = -1;
    std::array<int16_t, 2> iIconID{};
    std::array<int16_t, 8> iAlertID{};
    int16_t iAlertIDCount = 0;
    std::array<bool, 4> iIsTonerFew{};
    std::array<bool, 4> iIsLifeFew{};
    bool iIsWasteFew = false;
    bool iIsOilRollFew = false;
    std::array<char, 64> iHostName{};
    int16_t iTroubleTableIndex = -1;
    bool iStatus4011 = false;
    bool iOutWarningStatus = false;
    int16_t iHostBase = 0;
    uint32_t iPrinterID = 0;
};

}  // namespace statora3
