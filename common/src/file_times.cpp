// Times of the status files and of the system.

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "common/preference_files.h"
#include "common/shared_folder.h"
#include "common/status_files.h"
#include "common/system_queries.h"
#include "common/versions.h"
#include "pref_paths.h"

// Looks up the modification time of a status file and the current time of the system, both as a
// long. The path starts as the preferences folder, getZRKSstatusFilePath extends it in place, and
// the last part is then looked up relative to the opened folder. A failure at any step gives 0.
extern "C" long getFileTime(const char* name, int16_t ioType)
{
    const std::string folder = kernova::machinePrefsFolder();
    char path[256] = {};
    // A size strictly below 256 leaves room for the terminator that is copied along.
    if (checkDirWithCreate(nullptr, nullptr) != 0 || folder.size() >= sizeof path) {
        return 0;
    }
    std::memcpy(path, folder.c_str(), folder.size() + 1);
    if (getZRKSstatusFilePath(name, ioType, path) != 0) {
        return 0;
    }
    // The file's own time: a link planted at the name is not followed.
    const std::optional<kernova::SharedFilePath> parts = kernova::splitSharedPath(path);
    const kernova::SharedFd opened = parts ? kernova::openSharedFolder(parts->folder) : kernova::SharedFd();
    struct stat info {};
    if (!opened.valid() || ::fstatat(opened.get(), parts->name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return 0;
    }
    return static_cast<long>(info.st_mtime);
}

extern "C" long getSystemTime(void)
{
    return getGMTTimer(nullptr);
}
