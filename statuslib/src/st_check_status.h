#pragma once
// ST_CheckStatus: one printer status record evaluated with the model's
// status tables into the one-line status text.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "st_table.h"

namespace statlet {

class LanguageBundle;
class ST_Tabrix;
class ST_ZRKStatus;

class ST_CheckStatus {
public:
    // Both bit arrays hold every bit of the widest warning and print-status
    // sets, so no width of the model or the record reaches past them.
    static constexpr size_t kBitArraySize = 64;
    using BitArray = std::array<int16_t, kBitArraySize>;

    // Keeps the holders and the language bundle (not owned; they outlive
    // the evaluator), copies the name (cut at 255 bytes on a UTF-8
    // boundary), clears the bit arrays and loads the model's tables. 0, or
    // kNoStatusTables when the model has none.
    int32_t stm_setInformation(int32_t ioType, const ST_Tabrix* tabrix, const ST_ZRKStatus* zrkStatus,
                               const LanguageBundle* bundle, const char* name);
    // Evaluates the record the holder holds; a non-zero flag, or status
    // code -1, is a communication error. The second argument has no effect.
    void stm_CheckStatus(int32_t communicationError, int32_t);
    // The one-line text of the last evaluation: the text of its string
    // code, the service-call code and the status data where the model asks
    // for them; "" when the text found is the key itself or the warning
    // bits name no text.
    std::string stm_OutlineStatus();

    // The status looked up (before folding), and the evaluation's flags.
    int32_t thisStatus() const { return iThisStatus; }
    bool isNoStatus() const { return iStmNoStatus; }
    bool isCommunicationError() const { return iStmComErr; }
    const BitArray& cBits() const { return iCBits; }
    const BitArray& sBits() const { return iSBits; }

private:
    void stm_InitBitTable();
    int32_t stm_DepndTable();
    void stm_setBitTables();
    void stm_setThisStatus(int16_t ioType, const char* name, int32_t flag);
    // The text of the first set bit whose texts the strings give; "" when
    // none does.
    std::string stm_OutlineStatusWarningBitsStr() const;
    // "<status>-<warning bytes>-<print-status bytes>" in hexadecimal.
    std::string stm_getStatusDataStr() const;
    std::string localized(const std::string& key, std::string_view missing) const;
    size_t printStatusWidth() const;

    const ST_Tabrix* iTabrixClass = nullptr;
    std::unique_ptr<ST_Table> iSTMTableClass;
    const ST_ZRKStatus* iZRKStatusClass = nullptr;
    char iPrinterName[256] = {};
    int16_t iIsPrinting = 0;
    int32_t iPIOXType = 0;
    bool iStmComErr = false;
    bool iStmNoStatus = false;
    int32_t iThisStatus = 0;
    int32_t iLastStatus = 0;
    BitArray iCBits{};
    BitArray iSBits{};
    const LanguageBundle* iDependFileBundle = nullptr;
};

}  // namespace statlet
