// ST_ZRKStatus: the record holder of the status-table road.

#include "st_zrk_status.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/base/utf8_text.h"
#include "st_utility.h"

namespace statlet {

// Keeps a copy of a status record and derives the wide warning set and the print-status flag from
// it; a null record leaves the earlier copy in place.
void ST_ZRKStatus::ST_setZRKStatus(const _ZRKStatus* record)
{
    if (record != nullptr) {
        std::memcpy(&iZRKStatus, record, sizeof iZRKStatus);
    }
}

void ST_ZRKStatus::stm_setInformation(const char* name, int32_t /*ioType*/, const ST_Tabrix* tabrix)
{
    iTabrixClass = tabrix;
    const std::string_view text = name != nullptr ? std::string_view(name) : std::string_view();
    const size_t length = platform::base::utf8CutLength(text, sizeof iPrinterName - 1);
    std::copy_n(text.data(), length, iPrinterName);
    iPrinterName[length] = '\0';
}

uint64_t ST_ZRKStatus::stm_ConsumptionWarningStatus3() const
{
    // Widened before the shift so the upper half is kept: hi 1 and lo 2 give 0x100000002.
    return uint64_t{iZRKStatus.consumptionWarningStatus3.hi} << 32 | iZRKStatus.consumptionWarningStatus3.lo;
}

int16_t ST_ZRKStatus::stm_GetFlagForBitCount_ofPrintStatus() const
{
    // stm_getBitCount turns these into 32 and 16 bits.
    return stm_IsEBitExtended() ? kFlagPrintStatus32bit : 0;
}

}  // namespace statlet
