// Spool files and page files of a queue's jobs, one file per page.

#include "cmdaccess/spool_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "common/preference_files.h"
#include "common/status_files.h"
#include "common/versions.h"
#include "platform/core/root.h"
#include "platform/printcore/queue_name.h"
#include "results.h"

namespace {

constexpr const char* kPrefsFolder = "/Library/Printers/VORNA/ZavadEduzero/Preferences";
constexpr const char* kSpoolFolder = "VORNAPageSpool";
// Counts the terminator, so the longest path that fits has 255 characters.
constexpr size_t kPathBytes = 256;
// Job content is for its owner's eyes only.
constexpr mode_t kOwnerOnly = 0600;

// Owns a file descriptor and closes it at the end of the scope, so the early returns below need no
// cleanup. It may hold the negative result of a failed open, which callers test through get().
// Copying is ruled out because two owners would close the same number twice, the second time
// perhaps hitting a file opened since.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // Hands the descriptor to the caller, who must close it; the destructor then finds -1 and does
    // nothing.
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// One plain folder name: nothing that leads out of the spool folder.
bool plainQueueName(const char* queue)
{
    return queue != nullptr && platform::printcore::isQueueName(queue);
}

// The queue name goes into the path as it stands, so callers must have passed it through
// plainQueueName first, which also rules out null.
std::string spoolFolder(const char* queue)
{
    return platform::core::path(kPrefsFolder) + "/" + kSpoolFolder + "/" + queue;
}

std::string spoolName(int32_t job, int32_t page)
{
    // The name comes back with its length in the first byte and the text after it. Only the low 16
    // bits of the job number go into it.
    unsigned char name[kPathBytes] = {};
    mekeSpoolName(static_cast<uint16_t>(job), page, name);
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

std::string pageName(int32_t job, int32_t page)
{
    char name[32];
    // Four hex digits are a minimum width: job 18, page 3 gives "00120003", while larger numbers
    // run longer. Even two full 32-bit values need only 16 digits, so the buffer suffices.
    std::snprintf(name, sizeof name, "%04x%04x", static_cast<unsigned>(job), static_cast<unsigned>(page));
    return name;
}

// The folder itself, not a link put in its place.
int openFolder(const std::string& folder)
{
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Opens a file of the folder without following a link at either name. A
// file opened for writing must be the caller's own regular file, whose mode
// is then narrowed to the owner; it is truncated only after that check, so
// that another user's file in the shared folder is left as it was.
int openInFolder(const std::string& folder, const std::string& name, int flags)
{
    // The file is opened relative to this descriptor and not by its full path, so it comes from
    // the very folder that was checked, even if the path is pointed elsewhere in the meantime.
    const Descriptor directory(openFolder(folder));
    if (directory.get() < 0) {
        return cmdaccess::kFileFailed;
    }
    const bool truncate = (flags & O_TRUNC) != 0;
    // The mode given here applies only to a file this call creates; one that already exists keeps
    // its own until the fchmod below.
    Descriptor file(::openat(directory.get(), name.c_str(), (flags & ~O_TRUNC) | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly));
    if (file.get() < 0) {
        return cmdaccess::kFileFailed;
    }
    // O_RDONLY is 0 and cannot be tested as a bit, so the access mode is masked out and compared.
    if ((flags & O_ACCMODE) != O_RDONLY) {
        struct stat info {};
        if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
            ::fchmod(file.get(), kOwnerOnly) != 0 || (truncate && ::ftruncate(file.get(), 0) != 0)) {
            return cmdaccess::kFileFailed;
        }
    }
    return file.release();
}

// Removes every entry but "." and ".."; an empty sub-folder goes too.
bool removeEntries(const std::string& folder)
{
    const int fd = openFolder(folder);
    if (fd < 0) {
        return false;
    }
    // On success the stream takes over the descriptor and closedir closes it; on failure it is
    // still ours to close.
    DIR* directory = ::fdopendir(fd);
    if (directory == nullptr) {
        ::close(fd);
        return false;
    }
    while (const dirent* entry = ::readdir(directory)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        if (::unlinkat(::dirfd(directory), entry->d_name, 0) != 0 && errno == EISDIR) {
            ::unlinkat(::dirfd(directory), entry->d_name, AT_REMOVEDIR);
        }
    }
    ::closedir(directory);
    // True says that the folder could be opened and walked. An entry that could not be removed,
    // such as a sub-folder with content, does not change it.
    return true;
}

// The queue's page folder in the temporary folder, made when missing.
bool pageFolder(const char* queue, std::string& folder)
{
    char path[kPathBytes] = {};
    // The name is checked before the folder call, so an unusable name creates nothing.
    if (!plainQueueName(queue) || checkTmpDirWithCreate(kSpoolFolder, queue, path) != 0) {
        return false;
    }
    folder = path;
    return true;
}

// Shared by the three page openers, which must pass open flags and a stdio mode that agree. The
// path is written before the file is opened, so the caller gets it even when opening fails. It is
// cut to fit: a size of 10 takes 9 characters and the terminator. A null path or a size of 0 or
// less skips it.
FILE* openPageFile(const char* queue, int32_t job, int32_t page, char* path, int32_t size, int flags, const char* mode)
{
    std::string folder;
    if (!pageFolder(queue, folder)) {
        return nullptr;
    }
    const std::string name = pageName(job, page);
    if (path != nullptr && size > 0) {
        const std::string full = folder + "/" + name;
        const size_t length = std::min(full.size(), static_cast<size_t>(size) - 1);
        std::memcpy(path, full.data(), length);
        path[length] = '\0';
    }
    Descriptor file(openInFolder(folder, name, flags));
    if (file.get() < 0) {
        return nullptr;
    }
    FILE* stream = ::fdopen(file.get(), mode);
    // The stream now owns the descriptor and fclose will close it. Without a stream, the
    // Descriptor closes it on return.
    if (stream != nullptr) {
        file.release();
    }
    return stream;
}

}  // namespace

extern "C" int32_t openSpoolFile(const char* queue, int32_t job, int32_t page, int32_t flags, int16_t* fd, char* path)
{
    // The folder is created only after the name and both output pointers have passed.
    if (!plainQueueName(queue) || fd == nullptr || path == nullptr || checkDirWithCreate(kSpoolFolder, queue) != 0) {
        return cmdaccess::kFileFailed;
    }
    const std::string folder = spoolFolder(queue);
    const std::string name = spoolName(job, page);
    const std::string full = folder + "/" + name;
    // Refused and not cut short, since a shortened path would name another file. The caller's path
    // buffer must hold kPathBytes.
    if (full.size() >= kPathBytes) {
        return cmdaccess::kFileFailed;
    }
    std::memcpy(path, full.c_str(), full.size() + 1);
    Descriptor file(openInFolder(folder, name, flags));
    // The caller keeps the descriptor in 16 bits.
    if (file.get() < 0 || file.get() > std::numeric_limits<int16_t>::max()) {
        return cmdaccess::kFileFailed;
    }
    *fd = static_cast<int16_t>(file.release());
    return 0;
}

extern "C" int32_t closeSpoolFile(int16_t fd)
{
    return ::close(fd);
}

extern "C" int32_t readSpoolFile(int16_t fd, long size, void* buffer)
{
    if (buffer == nullptr || size < 0) {
        return cmdaccess::kUnusableArgument;
    }
    ssize_t got = 0;
    // A read interrupted by a signal has transferred nothing, so it is simply repeated. A short
    // read or the end of the file also counts as success, and the byte count is not returned.
    do {
        got = ::read(fd, buffer, static_cast<size_t>(size));
    } while (got < 0 && errno == EINTR);
    return got < 0 ? cmdaccess::kFileFailed : 0;
}

extern "C" int32_t writeSpoolFile(int16_t fd, long length, const void* data)
{
    if (data == nullptr || length < 0) {
        return cmdaccess::kUnusableArgument;
    }
    ssize_t written = 0;
    do {
        written = ::write(fd, data, static_cast<size_t>(length));
    } while (written < 0 && errno == EINTR);
    return written < 0 ? cmdaccess::kFileFailed : 0;
}

extern "C" int32_t seekSpoolFile(int16_t fd, long offset, int32_t whence)
{
    return ::lseek(fd, offset, whence) < 0 ? cmdaccess::kFileFailed : 0;
}

extern "C" int32_t getSpoolFileSize(const char* path, uint32_t* size)
{
    struct stat info {};
    if (path == nullptr || size == nullptr || ::stat(path, &info) != 0) {
        return cmdaccess::kFileFailed;
    }
    *size = static_cast<uint32_t>(info.st_size);
    return 0;
}

// Unlike openSpoolFile this does not create the folder: a missing one gives kFileFailed, as does a
// missing file. Should the name be a link, the link is removed and not its target.
extern "C" int32_t deleteSpoolFile(const char* queue, int32_t job, int32_t page)
{
    if (!plainQueueName(queue)) {
        return cmdaccess::kUnusableArgument;
    }
    const Descriptor folder(openFolder(spoolFolder(queue)));
    if (folder.get() < 0) {
        return cmdaccess::kFileFailed;
    }
    return ::unlinkat(folder.get(), spoolName(job, page).c_str(), 0) == 0 ? 0 : cmdaccess::kFileFailed;
}

extern "C" int32_t deleteAllSpoolFiles(const char* queue)
{
    // The name is checked first, so removeEntries never runs on a path built from an unusable one.
    return plainQueueName(queue) && removeEntries(spoolFolder(queue)) ? 0 : cmdaccess::kFileFailed;
}

extern "C" FILE* OpenPageFileForWrite(const char* queue, int32_t job, int32_t page, char* path, int32_t size)
{
    return openPageFile(queue, job, page, path, size, O_WRONLY | O_CREAT | O_TRUNC, "wb");
}

// Without O_TRUNC the earlier content stays, and O_APPEND places each write at the current end of
// the file.
extern "C" FILE* OpenPageFileForAppendWrite(const char* queue, int32_t job, int32_t page, char* path, int32_t size)
{
    return openPageFile(queue, job, page, path, size, O_WRONLY | O_CREAT | O_APPEND, "ab");
}

// Without O_CREAT a missing page gives null, though the queue's folder is still made. The owner
// and mode checks of openInFolder apply to writing only, so they are passed over here.
extern "C" FILE* OpenPageFileForRead(const char* queue, int32_t job, int32_t page, char* path, int32_t size)
{
    return openPageFile(queue, job, page, path, size, O_RDONLY, "rb");
}

extern "C" void deleteAllPageFiles(const char* queue)
{
    std::string folder;
    // A missing folder is made first and then found empty. Failures are not reported.
    if (pageFolder(queue, folder)) {
        removeEntries(folder);
    }
}
