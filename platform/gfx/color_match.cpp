// RGB colour matching into sRGB with lcms2.

#include "platform/gfx/color_match.h"

#include <lcms2.h>

#include <algorithm>
#include <climits>

namespace platform::gfx {

// Owns both transforms. Either may be null while toSRGB is still filling it in, and the destructor
// frees just what was made.
struct RGBMatcher::Impl {
    cmsHTRANSFORM rgb = nullptr;   // three bytes a pixel
    cmsHTRANSFORM rgbx = nullptr;  // four bytes a pixel, the fourth kept
    ~Impl()
    {
        if (rgb != nullptr) {
            cmsDeleteTransform(rgb);
        }
        if (rgbx != nullptr) {
            cmsDeleteTransform(rgbx);
        }
    }
};

std::optional<RGBMatcher> RGBMatcher::toSRGB(const ColorSpace& source)
{
    const auto profile = source.profile();
    if (source.components() != 3 || profile.empty() || profile.size() > UINT32_MAX) {
        return std::nullopt;
    }
    cmsHPROFILE in = cmsOpenProfileFromMemTHR(nullptr, profile.data(), static_cast<cmsUInt32Number>(profile.size()));
    if (in == nullptr) {
        return std::nullopt;
    }
    // Three components alone do not prove RGB: a Lab profile also has three channels and must be
    // turned away before the RGB pixel formats below are used.
    if (cmsGetColorSpace(in) != cmsSigRgbData) {
        cmsCloseProfile(in);
        return std::nullopt;
    }
    cmsHPROFILE out = cmsCreate_sRGBProfileTHR(nullptr);
    auto impl = std::make_shared<Impl>();
    if (out != nullptr) {
        impl->rgb = cmsCreateTransformTHR(nullptr, in, TYPE_RGB_8, out, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
        impl->rgbx =
            cmsCreateTransformTHR(nullptr, in, TYPE_RGBA_8, out, TYPE_RGBA_8, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA);
        cmsCloseProfile(out);
    }
    // A transform does not need its profiles after creation, so they are closed whether or not it
    // succeeded. A missing sRGB profile leaves both transforms null and ends in the return below.
    cmsCloseProfile(in);
    if (impl->rgb == nullptr || impl->rgbx == nullptr) {
        return std::nullopt;
    }
    return RGBMatcher(std::move(impl));
}

// Converts in place. A pixel size other than 3 or 4 leaves the buffer untouched.
void RGBMatcher::apply(uint8_t* pixels, size_t count, size_t bytesPerPixel) const
{
    if (pixels == nullptr || (bytesPerPixel != 3 && bytesPerPixel != 4)) {
        return;
    }
    cmsHTRANSFORM t = bytesPerPixel == 3 ? impl_->rgb : impl_->rgbx;
    // The engine counts pixels in 32 bits.
    constexpr size_t kChunk = size_t{1} << 24;
    while (count > 0) {
        // 2^24 + 5 pixels take two calls, the second with n = 5.
        const size_t n = std::min(count, kChunk);
        cmsDoTransform(t, pixels, pixels, static_cast<cmsUInt32Number>(n));
        pixels += n * bytesPerPixel;
        count -= n;
    }
}

}  // namespace platform::gfx
