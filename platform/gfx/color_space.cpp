// ICC-based colour spaces, the profile checked with lcms2.

#include "platform/gfx/color_space.h"

#include <lcms2.h>

#include <vector>

namespace platform::gfx {

struct ColorSpace::Impl {
    std::vector<uint8_t> profile;
    int components = 0;
};

namespace {

// The component count of the profile's data colour space; 0 when lcms2
// cannot read the profile.
int profileComponents(std::span<const uint8_t> profile)
{
    if (profile.empty() || profile.size() > UINT32_MAX) {
        return 0;
    }
    cmsHPROFILE handle =
        cmsOpenProfileFromMemTHR(nullptr, profile.data(), static_cast<cmsUInt32Number>(profile.size()));
    if (handle == nullptr) {
        return 0;
    }
    const int components = static_cast<int>(cmsChannelsOf(cmsGetColorSpace(handle)));
    cmsCloseProfile(handle);
    return components;
}

}  // namespace

std::optional<ColorSpace> ColorSpace::iccBased(std::span<const uint8_t> profile, int components)
{
    if (components < 1 || profileComponents(profile) != components) {
        return std::nullopt;
    }
    auto impl = std::make_shared<Impl>();
    impl->profile.assign(profile.begin(), profile.end());
    impl->components = components;
    return ColorSpace(std::move(impl));
}

int ColorSpace::components() const
{
    return impl_->components;
}

std::span<const uint8_t> ColorSpace::profile() const
{
    return impl_->profile;
}

}  // namespace platform::gfx
