#pragma once
// The mark-resource library Sedlow, loaded by name from the page-libraries
// folder the first time it is asked (as the other libraries reach it, so
// the plug-in carries no second copy of the common library): preset
// watermark URLs and their default angles, and the localization of a
// model's pattern resources.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct FrameworkBundle;

namespace dialog::preview {

class MarkResources {
public:
    MarkResources();
    ~MarkResources();
    MarkResources(const MarkResources&) = delete;
    MarkResources& operator=(const MarkResources&) = delete;

    // getWaterMarkPath: the watermark's file URL; "" when the library or
    // the watermark is missing.
    std::string waterMarkPath(int32_t markCode);
    // getWaterMarkDefaultAngle: the angle in degrees; none when missing.
    std::optional<int16_t> waterMarkDefaultAngle(int32_t markCode);
    // getLocalePatternFolderNameForPDE: the pattern bundle's localization
    // that suits the user's languages; "" when none or the library is
    // missing.
    std::string localePatternFolderName(int32_t printerID, const std::string& patternName);

private:
    using PathFunction = void(int32_t markCode, char* url);
    using AngleFunction = int32_t(int32_t markCode, int16_t* angle);
    using LocaleFolderFunction = int32_t(int32_t printerID, const char* patternName, char* folderName);
    struct Unloader {
        void operator()(FrameworkBundle* bundle) const noexcept;
    };

    bool bind();

    std::unique_ptr<FrameworkBundle, Unloader> bundle_;
    bool tried_ = false;
    PathFunction* path_ = nullptr;
    AngleFunction* angle_ = nullptr;
    LocaleFolderFunction* localeFolder_ = nullptr;
};

}  // namespace dialog::preview
