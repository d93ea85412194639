// Plain record files: whole items read and written with retries.

#include "data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "common/preference_files.h"
#include "common/results.h"
#include "platform/core/unique_fd.h"
#include "shared_files.h"

namespace {

// Moves whole records between a caller's buffer and a file named by path, starting at offset 0.
// Both entry points check their arguments, open the file in one retry loop and transfer the bytes
// in a second one. In the transfer loops and the write open, a passing error makes the lambda
// return non-zero to ask for another try, while a final failure is stored in a captured variable
// and the lambda returns 0 to end the loop. Progress is also kept outside the lambda, so a later
// try resumes.
constexpr mode_t kDataFileMode = 0666;

// A read or write that may work when tried again later.
bool passing(int error)
{
    return error == EINTR || error == EAGAIN;
}

// size * count as a byte count; false for negative or oversized arguments.
bool byteCount(int32_t size, int32_t count, size_t& bytes)
{
    if (size < 0 || count < 0) {
        return false;
    }
    // With a 64-bit size_t the product of two int32_t values stays below 2^62 and cannot wrap; 4 *
    // 100 gives 400.
    bytes = static_cast<size_t>(size) * static_cast<size_t>(count);
    // The limit is that of ssize_t because pread and pwrite report their counts in that type.
    return bytes <= static_cast<size_t>(std::numeric_limits<ssize_t>::max());
}

// Opens the caller's own existing file for writing, or makes it; kNotWritten
// when it cannot be written (missing folder, a link, a pipe, another user's
// file), kTryAgain when it should be tried again.
int openForUpdate(const std::string& file, int* fd)
{
    const std::optional<kernova::SharedFilePath> parts = kernova::splitSharedPath(file);
    const kernova::SharedFd folder = parts ? kernova::openSharedFolder(parts->folder) : kernova::SharedFd();
    // A path that cannot be split and a folder that cannot be opened end alike, without a retry.
    if (!folder.valid()) {
        return kernova::kNotWritten;
    }
    kernova::SharedFd existing =
        kernova::openInSharedFolder(folder.get(), parts->name, O_WRONLY, kernova::FileOwner::Self);
    if (existing.valid()) {
        *fd = existing.release();
        return 0;
    }
    // Only ENOENT may lead on to creating the file, so errno must be tested before another call
    // can change it.
    if (errno != ENOENT) {
        return passing(errno) || errno == EBUSY ? kernova::kTryAgain : kernova::kNotWritten;
    }
    kernova::SharedFd made = kernova::createInSharedFolder(folder.get(), parts->name, O_WRONLY, kDataFileMode);
    if (!made.valid()) {
        // EEXIST means the file appeared after the open above failed; the next try can then open
        // it.
        return errno == EEXIST ? kernova::kTryAgain : kernova::kNotWritten;
    }
    *fd = made.release();
    return 0;
}

// True when the file's folder or the name in it is missing.
bool missing(const std::string& file)
{
    const std::optional<kernova::SharedFilePath> parts = kernova::splitSharedPath(file);
    if (!parts) {
        // A path that cannot be split does not count as missing, so openRecordFile goes on to its
        // retries.
        return false;
    }
    const kernova::SharedFd folder = kernova::openSharedFolder(parts->folder);
    if (!folder.valid()) {
        return errno == ENOENT;
    }
    return kernova::missingInSharedFolder(folder.get(), parts->name);
}

}  // namespace

namespace kernova {

int32_t openRecordFile(const std::string& file, int* fd)
{
    *fd = openSharedForReading(file);
    if (*fd >= 0) {
        return 0;
    }
    if (missing(file)) {
        return platform::core::kOpenErr;
    }
    return retryForFiveSeconds([&] {
        *fd = openSharedForReading(file);
        return *fd >= 0 ? 0 : platform::core::kOpenErr;
    });
}

int32_t readRecord(int fd, void* buffer, size_t size, off_t offset)
{
    auto* out = static_cast<uint8_t*>(buffer);
    // Kept outside the lambda so that a retry resumes: with 60 of 100 bytes read before EAGAIN,
    // the next pread asks for 40 at offset + 60.
    size_t done = 0;
    int32_t outcome = 0;
    const int32_t result = retryForFiveSeconds([&] {
        while (done < size) {
            const ssize_t got = ::pread(fd, out + done, size - done, offset + static_cast<off_t>(done));
            if (got > 0) {
                done += static_cast<size_t>(got);
                continue;
            }
            if (got < 0 && passing(errno)) {
                return platform::core::kReadErr;
            }
            // Returning 0 here ends the retries; outcome carries the real result. A size of 0
            // never enters the loop and succeeds.
            outcome = got == 0 ? platform::core::kEofErr : platform::core::kStatusErr;
            return 0;
        }
        return 0;
    });
    // A non-zero result means that the retries ran out, and it takes precedence over outcome.
    return result != 0 ? result : outcome;
}

}  // namespace kernova

extern "C" int32_t readDataForFile(const char* path, int32_t size, int32_t count, void* buffer)
{
    size_t bytes = 0;
    if (path == nullptr || buffer == nullptr || !byteCount(size, count, bytes)) {
        return platform::core::kParamErr;
    }
    int fd = -1;
    const int32_t opened = kernova::openRecordFile(path, &fd);
    if (opened != 0) {
        return opened;
    }
    const platform::core::UniqueFd file(fd);
    return kernova::readRecord(file.get(), buffer, bytes, 0);
}

extern "C" int32_t writeDataForFile(const char* path, int32_t size, int32_t count, const void* data)
{
    size_t bytes = 0;
    if (path == nullptr || data == nullptr || !byteCount(size, count, bytes)) {
        return platform::core::kParamErr;
    }
    int fd = -1;
    // Set when the file can never be opened, so that the retry loop stops at once instead of
    // running to its time-out.
    int32_t cannotMake = 0;
    const int32_t opened = kernova::retryForFiveSeconds([&] {
        const int result = openForUpdate(path, &fd);
        if (result == kernova::kNotWritten) {
            cannotMake = platform::core::kOpenErr;
            return 0;
        }
        return result == 0 ? 0 : platform::core::kOpenErr;
    });
    if (opened != 0 || cannotMake != 0) {
        return platform::core::kOpenErr;
    }
    const platform::core::UniqueFd file(fd);
    const auto* in = static_cast<const uint8_t*>(data);
    size_t done = 0;
    int32_t outcome = 0;
    const int32_t result = kernova::retryForFiveSeconds([&] {
        while (done < bytes) {
            // The file was opened without O_TRUNC: 40 bytes written over a 100-byte file leave
            // bytes 40 to 99 as they were.
            const ssize_t put = ::pwrite(file.get(), in + done, bytes - done, static_cast<off_t>(done));
            if (put > 0) {
                done += static_cast<size_t>(put);
                continue;
            }
            if (put < 0 && passing(errno)) {
                return platform::core::kWritErr;
            }
            outcome = platform::core::kStatusErr;
            return 0;
        }
        return 0;
    });
    return result != 0 ? result : outcome;
}
