#pragma once
// The temporary folder and the per-queue status files through which
// processes hand a printer's status record to each other, and two small
// whole-file functions. Paths are byte strings in 256-byte buffers.

#include <cstdint>

#include "common/zrk_status.h"
#include "kernova_common_export.h"

extern "C" {

// Makes sure the temporary folder exists (before OS 10.7 "/tmp/VORNALaser",
// from then on the caches folder), and the optional first sub-folder in it
// and second inside the first; copies the deepest path into path. 0, or -1
// when a folder cannot be made or the path does not fit.
KERNOVA_EXPORT int32_t checkTmpDirWithCreate(const char* first, const char* second, char* path);
KERNOVA_EXPORT int32_t getTmpDir(const char* first, const char* second, char* path);
// The same for the caches folder "/Library/Caches/Vorna/RKPrinter".
KERNOVA_EXPORT int32_t checkCachesDirWithCreate(const char* first, const char* second, char* path);

// path holds a folder; appends "/<queue>_<ioType as 4 digits>_VP4ZRK".
// 0, or -1 (path unchanged) for an empty queue name, one with a '/', or a
// result longer than 255 characters.
KERNOVA_EXPORT int32_t getZRKSstatusFilePath(const char* queue, int16_t ioType, char* path);

// Stores the record as the queue's status file (nothing for a remote queue,
// from OS 10.6 on). 0; -1 bad queue name or the file could not be made
// before the time-out; -2 the last attempt could not write it whole.
// This pair with its remote-queue policy is Kernova2's; the command-access
// libraries define the same two names with a stricter policy.
KERNOVA_EXPORT int32_t addZRKStatusDF(const _ZRKStatus* record, const char* queue, int16_t ioType);
// The same without the remote-queue check.
KERNOVA_EXPORT int32_t addZRKStatusDFV4(const _ZRKStatus* record, const char* queue, int16_t ioType);
// Fills the record from the queue's status file, in host order. 0; -1 bad
// queue name, no status file, or no read before the time-out. A remote queue
// (from OS 10.6 on) gets the blank record and the printer-ID lookup's result.
KERNOVA_EXPORT int32_t readZRKStatusFromDF(_ZRKStatus* record, const char* queue, int16_t ioType);
KERNOVA_EXPORT int32_t readZRKStatusFromDFV4(_ZRKStatus* record, const char* queue, int16_t ioType);

// Reads at most length bytes in one read; the count, negative on a read
// error, 0 when the file cannot be opened.
KERNOVA_EXPORT int32_t readTmpFile(const char* path, void* buffer, int32_t length);
// Writes length bytes at the start of the file (bytes of a longer old file
// beyond them stay) and gives it mode 0777. The count written; -1 when the
// file cannot be made, 0 when it cannot be written whole.
KERNOVA_EXPORT int32_t writeTmpFile(const char* path, const void* data, int32_t length);
}

namespace kernova {

// The record of a queue whose status is kept in no file: zeros but for the
// queue's printer identifier (-1 when it cannot be looked up) and the status
// code 1000. The lookup's result; -1 (record untouched) for a NULL record or
// a queue name that cannot name a status file.
int32_t readBlankZRKStatus(_ZRKStatus* record, const char* queue);

// Names the queue whose status file the record is (statusFileName, cut to
// 63 bytes and ended), as every writer of a queue's file leaves it; a
// later writer stores it under that name.
void nameStatusRecord(_ZRKStatus& record, const char* queue);

}  // namespace kernova
