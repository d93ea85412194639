// The debug configuration file, looked for in four folders on every message.

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/shared_folder.h"
#include "debug_writer.h"
#include "platform/core/root.h"

namespace kernova::debug {
namespace {

constexpr const char* kConfigName = "k9Rt4XbvPq3NzLw";
// A configuration is a few short lines.
constexpr size_t kMaxConfigBytes = 64 * 1024;

// The folders in the order they are searched; "HOME" is taken as it stands.
std::vector<std::string> configFolders()
{
    std::vector<std::string> folders;
    folders.push_back(platform::core::path("/Library/Caches/Vorna/RKPrinter/PrinterDebugData"));
    if (const char* home = std::getenv("HOME")) {
        folders.emplace_back(home);
    }
    folders.push_back(platform::core::path("/Users/Shared"));
    folders.push_back(platform::core::path("/Library/Printers/VORNA/ZavadEduzero/Preferences"));
    return folders;
}

// The first configuration found in the search order that the caller may
// trust: a regular file of root's or the caller's own that no one else may
// write. Files planted by other users are passed over.
std::optional<std::string> readConfigFile()
{
    for (const std::string& folder : configFolders()) {
        // A path that does not fit the path buffer names no file of ours.
        if (folder.size() + 1 + std::strlen(kConfigName) >= kPathBuffer) {
            continue;
        }
        const kernova::SharedFd opened = kernova::openSharedFolder(folder);
        const kernova::SharedFd fd = opened.valid() ? kernova::openInSharedFolder(opened.get(), kConfigName, O_RDONLY,
                                                                                  kernova::FileOwner::RootOrSelf)
                                                    : kernova::SharedFd();
        struct stat info {};
        if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
            continue;
        }
        if (std::optional<std::string> bytes = kernova::readBounded(fd.get(), kMaxConfigBytes)) {
            return bytes;
        }
    }
    return std::nullopt;
}

// The next token of the line, split at ':' and TAB as strtok splits it.
const char* nextToken(char*& cursor)
{
    while (*cursor == ':' || *cursor == '\t') {
        ++cursor;
    }
    if (*cursor == '\0') {
        return nullptr;
    }
    const char* token = cursor;
    while (*cursor != '\0' && *cursor != ':' && *cursor != '\t') {
        ++cursor;
    }
    if (*cursor != '\0') {
        *cursor++ = '\0';
    }
    return token;
}

void applyLine(char* line, DebugOutConfig& config)
{
    if (char* newline = std::strrchr(line, '\n')) {
        *newline = '\0';
    }
    if (line[0] == '#') {
        return;
    }
    char* cursor = line;
    const char* key = nextToken(cursor);
    const char* value = key != nullptr ? nextToken(cursor) : nullptr;
    if (value == nullptr) {
        return;
    }
    const auto number = [value] { return static_cast<int16_t>(std::atoi(value)); };
    if (std::strcmp(key, "INSERTTIME") == 0) {
        config.insertTime = number();
    } else if (std::strcmp(key, "PUT_CONSOLE") == 0) {
        config.putConsole = number();
    } else if (std::strcmp(key, "PUT_LOGFILE") == 0) {
        config.putLogFile = number();
    } else if (std::strcmp(key, "PUT_PATH") == 0) {
        const size_t length = ::strnlen(value, sizeof config.putPath - 1);
        std::memcpy(config.putPath, value, length);
        config.putPath[length] = '\0';
    }
}

}  // namespace

DebugOutConfig readConfig()
{
    DebugOutConfig config{};
    const std::optional<std::string> bytes = readConfigFile();
    if (!bytes) {
        return config;
    }
    // Lines as a 264-byte line buffer reads them: a longer line goes on in
    // the next piece.
    std::string_view rest = *bytes;
    while (!rest.empty()) {
        const size_t newline = rest.find('\n');
        const size_t length = std::min(newline == std::string_view::npos ? rest.size() : newline + 1, kPathBuffer - 1);
        char line[kPathBuffer] = {};
        std::memcpy(line, rest.data(), length);
        rest.remove_prefix(length);
        applyLine(line, config);
    }
    return config;
}

}  // namespace kernova::debug

extern "C" void DebugOutInit(DebugOutConfig* config)
{
    if (config != nullptr) {
        *config = kernova::debug::readConfig();
    }
}
