// Mutated image fixtures through the image component into a memory writer:
// whatever the sizes, matrix, kind and samples, nothing is read or written
// out of bounds, every command decodes and the CTM is as it was.
//
// An input is: one byte of switches (bit 0 colour job, 1 alpha blending,
// 2 printer clips, 3 stencil mask, 4 inline, 5 gray samples, 6 invert,
// 7 colour key), the kind (below 7; the bits above pick the sample depth:
// 8, 1, 2, 4, 16 or an unusable 3), width, height, six big-endian int16 matrix
// values in sixteenths of a dot, then the samples.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "image_fixture.h"
#include "test_support/fuzz_run.h"

using image_test::Bench;
using image_test::BytesStream;

namespace {

constexpr size_t kHeader = 16;

std::string fixture(uint8_t switches, uint8_t kind, uint8_t w, uint8_t h, std::array<int16_t, 6> ctm)
{
    std::string s;
    s.push_back(char(switches));
    s.push_back(char(kind));
    s.push_back(char(w));
    s.push_back(char(h));
    for (int16_t v : ctm) {
        s.push_back(char(uint16_t(v) >> 8));
        s.push_back(char(v & 0xFF));
    }
    for (int i = 0; i < w * h * 3; ++i) {
        s.push_back(char(i * 37));
    }
    return s;
}

std::vector<std::string> seeds()
{
    return {
        fixture(0x01, 0, 8, 4, {640, 0, 0, 320, 1600, 1600}),
        fixture(0x03, 6, 6, 3, {0, 640, -480, 0, 4000, 1600}),
        fixture(0x00, 2, 5, 5, {554, 320, -320, 554, 3200, 3200}),
        fixture(0x21, 1, 7, 2, {-640, 0, 0, 320, 4000, 1600}),
        fixture(0x89, 0, 12, 3, {192, 0, 0, 48, 160, 160}),
        fixture(0x59, 0, 12, 3, {554, 320, -320, 554, 3200, 3200}),
        fixture(0x85, 4, 4, 4, {640, 100, 0, -320, 1600, 1600}),
        fixture(0x02, 5, 4, 2, {64, 0, 0, 32, 160, 160}),
    };
}

void runOne(const std::string& input)
{
    if (input.size() < kHeader) {
        return;
    }
    const auto byte = [&](size_t i) { return uint8_t(input[i]); };
    const uint8_t switches = byte(0);
    const int kind = byte(1) % 7;
    static constexpr int kDepths[] = {8, 1, 2, 4, 16, 3};
    const int bits = kDepths[(byte(1) >> 3) % 6];
    const int width = byte(2);
    const int height = byte(3);
    double ctm[6];
    for (int i = 0; i < 6; ++i) {
        ctm[i] = int16_t(uint16_t(byte(4 + 2 * size_t(i)) << 8 | byte(5 + 2 * size_t(i)))) / 16.0;
    }
    Bench b((switches & 1) != 0, (switches & 2) != 0, (switches & 4) != 0);
    b.gstate.startPage(1000, 1000);
    b.setCTM(ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]);
    const std::array<double, 6> before = {ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]};
    BytesStream str(input.substr(kHeader));
    const bool quiet = std::getenv("IMAGE_FUZZ_LOUD") == nullptr;
    if (quiet) {
        testing::internal::CaptureStderr();
    }
    if ((switches & 8) != 0) {
        b.images.drawImageMask(&b.state, nullptr, &str, width, height, (switches >> 6) & 1, (switches >> 4) & 1);
    } else {
        std::unique_ptr<GfxImageColorMap> map((switches & 0x20) != 0 ? image_test::grayMap(bits)
                                                                     : image_test::rgbMap(bits));
        int key[6] = {0, 0, 255, 255, 255, 255};
        if ((switches & 0x20) == 0) {
            key[0] = key[1] = 255;
        }
        b.images.drawImage(&b.state, nullptr, &str, width, height, map.get(), (switches & 0x80) != 0 ? key : nullptr,
                           (switches >> 4) & 1, kind);
    }
    if (quiet) {
        testing::internal::GetCapturedStderr();
    }
    const double* after = b.state.getCTM();
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(after[i], before[size_t(i)]);
    }
    const auto decoded = b.decoded();
    ASSERT_TRUE(decoded.ok) << decoded.error << " at " << decoded.errorOffset;
}

}  // namespace

TEST(ImageFuzz, MutatedFixturesDrawWithinBoundsAndDecode)
{
    test_support::FuzzRun fuzz("image_output", 20261213);
    fuzz.run(300, seeds(), runOne);
}
