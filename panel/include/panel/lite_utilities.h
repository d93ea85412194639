#pragma once
// PanelixLiteUtilities: the lite panel's text and file helpers.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace panel {

// What the file helpers answer when they fail.
inline constexpr int32_t kLiteFileFailed = -1;

struct PanelixLiteUtilities {
    static std::string strFloatToNS(float value);    // "%f"
    static std::string strLongToNS(int32_t value);   // "%d"
    static std::string strShortToNS(int16_t value);  // "%d"
    static std::string strNumToNS(long value);       // "%ld"
    static std::string strToNS(const char* text);    // "%s"; null gives ""
    // Text in a string encoding (4 UTF-8, 30 Mac Roman, ...) to the
    // system's text and back; nullopt when it does not convert exactly.
    static std::optional<std::string> strCToNS(const char* text, uint32_t encoding);
    static std::optional<std::string> strNSToC(const std::string& text, uint32_t encoding);

    // 1 when the file can be opened for reading, else 0.
    static int32_t isExistFile(const char* path);
    // 0 when removed, else kLiteFileFailed.
    static int32_t deleteFile(const char* path);
    // Writes the bytes as the file's whole contents, mode 0777: through a
    // fresh temporary name beside it, renamed over it, so no link at the
    // path is followed and no half-written file is left. 0, else
    // kLiteFileFailed.
    static int32_t writeFile(const char* path, const void* data, size_t size);
    // Renames the old file to the new path when it exists: 0 when done or
    // when there was nothing to move, kLiteFileFailed when the rename fails.
    static int32_t moveFile(const char* newPath, const char* oldPath);
};

}  // namespace panel
