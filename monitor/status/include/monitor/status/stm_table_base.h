#pragma once
// What both monitors' status tables share: the reader's host-order copies
// of a model's tables, one poll's answers, and the lookups both make the
// same way. Each monitor's STM_Table adds its own poll and the steps in
// which its rules differ.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "statuslib/status_tables.h"

namespace statora {

class STM_TabrixBase;

class STM_TableBase {
public:
    // Where the two monitors' table rules part.
    struct Rules {
        // Picture places of a poll: 16, or the older monitor's 8.
        size_t pictures = 16;
        // Status codes compared as their low 16 bits on both sides, not as
        // the whole number the printer gave.
        bool narrowCodes = false;
        // A generation-1 print-status record serves a code it lists
        // anywhere, not only as its first.
        bool anyListedCode = false;
        // The print-status routines take the status entries of the set
        // bits' codes in table order, not code by code.
        bool entriesInTableOrder = false;
        // A generation-2 bit record is read over its 17 entries, or the
        // older monitor's 16 before the summary entry.
        size_t bitRecordEntries = 17;
        // A generation-3 bit record is read up to the bit count, not to its
        // 41 entries.
        bool bitRecordsToBitCount = false;
        // The trouble-string number before the first poll.
        int16_t firstTroubleStrnNo = 0;
    };

    STM_TableBase(const STM_TableBase&) = delete;
    STM_TableBase& operator=(const STM_TableBase&) = delete;

    int16_t stm_StatusStringCode() const { return iBitsStringCode; }
    int16_t stm_StatusSoundCode() const { return iSoundCode; }
    int16_t stm_StatusPrefErrCode() const { return iPrefErrCode; }
    int16_t stm_StatusIconCode() const { return iIconCode; }
    bool stm_WarningBitStatus() const { return iCBitsTable; }
    bool stm_ErrBitStatus() const { return iSBitsTable; }
    int16_t vpw_BitsTroubleStrnNo() const { return iBitsTroubleStrnNo; }
    bool stm_StatusNone() const { return iStatusNone; }
    // The string number, a 0 replaced by 137 (and kept).
    int16_t stm_BitStatusTableForStrnNo();
    // Copy the per-bit lists into out, as many entries as it holds.
    void stm_BitStatusTableForOrderBits(std::span<int16_t> out) const;
    void stm_TonerErrCode(std::span<int16_t> out) const;
    std::span<const int16_t> orderErrCodes() const { return iOrderErrCode; }
    int16_t bitCount() const { return iBitCount; }

    // Generations 1 and 2.
    // Index of the generation-2 bit record serving the code, -1 if none.
    int16_t stm_CBitsTableNo(int32_t statusCode) const;
    int16_t stm_SBitsTableNo(int32_t statusCode) const;
    void stm_BitsStringData(const _StatusVPWBitInfo& record, std::span<const int16_t> bits);
    void stm_MultiWarningData(int32_t statusCode, std::span<const int16_t> bits);
    void stm_PrintStatusData(int32_t statusCode, std::span<const int16_t> bits);
    void stm_TonerErrCodeForPrintStatus(const _printStatusInfo& record, std::span<const int16_t> bits);
    void stm_TroubleCodeForPrintStatus(const _printStatusInfo& record, std::span<const int16_t> bits);
    // Fills the pictures from the picture table of the model's generation.
    void stm_PictCode(int16_t pictCode);
    // Where the monitors' rules differ, each gives its own.
    virtual void stm_TroubleCodeForSomeComsume(const _someComsumeInfo& record, std::span<const int16_t> bits) = 0;
    virtual void stm_PictCodeForPrintStatus(const _printStatusInfo& record, std::span<const int16_t> bits) = 0;
    virtual bool stm_IconCodeForPrintStatus(const _printStatusInfo& record, std::span<const int16_t> bits) = 0;

