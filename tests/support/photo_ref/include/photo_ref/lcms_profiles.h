#pragma once
// lcms2 profiles equivalent to the photo converter's sRGB and Adobe RGB
// (1998) with pure 2.2 gammas and a D65 white: its peer in tests and
// benchmarks, which link lcms2 themselves. The caller closes the profile.

#include <lcms2.h>

namespace photo_ref {

inline cmsHPROFILE rgbProfile(cmsCIExyYTRIPLE primaries)
{
    cmsCIExyY white{0.3127, 0.3290, 1.0};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(gamma);
    return p;
}

inline cmsHPROFILE srgbProfile()
{
    return rgbProfile({{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}});
}

inline cmsHPROFILE adobeRgbProfile()
{
    return rgbProfile({{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}});
}

}  // namespace photo_ref
