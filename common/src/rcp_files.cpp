// The remote panel's per-printer records: raw bytes in its own folder.

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "common/preference_files.h"
#include "common/results.h"
#include "pref_paths.h"
#include "shared_files.h"
#include "unique_fd.h"

namespace {

// Stores one raw record per printer in a fixed folder under HOME. recordFile turns the printer
// name into the path for both entry points and refuses bad names before a file is touched. Writing
// hands the whole record to replaceSharedFile; reading copies at most size bytes into the caller's
// buffer.
constexpr size_t kMaxName = 255;
constexpr mode_t kRecordMode = 0666;

// "<panel folder>/<printer>_RCPInfo"; nullopt for a bad printer name, a
// file name longer than a length-prefixed string holds, or no home.
std::optional<std::string> recordFile(const char* printerName)
{
    const char* home = std::getenv("HOME");
    if (!kernova::isPlainName(printerName) || home == nullptr || *home == '\0') {
        return std::nullopt;
    }
    const std::string name = std::string(printerName) + "_RCPInfo";
    // The suffix takes 8 bytes, so a printer name of 247 bytes passes (255 in all) and one of 248
    // is refused.
    if (name.size() > kMaxName) {
        return std::nullopt;
    }
    return std::string(home) + "/Library/Preferences/VORNALaser/" + name;
}

}  // namespace

extern "C" int32_t RCPwritePrinterInfoPref(const char* printerName, const void* data, int32_t length)
{
    const std::optional<std::string> file = recordFile(printerName);
    // A null data pointer is accepted with length 0 and writes an empty record. The sign of length
    // is tested before the cast to size_t below, where -1 would turn into a huge size. The folder
    // check comes last, so bad arguments never reach it.
    if (!file || (data == nullptr && length > 0) || length < 0 || RCPcheckDirWithCreate(nullptr) != 0) {
        return kernova::kNotWritten;
    }
    const std::string_view bytes(static_cast<const char*>(data), static_cast<size_t>(length));
    return kernova::replaceSharedFile(*file, bytes, kRecordMode) == kernova::WriteOutcome::Written
               ? 0
               : kernova::kNotWritten;
}

extern "C" int32_t RCPreadPrinterInfoPref(const char* printerName, void* buffer, int32_t size)
{
    const std::optional<std::string> file = recordFile(printerName);
    if (!file || buffer == nullptr || size < 0) {
        return kernova::kUnusableArgument;
    }
    const kernova::Fd fd(kernova::openSharedForReading(*file));
    if (!fd.valid()) {
        return kernova::kNotRead;
    }
    ssize_t got = 0;
    do {
        got = ::read(fd.get(), buffer, static_cast<size_t>(size));
    } while (got < 0 && errno == EINTR);
    return got < 0 ? kernova::kNotRead : 0;
}
