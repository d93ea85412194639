// The mark files: made new in the shared mark folders, never through a link.

#include "dialog/security/mark_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/shared_folder.h"
#include "platform/core/root.h"

namespace dialog::security {
namespace {

// The filter reads the files as another user.
constexpr mode_t kMarkFileMode = 0644;

// The mode 01777 lets each user add entries, while its sticky bit keeps one user from removing or
// renaming another's.
kernova::SharedFd openMarkFolder(std::string_view folder)
{
    // The path goes through platform::core::path only at opening, so callers keep and compare the
    // plain folder name.
    const kernova::FolderMaking making{true, 01777, 01777, std::nullopt};
    return kernova::openSharedFolder(platform::core::path(folder), making);
}

// The match is exact: a folder below a mark folder, or one spelled with a trailing slash, is
// refused.
bool isMarkFolder(std::string_view folder)
{
    return folder == kMarkFileFolder || folder == kCachedMarkFileFolder;
}

}  // namespace

// Base and extension are joined before splitting, so "<folder>/a" with "png" is checked as the
// folder and the name "a.png".
std::optional<MarkFile> createMarkFile(std::string_view base, std::string_view extension)
{
    const auto parts = kernova::splitSharedPath(std::string(base) + "." + std::string(extension));
    if (!parts || !isMarkFolder(parts->folder) || extension.empty() || extension.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    const kernova::SharedFd folder = openMarkFolder(parts->folder);
    if (!folder.valid()) {
        return std::nullopt;
    }
    kernova::SharedFd fd = kernova::createInSharedFolder(folder.get(), parts->name, O_WRONLY, kMarkFileMode);
    if (!fd.valid()) {
        return std::nullopt;
    }
    // The path handed back has not been through platform::core::path; discardMarkFile applies that
    // itself.
    return MarkFile{std::move(fd), parts->folder + "/" + parts->name};
}

// The file is made under a temporary name, renamed to carry the extension, then opened up for
// reading. Each failure removes it under the name it bears at that moment.
std::optional<MarkFile> createUniqueMarkFile(std::string_view folder, std::string_view extension)
{
    if (!isMarkFolder(folder) || extension.empty() || extension.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    const kernova::SharedFd dir = openMarkFolder(folder);
    if (!dir.valid()) {
        return std::nullopt;
    }
    std::string made;
    kernova::SharedFd fd = kernova::createTemporaryInSharedFolder(dir.get(), "M", &made);
    if (!fd.valid()) {
        return std::nullopt;
    }
    // The extension is added without replacing anything that stands there.
    const std::string name = made + "." + std::string(extension);
    // A name already taken counts as failure; there is no second try.
    if (::renameat2(dir.get(), made.c_str(), dir.get(), name.c_str(), RENAME_NOREPLACE) != 0) {
        ::unlinkat(dir.get(), made.c_str(), 0);
        return std::nullopt;
    }
    // fchmod is not subject to the umask, so the mode becomes exactly 0644.
    if (::fchmod(fd.get(), kMarkFileMode) != 0) {
        ::unlinkat(dir.get(), name.c_str(), 0);
        return std::nullopt;
    }
    return MarkFile{std::move(fd), std::string(folder) + "/" + name};
}

// The file's descriptor must still be open: device and inode behind it are compared with what the
// name now leads to, and a replaced name is left alone.
void discardMarkFile(const MarkFile& file)
{
    const auto parts = kernova::splitSharedPath(file.path);
    if (!parts) {
        return;
    }
    const kernova::SharedFd folder = kernova::openSharedFolder(platform::core::path(parts->folder));
    struct stat named {};
    struct stat held {};
    // Only the very file we made.
    if (folder.valid() && ::fstatat(folder.get(), parts->name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        ::fstat(file.fd.get(), &held) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
        ::unlinkat(folder.get(), parts->name.c_str(), 0);
    }
}

void removeOldMarkFiles(std::string_view folder, int64_t now)
{
    const kernova::SharedFd dir = kernova::openSharedFolder(platform::core::path(folder));
    if (!dir.valid()) {
        return;
    }
    // fdopendir takes over its descriptor and closedir closes it, so the listing gets a duplicate
    // and dir stays usable for fstatat and unlinkat.
    const int listFd = ::dup(dir.get());
    if (listFd < 0) {
        return;
    }
    DIR* list = ::fdopendir(listFd);
    if (list == nullptr) {
        ::close(listFd);
        return;
    }
    while (const dirent* entry = ::readdir(list)) {
        const std::string name = entry->d_name;
        struct stat info {};
        // An entry that vanished since it was listed fails here and is skipped.
        if (name == "." || name == ".." || ::fstatat(dir.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        // Links are not followed, so they fail the regular file test. A file exactly
        // kMarkFileLifetime old stays; one second older goes.
        if (S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_mtime < now - kMarkFileLifetime) {
            ::unlinkat(dir.get(), name.c_str(), 0);
        }
    }
    ::closedir(list);
}

}  // namespace dialog::security
