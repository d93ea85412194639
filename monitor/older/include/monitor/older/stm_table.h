#pragma once
// STM_Table of the older monitor: the model's status tables, read once
// through the shared reader, and the codes one status check gives: string,
// sound, popup class, icon, up to eight pictures, the order of the set
// bits, consumable and trouble codes, and the host-based states in which
// another computer is printing.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "statuslib/status_tables.h"

namespace statora3 {

class STM_Tabrix;
class STM_ZRKStatus;

class STM_Table {
public:
    // Keeps both holders (not owned; they outlive the table), sizes the
    // per-bit lists for the model's warning bits and reads the tables. 0, or
    // -1 when the model has no table block or the block is refused; every
    // lookup then finds nothing.
    int16_t stm_TableInit(STM_Tabrix* tabrix, STM_ZRKStatus* zrkStatus);

    // One check. The bit arrays hold one int16 per bit (non-zero = set); a
    // bit number outside an array is never set. `whoIsPrinting` 1 another
    // computer, 2 a job of this computer's relay; `outWarningHeld` the
    // evaluator holds an out-warning.
    void stm_TableInfo(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits, bool comErr,
                       int16_t whoIsPrinting, bool outWarningHeld);
    void stm_TableInfo_V3(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits);

    int16_t stm_StatusStringCode() const { return iBitsStringCode; }
    int16_t stm_StatusSoundCode() const { return iSoundCode; }
    int16_t stm_StatusPrefErrCode() const { return iPrefErrCode; }
    int16_t stm_StatusIconCode() const { return iIconCode; }
    bool stm_WarningBitStatus() const { return iCBitsTable; }
    bool stm_ErrBitStatus() const { return iSBitsTable; }
    int16_t vpw_BitsTroubleStrnNo() const { return iBitsTroubleStrnNo; }
    bool stm_StatusNone() const { return iStatusNone; }
    bool stm_HBOhterPrinting() const { return iHBOhterPrinting; }
    signed char stm_Parenthesis() const { return iParenthesis ? 1 : 0; }
    // The eight pictures and their count.
    void stm_AlertID(std::span<int16_t, 8> out, int16_t* count) const;
    // The string table number, a 0 replaced by 137 (and kept).
    int16_t stm_BitStatusTableForStrnNo();
    // Copy the per-bit lists into out, as many entries as it holds.
    void stm_BitStatusTableForOrderBits(std::span<int16_t> out) const;
    void stm_TonerErrCode(std::span<int16_t> out) const;
    std::span<const int16_t> orderErrCodes() const { return iOrderErrCode; }

    // Trouble codes before the first 99; the code at an index (99 outside);
    // the trouble record of that code, NULL when the table has none.
    int16_t vpw_TroubleCount() const;
    int16_t vpw_TroubleCode(int16_t index) const;
    const _TroubleInfo* vpw_TroubleInfo(int16_t index) const;

    // Consumable code of a warning bit of status 2571 / a print-status bit
    // of status 4236 in the generation-2 bit tables; 0 when none.
    int16_t stm_judgeCBitsConsumeItem(int16_t bit) const;
    int16_t stm_judgeSBitsConsumeItem(int16_t bit) const;
    // The part at a position (0 outside the list), the value of a part
    // code (the end entry's when absent; 0 without a list), and the page
    // count the end entry holds.
    int16_t stm_ReplacementPartsCode(int16_t index) const;
    int16_t stm_IsReplacementPartsChengeByServiceman(int16_t partCode) const;
    int16_t stm_ReplacementPartsPageCount() const;

    void vpw_setHBSendCommandStatus(int16_t status) { iHBSendCommandStatus = status; }
    int16_t vpw_HBSendCommandStatus() const { return iHBSendCommandStatus; }

    int16_t bitCount() const { return iBitCount; }

