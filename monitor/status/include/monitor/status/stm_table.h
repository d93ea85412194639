#pragma once
// STM_Table: a model's status tables, read once from the model holder's
// block into host-order copies, and the lookups of one poll: which string,
// sound, preference class, icon, pictures, trouble, consumable and order
// codes the status code and its set bits give.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "statuslib/status_tables.h"

namespace statora {

class STM_Tabrix;
class STM_ZRKStatus;

class STM_Table {
public:
    // Keeps both holders (not owned; they outlive the table), sizes the
    // per-bit lists for the model's bit count and reads the tables. 0, or
    // kNoStatusTables with every lookup finding nothing.
    int16_t stm_TableInit(STM_Tabrix* tabrix, STM_ZRKStatus* zrkStatus);

    // One poll. The bit arrays hold one int16 per bit (nonzero = set); a
    // bit number outside an array is never set. Generation 3 takes no
    // communication-error flag (the caller asks for status -1).
    void stm_TableInfo(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits, bool comErr);

    // Generations 1 and 2.
    // Takes the status entry of the code or the catch-all; true when the
    // catch-all was taken.
    bool stm_StatusTableData(int32_t statusCode);
    void stm_MultiWarningData(int32_t statusCode, std::span<const int16_t> bits);
    void stm_PrintStatusData(int32_t statusCode, std::span<const int16_t> bits);
    // Index of the generation-2 bit record serving the code, kNoBitRecord
    // if none.
    int16_t stm_CBitsTableNo(int32_t statusCode) const;
    int16_t stm_SBitsTableNo(int32_t statusCode) const;
    void stm_BitsStringData(const _StatusVPWBitInfo& record, std::span<const int16_t> bits);
    void stm_TroubleCodeForSomeComsume(const _someComsumeInfo& entry, std::span<const int16_t> bits);
    void stm_TonerErrCodeForPrintStatus(const _printStatusInfo& entry, std::span<const int16_t> bits);
    void stm_TroubleCodeForPrintStatus(const _printStatusInfo& entry, std::span<const int16_t> bits);
    void stm_PictCodeForPrintStatus(const _printStatusInfo& entry, std::span<const int16_t> bits);
    bool stm_IconCodeForPrintStatus(const _printStatusInfo& entry, std::span<const int16_t> bits);
    void stm_PictCode(int16_t pictCode);

    // Whether the code is a bit-table status none of whose described bits
    // is set; never for 2017 to 2031. Generation 1 applies the generation-2
    // rule to its multi-warning (warning bits) and print-status (print-status
    // bits) tables.
    bool stm_IsUnknownErrByStsCodeAndMultiBit(int32_t statusCode, std::span<const int16_t> cBits,
                                              std::span<const int16_t> sBits) const;

    // Generation 3.
    void stm_TableInfo_V3(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits);
    // True when an entry (the code's, or the catch-all) was taken.
    bool stm_StatusTableData_V3(int32_t statusCode);
    // The bit record of the code, NULL if none; owned by the table.
    const _StatusTabbardBitInfo3* stm_cBitsTbl_V3(int32_t statusCode) const;
    const _StatusTabbardBitInfo3* stm_sBitsTbl_V3(int32_t statusCode) const;
    void stm_BitsStringData_V3(const _StatusTabbardBitInfo3& record, std::span<const int16_t> bits);
    void stm_PictCodeForPrintStatus_V3(const _StatusTabbardBitInfo3& record, std::span<const int16_t> bits);
    void stm_PictCode_V3(int16_t pictCode) { stm_PictCode(pictCode); }
    // Consumable code of a warning bit of status 2571 / a print-status bit
    // of status 4236; 0 when there is none.
    int16_t stm_judgeCBitsConsumeItem(int16_t bit) const;
    int16_t stm_judgeSBitsConsumeItem(int16_t bit) const;
    // Whether that bit names an orderable consumable.
    bool stm_judgeCBitsItemIsOrderItem(int16_t bit) const;
    bool stm_judgeSBitsItemIsOrderItem(int16_t bit, int32_t status) const;
    // The part at a position (0 outside the list), the value of a part
    // code (the end entry's when absent; 0 without a list), and the page
    // count the end entry holds.
    int16_t stm_ReplacementPartsCode(int16_t index) const;
    int16_t stm_IsReplacementPartsChengeByServiceman(int16_t partCode) const;
    int16_t stm_ReplacementPartsPageCount() const;

