// Random image descriptors, matrices and destinations through VORAPutImage:
// no read past the rows the caller promised, no leak, no double release.
//
// Input, little-endian: byte 0 the depth (an index into the codes, or the
// byte itself past them), then int16 width, height and a rowBytes change
// against the depth's need; int8 a, b, c, d of the current matrix; int16 tx,
// ty, x, y, dw, dh; byte 23 the scale (0 none, else n / 16); byte 24 flags
// (1 alpha blending, 2 gray page, 4 source copy).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image_entry.h"
#include "image_page.h"
#include "render/core/memory.h"
#include "render/geometry/attributes.h"
#include "render/geometry/matrix_state.h"
#include "render/image/rotate.h"
#include "test_support/fuzz_run.h"

namespace tessahb4::image {
namespace {

constexpr uint8_t kDepths[] = {1, 4, 8, 24, 104, 108, 124, 254, 255};

void check(const std::string& input)
{
    if (input.size() < 25) {
        return;
    }
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(input[i]); };
    const auto i16 = [&](size_t i) { return static_cast<int16_t>(byte(i) | (byte(i + 1) << 8)); };
    const auto i8 = [&](size_t i) { return static_cast<int8_t>(byte(i)); };
    const uint8_t depth = byte(0) < sizeof kDepths ? kDepths[byte(0)] : byte(0);
    // Sizes stay small enough for thousands of rounds.
    const int32_t width = i16(1) % 300;
    const int32_t height = i16(3) % 200;
    const uint64_t need = render::image::packedRowBytes(depth, width > 0 ? width : 1);
    const int32_t rowBytes = static_cast<int32_t>(need) + i16(5) % 8;

    image_test::ImagePage page;
    page.setMatrix(1, 0, 0, 1, 0, 0);  // a pixel rule and the page's clip
    if (i8(7) != 0 || i8(8) != 0 || i8(9) != 0 || i8(10) != 0) {
        const vora::VORAMatrix m{i8(7), i8(8), i8(9), i8(10), i16(11), i16(13)};
        render::VORASetMatrix(&m, page.page());
    }
    if (byte(23) != 0) {
        render::VORASetScale(static_cast<float>(byte(23)) / 16.0F, page.page());
    }
    page.dev()->alphaBlend = (byte(24) & 1) != 0 ? 1 : 0;
    page.dev()->pageSpace = (byte(24) & 2) != 0 ? render::kPageSpaceGray : render::kPageSpaceColour;
    if ((byte(24) & 4) != 0) {
        render::VORASetLogicalFunc(0xCC, page.page());
    }
    // The caller's block holds exactly the rows it promises.
    const size_t rows = height > 0 ? static_cast<size_t>(height) : 1;
    const size_t size = rowBytes > 0 ? static_cast<size_t>(rowBytes) * rows : 1;
    auto* data = static_cast<uint8_t*>(render::VORAMem_Alloc(static_cast<uint32_t>(size), 0));
    ASSERT_NE(data, nullptr);
    const std::string payload = input.substr(25);
    for (size_t i = 0; i < size; ++i) {
        data[i] = payload.empty() ? 0xFF : static_cast<uint8_t>(payload[i % payload.size()]);
    }
    vora::VORAImage image{data, width, height, rowBytes, depth};
    const render::Result result = VORAPutImage(&image, i16(15), i16(17), i16(19), i16(21), page.page());
    if (result == render::kBadArg) {
        render::VORAMem_Free(data);  // refused: still the caller's
    }
    page.close();
}

TEST(ImageEntryFuzz, RandomDescriptorsAndMatricesStayInsideTheirRows)
{
    test_support::FuzzRun fuzz("vora_put_image", 5353, {.maxEdits = 6});
    std::vector<std::string> seeds;
    for (char d = 0; d < 10; ++d) {
        // 9 x 5 at (3, 4) into 12 x 7, under the unit, rotations and a skew.
        for (const char* m : {"\x01\x00\x00\x01", "\x00\x01\xFF\x00", "\xFF\x00\x00\xFF", "\x02\x01\x00\x03"}) {
            std::string s{d, '\x09', '\x00', '\x05', '\x00', '\x00', '\x00'};
            s.append(m, 4);
            s.append("\x40\x00\x40\x00\x03\x00\x04\x00\x0C\x00\x07\x00", 12);
            s.push_back('\x00');
            s.push_back('\x07');
            s.append("\xFF\x10\x80\x3C", 4);
            seeds.push_back(s);
        }
    }
    fuzz.run(1500, seeds, [](const std::string& input) { check(input); });
}

}  // namespace
}  // namespace tessahb4::image
