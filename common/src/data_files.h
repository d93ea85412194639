#pragma once
// Inside the library: record reads with the retry rule of the preference
// files, shared by the plain record files and the older stamp-mark file.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace kernova {

// Opens an existing regular file for reading (no link followed). A missing
// file gives -23 at once; other failures are retried and give -23 at the
// time-out. 0 with *fd set.
int32_t openRecordFile(const std::string& file, int* fd);

// Reads size bytes at the offset. 0; -39 end of file first; -18 read
// error; -19 time-out.
int32_t readRecord(int fd, void* buffer, size_t size, off_t offset);

}  // namespace kernova
