// The printer-status-update value: 8 bytes in the machine-wide preferences
// folder.

#include <unistd.h>

#include <cstring>
#include <string>

#include "common/app_state_files.h"
#include "common/preference_files.h"
#include "common/results.h"
#include "pref_paths.h"
#include "shared_files.h"

namespace {

// Keeps one 64-bit value in a file of its own, stored as the raw bytes of the integer in the
// machine's byte order. Writing makes the folder first and then replaces the file whole; reading
// and deleting do not create anything.
constexpr mode_t kValueFileMode = 0666;

std::string valueFile()
{
    return kernova::machinePrefsFolder() + "/PrinterStatusUpdate";
}

}  // namespace

extern "C" int32_t writePrinterStatusUpdate(uint64_t value)
{
    // The folder may not exist yet. This failure and a failed write both come back as kOpenErr.
    if (checkDirWithCreate(nullptr, nullptr) != 0) {
        return platform::core::kOpenErr;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(&value), sizeof value);
    return kernova::replaceSharedFile(valueFile(), bytes, kValueFileMode) == kernova::WriteOutcome::Written
               ? 0
               : platform::core::kOpenErr;
}

extern "C" int32_t readPrinterStatusUpdate(uint64_t* value)
{
    const kernova::SharedFileBytes file = kernova::readSharedFile(valueFile());
    if (file.outcome != kernova::ReadOutcome::Read || value == nullptr) {
        return kernova::kNotRead;
    }
    // Fewer than 8 bytes leave *value unchanged; in a longer file only the first 8 count.
    if (file.bytes.size() < sizeof *value) {
        return kernova::kShortFile;
    }
    std::memcpy(value, file.bytes.data(), sizeof *value);
    return 0;
}

extern "C" int32_t deletePrinterStatusUpdate(void)
{
    return kernova::removeSharedFile(valueFile()) ? 0 : kernova::kNotWritten;
}
