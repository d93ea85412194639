#pragma once
// The colour-module entries a command writer holds for its band output,
// bound by name when the module is loaded; an entry the module lacks stays
// null and is never called.

#include <cstdint>

// The module's control handle; opaque to the writer.
struct CMControl;

struct CMProcTable {
    int32_t (*CMGetAttributeX___)(CMControl* handle, uint8_t* attributeOut) = nullptr;
    int32_t (*CMBlockTransformRGBXtoCMYKX64___)(CMControl* handle0, CMControl* handle1, CMControl* handle2,
                                                CMControl* handle3, int32_t rows, int32_t width, const uint32_t* pixels,
                                                uint8_t** planes, int32_t* emptyFlags) = nullptr;
    int32_t (*CMinteporatXRGBtoCMYKX___)(CMControl* handle, int32_t rows, int32_t width, const uint32_t* pixels,
                                         uint8_t** planes, int32_t* emptyFlags) = nullptr;
    int32_t (*CMinteporatRGBXtoCMYKX_C___)(CMControl* handle, int32_t rows, int32_t width, const uint32_t* pixels,
                                           uint8_t** planes, int32_t* emptyFlags) = nullptr;
    int32_t (*CMinteporatRGBXtoCMYKX_PSEUDO___)(int32_t rows, int32_t width, const uint8_t* source, uint8_t** planes,
                                                int32_t screen, int32_t* emptyFlags) = nullptr;
};

// The module's answer for an argument out of range or a handle missing; the
// band output gives it for an entry the module does not have.
inline constexpr int32_t kCMEntryMissing = 3;
