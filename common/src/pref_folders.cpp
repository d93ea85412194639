// The preference folders, names of files in them, and file checks.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/preference_files.h"
#include "common/results.h"
#include "common/status_files.h"
#include "common/system_queries.h"
#include "platform/cf/url.h"
#include "platform/core/root.h"
#include "platform/printcore/queue_name.h"
#include "pref_paths.h"
#include "shared_files.h"

namespace {

// Builds the preference folder paths, creates the folders and hands paths to C callers in fixed
// buffers. Three bases are in play: the machine-wide folder and the console user's folder, both
// placed under the platform root, and a panel folder taken from HOME as it is. Path getters share
// copyFitting, which gives the whole text or an empty buffer, never a cut path. Folder creation is
// left to the shared-file helpers.
constexpr size_t kMaxPath = 255;
constexpr const char* kVendorFolder = "Library/Preferences/VORNALaser";

// Copies the text with its terminator when it fits in size bytes; an empty
// buffer otherwise.
int32_t copyFitting(const std::string& text, char* buffer, int32_t size)
{
    if (buffer == nullptr || size <= 0) {
        return kernova::kUnusableArgument;
    }
    // Equal length is already too long because of the terminator: with a size of 8, a text of 7
    // bytes fits and one of 8 does not.
    if (text.size() >= static_cast<size_t>(size)) {
        buffer[0] = '\0';
        return kernova::kNotWritten;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

// Follows the environment of the calling process, unlike userPrefsFolder, which asks for the
// console user; the two can name different folders.
std::optional<std::string> panelFolder()
{
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        return std::nullopt;
    }
    return std::string(home) + "/" + kVendorFolder;
}

bool exists(const std::string& path)
{
    // lstat does not follow links, so a link counts as existing even when its target is gone.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

namespace kernova {

std::string machinePrefsFolder()
{
    return platform::core::path("/Library/Printers/VORNA/ZavadEduzero/Preferences");
}

// The name becomes one component of the path, so an empty name or one with a '/' gives nullopt
// instead of a different folder.
std::optional<std::string> userPrefsFolder()
{
    char user[256] = {};
    if (getOSUserName(user, sizeof user) != 0 || user[0] == '\0' || std::strchr(user, '/') != nullptr) {
        return std::nullopt;
    }
    return platform::core::path(std::string("/Users/") + user + "/" + kVendorFolder);
}

std::optional<std::string> tmpFolder()
{
    char folder[kMaxPath + 1] = {};
    if (checkTmpDirWithCreate(nullptr, nullptr, folder) != 0) {
        return std::nullopt;
    }
    return std::string(folder);
}

bool isPlainName(const char* name)
{
    return name != nullptr && *name != '\0' && std::strchr(name, '/') == nullptr;
}

bool isUsableQueueName(const char* queue)
{
    return queue != nullptr && platform::printcore::isQueueName(queue);
}

}  // namespace kernova

std::string getPlistFileURL(const char* path)
{
    return platform::cf::fileURLFromPath(path != nullptr ? path : "");
}

extern "C" int32_t checkDirWithCreate(const char* sub1, const char* sub2)
{
    return kernova::ensureSharedFolders(kernova::machinePrefsFolder(), sub1, sub2) ? 0 : kernova::kNotWritten;
}

extern "C" int32_t RCPcheckDirWithCreateV3(const char* sub)
{
    return checkDirWithCreate(sub, nullptr);
}

extern "C" int32_t RCPcheckDirWithCreate(const char* sub)
{
    const std::optional<std::string> folder = panelFolder();
    return folder && kernova::ensureSharedFolders(*folder, sub, nullptr) ? 0 : kernova::kNotWritten;
}

// Creates the missing folders of a path from the top down. The result is 1 when at least one was
// made and 0 otherwise, so it does not tell whether the full path exists: 0 also covers a null
// path, a path already there and a failure at the first missing folder.
extern "C" int32_t checkDirectoryCreate(const char* path)
{
    if (path == nullptr) {
        return 0;
    }
    // Only the first 255 bytes of the path are considered.
    std::string_view rest(path, ::strnlen(path, kMaxPath));
    std::string folder;
    int32_t made = 0;
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view component = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Leading and doubled slashes give empty components. "/a//b" therefore visits "/a" and
        // then "/a/b", and "a/b" is treated the same way, as an absolute path.
        if (component.empty()) {
            continue;
        }
        folder += "/";
        folder += component;
        if (!exists(folder)) {
            if (!kernova::ensureSharedFolder(folder)) {
                break;
            }
            made = 1;
        }
    }
    return made;
}

extern "C" int32_t getUserPrefFolderName(char* buffer, int32_t size)
{
    const std::optional<std::string> folder = kernova::userPrefsFolder();
    if (!folder) {
        // Empties the buffer so that a caller ignoring the result does not use stale text.
        if (buffer != nullptr && size > 0) {
            buffer[0] = '\0';
        }
        return kernova::kNotFound;
    }
    return copyFitting(*folder, buffer, size);
}

extern "C" int32_t getCachesPath(const char* name, char* buffer, int32_t size)
{
    const std::optional<std::string> folder = kernova::userPrefsFolder();
    if (!folder || name == nullptr) {
        if (buffer != nullptr && size > 0) {
            buffer[0] = '\0';
        }
        return kernova::kNotFound;
    }
    return copyFitting(*folder + "/" + name, buffer, size);
}

extern "C" int32_t getUserStampPrefName(const char* name, char* buffer, int32_t size)
{
    if (buffer == nullptr || name == nullptr) {
        return platform::core::kParamErr;
    }
    // Lies in the machine-wide folder, not the user's. Name "A" gives the file "A_StampInfo"
    // there, and a buffer too small is reported as kParamErr like a null argument.
    return copyFitting(kernova::machinePrefsFolder() + "/" + name + "_StampInfo", buffer, size) == 0
               ? 0
               : platform::core::kParamErr;
}

extern "C" int32_t getPrinterInfoFilePath(char* buffer, int32_t size, const char* name, int32_t number)
{
    if (buffer == nullptr || size <= 0 || name == nullptr) {
        return 0;
    }
    // Returns the full length even when the buffer cut the text. "LP" and 12 give "LP_0012" and 7;
    // with a size of 5 the buffer holds "LP_0" and the result is still 7.
    return std::snprintf(buffer, static_cast<size_t>(size), "%s_%04d", name, number);
}

extern "C" int32_t checkFileName(const char* path, int32_t* error)
{
    if (path == nullptr) {
        if (error != nullptr) {
            *error = EINVAL;
        }
        return 0;
    }
    // O_NONBLOCK keeps the check from hanging on a FIFO that has no writer.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (error != nullptr) {
        *error = fd < 0 ? errno : 0;
    }
    if (fd < 0) {
        return 0;
    }
    ::close(fd);
    return 1;
}

extern "C" int32_t checkFile(const char* path)
{
    return checkFileName(path, nullptr);
}

extern "C" int32_t checkJobCreatDatePref(void)
{
    return 0;
}
