#pragma once
// STM_ZRKStatus: the status record of the printer one status window
// watches, the copy kept from the previous poll, and the poll itself.

#include <cstdint>

#include "common/zrk_status.h"

namespace statora {

class STM_Tabrix;

class STM_ZRKStatus {
public:
    // Both records zero; the first poll asks the printer.
    STM_ZRKStatus() = default;

    // Keeps the model holder (not owned, outlives this holder) and the I/O
    // type, and copies the queue name, cut at 255 bytes on a UTF-8
    // character boundary (NULL gives an empty name). Before the first poll.
    void stm_setInformation(const char* queue, int32_t ioType, STM_Tabrix* tabrix);

    // One poll: a fresh record from the status file or the printer, the
    // status file kept current. 0 when a record was obtained, else the
    // status service's result, or -1 for I/O type 1000 without a status
    // file. Waits at most about 5 s on the platform clock; may run on a
    // worker thread as long as nothing else uses the holder meanwhile.
    int32_t stm_SetData() { return stm_SetDataV4(); }
    int32_t stm_SetDataV4();
    // Reads the status file into `record`: under the queue name, then under
    // the model name. 0, or the last read's error.
    int32_t stm_readZRKStatusFromDF2(_ZRKStatus* record);
    // Reads the status file into the held record under the queue name, and
    // for the older model family under the model name when that fails.
    int32_t stm_readZRKStatusFromDF();

    // The held record, valid as long as the holder.
    _ZRKStatus* stm_ZRKStatus() { return &iZRKStatus; }
    // Copies the whole record in (the host name's last byte cleared); NULL
    // changes nothing.
    void ST_setZRKStatus(const _ZRKStatus* record);
    // Keeps the held record for stm_isChangeZRK.
    void stm_storeZRK() { iPrevZRKStatus = iZRKStatus; }
    // Whether the held record differs from the kept one in any byte.
    bool stm_isChangeZRK() const;
    // Writes seven values to the system log.
    void debugLog() const;

    int32_t stm_StatusCode() const { return iZRKStatus.statusCode; }
    int16_t stm_PrinterID() const { return iZRKStatus.printerID; }
    int16_t stm_OtherIfRunning() const { return iZRKStatus.otherIfRunning; }
    // NUL-terminated: the field's last byte is cleared when a record comes.
    const char* stm_HostName() const { return iZRKStatus.jobHostName; }
    bool stm_JobRunning() const { return iZRKStatus.jobRunning != 0; }
    bool stm_PdefJobRunning() const { return iZRKStatus.pdefJobRunning != 0; }
    bool stm_IsPMRunning() const { return iZRKStatus.isPMRunning != 0; }
    bool stm_HostADFUnit() const { return iZRKStatus.hasADFUnit != 0; }
    bool stm_DuplexUnit() const { return iZRKStatus.hasBothSide != 0; }
    uint8_t stm_TonerCapacity() const { return iZRKStatus.tonerCapacity; }
    uint8_t stm_faceUpTrayAttached() const { return iZRKStatus.faceUpTrayAttached; }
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
    int16_t stm_restOf2ndTransferUnit() const { return iZRKStatus.middleTranscriptBelt; }
    int16_t stm_restOfFuserUnit() const { return iZRKStatus.restOfOilRoll; }
    int16_t stm_restOfMaintenance() const { return iZRKStatus.restOfMaintenance; }
    int16_t stm_restOfADFUnit() const { return iZRKStatus.restOfADFUnit; }
    int16_t stm_restRollOfMPTray() const { return iZRKStatus.restRollOfMPTray; }
    int16_t stm_restRollOfCassette1() const { return iZRKStatus.restRollOfCassette1; }
    int16_t stm_restRollOfCassette2() const { return iZRKStatus.restRollOfCassette2; }
    int16_t stm_restRollOfCassette3() const { return iZRKStatus.restRollOfCassette3; }
    int16_t stm_restRollOfCassette4() const { return iZRKStatus.restRollOfCassette4; }
    int16_t stm_restRollOfCassette5() const { return iZRKStatus.restRollOfCassette5; }
    int16_t stm_statusRemainingTime() const { return iZRKStatus.statusRemainingTime; }

    // Fields whose meaning moved with the record version.
    int16_t stm_restOfTransferUnit() const;
    int16_t stm_restOfDevUnitK() const;
    int16_t stm_restOfDevUnitC() const;
    int16_t stm_restOfDevUnitM() const;
    int16_t stm_restOfDevUnitY() const;
    // Version 145 on: 32 print-status bits.
    bool stm_IsEBitExtended() const;
    // 100 for 32 print-status bits, else 0 (for stm_getBitCount).
    int16_t stm_GetFlagForBitCount_ofPrintStatus() const { return stm_IsEBitExtended() ? 100 : 0; }
    // 1 when the printer sleeps: status 1010 for host-based models without
    // set 04, 1007 or 1015 for the others.
    signed char stm_PowerSavingStatus() const;

    // Paper sources: 0 and 7 the MP tray, 1 to 5 the cassettes, 6 the
    // optional MP tray; any other index answers 0 (capacity -1).
    int16_t stm_RestOfTray(uint16_t i) const;
    int16_t stm_SizeCodeOfTray(uint16_t i) const;
    int16_t stm_TypeCodeOfTray(uint16_t i) const;
    int16_t stm_amountOfCassette(int16_t i) const;
    // Colours 0 black, 1 cyan, 2 magenta, 3 yellow; any other answers 0.
    int16_t stm_RestOfToner(uint16_t i) const;
    int16_t stm_LifeOfExposureUnit(uint16_t i) const;
    // Bit i (0 to 5) of the paper-direction fields; any other index 0.
    int16_t stm_paperDirectionMode(int16_t i) const;
    int16_t stm_paperDirectionKind(int16_t i) const;

private:
    // The poll's steps 2 to 4 and 8 (see the source).
    bool readOrWait(_ZRKStatus& record, int32_t& result, uint64_t start);
    int32_t withoutStatusFile();
    int32_t askPrinter();
    bool spoolerJobHoldsPrinter() const;
    int16_t modelPrinterID() const;

    _ZRKStatus iZRKStatus{};
    _ZRKStatus iPrevZRKStatus{};
    STM_Tabrix* iTabrixClass = nullptr;
    uint32_t iPIOXType = 0;
    char iPrinterName[256] = {};
    bool iCheckStatusInit = true;
    bool iTestFlag = false;
};

}  // namespace statora
