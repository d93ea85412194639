// Times of the status files and of the system.

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "common/preference_files.h"
#include "common/status_files.h"
#include "common/system_queries.h"
#include "common/versions.h"
#include "pref_paths.h"

extern "C" long getFileTime(const char* name, int16_t ioType)
{
    const std::string folder = kernova::machinePrefsFolder();
    char path[256] = {};
    if (checkDirWithCreate(nullptr, nullptr) != 0 || folder.size() >= sizeof path) {
        return 0;
    }
    std::memcpy(path, folder.c_str(), folder.size() + 1);
    struct stat info {};
    if (getZRKSstatusFilePath(name, ioType, path) != 0 || ::stat(path, &info) != 0) {
        return 0;
    }
    return static_cast<long>(info.st_mtime);
}

extern "C" long getSystemTime(void)
{
    return getGMTTimer(nullptr);
}
