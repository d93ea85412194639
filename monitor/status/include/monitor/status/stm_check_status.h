#pragma once
// STM_CheckStatus: the evaluator of one status window for models with
// status tables. Each poll turns the status record into the effective
// status, the bit tables, the table lookup, the alert pictures and icons,
// the sound to play and the consumable-low flags. Main-thread work on the
// record the poll handed over.

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct DateTimeRec;

namespace statora {

class STM_Bundle;
class STM_Plist;
class STM_Table;
class STM_Tabrix;
class STM_ZRKStatus;

// An option and the picture shown for it.
struct _iCstRscNumTable {
    int16_t optionID;
    int16_t pictNo;
};
static_assert(sizeof(_iCstRscNumTable) == 4);

class STM_CheckStatus {
public:
    // No collaborators and no bit tables yet; the host name read.
    STM_CheckStatus();
    virtual ~STM_CheckStatus();
    STM_CheckStatus(const STM_CheckStatus&) = delete;
    STM_CheckStatus& operator=(const STM_CheckStatus&) = delete;

    // Keeps the collaborators (not owned; they outlive the evaluator), the
    // model's host-based kind and ID, then makes the bit tables and the
    // status table. The sender, centre and bundle are kept for the views.
    virtual void stm_setInformation(void* sender, void* center, int32_t ioType, STM_Tabrix* tabrix,
                                    STM_ZRKStatus* zrkStatus, STM_Plist* plist, const STM_Bundle* bundle);
    // The application's bundle (its fixed texts, pictures of last resort)
    // and what plays a named sound; neither owned.
    void stm_setApplicationBundle(const STM_Bundle* bundle) { iApplicationBundle = bundle; }
    using SoundPlayer = std::function<void(std::string_view name)>;
    void stm_setSoundPlayer(SoundPlayer player) { iSoundPlayer = std::move(player); }
    // A fresh status table over the holders: its initialisation's result.
    int32_t stm_DepndTable();
    void stm_InitBitTable();
    void stm_InitIconID() { iIconID = {0, 0}; }
    virtual void stm_InitAlertID();
    virtual void stm_InitIsConsumeFew();
    void stm_MyHostName();
    void stm_makeCstRscNumTable();

    // One poll; `refresh` is the record refresh's result (0 = read).
    virtual void stm_CheckStatus(int32_t refresh);
    virtual void stm_setBitTables();
    virtual void stm_setThisStatus();
    void stm_refreshPopupWarningLimit();
    virtual void stm_SoundCode();
    virtual void stm_ChangeSoundCode();
    virtual void stm_SetIsConsumeFewByStatus();
    void stm_SetIsConsumeFew();
    virtual void stm_SetIsConsumeFewCustum();
    virtual void stm_setConsumeFewFlag(int16_t item, bool isError);

    int16_t stm_PrefErrCode() const;
    // "code-warning hex-status hex" of the record, for an unknown status.
    std::string stm_getStatusDataStr() const;

    // Texts of the last poll. The outline is nullopt when it is made of a
    // group heading without an underlined part. Without a status table (the
    // status-list evaluator has none) the table-text builders give nothing.
    virtual std::optional<std::string> stm_OutlineStatus();
    virtual std::string stm_MainStatus();
    std::optional<std::string> stm_OutlineStatusWarningBitsStr() const;
    std::string stm_MainStatusWarningBitsStr();
    std::string stm_MainStatusWarningBitsStr1(int16_t group);
    std::string stm_MainStatusErrBitsStr();
    // `bits` ends at its first -1.
    std::string stm_getBitStr(std::span<const int16_t> bits);
    std::string stm_ColorMultiBitsStr(int16_t bit, bool first, const std::string& text, int16_t side) const;
    std::string stm_getStringForDependFileSTRN(int32_t a, int32_t b) const;
    bool stm_isStatusCode4Bits() const;
    void stm_BitStatusTableForOrderBits_Sub(std::span<int16_t> bits) const;
    virtual void stm_BitStatusTableForOrderBits(std::span<int16_t> bits) const;

