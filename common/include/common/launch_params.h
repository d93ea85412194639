#pragma once
// Launch-parameter records, with which the status monitors, the remote
// panels and the status-sheet applications are started for one printer;
// the launch-parameter file that the relay leaves for the launcher; the
// start of the launcher and of applications with their record; and the
// document-information store that the filter fills for the status monitor.
//
// Integers of the records are in host order in memory and big-endian in the
// launch-parameter file and in launch events (launch_event.h). Text fields
// hold terminated strings.

#include <cstddef>
#include <cstdint>

#include "kernova_common_export.h"

// The launch-parameter file's record.
struct _LaunchParam {
    int32_t Mode;  // 1 for a job, 2 by the user, 0 from a panel; 128 stops the launcher
    int32_t ID;    // the printer's model identifier
    uint8_t PrinterName[256];
    uint8_t PrinterNameIOType[256];
    uint8_t EntityName[128];
    uint8_t ModelName[128];
    int16_t PIOXType;
    uint32_t Signature;  // of the application to start
};

static_assert(sizeof(_LaunchParam) == 784);
static_assert(offsetof(_LaunchParam, ID) == 4);
static_assert(offsetof(_LaunchParam, PrinterName) == 8);
static_assert(offsetof(_LaunchParam, PrinterNameIOType) == 264);
static_assert(offsetof(_LaunchParam, EntityName) == 520);
static_assert(offsetof(_LaunchParam, ModelName) == 648);
static_assert(offsetof(_LaunchParam, PIOXType) == 776);
static_assert(offsetof(_LaunchParam, Signature) == 780);

// The launch event's record of the status monitors and the lite panel.
struct _LaunchParam2 {
    int32_t Mode;
    int32_t ID;
    uint8_t PrinterName[256];
    uint8_t PrinterNameIOType[256];
    uint8_t EntityName[256];
    int16_t PIOXType;
    uint32_t Signature;
    char dummy[8];
};

static_assert(sizeof(_LaunchParam2) == 792);
static_assert(offsetof(_LaunchParam2, EntityName) == 520);
static_assert(offsetof(_LaunchParam2, PIOXType) == 776);
static_assert(offsetof(_LaunchParam2, Signature) == 780);
static_assert(offsetof(_LaunchParam2, dummy) == 784);

// The launch event's record of the remote panel and the status-sheet
// applications.
struct _LaunchParam3 {
    int32_t Mode;
    int32_t ID;
    uint8_t PrinterName[128];
    uint8_t PrinterQueueName[128];
    uint8_t PrinterNameIOType[256];
    uint8_t EntityName[128];
    uint8_t ModelName[128];
    int16_t PIOXType;
    uint32_t Signature;
    uint8_t StatusInfo[512];
};

static_assert(sizeof(_LaunchParam3) == 1296);
static_assert(offsetof(_LaunchParam3, PrinterQueueName) == 136);
static_assert(offsetof(_LaunchParam3, PrinterNameIOType) == 264);
static_assert(offsetof(_LaunchParam3, EntityName) == 520);
static_assert(offsetof(_LaunchParam3, ModelName) == 648);
static_assert(offsetof(_LaunchParam3, PIOXType) == 776);
static_assert(offsetof(_LaunchParam3, Signature) == 780);
static_assert(offsetof(_LaunchParam3, StatusInfo) == 784);

// What the filter tells the status monitor about each printed job.
struct _DocInformation {
    int16_t jobMonitoring;  // 1 when the model has the job-monitoring MIB
    int32_t jobID;
    char documentName[256];
    int16_t jobType;
    char submissionID[130];
};
using DocInformation = _DocInformation;

static_assert(sizeof(_DocInformation) == 396);
static_assert(offsetof(_DocInformation, jobID) == 4);
static_assert(offsetof(_DocInformation, documentName) == 8);
static_assert(offsetof(_DocInformation, jobType) == 264);
static_assert(offsetof(_DocInformation, submissionID) == 266);

extern "C" {

// Converts Mode, ID, PIOXType and Signature in place between host order and
// big-endian order; the same call serves both ways.
KERNOVA_EXPORT void LaunchParamSwap(_LaunchParam* record);
KERNOVA_EXPORT void LaunchParam2Swap(_LaunchParam2* record);
KERNOVA_EXPORT void LaunchParam3Swap(_LaunchParam3* record);

// Reads the launch-parameter file "LaunchParam" of the temporary folder into
// the caller's 784 bytes, unconverted, with every text field terminated;
// the file is consumed. 0; -1 (file left, buffer untouched) when there is no
// whole record.
KERNOVA_EXPORT int32_t readAndDeleteLaunchFile(void* record);
// Writes the record (already big-endian) as the launch-parameter file. 0;
// -1 when it could not be written (no file is left).
KERNOVA_EXPORT int32_t writeLaunchFile(const _LaunchParam* record);

// Starts the launcher "Lanzer.app" of the page-libraries folder unless it
// runs. 0 when it started or runs; the launch's failure otherwise (a
// missing launcher gives -10814).
KERNOVA_EXPORT int32_t LaunchLanzer(void);

// Starts the application at the path (a file-system path) or finds it
// running, and delivers it the record, in event order, as the launch event.
// launchAppls takes the 784 bytes that _LaunchParam and _LaunchParam2 share
// (the remaining 8 bytes of the event's record are zero);
// launchApplsForParam3 the whole 1296 bytes. 0; -50 NULL arguments; the
// launch's failure otherwise.
KERNOVA_EXPORT int32_t launchAppls(const void* record, const char* applicationPath);
KERNOVA_EXPORT int32_t launchApplsForParam3(const _LaunchParam3* record, const char* applicationPath);

// The queue's document-information store in the temporary folder. The I/O
// type is not used (callers pass -1). Appends the record: 0, or -1.
KERNOVA_EXPORT int32_t writeDocInformationXML(const char* queue, int32_t ioType, const DocInformation* record);
// The number of records, 0 without a store.
KERNOVA_EXPORT int32_t getDocInfoCount(const char* queue, int32_t ioType);
// Copies record index (1 to the count): 0; -1 no such record.
KERNOVA_EXPORT int32_t readDocInformationXML(const char* queue, int32_t ioType, DocInformation* record, int32_t index);
// Empties the store: 0, or -1.
KERNOVA_EXPORT int32_t deleteDocInformationXML(const char* queue, int32_t ioType);
}