    // The steps of a check, generations 0 and 1.
    // Takes the code's entry or the default; true when the default (or
    // nothing) answered.
    bool stm_StatusTableData(int32_t statusCode);
    // Host-based state (1 or 2, 1 or 2) into the built-in entries.
    void stm_ConsumeOtherData(int16_t who, int16_t kind);
    void stm_MultiWarningData(int32_t statusCode, std::span<const int16_t> bits);
    void stm_PrintStatusData(int32_t statusCode, std::span<const int16_t> bits);
    int16_t stm_CBitsTableNo(int32_t statusCode) const;
    int16_t stm_SBitsTableNo(int32_t statusCode) const;
    void stm_BitsStringData(const _StatusVPWBitInfo& record, std::span<const int16_t> bits);
    void stm_TroubleCodeForSomeComsume(const _someComsumeInfo& record, std::span<const int16_t> bits);
    void stm_TonerErrCodeForPrintStatus(const _printStatusInfo& record, std::span<const int16_t> bits);
    void stm_TroubleCodeForPrintStatus(const _printStatusInfo& record, std::span<const int16_t> bits);
    void stm_PictCodeForPrintStatus(const _printStatusInfo& record, std::span<const int16_t> bits);
    // Generation 1: the icon of the set entries' codes; false when none.
    bool stm_IconCodeForPrintStatus(const _printStatusInfo& record, std::span<const int16_t> bits);
    void stm_PictCode(int16_t pictCode);
    void vpw_AdjustPrefErrCode();
    void vpw_setTroubleCodeForQuillet(std::span<const int16_t> sBits);

private:
    enum class Pictures { Model, OldPictures, HostBased };
    void picturesFrom(std::span<const _pictInfo> table, int16_t pictCode);
    // The status-table entries whose codes are among `codes`, in table order.
    std::vector<const _StatusVPWInfo*> entriesOf(std::span<const int16_t> codes) const;
    void reset();
    void takeStatusEntry(const _StatusVPWInfo& entry, Pictures pictures);
    const _StatusVPWInfo* statusEntry(int32_t statusCode, bool orDefault) const;
    void firstGenerationBits(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits);
    int16_t hostBasedState(int32_t statusCode, int16_t whoIsPrinting, bool outWarningHeld, int16_t& kind) const;
    void picturesOfCodes(std::span<const int16_t> pictCodes);
    const _StatusTabbardBitInfo3* bitRecordV3(const std::vector<_StatusTabbardBitInfo3>& table, int32_t code) const;
    void bitsStringDataV3(const _StatusTabbardBitInfo3& record, std::span<const int16_t> bits);
    int16_t judged(const _StatusTabbardBitInfo3* record, int16_t bit) const;

    STM_Tabrix* iTabrixClass = nullptr;
    STM_ZRKStatus* iZRKStatusClass = nullptr;
    uint8_t iGeneration = 0;
    int16_t iBitCount = 16;
    statuslib::StatusTablesV12 iTables;
    statuslib::StatusTablesV3 iTablesV3;

    bool iHobnelComErr = false;
    bool iStatusNone = false;
    int16_t iHBSendCommandStatus = 0;
    bool iCBitsTable = false;
    bool iSBitsTable = false;
    const _StatusVPWInfo* iThisStatusInfo = nullptr;
    int16_t iPictCount = 0;
    std::vector<int16_t> iOderBits;
    int16_t iBitsStrnNo = 0;
    int16_t iBitsTroubleStrnNo = -1;
    int16_t iBitsStringCode = 0;
    int16_t iSoundCode = 0;
    int16_t iPrefErrCode = 0;
    int16_t iIconCode = 0;
    std::vector<int16_t> iTroubleCode;
    std::vector<int16_t> iTonerErrCode;
    std::array<int16_t, 8> iPictCode{};
    bool iParenthesis = false;
    bool iHBOhterPrinting = false;
    std::vector<int16_t> iOrderErrCode;
};

}  // namespace statora3