    // Popup decisions; today is the wall time's calendar date.
    bool stm_IsPopupStatusCodeForSTM();
    void stm_writePopupDateToPlist();
    bool stm_IsPopupWarningStatus(int16_t bit);
    static bool stm_IsOneDay(const std::tm& date, const DateTimeRec* record);
    bool stm_IsPopupOrderOnlineWindow();
    bool stm_IsPopupOrderOnlineWarningStatus(int16_t bit);
    void stm_writeOrderOnlinePopupDateToPlist();
    bool stm_IsPopupTonerCollectGuidance() const;

    // Pictures and icons; names of pictures are paths, icons are names.
    std::optional<std::string> stm_PrinterImgFileName(int32_t pictNo) const;
    virtual std::string stm_PrinterImg(int16_t index) const;
    std::string stm_OptionImg(int16_t pictNo) const;
    // Writes up to four picture numbers, the first always.
    virtual void stm_CurrentOptionID(std::span<int16_t> out) const;
    bool stm_CheckIsCstBigCapacity(int16_t capacity) const;
    static std::string stm_PrinterIconFileName(int32_t iconCode);
    static std::string stm_CassetteImgFileName(int16_t source);
    std::string stm_TonerImgFileName(int16_t toner) const;
    std::string stm_LifeImgFileName(int16_t unit) const;
    std::string stm_StatusIcon(int16_t phase) const;
    std::string stm_CassetIcon(int16_t source, int16_t phase) const;
    std::string stm_TonerIcon(int16_t toner, int16_t phase) const;
    std::string stm_LifeIcon(int16_t unit, int16_t phase) const;
    std::string stm_WasteIcon(int16_t phase) const;
    virtual std::optional<std::string> stm_RepPartsIcon(int16_t phase, int16_t partType) const;
    // The sound's name ("%02d" of the code); nullopt for none.
    std::optional<std::string> soundName() const;
    void stm_PlaySound() const;

    int32_t stm_IsThisStatus() const { return iThisStatus; }
    bool stm_StmComErr() const { return iStmComErr; }
    bool stm_StmNoStatus() const { return iStmNoStatus; }
    int16_t stm_IsPrinting() const { return iIsPrinting; }
    int16_t stm_AlertIDCount() const { return iAlertIDCount; }
    bool stm_IsLifeFew(int32_t index) const;
    bool vpw_IsOilRollFew() const { return iIsOilRollFew; }
    virtual void stm_TonerErrCode(std::span<int16_t> out) const;
    virtual int16_t stm_ReplacementPartsPageCount() const;
    virtual int16_t stm_ReplacementPartsCode(int16_t index) const;
    virtual int16_t stm_IsReplacementPartsChengeByServiceman(int16_t part) const;
    int16_t bitsStrnNo() const { return iBitsStrnNo; }

