#pragma once
// Helpers of the font program tests: fixture and installed font files,
// collecting converter output, and outline comparison through FreeType.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include "platform/text/font_program.h"

namespace fontprog_test {

inline std::string fixture(const std::string& name)
{
    return std::string(VORNA_FONT_FIXTURES) + "/" + name;
}

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kLiberationSerif = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
constexpr const char* kLmType1Dir = "/usr/share/texmf/fonts/type1/public/lm/";
constexpr const char* kLmAfmDir = "/usr/share/texmf/fonts/afm/public/lm/";

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::span<const uint8_t> bytesOf(const std::string& s)
{
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// A FontWriteFunc that appends to a std::string.
inline void appendTo(void* stream, const char* data, int len)
{
    static_cast<std::string*>(stream)->append(data, len);
}

// The same glyph shape within tolerance font units: contours and the
// control box (the converters may add or drop a closing point).
inline void expectSameShape(const platform::text::GlyphOutline& want, const platform::text::GlyphOutline& got,
                            long tolerance)
{
    EXPECT_EQ(want.contourEnds.size(), got.contourEnds.size());
    EXPECT_NEAR(want.xMin, got.xMin, tolerance);
    EXPECT_NEAR(want.yMin, got.yMin, tolerance);
    EXPECT_NEAR(want.xMax, got.xMax, tolerance);
    EXPECT_NEAR(want.yMax, got.yMax, tolerance);
    EXPECT_NEAR(want.advance, got.advance, tolerance);
}

// Identical outlines: every point in place.
inline void expectSameOutline(const platform::text::GlyphOutline& want, const platform::text::GlyphOutline& got)
{
    EXPECT_EQ(want.contourEnds, got.contourEnds);
    EXPECT_EQ(want.x, got.x);
    EXPECT_EQ(want.y, got.y);
    EXPECT_EQ(want.advance, got.advance);
}

}  // namespace fontprog_test