    // Generation 3.
    // The warning-bit or else the print-status-bit record of the code
    // refines the status entry's answer.
    void bitRecordData_V3(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits);
    // The bit record of the code, NULL if none; owned by the table.
    const _StatusTabbardBitInfo3* stm_cBitsTbl_V3(int32_t statusCode) const;
    const _StatusTabbardBitInfo3* stm_sBitsTbl_V3(int32_t statusCode) const;
    void stm_BitsStringData_V3(const _StatusTabbardBitInfo3& record, std::span<const int16_t> bits);
    void stm_PictCodeForPrintStatus_V3(const _StatusTabbardBitInfo3& record, std::span<const int16_t> bits);
    // Consumable code of a warning bit of status 2571 / a print-status bit
    // of status 4236; 0 when there is none.
    int16_t stm_judgeCBitsConsumeItem(int16_t bit) const;
    int16_t stm_judgeSBitsConsumeItem(int16_t bit) const;
    // The part at a position (0 outside the list), the value of a part
    // code (the end entry's when absent; 0 without a list), and the page
    // count the end entry holds.
    int16_t stm_ReplacementPartsCode(int16_t index) const;
    int16_t stm_IsReplacementPartsChengeByServiceman(int16_t partCode) const;
    int16_t stm_ReplacementPartsPageCount() const;

protected:
    explicit STM_TableBase(const Rules& rules);
    ~STM_TableBase() = default;

    // Sizes the per-bit lists for `bitCount` and reads the model's tables
    // (none without a model): 0, or -1 with every lookup finding nothing.
    // `wholeRecords` reads the generation-3 bit tables whole.
    int16_t initTables(const STM_TabrixBase* tabrix, int16_t bitCount, int32_t printerID, bool wholeRecords);
    // The printer's own status code, for a print-status record with
    // several set bits.
    virtual std::optional<int32_t> printerStatusCode() const = 0;

    bool sameCode(uint16_t stored, int32_t code) const;
    const _StatusVPWInfo* statusEntry(int32_t statusCode, bool orCatchAll) const;
    // Takes a status entry's answers, its pictures from `pictures` or, when
    // empty, from the model's picture table.
    void takeStatusEntry(const _StatusVPWInfo& entry, std::span<const _pictInfo> pictures = {});
    void picturesFrom(std::span<const _pictInfo> table, int16_t pictCode);
    // The base picture of the last code found, the further pictures of
    // every code after one another, up to the picture places.
    void picturesOfCodes(std::span<const int16_t> pictCodes);
    // The status entries of the set bits' codes of a print-status record.
    std::vector<const _StatusVPWInfo*> entriesOfSetBits(const _printStatusInfo& record,
                                                        std::span<const int16_t> bits) const;
    // Their distinct picture codes, in that order.
    std::vector<int16_t> pictCodesOfSetBits(const _printStatusInfo& record, std::span<const int16_t> bits) const;
    // Clears one poll's answers (not the order codes) for a poll of
    // generation 1 or 2, and of generation 3.
    void resetPoll(bool comErr);
    void resetPoll_V3();
    // The bit tables refine the status entry's answer: generation 2 the
    // warning-bit or else the print-status-bit record of the code, other
    // generations the old multi-warning record, then the print-status
    // records.
    void bitsData(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits, bool colour,
                  bool multiJam);
    // The entries of a generation-3 bit record that are read.
    int usedEntries(const _StatusTabbardBitInfo3& record) const;
    // The entry of a bit among a generation-3 record's first bit-count
    // entries, NULL if none.
    const _StsBt* judgedEntry(const _StatusTabbardBitInfo3* record, int16_t bit) const;

    const Rules iRules;
    uint8_t iGeneration = 0;  // the model's table flag
    int16_t iBitCount = 16;
    statuslib::StatusTablesV12 iTables;
    statuslib::StatusTablesV3 iTablesV3;

    bool iHobnelComErr = false;
    bool iStatusNone = false;
    bool iCBitsTable = false;
    bool iSBitsTable = false;
    const _StatusVPWInfo* iThisStatusInfo = nullptr;
    int16_t iPictCount = 0;
    std::vector<int16_t> iPictCode;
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

// Table values both monitors name: the model's table flags of the second
// and third generation, and the status table's special values.
inline constexpr uint8_t kSecondTableGeneration = 1;
inline constexpr uint8_t kThirdTableGeneration = 2;
inline constexpr int16_t kStatusNoBit = -1;
inline constexpr int16_t kStatusNoTrouble = 99;
inline constexpr int16_t kStatusCatchAll = -20;
inline constexpr int16_t kStatusCommunicationError = -1;

}  // namespace statora
