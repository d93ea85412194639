#pragma once
// Spool files and page files: one file per page of a job, in a folder named
// after the queue inside "VORNAPageSpool" of the machine-wide preferences
// folder (spool files, named by mekeSpoolName: job 26, page 7 gives
// 001A0007) or of the temporary folder (page files, "%04x%04x": 001a0007).
//
// The files hold job content: they are created readable and writable by
// their owner alone, links at their names or at the queue's folder are never
// followed, and a file that another user owns is not opened for writing.
// Queue names that are not one plain folder name ("", ".", "..", or with a
// '/') are refused. Paths are held in 256-byte buffers.

#include <cstdint>
#include <cstdio>

#include "cmdaxa_core_export.h"

extern "C" {

// Makes the queue's spool folder when it is missing, copies the spool file's
// path into path (256 bytes) and opens it with the open(2) flags. 0 with the
// descriptor in *fd; -1 when it does not open.
CMDAXA_EXPORT int32_t openSpoolFile(const char* queue, int32_t job, int32_t page, int32_t flags, int16_t* fd,
                                    char* path);
// close(2)'s result.
CMDAXA_EXPORT int32_t closeSpoolFile(int16_t fd);
// One read or write of up to size bytes: 0, or -1 on an error. The byte
// count is not reported.
CMDAXA_EXPORT int32_t readSpoolFile(int16_t fd, long size, void* buffer);
CMDAXA_EXPORT int32_t writeSpoolFile(int16_t fd, long length, const void* data);
// 0, or -1 on an error.
CMDAXA_EXPORT int32_t seekSpoolFile(int16_t fd, long offset, int32_t whence);
// The file's size (its low 32 bits): 0, or -1 when it cannot be read.
CMDAXA_EXPORT int32_t getSpoolFileSize(const char* path, uint32_t* size);
// Removes that page's spool file: 0, or -1.
CMDAXA_EXPORT int32_t deleteSpoolFile(const char* queue, int32_t job, int32_t page);
// Removes every entry of the queue's spool folder (sub-folders only when
// empty): 0, or -1 when the folder cannot be opened.
CMDAXA_EXPORT int32_t deleteAllSpoolFiles(const char* queue);

// Make the queue's page folder when it is missing, put the page file's path
// into path (cut to size bytes) and open the file for writing ("wb"),
// appending ("ab") or reading ("rb"). The stream, or NULL.
CMDAXA_EXPORT FILE* OpenPageFileForWrite(const char* queue, int32_t job, int32_t page, char* path, int32_t size);
CMDAXA_EXPORT FILE* OpenPageFileForAppendWrite(const char* queue, int32_t job, int32_t page, char* path, int32_t size);
CMDAXA_EXPORT FILE* OpenPageFileForRead(const char* queue, int32_t job, int32_t page, char* path, int32_t size);
// Makes the queue's page folder when it is missing and removes every entry
// in it; nothing when the folder cannot be opened.
CMDAXA_EXPORT void deleteAllPageFiles(const char* queue);
}
