#pragma once
// Output planes with canaries and one call of each band form, for the band
// tests and the fuzz run.

#include <array>
#include <cstdint>
#include <vector>

#include "cm_functions.h"
#include "transform_reference.h"

namespace colour_test {

constexpr uint8_t kCanary = 0xA5;
constexpr std::size_t kGuardBytes = 16;

enum class Form { kBlock, kRGBX, kXRGB, kRunCoded };

inline std::size_t paddedRow(int width)
{
    return static_cast<std::size_t>((width + 7) / 8 * 8);
}

// Input words per row of a form: even for the block form, exact otherwise.
inline std::size_t inputRow(Form form, int width)
{
    return static_cast<std::size_t>(form == Form::kBlock ? width + width % 2 : width);
}

struct Planes {
    std::array<std::vector<uint8_t>, 5> bytes;
    std::array<int32_t, 4> flags{7, 7, 7, 7};

    Planes(int rows, int width)
    {
        for (auto& plane : bytes) {
            plane.assign(static_cast<std::size_t>(rows) * paddedRow(width) + kGuardBytes, kCanary);
        }
    }
    std::array<uint8_t*, 5> pointers()
    {
        return {bytes[0].data(), bytes[1].data(), bytes[2].data(), bytes[3].data(), bytes[4].data()};
    }
};

// The module's form over `words`; returns its result.
inline int32_t runModule(Form form, CMControl* const (&handles)[4], int rows, int width,
                         const std::vector<uint32_t>& words, Planes& out)
{
    auto planes = out.pointers();
    switch (form) {
    case Form::kBlock:
        return CMBlockTransformRGBXtoCMYKX64___(handles[0], handles[1], handles[2], handles[3], rows, width,
                                                words.data(), planes.data(), out.flags.data());
    case Form::kRGBX:
        return CMinteporatRGBXtoCMYKX___(handles[0], rows, width, words.data(), planes.data(), out.flags.data());
    case Form::kXRGB:
        return CMinteporatXRGBtoCMYKX___(handles[0], rows, width, words.data(), planes.data(), out.flags.data());
    case Form::kRunCoded:
        return CMinteporatRGBXtoCMYKX_C___(handles[0], rows, width, words.data(), planes.data(), out.flags.data());
    }
    return kCMParamErr;
}

// The reference of the same form; handles[0] must be set for the single forms.
inline int32_t runReference(Form form, CMControl* const (&handles)[4], int rows, int width,
                            const std::vector<uint32_t>& words, Planes& out)
{
    ReferenceBand band;
    switch (form) {
    case Form::kBlock:
        band = referenceBlock(handles, rows, width, words, out.bytes);
        break;
    case Form::kRGBX:
        band = referenceRGBX(*handles[0], rows, width, words, out.bytes, false);
        break;
    case Form::kXRGB:
        band = referenceRGBX(*handles[0], rows, width, words, out.bytes, true);
        break;
    case Form::kRunCoded:
        band = referenceRunCoded(*handles[0], rows, width, words, out.bytes);
        break;
    }
    out.flags = band.flags;
    return band.result;
}

}  // namespace colour_test
