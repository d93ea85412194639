// The debug configuration file, looked for in four folders on every message.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "debug_writer.h"
#include "platform/core/root.h"

namespace kernova::debug {
namespace {

constexpr const char* kConfigName = "k9Rt4XbvPq3NzLw";

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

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

File openConfig()
{
    for (const std::string& folder : configFolders()) {
        const std::string file = folder + "/" + kConfigName;
        // A path that does not fit the path buffer names no file of ours.
        if (file.size() >= kPathBuffer) {
            continue;
        }
        if (std::FILE* opened = std::fopen(file.c_str(), "r")) {
            return File(opened);
        }
    }
    return nullptr;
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
    const File file = openConfig();
    if (!file) {
        return config;
    }
    char line[kPathBuffer];
    while (std::fgets(line, sizeof line, file.get()) != nullptr) {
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
