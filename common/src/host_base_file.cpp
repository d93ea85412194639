// The host-based hand-over value: one big-endian int32 per queue that the
// older status monitor leaves for the relay.

#include <cstring>
#include <string>

#include "common/app_state_files.h"
#include "common/results.h"
#include "common/status_files.h"
#include "platform/core/os_version.h"
#include "platform/core/root.h"
#include "pref_paths.h"
#include "shared_files.h"

namespace {

// Hands one integer from a writer to a reader through a small file named after the queue. Both
// sides get the path from handOverFile, so they meet at the same file, and the fixed byte order
// makes the content independent of the processor. A read that finds a nonzero value removes the
// file, so that a value is taken once.
constexpr size_t kMaxPath = 255;

std::optional<std::string> handOverFile(const char* queue)
{
    const std::optional<std::string> folder = kernova::tmpFolder();
    char path[kMaxPath + 1] = {};
    if (!folder || folder->size() > kMaxPath) {
        return std::nullopt;
    }
    std::memcpy(path, folder->c_str(), folder->size() + 1);
    if (getVPWFilePath(queue, path) != 0) {
        return std::nullopt;
    }
    return std::string(path);
}

}  // namespace

// path is both input and output: it comes in holding the folder and leaves holding the file, so it
// needs room for 256 bytes. Below kOsCachesFolder the incoming folder is ignored. On failure path
// is unchanged.
extern "C" int32_t getVPWFilePath(const char* queue, char* path)
{
    if (path == nullptr || !kernova::isUsableQueueName(queue)) {
        return kernova::kUnusableArgument;
    }
    std::string file = platform::core::osAtLeast(platform::core::kOsCachesFolder)
                           ? std::string(path)
                           : platform::core::path("/tmp/VORNALaser");
    file += "/";
    file += queue;
    file += "_HB";
    if (file.size() > kMaxPath) {
        return kernova::kNotWritten;
    }
    std::memcpy(path, file.c_str(), file.size() + 1);
    return 0;
}

extern "C" int32_t writeVPWFileForHostBase(int32_t value, const char* queue)
{
    const std::optional<std::string> file = handOverFile(queue);
    if (!file) {
        return kernova::kUnusableArgument;
    }
    // The unsigned cast keeps the shifts free of the sign: 258 becomes 00 00 01 02 and -2 becomes
    // FF FF FF FE.
    const uint8_t bytes[4] = {static_cast<uint8_t>(static_cast<uint32_t>(value) >> 24),
                              static_cast<uint8_t>(static_cast<uint32_t>(value) >> 16),
                              static_cast<uint8_t>(static_cast<uint32_t>(value) >> 8), static_cast<uint8_t>(value)};
    // An older, longer file must not leave bytes behind the new value.
    kernova::removeSharedFile(*file);
    if (writeTmpFile(file->c_str(), bytes, sizeof bytes) > 0) {
        return 0;
    }
    kernova::removeSharedFile(*file);
    return kernova::kNotWritten;
}

extern "C" int32_t readAndDeleteVPWFile(const char* queue, int32_t* value)
{
    const std::optional<std::string> file = handOverFile(queue);
    uint8_t bytes[4] = {};
    if (!file || value == nullptr || readTmpFile(file->c_str(), bytes, sizeof bytes) != sizeof bytes) {
        return kernova::kNotRead;
    }
    *value = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
                                  static_cast<uint32_t>(bytes[2]) << 8 | bytes[3]);
    // Zero counts as no value: the file stays, though *value has already been set to 0.
    if (*value == 0) {
        return kernova::kNotFound;
    }
    kernova::removeSharedFile(*file);
    return 0;
}
