// Byte order of the launch records, and the launch-parameter file that the
// relay leaves for the launcher.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "common/launch_params.h"
#include "common/results.h"
#include "common/status_files.h"
#include "pref_paths.h"
#include "shared_files.h"

namespace {

// Converts four fields of the launch records between byte orders and passes one record through a
// file in the temporary folder. The three swap functions share one template, which reverses bytes
// only on little-endian machines; a second call restores the first value. The file holds the
// record's raw memory and is not swapped here, so writer and reader must agree on the layout of
// _LaunchParam. A successful read removes the file.
template <class T>
void toOtherOrder(T& field)
{
    if constexpr (std::endian::native == std::endian::little) {
        auto bytes = std::bit_cast<std::array<uint8_t, sizeof(T)>>(field);
        std::reverse(bytes.begin(), bytes.end());
        field = std::bit_cast<T>(bytes);
    }
}

template <class Record>
void swapCommonFields(Record* record)
{
    if (record == nullptr) {
        return;
    }
    toOtherOrder(record->Mode);
    toOtherOrder(record->ID);
    toOtherOrder(record->PIOXType);
    toOtherOrder(record->Signature);
}

template <size_t N>
void terminate(uint8_t (&field)[N])
{
    // A text that fills the whole field loses its last byte to the terminator.
    field[N - 1] = '\0';
}

std::optional<std::string> launchFile()
{
    const std::optional<std::string> folder = kernova::tmpFolder();
    return folder ? std::optional(*folder + "/LaunchParam") : std::nullopt;
}

}  // namespace

extern "C" void LaunchParamSwap(_LaunchParam* record)
{
    swapCommonFields(record);
}

extern "C" void LaunchParam2Swap(_LaunchParam2* record)
{
    swapCommonFields(record);
}

extern "C" void LaunchParam3Swap(_LaunchParam3* record)
{
    swapCommonFields(record);
}

extern "C" int32_t readAndDeleteLaunchFile(void* record)
{
    const std::optional<std::string> file = launchFile();
    // Read into a local record first, so a short or failed read leaves the caller's record
    // untouched.
    _LaunchParam read{};
    if (!file || record == nullptr || readTmpFile(file->c_str(), &read, sizeof read) != sizeof read) {
        return kernova::kNotRead;
    }
    kernova::removeSharedFile(*file);
    // The file may come from anyone: its texts are made to end in the fields.
    terminate(read.PrinterName);
    terminate(read.PrinterNameIOType);
    terminate(read.EntityName);
    terminate(read.ModelName);
    // The caller's untyped buffer must have room for a whole _LaunchParam.
    std::memcpy(record, &read, sizeof read);
    return 0;
}

extern "C" int32_t writeLaunchFile(const _LaunchParam* record)
{
    const std::optional<std::string> file = launchFile();
    if (!file || record == nullptr) {
        return kernova::kUnusableArgument;
    }
    // Data for the launcher, not a program: no execute bits.
    constexpr mode_t kLaunchFileMode = 0666;
    if (kernova::writeTmpFileWithMode(file->c_str(), record, sizeof *record, kLaunchFileMode) ==
        static_cast<int32_t>(sizeof *record)) {
        return 0;
    }
    // A partial record must not stay behind for the launcher.
    kernova::removeSharedFile(*file);
    return kernova::kNotWritten;
}
