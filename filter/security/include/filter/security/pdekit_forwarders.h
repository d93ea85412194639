#pragma once
// Drawing forwarders of the maker's dialog support framework, bound by name
// from "Pdekit.framework" in the page-libraries folder at each call. The
// framework is not part of the system and no road of the filter calls them:
// each answers 0 (no image, no value) when the framework, or its forwarder,
// is missing, and on OS 10.1.0.

#include <cstddef>
#include <cstdint>

extern "C" {

// The image the forwarder makes of a PNG data provider.
void* LoadCGImageCreateWithPNGDataProvider(void* provider, const double* decode, bool shouldInterpolate,
                                           int32_t intent);
// Facts of a bitmap context.
size_t LoadCGBitmapContextGetBitsPerPixel(void* context);
size_t LoadCGBitmapContextGetBitsPerComponent(void* context);
void* LoadCGBitmapContextGetData(void* context);
size_t LoadCGBitmapContextGetHeight(void* context);
size_t LoadCGBitmapContextGetWidth(void* context);
}
