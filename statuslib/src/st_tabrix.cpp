// ST_Tabrix: the model holder of the status-table road.

#include "st_tabrix.h"

#include <memory>

#include "st_utility.h"

namespace statlet {

ST_Tabrix::ST_Tabrix(int16_t printerID)
{
    mDependEnv.mMajorVersion = 1;
    mDependEnv.mPrinterID = -1;
    load(printerID);
}

ST_Tabrix::ST_Tabrix(int16_t printerID, const _TabrixEnvironment& filled) : mDependEnv(filled)
{
    // A filled record holds no tables yet: the holder owns what it loads.
    mDependEnv.mCMDTable = nullptr;
    mDependEnv.mGammaDataTable = nullptr;
    mDependEnv.mScreenDataPtr = nullptr;
    mDependEnv.mVPWDataPtr = nullptr;
    load(printerID);
}

void ST_Tabrix::load(int16_t printerID)
{
    // A record of this printer is not filled again.
    if (PPGetDependTables(printerID, &mDependEnv) != 0) {
        // Tables loaded before the failure are not used.
        PPReleaseDependTables(&mDependEnv);
        return;
    }
    const std::unique_ptr<_TabrixEnvironmentNext, void (*)(_TabrixEnvironmentNext*)> next(
        PPCreateDependEnvironmentNext(printerID), PPReleaseTabrixEnvironmentNext);
    if (next) {
        mSTMIsWarning40bit = next->mSTMIsWarning40bit != 0;
        mSTMIsDisplayUnknownStatus = next->mSTMIsDisplayUnknownStatus != 0;
    }
}

ST_Tabrix::~ST_Tabrix()
{
    PPReleaseDependTables(&mDependEnv);
}

std::span<const uint8_t> ST_Tabrix::vpwDataBlock() const
{
    if (mDependEnv.mVPWDataPtr == nullptr || mDependEnv.mVPWDataSize <= 0) {
        return {};
    }
    return {reinterpret_cast<const uint8_t*>(mDependEnv.mVPWDataPtr), static_cast<size_t>(mDependEnv.mVPWDataSize)};
}

int16_t ST_Tabrix::stm_GetFlagForBitCount() const
{
    if (stm_IsConsumptionWarning20bit()) {
        return kFlagWarning20bit;
    }
    return stm_IsWarning40bit() ? kFlagWarning40bit : 0;
}

}  // namespace statlet