    int16_t stm_StatusStringCode() const { return iBitsStringCode; }
    int16_t stm_StatusSoundCode() const { return iSoundCode; }
    int16_t stm_StatusPrefErrCode() const { return iPrefErrCode; }
    int16_t stm_StatusIconCode() const { return iIconCode; }
    bool stm_WarningBitStatus() const { return iCBitsTable; }
    bool stm_ErrBitStatus() const { return iSBitsTable; }
    int16_t vpw_BitsTroubleStrnNo() const { return iBitsTroubleStrnNo; }
    // The string number, a 0 replaced by 137 (and kept).
    int16_t stm_BitStatusTableForStrnNo();
    // Copy the bit-count entries of the order bits / consumable codes into
    // out, as many as it holds.
    void stm_BitStatusTableForOrderBits(std::span<int16_t> out) const;
    void stm_TonerErrCode(std::span<int16_t> out) const;
    // All 16 pictures and their count.
    void stm_AlertID(std::span<int16_t, 16> out, int16_t* count) const;
    // The option table's entry of an id; 0 outside it.
    int16_t stm_OptionResourceCode(int16_t optionID) const;
    char stm_Parenthesis() const { return iParenthesis ? 1 : 0; }

    // The last poll's lists.
    std::span<const int16_t> troubleCodes() const { return iTroubleCode; }
    std::span<const int16_t> orderErrCodes() const { return iOrderErrCode; }
    const _StatusVPWInfo* stm_ThisStatusInfo() const { return iThisStatusInfo; }
    bool stm_StatusNone() const { return iStatusNone; }
    bool stm_HobnelComErr() const { return iHobnelComErr; }

    int16_t bitCount() const { return iBitCount; }
    const statuslib::StatusTablesV12& tables() const { return iTables; }
    const statuslib::StatusTablesV3& tablesV3() const { return iTablesV3; }

private:
    int16_t stm_TableInit_V3();
    // Keeps the reader's copies and converts them; kNoStatusTables when the
    // reader refused the block.
    template <typename Tables>
    int16_t keep(std::optional<Tables> tables, Tables& into);
    // Converts the copies to host order, once, during initialisation.
    void stm_SetLittleEndian();
    void takeStatusEntry(const _StatusVPWInfo& entry);
    const _StatusVPWInfo* statusEntry(int32_t statusCode, bool orCatchAll) const;
    // Appends the pictures of a code after the first: element 0 takes the
    // first, the rest go from element 1 on, up to 16.
    void appendPictures(int16_t pictCode, size_t& appended, bool& any);
    // Entries 0 to count - 1 of a generation-3 record (count within 0..41).
    static int usedEntries(const _StatusTabbardBitInfo3& record);
    const _StsBt* judgedEntry(const _StatusTabbardBitInfo3* record, int16_t bit) const;

    STM_Tabrix* iTabrixClass = nullptr;
    STM_ZRKStatus* iZRKStatusClass = nullptr;
    uint8_t iGeneration = 0;  // the model's table flag
    int16_t iBitCount = 16;
    bool iLoaded = false;
    statuslib::StatusTablesV12 iTables;
    statuslib::StatusTablesV3 iTablesV3;

    bool iHobnelComErr = false;
    bool iStatusNone = false;
    bool iCBitsTable = false;
    bool iSBitsTable = false;
    const _StatusVPWInfo* iThisStatusInfo = nullptr;
    int16_t iPictCount = 0;
    std::array<int16_t, 16> iPictCode{};
    std::vector<int16_t> iOderBits;
    int16_t iBitsStrnNo = 0;
    int16_t iBitsTroubleStrnNo = 0;
    int16_t iBitsStringCode = 0;
    int16_t iSoundCode = 0;
    int16_t iPrefErrCode = 0;
    int16_t iIconCode = 0;
    std::vector<int16_t> iTroubleCode;
    std::vector<int16_t> iTonerErrCode;
    std::vector<int16_t> iOrderErrCode;
    bool iParenthesis = false;
};

}  // namespace statora
