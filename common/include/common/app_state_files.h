#pragma once
// Small state files through which the relay, the status monitors, the remote
// panel and the launcher hand flags and values to each other, most of them
// in the temporary folder: whether a monitor holds a printer, the print-
// monitor flag of a queue, the order-online alert, the host-based hand-over
// value, the monitors' information property lists, the printer-status-update
// value and the reserved-job settings.

#include <cstdint>

#include "common/pref_records.h"
#include "kernova_common_export.h"
#include "platform/cf/value.h"

extern "C" {

// 260-byte records. readAppInfoPref clears the record and fills it from the
// file: 0; -23 cannot be opened (at once when the first try fails, else at
// the time-out); -19 read time-out. writeAppInfoPref replaces the file with
// the record (mode 0666): 0; -23 cannot be made; -20 write time-out.
KERNOVA_EXPORT int32_t readAppInfoPref(const char* path, void* record);
KERNOVA_EXPORT int32_t writeAppInfoPref(const char* path, const void* record);

// "<queue>_<ioType as 4 digits>_AppProcInfo": byte 0 is 1 while a status
// monitor holds the queue's printer. The setters give writeAppInfoPref's
// result (-1 for a queue name that cannot name a file).
KERNOVA_EXPORT int32_t setVpwPrologue(const char* queue, int16_t ioType);
KERNOVA_EXPORT int32_t setVpwTerminate(const char* queue, int16_t ioType);
KERNOVA_EXPORT int32_t setVpwTerminateAndPrologue(const char* queue, int16_t ioType, uint8_t value);
// Byte 0, or 0 when the file cannot be read.
KERNOVA_EXPORT int32_t isVpwStarting(const char* queue, int16_t ioType);
KERNOVA_EXPORT int32_t isVpwStartingV4(const char* queue, int16_t ioType);

// "<queue>_AppMonitorInfo": the print-monitor flag; 1 when it cannot be read.
KERNOVA_EXPORT int32_t setVPWPrintMonitorFlag(const char* queue, int32_t flag);
KERNOVA_EXPORT int32_t isVPWPrintMonitorFlag(const char* queue);

// "OrderOnlineSetting", one for the machine; 0 when it cannot be read.
KERNOVA_EXPORT int32_t setOrderOnlineConnectAlert(const char* ignored, int32_t flag);
KERNOVA_EXPORT int32_t isOrderOnlineConnectAlert(const char* ignored);

// Appends "/<queue>_HB" to the folder in path (before OS 10.7 the folder is
// first replaced by "/tmp/VORNALaser" under the root). 0; -1 for a bad queue
// name or a result past 255 characters (path unchanged).
KERNOVA_EXPORT int32_t getVPWFilePath(const char* queue, char* path);
// The value as 4 big-endian bytes in "<queue>_HB" of the temporary folder.
// 0; -1 when it could not be written (no file is left).
KERNOVA_EXPORT int32_t writeVPWFileForHostBase(int32_t value, const char* queue);
// Reads the value into *value: -1 without a whole value; a value of 0 gives
// -1 and leaves the file; any other is consumed (the file removed): 0.
KERNOVA_EXPORT int32_t readAndDeleteVPWFile(const char* queue, int32_t* value);

// Information property lists of the monitors, per user in the user's
// preferences folder:
// type 0 "Statora3.plist", 1 "Statora.plist", 2 "Panelix.plist".
// setSTMInfoDict stores the value under the key: 0; -1 for another type, a
// file that is no dictionary property list or a failed write.
KERNOVA_EXPORT int32_t setSTMInfoDict(int16_t type, const char* key, const platform::cf::Value* value);
// A copy of the key's value into *copy: 0; -1 key absent; -2 the file is no
// property list; -3 it cannot be read or another type.
KERNOVA_EXPORT int32_t getSTMInfoDict(int16_t type, const char* key, platform::cf::Value* copy);

// "PrinterStatusUpdate" in the machine-wide preferences folder: one 64-bit
// value in host order. write: 0, -23 cannot be written; read: 0, -2 fewer
// than 8 bytes, -1 missing.
KERNOVA_EXPORT int32_t writePrinterStatusUpdate(uint64_t value);
KERNOVA_EXPORT int32_t readPrinterStatusUpdate(uint64_t* value);
KERNOVA_EXPORT int32_t deletePrinterStatusUpdate(void);

// The older reserved-job file "<queue>_<ioType as 4 digits>_ReserveJobInfo"
// of the machine-wide preferences folder: one record whose password is
// scrambled. The record is filled only from a whole one, texts terminated
// and the password unscrambled: 0; -23 cannot be opened; -39 short file.
KERNOVA_EXPORT int32_t readReserveJobInfoV3(const char* queue, int16_t ioType, ReserveJobInfo* record);
// Scrambles (direction 1) or unscrambles (2) the terminated text in place
// by a four-byte key, the "JobPasswordKey" setting of
// "KernovaSettings.plist" in the machine-wide preferences folder. Every
// byte other than 0 stays other than 0, so no password is cut; direction 2
// undoes direction 1; any other direction changes nothing.
KERNOVA_EXPORT void convPassData(char* text, int32_t direction);
// The current form: the user's "ReserveJob" property list under the key
// (results as readPlistData and writePlistData).
KERNOVA_EXPORT int32_t readReserveJobInfo(const char* key, int16_t ioType, ReserveJobInfo* record);
KERNOVA_EXPORT int32_t readReserveJobInfoV4(const char* key, int16_t ioType, ReserveJobInfo* record);
KERNOVA_EXPORT int32_t writeReserveJobInfo(const char* key, int16_t ioType, const ReserveJobInfo* record);
KERNOVA_EXPORT int32_t writeReserveJobInfoV4(const char* key, int16_t ioType, const ReserveJobInfo* record);
}
