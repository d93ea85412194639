#pragma once
// ST_Tabrix: a model's capability record, its loaded tables and the two
// status flags of its extended record, held for one status evaluation.

#include <cstdint>
#include <span>

#include "modeltables/tabrix.h"

namespace statlet {

class ST_Tabrix {
public:
    // Loads the model's record and tables (PPGetDependTables) and reads the
    // two flags of its extended record. When the tables cannot be loaded the
    // holder keeps no tables and both flags are false; when the extended
    // record cannot be made both flags are false.
    explicit ST_Tabrix(int16_t printerID);
    // The same from a record already filled for printerID (its mPrinterID
    // is printerID), which spares reading the model file again.
    ST_Tabrix(int16_t printerID, const _TabrixEnvironment& filled);
    // Releases the loaded tables (PPReleaseDependTables).
    ~ST_Tabrix();
    ST_Tabrix(const ST_Tabrix&) = delete;
    ST_Tabrix& operator=(const ST_Tabrix&) = delete;

    // The held record; it lives as long as the holder.
    const _TabrixEnvironment* stm_DependEnvPtr() const { return &mDependEnv; }
    // The loaded VPW data block, or NULL; owned by the holder.
    const char* stm_VPWData() const { return mDependEnv.mVPWDataPtr; }
    // The block as bytes (empty without one), for the bounded table reader.
    std::span<const uint8_t> vpwDataBlock() const;

    uint8_t stm_VPWJudgebyStatusCode() const { return mDependEnv.mVPWJudgebyStatusCode; }
    bool stm_IsTypicalConsumeWarning() const { return (mDependEnv.mSTMAttribute & 0x04) != 0; }
    bool stm_IsConsumptionWarning20bit() const { return (mDependEnv.mSTMAttribute & 0x08) != 0; }
    bool stm_IsShowReplacementParts() const { return (mDependEnv.mSTMAttribute & 0x40) != 0; }
    bool stm_IsShowServiceCallErrCode() const { return (mDependEnv.mSTMAttribute & 0x80) != 0; }
    bool stm_IsWarning40bit() const { return mSTMIsWarning40bit; }
    bool stm_IsDisplayUnknownStatus() const { return mSTMIsDisplayUnknownStatus; }
    // 1 with 20-bit warnings, else 2 with 40-bit warnings, else 0
    // (ST_Utility turns it into the width N).
    int16_t stm_GetFlagForBitCount() const;

private:
    void load(int16_t printerID);

    _TabrixEnvironment mDependEnv{};
    bool mSTMIsWarning40bit = false;
    bool mSTMIsDisplayUnknownStatus = false;
};

}  // namespace statlet
