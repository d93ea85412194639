#pragma once
// STM_CheckStatus: the evaluator of one status window for models with
// status tables. Each poll turns the status record into the effective
// status, the bit tables, the table lookup, the alert pictures and icons,
// the sound to play and the consumable-low flags. Main-thread work on the
// record the poll handed over.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace statora {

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
    ~STM_CheckStatus();
    STM_CheckStatus(const STM_CheckStatus&) = delete;
    STM_CheckStatus& operator=(const STM_CheckStatus&) = delete;

    // Keeps the collaborators (not owned; they outlive the evaluator), the
    // model's host-based kind and ID, then makes the bit tables and the
    // status table. The sender, centre and bundle are kept for the views.
    void stm_setInformation(void* sender, void* center, int32_t ioType, STM_Tabrix* tabrix, STM_ZRKStatus* zrkStatus,
                            STM_Plist* plist, void* bundle);
    // A fresh status table over the holders: its initialisation's result.
    int32_t stm_DepndTable();
    void stm_InitBitTable();
    void stm_InitIconID() { iIconID = {0, 0}; }
    void stm_InitAlertID();
    void stm_InitIsConsumeFew();
    void stm_MyHostName();
    void stm_makeCstRscNumTable();

    // One poll; `refresh` is the record refresh's result (0 = read).
    void stm_CheckStatus(int32_t refresh);
    void stm_setBitTables();
    void stm_setThisStatus();
    void stm_refreshPopupWarningLimit();
    void stm_SoundCode();
    void stm_ChangeSoundCode();
    void stm_SetIsConsumeFewByStatus();
    void stm_SetIsConsumeFew();
    void stm_SetIsConsumeFewCustum();
    void stm_setConsumeFewFlag(int16_t item, bool isError);

    int16_t stm_PrefErrCode() const;
    // "code-warning hex-status hex" of the record, for an unknown status.
    std::string stm_getStatusDataStr() const;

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

private:
    bool errorBitState() const;
    int16_t bitCount() const { return static_cast<int16_t>(iCBits.size()); }
    bool wideWarnings() const;
    uint64_t currentWarningBits() const;
    uint32_t currentPrintStatusBits() const;
    void takePrintHostName();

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
    void* iDependFileBundle = nullptr;
    int16_t iTroubleTableIndex = -1;
    int16_t iHostBase = 0;
    uint32_t iPrinterID = 0;
    std::array<_iCstRscNumTable, 64> iCasetRscNumbers{};
    int32_t iOrderOnline_lastDisplayedStatus = 0;
    int32_t iOrderOnline_lastDisplayedErrorBits = 0;
};

}  // namespace statora