    // The state of the last poll.
    bool comErr() const { return iStmComErr; }
    bool noStatus() const { return iStmNoStatus; }
    int16_t isPrinting() const { return iIsPrinting; }
    int32_t thisStatus() const { return iThisStatus; }
    int32_t lastStatus() const { return iLastStatus; }
    int16_t printPIOXType() const { return iPrintPIOXType; }
    const char* printHostName() const { return iPrintHostName.data(); }
    std::span<const int16_t> cBits() const { return iCBits; }
    std::span<const int16_t> sBits() const { return iSBits; }
    int16_t soundCode() const { return iSoundCode; }
    std::array<int16_t, 2> iconID() const { return iIconID; }
    std::span<const int16_t> alertID() const { return std::span(iAlertID).first(static_cast<size_t>(iAlertIDCount)); }
    const std::array<bool, 4>& isTonerFew() const { return iIsTonerFew; }
    const std::array<bool, 4>& isLifeFew() const { return iIsLifeFew; }
    const std::array<bool, 4>& needGuidance() const { return iNeedGuidance; }
    bool isWasteFew() const { return iIsWasteFew; }
    bool isOilRollFew() const { return iIsOilRollFew; }
    bool isMaintenanceStatus() const { return iIsMaintenanceStatus; }
    bool isTransferUnitStatus() const { return iIsTransferUnitStatus; }
    bool is2ndTransferUnitStatus() const { return iIs2ndTransferUnitStatus; }
    bool isFuserUnitStatus() const { return iIsFuserUnitStatus; }
    bool isADFMaintenanceStatus() const { return iIsADFMaintenanceStatus; }
    bool isMPRollerStatus() const { return iIsMPRollerStatus; }
    // Rollers of cassettes 1 to 5.
    const std::array<bool, 5>& isCassetteRollerStatus() const { return iIsCRollerStatus; }
    const char* hostName() const { return iHostName.data(); }
    std::span<const _iCstRscNumTable> casetRscNumbers() const { return iCasetRscNumbers; }
    STM_Table* table() const { return iSTMTableClass.get(); }

protected:
    // What decides popups: the table's preference error code here.
    virtual int16_t popupClass() const;
    // Whether a set bit names an item the user can order.
    virtual bool warningOrderItem(int16_t bit) const;
    virtual bool errorOrderItem(int16_t bit, int32_t status) const;
    // The collaborators, the model's kind and ID, the bit tables.
    void keepInformation(void* sender, void* center, int32_t ioType, STM_Tabrix* tabrix, STM_ZRKStatus* zrkStatus,
                         STM_Plist* plist, const STM_Bundle* bundle);
    // The most option pictures written.
    static constexpr size_t kOptionPictures = 4;
    // The option identifier's picture, then the feeder's, the duplex unit's
    // and the MP tray's whose resource is set; the count written.
    size_t writeOptionPictures(std::span<int16_t> out, int32_t id, const std::function<bool(int16_t)>& resource) const;
    // Steps of stm_CheckStatus and stm_setBitTables that subclasses share.
    void takeRecordState(int32_t refresh);
    void readBitTables();
    void judgeErrorBitsByStatusCode();
    uint32_t currentPrintStatusBits() const;
    uint64_t currentWarningBits() const;
    void rememberSoundState();
    // Sounds and notices both on (sounds exactly 1, or any non-zero).
    bool soundsNoticed(bool soundsSetToOne) const;

    bool errorBitState() const;
    int16_t bitCount() const { return static_cast<int16_t>(iCBits.size()); }
    bool wideWarnings() const;
    void takePrintHostName();
    std::string modelText(std::string_view key, std::string_view missing) const;
    std::string applicationText(std::string_view key, std::string_view missing) const;
    bool colourTexts() const;
    std::vector<int16_t> orderedBits(int16_t fill) const;
    int16_t lowestBitEntry() const;
    bool cBitSet(int32_t i) const;

    STM_Tabrix* iTabrixClass = nullptr;
    std::unique_ptr<STM_Table> iSTMTableClass;
    STM_ZRKStatus* iZRKStatusClass = nullptr;
    void* iMainWindowSender = nullptr;
    void* iCenter = nullptr;
    int32_t iPIOXType = 0;
    STM_Plist* iPlistClass = nullptr;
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
    uint64_t iLastCbitForSound = 0x00000000FFFFFFFF;
    int32_t iLastStatusForSound = 0;
    int16_t iSoundCode = -1;
    std::array<int16_t, 2> iIconID{};
    std::array<int16_t, 16> iAlertID{};
    int16_t iAlertIDCount = 0;
    std::array<bool, 4> iIsTonerFew{};
    std::array<bool, 4> iIsLifeFew{};
    bool iIsWasteFew = false;
    bool iIsOilRollFew = false;
    bool iIsMaintenanceStatus = false;
    bool iIsTransferUnitStatus = false;
    bool iIs2ndTransferUnitStatus = false;
    bool iIsFuserUnitStatus = false;
    bool iIsADFMaintenanceStatus = false;
    bool iIsMPRollerStatus = false;
    std::array<bool, 5> iIsCRollerStatus{};
    std::array<bool, 4> iNeedGuidance{};
    std::array<char, 64> iHostName{};
    const STM_Bundle* iDependFileBundle = nullptr;
    const STM_Bundle* iApplicationBundle = nullptr;
    SoundPlayer iSoundPlayer;
    int16_t iBitsStrnNo = 0;
    int16_t iTroubleTableIndex = -1;
    int16_t iHostBase = 0;
    uint32_t iPrinterID = 0;
    std::array<_iCstRscNumTable, 64> iCasetRscNumbers{};
    int32_t iOrderOnline_lastDisplayedStatus = 0;
    int32_t iOrderOnline_lastDisplayedErrorBits = 0;
};

}  // namespace statora
