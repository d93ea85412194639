#pragma once
// The records kept in the user's preference property lists (the stamp-mark
// record `_UserStampInfo` of mark_records.h, the printer-information record
// and the reserved-job record) and their conversion to and from a
// property-list dictionary.

#include <cstddef>
#include <cstdint>

#include "kernova_common_export.h"
#include "platform/cf/value.h"

// Per-printer settings of the print dialog and the monitors; 260 bytes.
struct _PrinterInfo {
    int32_t printMonitorFlag;  // also the status monitor's running mode
    int16_t mailBinNo;
    int16_t topOffset;
    int16_t leftOffset;
    int16_t backTopOffset;
    int16_t backLeftOffset;
    int16_t detaCompressForm;
    int16_t luminosityConv;
    int16_t densityLevel;
    uint8_t paperSizeFree;
    uint8_t skipBlankPage;
    uint8_t autoDiscrim;
    uint8_t addCoatMode;
    uint8_t polygonLine;
    uint8_t panelPriority;
    uint8_t dotAdjust;
    uint8_t autoContinue;
    uint8_t pageProtect;
    uint8_t avoidMemory;
    uint8_t monoPriority;
    uint8_t isNoFlyingStart;
    uint8_t flyingStartTiming;
    uint8_t setInfoFlag;
    char spare[225];
};

static_assert(sizeof(_PrinterInfo) == 260);
static_assert(offsetof(_PrinterInfo, mailBinNo) == 4);
static_assert(offsetof(_PrinterInfo, paperSizeFree) == 20);
static_assert(offsetof(_PrinterInfo, flyingStartTiming) == 32);
static_assert(offsetof(_PrinterInfo, setInfoFlag) == 33);
static_assert(offsetof(_PrinterInfo, spare) == 34);

// A reserved (stored) job; also the record of the older reserved-job file.
// The texts hold at most 15 bytes and their terminator.
struct ReserveJobInfo {
    uint8_t isReserveJob;
    int16_t reserveJobMode;
    char userName[16];
    char jobName[16];
    char jobPassword[16];
    uint8_t isMakePreviewImage;
};

static_assert(sizeof(ReserveJobInfo) == 54);
static_assert(offsetof(ReserveJobInfo, reserveJobMode) == 2);
static_assert(offsetof(ReserveJobInfo, userName) == 4);
static_assert(offsetof(ReserveJobInfo, jobName) == 20);
static_assert(offsetof(ReserveJobInfo, jobPassword) == 36);
static_assert(offsetof(ReserveJobInfo, isMakePreviewImage) == 52);

extern "C" {

// recordName "ReserveJob" (ReserveJobInfo), "PrinterInfo" (_PrinterInfo) or
// "StampInfo" (_UserStampInfo). Replaces *dictionary by a dictionary holding
// every key of the record. 0; -1 for another record name (*dictionary
// untouched).
KERNOVA_EXPORT int32_t writeDictionaryData(platform::cf::Value* dictionary, const char* recordName, const void* record);
// Fills the record's fields from the keys the dictionary holds; a missing
// key, or one whose value has the wrong type or does not convert, leaves its
// field as it was. 0 when every key was taken, -1 otherwise; 0 without
// touching the record for an unknown record name.
KERNOVA_EXPORT int32_t readDictionaryData(const platform::cf::Value* dictionary, const char* recordName, void* record);
}
