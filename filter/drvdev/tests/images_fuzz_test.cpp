// Mutated image fixtures through the rendering-library device's images over the recording facade: whatever the
// sizes, matrix, kind and samples, every record handed over holds rowBytes x height bytes (the facade reads them all
// before it frees the buffer), nothing else is read or written out of bounds, and the CTM is as it was.
//
// An input has the page-language device's image fuzz layout: one byte of switches (bit 0 colour page, 1 alpha
// blending, 3 stencil mask, 4 inline, 5 gray samples, 6 invert, 7 colour key), the kind (below 7; the bits above
// pick the sample depth: 8, 1, 2, 4, 16 or an unusable 3), width, height, six big-endian int16 matrix values in
// sixteenths of a dot, then the samples.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "images_fixture.h"
#include "test_support/fuzz_run.h"

namespace drvdev_test {
namespace {

constexpr size_t kHeader = 16;

std::string fixture(uint8_t switches, uint8_t kind, uint8_t w, uint8_t h, std::array<int16_t, 6> ctm)
{
    std::string s{char(switches), char(kind), char(w), char(h)};
    for (int16_t v : ctm) {
        s.push_back(char(uint16_t(v) >> 8));
        s.push_back(char(v & 0xFF));
    }
    for (int i = 0; i < w * h * 3; ++i) {
        s.push_back(char(i * 41));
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
        fixture(0x83, 0, 12, 3, {192, 0, 0, 48, 160, 160}),
        fixture(0x08, 0, 12, 3, {554, 320, -320, 554, 3200, 3200}),
        fixture(0x09, 0, 17, 3, {272, 0, 0, 48, 160, 160}),
        fixture(0x02, 5, 4, 2, {64, 0, 0, 32, 160, 160}),
    };
}

class ImagesFuzzTest : public ImagesTest {
protected:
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
        build((switches & 1) != 0, (switches & 2) != 0);
        state_.setCTM(ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]);
        std::array<double, 6> before;
        std::copy_n(state_.getCTM(), 6, before.begin());
        image_test::BytesStream str(input.substr(kHeader));
        testing::internal::CaptureStderr();
        if ((switches & 8) != 0) {
            images_->drawImageMask(&state_, nullptr, &str, width, height, (switches >> 6) & 1, (switches >> 4) & 1);
        } else {
            std::unique_ptr<GfxImageColorMap> map((switches & 0x20) != 0 ? image_test::grayMap(bits)
                                                                         : image_test::rgbMap(bits));
            int key[6] = {0, 0, 255, 255, 255, 255};
            if ((switches & 0x20) == 0) {
                key[0] = key[1] = 255;
            }
            images_->drawImage(&state_, nullptr, &str, width, height, map.get(), (switches & 0x80) != 0 ? key : nullptr,
                               (switches >> 4) & 1, kind);
        }
        testing::internal::GetCapturedStderr();
        for (int i = 0; i < 6; ++i) {
            ASSERT_EQ(state_.getCTM()[i], before[size_t(i)]);
        }
    }
};

TEST_F(ImagesFuzzTest, MutatedFixturesHandOverWholeRecordsAndRestoreTheMatrix)
{
    test_support::FuzzRun fuzz("drvdev_images", 20261214);
    fuzz.run(300, seeds(), [this](const std::string& input) { runOne(input); });
}

}  // namespace
}  // namespace drvdev_test
