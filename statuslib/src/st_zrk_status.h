#pragma once
// ST_ZRKStatus: a copy of one printer status record and the printer's name,
// read for one status evaluation.

#include <cstdint>

#include "common/zrk_status.h"

namespace statlet {

class ST_Tabrix;

class ST_ZRKStatus {
public:
    // Copies the whole record; NULL leaves the held copy as it is.
    void ST_setZRKStatus(const _ZRKStatus* record);
    // Keeps the model holder (not owned) and copies the name, cut at 255
    // bytes on a UTF-8 character boundary; NULL gives an empty name. The
    // I/O type is not kept.
    void stm_setInformation(const char* name, int32_t ioType, const ST_Tabrix* tabrix);

    int32_t stm_StatusCode() const { return iZRKStatus.statusCode; }
    uint8_t stm_OtherIfRunning() const { return iZRKStatus.otherIfRunning; }
    uint16_t stm_ConsumptionWarningStatus() const { return static_cast<uint16_t>(iZRKStatus.consumptionWarningStatus); }
    uint16_t stm_ConsumptionWarningStatus2() const
    {
        return static_cast<uint16_t>(iZRKStatus.consumptionWarningStatus2);
    }
    // hi in bits 32 to 63, lo in bits 0 to 31.
    uint64_t stm_ConsumptionWarningStatus3() const;
    uint16_t stm_PrintStatus() const { return static_cast<uint16_t>(iZRKStatus.printStatus); }
    uint32_t stm_PrintStatusBit() const { return iZRKStatus.printStatusBit; }
    int16_t stm_ColorModel() const { return iZRKStatus.optionPrintMode; }
    // Records of version above 144 carry the wider bit fields.
    bool stm_IsEBitExtended() const { return iZRKStatus.version > 144; }
    // 100 for an extended record, else 0 (ST_Utility turns it into 32 or 16).
    int16_t stm_GetFlagForBitCount_ofPrintStatus() const;

    // The held copy (the record's own accessor; a C++ member cannot carry
    // its class's name).
    const _ZRKStatus* ST_ZRKStatusRecord() const { return &iZRKStatus; }
    const char* printerName() const { return iPrinterName; }
    const ST_Tabrix* tabrix() const { return iTabrixClass; }

private:
    _ZRKStatus iZRKStatus{};
    const ST_Tabrix* iTabrixClass = nullptr;
    char iPrinterName[256] = {};
};

}  // namespace statlet
