#pragma once
// ST_Table: a model's generation-3 status tables in host order, and the
// lookups of a status code and its set bits.

#include <cstdint>
#include <span>
#include <vector>

#include "statuslib/status_tables.h"

namespace statlet {

class ST_Tabrix;
class ST_ZRKStatus;

class ST_Table {
public:
    // Keeps both holders (not owned; they outlive the table), sizes the
    // order lists for the model's width N and loads the tables:
    // stm_TableInit_V3's result.
    int16_t stm_TableInit(const ST_Tabrix* tabrix, const ST_ZRKStatus* zrkStatus);
    // 0 with the tables loaded; kNoStatusTables, with no tables, for a model
    // without generation-3 tables (no data block, a table-generation flag
    // other than 2) or a block whose sections do not fit it.
    int16_t stm_TableInit_V3();

    // The lookup of one status: the string code, string number, order bits
    // and order codes below. The bit arrays are indexed by bit number; a
    // bit number outside an array is never set. The last three arguments
    // have no effect.
    void stm_TableInfo(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits, bool,
                       int16_t, bool);
    void stm_TableInfo_V3(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits, bool,
                          int16_t, bool);
    // Takes the status entry of the code; true when that is the unknown
    // entry (met first, or missing altogether: string code 0xFFEC).
    bool stm_StatusTableData_V3(int32_t statusCode);
    // The first warning-bit or print-status-bit record of the code; NULL
    // when there is none. Owned by the table.
    const _StatusTabbardBitInfo3* stm_cBitsTbl_V3(int32_t statusCode) const;
    const _StatusTabbardBitInfo3* stm_sBitsTbl_V3(int32_t statusCode) const;
    // The string number, string code, order bits and order codes from the
    // set bits of a record. Only entries below the record's count (at most
    // N) are walked.
    void stm_BitsStringData_V3(const _StatusTabbardBitInfo3& record, std::span<const int16_t> bits);
    // True when the code has a bit record (warning bits first) and none of
    // the record's listed bits is set; never for 2017 to 2031.
    bool stm_IsUnknownErrByStsCodeAndMultiBit(int32_t statusCode, std::span<const int16_t> cBits,
                                              std::span<const int16_t> sBits) const;

    int16_t stm_StatusStringCode() const { return iBitsStringCode; }
    // Copies the N order bits of the last lookup (0xFFFF after the set ones)
    // into out, as many as it holds.
    void stm_BitStatusTableForOrderBits(std::span<int16_t> out) const;

    // The last lookup's other results.
    int16_t bitsStrnNo() const { return iBitsStrnNo; }
    std::span<const int16_t> orderErrCodes() const { return iOrderErrCode; }
    bool usedCBitsTable() const { return iCBitsTable; }
    bool usedSBitsTable() const { return iSBitsTable; }

    // The loaded tables, host order after stm_TableInit.
    int16_t bitCount() const { return iBitCount; }
    const statuslib::StatusTablesV3& tables() const { return iTables; }

private:
    // Convert the loaded copies to host order, once, as the load does.
    void stm_SetLittleEndian();
    void stm_SetLittleEndian_V3();
    const _StatusTabbardBitInfo3* findBitRecord(std::span<const _StatusTabbardBitInfo3> table,
                                                int32_t statusCode) const;
    // Entries 0 to count - 1 of a record, count clamped to 0..N.
    int16_t usedEntries(const _StatusTabbardBitInfo3& record) const;

    const ST_Tabrix* iTabrixClass = nullptr;
    const ST_ZRKStatus* iZRKStatusClass = nullptr;
    int16_t iBitCount = 0;  // N
    // The status, both bit and the replacement-parts tables, copied out of
    // the block: the block itself is never changed.
    statuslib::StatusTablesV3 iTables;
    bool iCBitsTable = false;
    bool iSBitsTable = false;
    std::vector<int16_t> iOderBits;
    int16_t iBitsStrnNo = 0;
    int16_t iBitsStringCode = 0;
    std::vector<int16_t> iOrderErrCode;
};

}  // namespace statlet
