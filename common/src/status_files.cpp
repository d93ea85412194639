// The per-queue status files: one status record per queue and I/O type in
// the temporary folder, written whole and read back with retries.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "common/cupsora_calls.h"
#include "common/results.h"
#include "common/status_files.h"
#include "platform/core/unique_fd.h"
#include "pref_paths.h"
#include "shared_files.h"

namespace {

using platform::core::UniqueFd;

// Stores and fetches a status record for a queue and I/O type. Both directions first get their
// path from statusFilePath, which creates the folder and then appends the file name to it in the
// same buffer. Records are in host order in memory and pass through ZRKStatusSwap on the way to
// and from the file. The blank record and the name helper work on memory alone and touch no status
// file.
constexpr size_t kMaxPath = 255;
constexpr int16_t kBlankStatusCode = 1000;
constexpr mode_t kStatusFileMode = 0666;

// The status file's path in the temporary folder, made when missing.
bool statusFilePath(const char* queue, int16_t ioType, std::string& file)
{
    char path[kMaxPath + 1] = {};
    // The order matters: the first call puts the folder into path, and the second reads it from
    // there and extends it.
    if (checkTmpDirWithCreate(nullptr, nullptr, path) != 0 || getZRKSstatusFilePath(queue, ioType, path) != 0) {
        return false;
    }
    file = path;
    return true;
}

}  // namespace

// Path is both input and output: on entry it holds the folder, on success the full file path. The
// buffer must have room for 256 bytes, and on failure it is left unchanged.
extern "C" int32_t getZRKSstatusFilePath(const char* queue, int16_t ioType, char* path)
{
    if (path == nullptr || !kernova::isUsableQueueName(queue)) {
        return kernova::kUnusableArgument;
    }
    // Brings every I/O type into 0 to 9999, so the number always has four digits and no sign:
    // 12345 gives 2345 and -1 gives 9999.
    const int number = ((ioType % 10000) + 10000) % 10000;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%04d_VP4ZRK", number);
    const std::string file = std::string(path) + "/" + queue + suffix;
    // A cut path would name another file.
    if (file.size() > kMaxPath) {
        return kernova::kNotWritten;
    }
    std::memcpy(path, file.c_str(), file.size() + 1);
    return 0;
}

extern "C" int32_t addZRKStatusDFV4(const _ZRKStatus* record, const char* queue, int16_t ioType)
{
    std::string file;
    if (record == nullptr || !statusFilePath(queue, ioType, file)) {
        return kernova::kUnusableArgument;
    }
    // The swap works in place, so it is done on a copy and the caller's record stays in host
    // order.
    _ZRKStatus copy = *record;
    ZRKStatusSwap(&copy);
    const std::string_view bytes(reinterpret_cast<const char*>(&copy), sizeof copy);
    return kernova::replaceSharedFileRetrying(file, bytes, kStatusFileMode, kernova::kNotWritten,
                                              kernova::kStatusNotWritten);
}

extern "C" int32_t readZRKStatusFromDFV4(_ZRKStatus* record, const char* queue, int16_t ioType)
{
    std::string file;
    if (record == nullptr || !statusFilePath(queue, ioType, file)) {
        return kernova::kUnusableArgument;
    }
    {
        // Opening once outside the retry reports a missing file at once instead of after the retry
        // period.
        const UniqueFd probe(kernova::openSharedForReading(file));
        if (probe.get() < 0) {
            return kernova::kNotRead;
        }
    }
    _ZRKStatus buffer{};
    return kernova::retryForFiveSeconds([&] {
        const UniqueFd fd(kernova::openSharedForReading(file));
        if (fd.get() < 0) {
            return kernova::kNotRead;
        }
        ssize_t got = 0;
        do {
            // A read interrupted by a signal is repeated directly and does not count as a failed
            // attempt.
            got = ::read(fd.get(), &buffer, sizeof buffer);
        } while (got < 0 && errno == EINTR);
        // An empty file counts as not read, so the attempt fails and the caller's record stays
        // untouched.
        if (got <= 0) {
            return kernova::kNotRead;
        }
        // A shorter file leaves the rest of the record zero.
        ZRKStatusSwap(&buffer);
        *record = buffer;
        return 0;
    });
}

// The record is filled in even when the printer lookup fails; the lookup's result is returned
// alongside it. Only an unusable argument leaves the record as it was.
int32_t kernova::readBlankZRKStatus(_ZRKStatus* record, const char* queue)
{
    if (record == nullptr || !kernova::isUsableQueueName(queue)) {
        return kernova::kUnusableArgument;
    }
    _ZRKStatus blank{};
    // Stands as the printer ID unless the lookup stores another one.
    int16_t printerID = -1;
    const int32_t result = c_CupsoraGetPrinterID(queue, &printerID);
    blank.printerID = printerID;
    blank.statusCode = kBlankStatusCode;
    *record = blank;
    return result;
}

void kernova::nameStatusRecord(_ZRKStatus& record, const char* queue)
{
    // strncpy fills the rest of the field with zeros but adds no terminator to a name that is cut,
    // hence the explicit one below. A null queue clears the field.
    std::strncpy(record.statusFileName, queue != nullptr ? queue : "", sizeof record.statusFileName - 1);
    record.statusFileName[sizeof record.statusFileName - 1] = '\0';
}
