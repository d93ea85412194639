// Reserved-job settings: the older per-queue file with its scrambled
// password, and the current form in the user's property list.

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/app_state_files.h"
#include "common/preference_files.h"
#include "common/results.h"
#include "common/shared_folder.h"
#include "platform/cf/plist.h"
#include "pref_paths.h"
#include "shared_files.h"

namespace {

// Used when the settings name no key of their own.
constexpr uint32_t kDefaultPasswordKey = 0x2B5D1739;
constexpr uint32_t kMaxPasswordKey = 0xFFFFFFFF;
// Scrambled bytes stay within 1..255: a password never gains a terminator.
constexpr int kByteValues = 255;

// Splits the key into four bytes, highest first: 0x01020304 gives 1, 2, 3, 4. The settings file is
// read on every call, so scrambling and unscrambling must run under the same setting to give the
// text back.
std::array<uint8_t, 4> passwordKey()
{
    uint32_t key = kDefaultPasswordKey;
    const platform::cf::ReadResult settings =
        platform::cf::readSettingsPlistFile(kernova::machinePrefsFolder() + "/KernovaSettings.plist");
    const platform::cf::Value* value = settings.ok() ? settings.value.find("JobPasswordKey") : nullptr;
    const std::optional<int64_t> number = value != nullptr ? value->asInteger() : std::nullopt;
    // A negative number, or one that needs more than 32 bits, leaves the default key in place
    // instead of being cut down by the cast.
    if (number && *number >= 0 && *number <= kMaxPasswordKey) {
        key = static_cast<uint32_t>(*number);
    }
    return {static_cast<uint8_t>(key >> 24), static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 8),
            static_cast<uint8_t>(key)};
}

template <size_t N>
void terminate(char (&field)[N])
{
    field[N - 1] = '\0';
}

}  // namespace

extern "C" void convPassData(char* text, int32_t direction)
{
    if (text == nullptr || (direction != 1 && direction != 2)) {
        return;
    }
    const std::array<uint8_t, 4> key = passwordKey();
    const size_t length = std::strlen(text);
    for (size_t i = 0; i < length; ++i) {
        const int shift = key[i % key.size()] % kByteValues;
        const int value = static_cast<uint8_t>(text[i]) - 1;
        // Direction 1 scrambles and 2 undoes it. Byte 65 with shift 200 gives 64 + 200 = 264,
        // remainder 9, stored as 10. Back again, 9 - 200 + 255 = 64 gives 65. Adding 255 keeps the
        // remainder from going negative.
        const int moved = direction == 1 ? value + shift : value - shift + kByteValues;
        text[i] = static_cast<char>(moved % kByteValues + 1);
    }
}

extern "C" int32_t readReserveJobInfoV3(const char* queue, int16_t ioType, ReserveJobInfo* record)
{
    if (record == nullptr || !kernova::isUsableQueueName(queue) || checkDirWithCreate(nullptr, nullptr) != 0) {
        return platform::core::kOpenErr;
    }
    char number[16];
    // An ioType of 3 gives "_0003_". The longest int16_t value, -32768, takes 8 characters with
    // its underscores and fits the buffer.
    std::snprintf(number, sizeof number, "_%04d_", ioType);
    const std::string file = kernova::machinePrefsFolder() + "/" + queue + number + "ReserveJobInfo";
    // It holds a job password: only a file of root's or the caller's own.
    const kernova::SharedFd fd(kernova::openSharedForReading(file, kernova::FileOwner::RootOrSelf));
    if (!fd.valid()) {
        return platform::core::kOpenErr;
    }
    ReserveJobInfo read{};
    ssize_t got = 0;
    do {
        got = ::read(fd.get(), &read, sizeof read);
    } while (got < 0 && errno == EINTR);
    // The record is read into a local copy and handed over at the end, so a short file leaves the
    // caller's record as it was.
    if (got != static_cast<ssize_t>(sizeof read)) {
        return platform::core::kEofErr;
    }
    // Bytes from the file may lack terminators. They are set before convPassData runs, because it
    // measures the password with strlen and could otherwise run past the field.
    terminate(read.userName);
    terminate(read.jobName);
    terminate(read.jobPassword);
    convPassData(read.jobPassword, 2);
    *record = read;
    return 0;
}

extern "C" int32_t readReserveJobInfo(const char* key, int16_t, ReserveJobInfo* record)
{
    // "ReserveJob" is the name isSecret looks for, so this list is read as a secret and written
    // with mode 0600. The ioType plays no part in this form.
    return readPlistData(key, record, "ReserveJob", nullptr);
}

extern "C" int32_t readReserveJobInfoV4(const char* key, int16_t ioType, ReserveJobInfo* record)
{
    return readReserveJobInfo(key, ioType, record);
}

extern "C" int32_t writeReserveJobInfo(const char* key, int16_t, const ReserveJobInfo* record)
{
    return writePlistData(key, record, "ReserveJob", nullptr);
}

extern "C" int32_t writeReserveJobInfoV4(const char* key, int16_t ioType, const ReserveJobInfo* record)
{
    return writeReserveJobInfo(key, ioType, record);
}
