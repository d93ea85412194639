// Sedlow bound by name, once per owner.

#include "dialog/preview/mark_resources.h"

#include <array>

#include "common/framework_bundles.h"

namespace dialog::preview {

// Loads the Sedlow framework at the first request and passes the queries on to its functions. Each
// query calls bind first and gives an empty result if the framework or its function is missing;
// the Unloader releases the bundle with its owner.
MarkResources::MarkResources() = default;
MarkResources::~MarkResources() = default;

void MarkResources::Unloader::operator()(FrameworkBundle* bundle) const noexcept
{
    UnloadFrameworkBundle(bundle);
}

bool MarkResources::bind()
{
    // Marked before loading, so a failed load is not tried again by later calls.
    if (!tried_) {
        tried_ = true;
        FrameworkBundle* bundle = nullptr;
        if (LoadFrameworkBundle("Sedlow.framework", &bundle) == 0 && bundle != nullptr) {
            bundle_.reset(bundle);
            bundle_->bundle.function("getWaterMarkPath", &path_);
            bundle_->bundle.function("getWaterMarkDefaultAngle", &angle_);
            bundle_->bundle.function("getLocalePatternFolderNameForPDE", &localeFolder_);
        }
    }
    return bundle_ != nullptr;
}

std::string MarkResources::waterMarkPath(int32_t markCode)
{
    if (!bind() || path_ == nullptr) {
        return {};
    }
    std::array<char, 256> url{};
    path_(markCode, url.data());
    // Ends the string within the array even if the call filled it.
    url.back() = '\0';
    return url.data();
}

std::optional<int16_t> MarkResources::waterMarkDefaultAngle(int32_t markCode)
{
    int16_t angle = 0;
    // Any status but 0 counts as no angle, whatever was written.
    if (!bind() || angle_ == nullptr || angle_(markCode, &angle) != 0) {
        return std::nullopt;
    }
    return angle;
}

std::string MarkResources::localePatternFolderName(int32_t printerID, const std::string& patternName)
{
    if (!bind() || localeFolder_ == nullptr) {
        return {};
    }
    std::array<char, 256> name{};
    if (localeFolder_(printerID, patternName.c_str(), name.data()) != 0) {
        return {};
    }
    name.back() = '\0';
    return name.data();
}

}  // namespace dialog::preview
