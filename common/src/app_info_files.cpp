// The 260-byte state records of the temporary folder: whether a monitor
// holds a printer, the print-monitor flag of a queue, the order-online alert.

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/app_state_files.h"
#include "common/results.h"
#include "platform/core/unique_fd.h"
#include "pref_paths.h"
#include "shared_files.h"

namespace {

// Both Pref functions take untyped pointers and use this full length, so their callers must supply
// 260 bytes.
constexpr size_t kRecordSize = 260;
constexpr mode_t kRecordMode = 0666;

using Record = std::array<uint8_t, kRecordSize>;

int32_t writeRecord(const std::string& name, const Record& record)
{
    const std::optional<std::string> folder = kernova::tmpFolder();
    return folder ? writeAppInfoPref((*folder + "/" + name).c_str(), record.data()) : platform::core::kOpenErr;
}

// The record's first byte or first int32, nullopt when it cannot be read.
std::optional<int32_t> leadingInt(const std::string& name, bool byteOnly)
{
    const std::optional<std::string> folder = kernova::tmpFolder();
    Record record{};
    // An empty file gives 0 rather than nullopt, as readAppInfoPref clears the record and accepts
    // a short read.
    if (!folder || readAppInfoPref((*folder + "/" + name).c_str(), record.data()) != 0) {
        return std::nullopt;
    }
    if (byteOnly) {
        return record[0];
    }
    int32_t value = 0;
    std::memcpy(&value, record.data(), sizeof value);
    return value;
}

// The int32 keeps the machine's byte order, as leadingInt expects; the other 256 bytes are zero.
Record withLeadingInt(int32_t value)
{
    Record record{};
    std::memcpy(record.data(), &value, sizeof value);
    return record;
}

// Queue Office with ioType 3 gives Office_0003_AppProcInfo. The longest number, _-32768_, takes 9
// bytes with its terminator, so it fits the buffer.
std::string procInfoName(const char* queue, int16_t ioType)
{
    char number[16];
    std::snprintf(number, sizeof number, "_%04d_", ioType);
    return std::string(queue) + number + "AppProcInfo";
}

}  // namespace

extern "C" int32_t readAppInfoPref(const char* path, void* record)
{
    if (path == nullptr || record == nullptr) {
        return platform::core::kOpenErr;
    }
    // Cleared before the file is touched, so after a failed open the caller holds zeros.
    std::memset(record, 0, kRecordSize);
    {
        // This open is tried just once, so a missing file is reported straight away instead of
        // after the retries below.
        const platform::core::UniqueFd probe(kernova::openSharedForReading(path));
        if (!probe.valid()) {
            return platform::core::kOpenErr;
        }
    }
    platform::core::UniqueFd fd;
    const int32_t opened = kernova::retryForFiveSeconds([&] {
        fd.reset(kernova::openSharedForReading(path));
        return fd.valid() ? 0 : platform::core::kOpenErr;
    });
    if (opened != 0) {
        return opened;
    }
    // Only the caller's own file is given the record mode; another user's
    // file keeps its mode.
    struct stat info {};
    // fchmod is not subject to the umask and acts on the open file itself, even if the path names
    // another by now. Its failure does not stop the reading.
    if (::fstat(fd.get(), &info) == 0 && info.st_uid == ::geteuid()) {
        ::fchmod(fd.get(), kRecordMode);
    }
    // A short read is a success: 4 bytes read leave 256 zeros from the memset. An interrupted read
    // is repeated on the spot and does not count as a failed try.
    return kernova::retryForFiveSeconds([&] {
        ssize_t got = 0;
        do {
            got = ::read(fd.get(), record, kRecordSize);
        } while (got < 0 && errno == EINTR);
        return got < 0 ? platform::core::kReadErr : 0;
    });
}

extern "C" int32_t writeAppInfoPref(const char* path, const void* record)
{
    if (path == nullptr || record == nullptr) {
        return platform::core::kOpenErr;
    }
    // The length is given explicitly because the record is binary and a zero byte must not end it.
    const std::string_view bytes(static_cast<const char*>(record), kRecordSize);
    return kernova::replaceSharedFileRetrying(path, bytes, kRecordMode, platform::core::kOpenErr,
                                              platform::core::kWritErr);
}

// The value goes into the first byte, where isVpwStarting finds it: 1 from setVpwPrologue, 0 from
// setVpwTerminate. The queue is checked first because it becomes part of a file name.
extern "C" int32_t setVpwTerminateAndPrologue(const char* queue, int16_t ioType, uint8_t value)
{
    if (!kernova::isUsableQueueName(queue)) {
        return kernova::kUnusableArgument;
    }
    Record record{};
    record[0] = value;
    return writeRecord(procInfoName(queue, ioType), record);
}

extern "C" int32_t setVpwPrologue(const char* queue, int16_t ioType)
{
    return setVpwTerminateAndPrologue(queue, ioType, 1);
}

extern "C" int32_t setVpwTerminate(const char* queue, int16_t ioType)
{
    return setVpwTerminateAndPrologue(queue, ioType, 0);
}

// A record that cannot be read gives 0, the same answer as after setVpwTerminate.
extern "C" int32_t isVpwStarting(const char* queue, int16_t ioType)
{
    if (!kernova::isUsableQueueName(queue)) {
        return 0;
    }
    return leadingInt(procInfoName(queue, ioType), true).value_or(0);
}

extern "C" int32_t isVpwStartingV4(const char* queue, int16_t ioType)
{
    return isVpwStarting(queue, ioType);
}

extern "C" int32_t setVPWPrintMonitorFlag(const char* queue, int32_t flag)
{
    if (!kernova::isUsableQueueName(queue)) {
        return kernova::kUnusableArgument;
    }
    return writeRecord(std::string(queue) + "_AppMonitorInfo", withLeadingInt(flag));
}

extern "C" int32_t isVPWPrintMonitorFlag(const char* queue)
{
    // No file means the flag is set.
    if (!kernova::isUsableQueueName(queue)) {
        return 1;
    }
    return leadingInt(std::string(queue) + "_AppMonitorInfo", false).value_or(1);
}

// The unnamed first argument plays no part: one record serves all queues.
extern "C" int32_t setOrderOnlineConnectAlert(const char*, int32_t flag)
{
    return writeRecord("OrderOnlineSetting", withLeadingInt(flag));
}

extern "C" int32_t isOrderOnlineConnectAlert(const char*)
{
    // Unlike the print-monitor flag, an alert record that cannot be read counts as 0.
    return leadingInt("OrderOnlineSetting", false).value_or(0);
}
