// Mark files and the stamp backup of OS versions below 10.7: the dialog's
// stamp file moves into a backup folder shared by all jobs, under its own
// name and under the job's name, and the job prints from the latter. Only
// a file directly in the temporary mark folder is moved; each job removes
// its own copies and nothing else.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "filter/job/global_vp_params.h"
#include "filter/security/security.h"
#include "mark_files.h"
#include "platform/base/write_all.h"
#include "platform/cf/url.h"
#include "platform/core/os_version.h"
#include "platform/core/root.h"

namespace filter::security {
namespace {

constexpr const char* kTemporaryMarkFolder = "/tmp/VORNALaser/Stampmarks";
constexpr const char* kCachesMarkFolder = "/Library/Caches/Vorna/RKPrinter/Stampmarks";
constexpr const char* kBackupFolder = "/tmp/VORNALaser/Stampmarks/backup";
constexpr size_t kMostUrlBytes = 255;
// Stamp pictures larger than this are printed from where they are.
constexpr size_t kMostCopiedBytes = size_t{64} << 20;
constexpr int kFirstFileStamp = 4;
constexpr int kLastFileStamp = 7;
constexpr kernova::FolderMaking kMakeBackupFolder{true, 01777, 0755, std::nullopt};

bool below(std::string_view path, std::string_view folder)
{
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// Every component named and plain: no "." or ".." to climb with.
bool plainPath(std::string_view path)
{
    if (path.empty() || path.front() != '/') {
        return false;
    }
    size_t at = 1;
    while (at <= path.size()) {
        const size_t end = std::min(path.find('/', at), path.size());
        const std::string_view part = path.substr(at, end - at);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        at = end + 1;
    }
    return true;
}

}  // namespace

bool writeNewFile(int folder, const std::string& name, const std::string& bytes)
{
    const kernova::SharedFd fd = kernova::createInSharedFolder(folder, name, O_WRONLY, 0600);
    if (!fd.valid()) {
        return false;
    }
    if (!platform::base::writeAll(fd.get(), bytes)) {
        ::unlinkat(folder, name.c_str(), 0);
        return false;
    }
    return true;
}

std::vector<std::string> markFolders()
{
    std::vector<std::string> folders{platform::core::path(kTemporaryMarkFolder)};
    if (platform::core::osAtLeast(platform::core::kOsCachesFolder)) {
        folders.push_back(platform::core::path(kCachesMarkFolder));
    }
    return folders;
}

std::string stampBackupFolder()
{
    return platform::core::path(kBackupFolder);
}

std::optional<OpenMarkFile> openMarkFile(std::string_view path)
{
    if (!plainPath(path)) {
        return std::nullopt;
    }
    const std::optional<kernova::SharedFilePath> parts = kernova::splitSharedPath(path);
    if (!parts) {
        return std::nullopt;
    }
    bool inMarkFolder = false;
    for (const std::string& folder : markFolders()) {
        inMarkFolder = inMarkFolder || below(path, folder);
    }
    if (!inMarkFolder) {
        return std::nullopt;
    }
    OpenMarkFile open;
    open.folder = kernova::openSharedFolder(parts->folder);
    if (!open.folder.valid()) {
        return std::nullopt;
    }
    open.file = kernova::openInSharedFolder(open.folder.get(), parts->name, O_RDONLY, kernova::FileOwner::Anyone);
    if (!open.file.valid()) {
        return std::nullopt;
    }
    open.name = parts->name;
    return open;
}

std::optional<OpenMarkFile> openStampFile(const char* fileURL)
{
    const std::optional<std::string> path = platform::cf::pathFromFileURL(fileURL);
    return path ? openMarkFile(*path) : std::nullopt;
}

std::string openedPath(const OpenMarkFile& file)
{
    return "/proc/self/fd/" + std::to_string(file.file.get());
}

bool Security::stampBackupApplies() const
{
    const int type = static_cast<int16_t>(params_.getPDEstampType());
    return !platform::core::osAtLeast(platform::core::kOsCachesFolder) &&
           params_.getDependTrustMarkSupportMode() != 0 && type >= kFirstFileStamp && type <= kLastFileStamp;
}

void Security::backUpStampFile()
{
    filter::job::GlobalVPParams& g = params_;
    char name[256] = {};
    g.getPDEstampMarkFileName(name);
    char jobFile[32];
    std::snprintf(jobFile, sizeof jobFile, "%d_WM.pdf", static_cast<int>(g.getCUPSJobID()));
    const std::string backup = stampBackupFolder();
    std::string url = platform::cf::fileURLFromPath(backup + "/" + jobFile);
    if (url.size() > kMostUrlBytes) {
        return;
    }
    if (name[0] != '\0') {
        // Only the dialog's own file, directly in the temporary mark folder,
        // is taken; any other name is printed from where it is.
        const std::optional<std::string> path = platform::cf::pathFromFileURL(name);
        const std::optional<kernova::SharedFilePath> parts =
            path ? kernova::splitSharedPath(*path) : std::optional<kernova::SharedFilePath>();
        if (!parts || parts->folder != platform::core::path(kTemporaryMarkFolder)) {
            return;
        }
        std::optional<OpenMarkFile> stamp = openMarkFile(*path);
        const std::optional<std::string> bytes =
            stamp ? kernova::readBounded(stamp->file.get(), kMostCopiedBytes) : std::nullopt;
        if (!bytes) {
            return;
        }
        const kernova::SharedFd folder = kernova::openSharedFolder(backup, kMakeBackupFolder);
        if (!folder.valid() || !writeNewFile(folder.get(), stamp->name, *bytes)) {
            return;
        }
        if (!writeNewFile(folder.get(), jobFile, *bytes)) {
            ::unlinkat(folder.get(), stamp->name.c_str(), 0);
            return;
        }
        backupCopies_ = {stamp->name, jobFile};
        g.copyBackupStampMarkName(stamp->name.c_str());
        // The dialog's file goes once both copies exist, if it is still the
        // file that was copied; one of another user's stays (sticky folder).
        struct stat opened {};
        struct stat named {};
        if (::fstat(stamp->file.get(), &opened) == 0 &&
            ::fstatat(stamp->folder.get(), stamp->name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            ::unlinkat(stamp->folder.get(), stamp->name.c_str(), 0);
        }
    }
    g.renameStampMarkFileName(url.data());
}

void Security::releaseStampmarkImage()
{
    if (backupCopies_.empty()) {
        return;
    }
    const kernova::SharedFd folder = kernova::openSharedFolder(stampBackupFolder());
    if (folder.valid()) {
        for (const std::string& name : backupCopies_) {
            ::unlinkat(folder.get(), name.c_str(), 0);
        }
    }
    backupCopies_.clear();
}

}  // namespace filter::security
