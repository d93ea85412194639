#pragma once
// Preference folders and files: the machine-wide preferences folder, the
// console user's preferences folder (under the root's "/Users"), the remote
// panel's folder under $HOME, the record property lists (a first key chosen
// by the caller, a second key, then the record's dictionary), the
// security-mark property lists, the remote panel's record files, the older
// binary stamp-mark file, and plain record files read and written with
// retries.
//
// Paths that callers pass are file-system paths (system paths already
// placed under the root); text buffers are terminated.

#include <cstdint>
#include <string>

#include "common/mark_records.h"
#include "common/pref_records.h"
#include "kernova_common_export.h"
#include "platform/cf/value.h"

// A file URL ("file://localhost" and the escaped path) for the path.
KERNOVA_EXPORT std::string getPlistFileURL(const char* path);

extern "C" {

// Folders: each made when missing (shared: writable by all, sticky).
// 0, or -1 when a folder cannot be made.
// The machine-wide folder, sub1 in it, sub2 in sub1.
KERNOVA_EXPORT int32_t checkDirWithCreate(const char* sub1, const char* sub2);
KERNOVA_EXPORT int32_t RCPcheckDirWithCreateV3(const char* sub);
// The remote panel's folder "$HOME/Library/Preferences/VORNALaser" and sub.
KERNOVA_EXPORT int32_t RCPcheckDirWithCreate(const char* sub);
// Makes every missing folder of the path (cut at 255 characters), the last
// component included; 1 when it made one, else 0.
KERNOVA_EXPORT int32_t checkDirectoryCreate(const char* path);

// The user's preferences folder; "<folder>/<name>". 0; -1 when it does not
// fit in size bytes (the buffer is then empty) or no user is known.
KERNOVA_EXPORT int32_t getUserPrefFolderName(char* buffer, int32_t size);
KERNOVA_EXPORT int32_t getCachesPath(const char* name, char* buffer, int32_t size);
// The older stamp-mark file "<machine-wide folder>/<name>_StampInfo".
// 0; -50 for a NULL buffer or a path that does not fit.
KERNOVA_EXPORT int32_t getUserStampPrefName(const char* name, char* buffer, int32_t size);
// "<name>_<number as 4 digits>" into size bytes; the formatted length.
KERNOVA_EXPORT int32_t getPrinterInfoFilePath(char* buffer, int32_t size, const char* name, int32_t number);

// 1 when the file can be opened for reading, else 0; checkFileName also
// stores the error number (0 on success) when error is given.
KERNOVA_EXPORT int32_t checkFile(const char* path);
KERNOVA_EXPORT int32_t checkFileName(const char* path, int32_t* error);
// Always 0.
KERNOVA_EXPORT int32_t checkJobCreatDatePref(void);

// count items of size bytes from the file's start. 0; -23 missing (at once)
// or not openable before the time-out; -39 end of file; -18 read error;
// -19 time-out; -50 bad arguments.
KERNOVA_EXPORT int32_t readDataForFile(const char* path, int32_t size, int32_t count, void* buffer);
// Writes count items of size bytes at the start of the file, without
// truncating it; a missing file is made with mode 0666. 0; -23 cannot be
// opened or made; -18 write error; -20 time-out; -50 bad arguments.
KERNOVA_EXPORT int32_t writeDataForFile(const char* path, int32_t size, int32_t count, const void* data);

// One record (recordName "PrinterInfo", "ReserveJob" or "StampInfo") in
// "<user folder>/<recordName>.plist" under key1 and key2 (NULL: the record
// name). readPlistData: -1 when the file, key1 or key2 is missing or the
// file does not parse, else readDictionaryData's result. writePlistData: 0;
// -1 for an unknown record name, a file that is no dictionary property list
// (left as it is) or a failed write. "ReserveJob" files, which hold job
// passwords, are readable by their owner only; the others get mode 0666.
KERNOVA_EXPORT int32_t readPlistData(const char* key1, void* record, const char* recordName, const char* key2);
KERNOVA_EXPORT int32_t writePlistData(const char* key1, const void* record, const char* recordName, const char* key2);
KERNOVA_EXPORT int32_t readPrinterInfoPref(const char* key, _PrinterInfo* record);
KERNOVA_EXPORT int32_t writePrinterInfoPref(const char* key, const _PrinterInfo* record);
// The low byte of printMonitorFlag of the key's record into *mode (left
// as it is when the read fails); the read's result, -50 for NULL mode.
KERNOVA_EXPORT int32_t getPrinterInfoForVpwRunningMode(const char* key, int16_t ioType, uint8_t* mode);
// Stores mode as printMonitorFlag, keeping the record's other fields (a new
// record gets setInfoFlag 1); the write's result.
KERNOVA_EXPORT int32_t setPrinterInfoForVpwRunningMode(const char* key, int16_t ioType, uint8_t mode);
// A stamp-mark record under the key and the stamp number in decimal.
KERNOVA_EXPORT int32_t getUserStampInfo(int32_t stampNumber, const char* key, _UserStampInfo* record);
KERNOVA_EXPORT int32_t getUserStampInfoV4(int32_t stampNumber, const char* key, _UserStampInfo* record);
// Stores it under the decimal form of its stamp number.
KERNOVA_EXPORT int32_t setUserStampInfo(int32_t ignored, const char* key, const _UserStampInfo* record);
KERNOVA_EXPORT int32_t setUserStampInfoV4(int32_t ignored, const char* key, const _UserStampInfo* record);

// Security-mark property lists in the user's folder: type 1 "TrustInfo.plist",
// type 2 "StampInfo.plist". setTilingSecurityDict stores the dictionary under
// the key (the file made when missing): 0; -1 for another type, a file that
// is no dictionary property list or a failed write.
KERNOVA_EXPORT int32_t setTilingSecurityDict(int16_t type, const char* key, const platform::cf::Value* dictionary);
// A copy of the key's value into *copy: 0; -1 key absent; -2 the file does
// not parse; -3 it cannot be read (or another type).
KERNOVA_EXPORT int32_t getTilingSecurityDict(int16_t type, const char* key, platform::cf::Value* copy);

// The remote panel's raw record "<panel folder>/<printer>_RCPInfo" (mode
// 0666). 0, or -1 (bad name, cannot be written or read).
KERNOVA_EXPORT int32_t RCPwritePrinterInfoPref(const char* printerName, const void* data, int32_t length);
KERNOVA_EXPORT int32_t RCPreadPrinterInfoPref(const char* printerName, void* buffer, int32_t size);

// Record index (from 1; 0 or less: the file's start) of the older
// big-endian stamp-mark file, converted into a _UserStampInfo. 0; -23
// cannot be opened; -39 end of file; -18 read error; -19 time-out.
KERNOVA_EXPORT int32_t readUserStampPref(const char* path, int32_t index, _UserStampInfo* record);
// The records of the machine-wide older file of that name: kind 3 those of
// stampType 3 or more, kind 2 those of a stampType other than 0, any other
// kind all.
KERNOVA_EXPORT int32_t getUserStampInfoCount(int32_t kind, const char* name);
}
