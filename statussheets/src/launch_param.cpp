// The plug-in's copy of the launch record, the family switches and the
// sample status.

#include <cstring>

#include "sheet_data.h"

namespace statussheets {

// Keeps one launch record for the whole plug-in in a function-local static, zeroed until
// SetLaunchParam overwrites it. The getters read that shared copy at the time of the call, so
// their answers change with the next print. The family switches ignore the record and go by
// thisSheet().family instead. Nothing here locks: the print entry takes its lock before it copies
// a record in and holds it until the print is done.
_LaunchParam3& launchParam()
{
    static _LaunchParam3 gParam{};
    return gParam;
}

int32_t GetLaunchParamSize()
{
    return sizeof(_LaunchParam3);
}

void SetLaunchParam(const _LaunchParam3* record)
{
    // Copies the full record size whatever the caller filled in, so record must be non-null and
    // readable for all of it.
    std::memcpy(&launchParam(), record, sizeof(_LaunchParam3));
}

int32_t GetLaunchParamMode()
{
    return launchParam().Mode;
}

int32_t GetLaunchParamID()
{
    return launchParam().ID;
}

const uint8_t* GetLaunchParamPrinterQueueName()
{
    return launchParam().PrinterQueueName;
}

const uint8_t* GetLaunchParamPrinterName()
{
    return launchParam().PrinterName;
}

const uint8_t* GetLaunchParamPrinterNameIOType()
{
    return launchParam().PrinterNameIOType;
}

const uint8_t* GetLaunchParamEntityName()
{
    return launchParam().EntityName;
}

int32_t GetLaunchParamPIOXType()
{
    return launchParam().PIOXType;
}

uint32_t GetLaunchParamSignature()
{
    return launchParam().Signature;
}

int32_t useKLXPAGES02key(const uint8_t*)
{
    return thisSheet().family != SheetFamily::C ? 1 : 0;
}

int32_t isColorMonoChange(const uint8_t*)
{
    return 0;
}

int32_t isGetZRKStatusForPrinter(const uint8_t*)
{
    return thisSheet().family != SheetFamily::A ? 1 : 0;
}

int32_t restTonerCheck(const uint8_t* information)
{
    if (thisSheet().family != SheetFamily::A || information == nullptr) {
        return 0;
    }
    for (const size_t position : {2, 4, 6, 8, 16}) {
        if (sheetInfoShort(information, position) == 0) {
            return 1;
        }
    }
    return 0;
}

void setDummyZRKStatus(_ZRKStatus* status)
{
    // Fields not listed here keep the caller's values, which is why the record has to arrive
    // zeroed.
    status->restOfToner = 20;
    status->lifeOfExposureUnit = 9;
    status->restOfYToner = 50;
    status->restOfMToner = 70;
    status->restOfCToner = 80;
    status->restOfOilRoll = 70;
    status->sizeCodeOfTray = 14;
    status->sizeCodeOfCassette1 = 14;
    status->sizeCodeOfCassette2 = 15;
    status->sizeCodeOfCassette3 = 16;
    status->hasBothSide = 1;
    status->slot1Attached = 1;
    status->memorySize = 64;
    status->modeOfInter = 2;
    status->timeOfSleep = 1;
    status->priorityMP = 1;
    status->setTonerOutStop = 1;
    // All 16 bits are set, so warningBit answers true for each non-zero mask.
    status->consumptionWarningStatus = -1;
    status->numberOfColorCompletedPaper = 4444;
    status->countOfPrint = 7777;
    status->versionOfROM = 20020701;
    status->colorManagerVersion = 23502;
    status->cmTableDataVersion = 234;
    status->jamErrorCount = 101;
    // Leaves the last byte of usbID untouched; the zeroed record supplies it as the NUL.
    std::strncpy(status->usbID, "18P010207010000000", sizeof status->usbID - 1);
}

}  // namespace statussheets
