#pragma once
// STM_Table: a model's status tables, read once from the model holder's
// block into host-order copies, and the lookups of one poll: which string,
// sound, preference class, icon, pictures, trouble, consumable and order
// codes the status code and its set bits give.

#include <cstdint>
#include <optional>
#include <span>

#include "monitor/status/stm_table_base.h"

namespace statora {

class STM_Tabrix;
class STM_ZRKStatus;

class STM_Table final : public STM_TableBase {
public:
    STM_Table();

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
    // Trouble codes from the first 99 on are dropped, and a code repeating
    // the one written before it; the older monitor keeps 99s.
    void stm_TroubleCodeForSomeComsume(const _someComsumeInfo& entry, std::span<const int16_t> bits) override;
    // All pictures reset to -1 first; the older monitor keeps what it had.
    void stm_PictCodeForPrintStatus(const _printStatusInfo& entry, std::span<const int16_t> bits) override;
    // Settled by the last matching icon when it is 0 or the icons before the
    // first 0 agree with it; the older monitor asks all to agree.
    bool stm_IconCodeForPrintStatus(const _printStatusInfo& entry, std::span<const int16_t> bits) override;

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
    void stm_PictCode_V3(int16_t pictCode) { stm_PictCode(pictCode); }
    // Whether that bit names an orderable consumable.
    bool stm_judgeCBitsItemIsOrderItem(int16_t bit) const;
    bool stm_judgeSBitsItemIsOrderItem(int16_t bit, int32_t status) const;

    // All 16 pictures and their count.
    void stm_AlertID(std::span<int16_t, 16> out, int16_t* count) const;
    // The option table's entry of an id; 0 outside it.
    int16_t stm_OptionResourceCode(int16_t optionID) const;
    char stm_Parenthesis() const { return iParenthesis ? 1 : 0; }

    // The last poll's lists.
    std::span<const int16_t> troubleCodes() const { return iTroubleCode; }
    const _StatusVPWInfo* stm_ThisStatusInfo() const { return iThisStatusInfo; }
    bool stm_HobnelComErr() const { return iHobnelComErr; }

    const statuslib::StatusTablesV12& tables() const { return iTables; }
    const statuslib::StatusTablesV3& tablesV3() const { return iTablesV3; }

private:
    std::optional<int32_t> printerStatusCode() const override;

    STM_Tabrix* iTabrixClass = nullptr;
    STM_ZRKStatus* iZRKStatusClass = nullptr;
};

}  // namespace statora
