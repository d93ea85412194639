#pragma once
// STM_ZRKStatus of the older monitor: the status record one status window
// shows and its refresh from the status file or the printer.

#include <cstdint>

#include "common/zrk_status.h"
#include "monitor/status/stm_zrk_status.h"

namespace statora3 {

class STM_Tabrix;

class STM_ZRKStatus {
public:
    // The record zero; the first refresh asks the printer.
    STM_ZRKStatus() = default;

    // Keeps the model holder (not owned, outlives this holder) and the I/O
    // type, and copies the queue name, cut at 255 bytes on a UTF-8
    // character boundary (NULL gives an empty name). Before the first refresh.
    void stm_setInformation(const char* queue, int32_t ioType, STM_Tabrix* tabrix);

    // One refresh: stm_SetDataV4 from OS 10.5 on, stm_SetDataV3 before.
    // 0, or the error of the last failed step. Touches nothing but the
    // holder, the status file and the printer, so it runs on the window's
    // worker; waits are bounded on the platform clock.
    int16_t stm_SetData();
    int16_t stm_SetDataV3();
    int16_t stm_SetDataV4();
    // Reads the status file into the held record under the queue name, then
    // for a queue of the old-model mode under the model's name. 0, or the
    // last read's error.
    int32_t stm_readZRKStatusFromDF();
    // The same into `record`, the second try made after any failure.
    int32_t stm_readZRKStatusFromDF2(_ZRKStatus* record);

    // The held record, valid as long as the holder.
    _ZRKStatus* stm_ZRKStatus() { return iRecord.stm_ZRKStatus(); }

    bool stm_JobRunning() const { return iRecord.stm_JobRunning(); }
    bool stm_IsPMRunning() const { return iRecord.stm_IsPMRunning(); }
    int16_t stm_OileUnit() const { return iRecord.stm_restOfFuserUnit(); }
    int16_t stm_ColorModel() const { return iRecord.stm_ColorModel(); }
    // Host-based models sleep at 1010, the others at 1007 or 1015.
    bool stm_PowerSavingStatus() const;
    bool stm_IsEBitExtended() const { return iRecord.stm_IsEBitExtended(); }
    int16_t stm_GetFlagForBitCount_ofPrintStatus() const { return iRecord.stm_GetFlagForBitCount_ofPrintStatus(); }

    int32_t stm_StatusCode() const { return iRecord.stm_StatusCode(); }
    int16_t stm_PrinterID() const { return iRecord.stm_PrinterID(); }
    int16_t stm_OtherIfRunning() const { return iRecord.stm_OtherIfRunning(); }
    // NUL-terminated: the field's last byte is cleared when a record comes.
    const char* stm_HostName() const { return iRecord.stm_HostName(); }
    uint8_t stm_TonerCapacity() const { return iRecord.stm_TonerCapacity(); }
    uint16_t stm_ConsumptionWarningStatus() const { return iRecord.stm_ConsumptionWarningStatus(); }
    uint16_t stm_ConsumptionWarningStatus2() const { return iRecord.stm_ConsumptionWarningStatus2(); }
    uint16_t stm_PrintStatus() const { return iRecord.stm_PrintStatus(); }
    uint32_t stm_PrintStatusBit() const { return iRecord.stm_PrintStatusBit(); }
    int16_t stm_RestOfTray(uint16_t i) const { return iRecord.stm_RestOfTray(i); }
    int16_t stm_SizeCodeOfTray(uint16_t i) const { return iRecord.stm_SizeCodeOfTray(i); }
    int16_t stm_TypeCodeOfTray(uint16_t i) const { return iRecord.stm_TypeCodeOfTray(i); }
    int16_t stm_RestOfToner(uint16_t i) const { return iRecord.stm_RestOfToner(i); }
    int16_t stm_LifeOfExposureUnit(uint16_t i) const { return iRecord.stm_LifeOfExposureUnit(i); }

private:
    enum class Next { Done, ReadAgain };
    int32_t readUnderModelName(_ZRKStatus* record) const;
    // Steps 4 to 7 of both refreshes; ReadAgain sends the caller back to
    // its reading step.
    Next afterRead(uint64_t shortDeadline, int16_t& result);
    int16_t askPrinter();
    int16_t withoutStatusFile(const _ZRKStatus& local);
    int16_t modelPrinterID() const;

    // The record and the newer monitor's field queries over it.
    statora::STM_ZRKStatus iRecord;
    STM_Tabrix* iTabrixClass = nullptr;
    uint32_t iPIOXType = 0;
    char iPrinterName[256] = {};
    bool iCheckStatusInit = true;
    bool iTestFlag = false;
};

}  // namespace statora3
