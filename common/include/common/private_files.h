#pragma once
// Private files in shared folders: debug and capture files that may hold
// job options, opened so that no other local user can read them or steer
// the write elsewhere.

#include <cstdint>

#include "kernova_common_export.h"

extern "C" {

// Opens name in folder (a full path; the folder and missing parents are
// made when missing) for writing, mode 0600, never following a link: a
// new file is made with O_EXCL; an existing regular file of the caller's
// own is reused, appended to when append is non-zero and emptied
// otherwise. Anything else under the name (a link, another user's file, a
// folder) is refused. The descriptor, which the caller closes, or
// kernova::kNotWritten.
KERNOVA_EXPORT int32_t openPrivateSharedFile(const char* folder, const char* name, int32_t append);

// The same, but only a new file: an existing name, whatever it is, is
// refused with kernova::kNotWritten and errno EEXIST, so that a caller
// numbering its files can take the next number.
KERNOVA_EXPORT int32_t createPrivateSharedFile(const char* folder, const char* name);
}
