// Mutated image fixtures through the rendering-library device's images over the recording facade: whatever the
// sizes, matrix, kind and samples, every record handed over holds rowBytes x height bytes (the facade reads them all
// before it frees the buffer), nothing else is read or written out of bounds, and the CTM is as it was.
// Inputs have the layout of image_fuzz_input.h (switch bit 2 unused).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "image_fuzz_input.h"
#include "images_fixture.h"
#include "test_support/fuzz_run.h"

namespace drvdev_test {
namespace {

std::string fixture(uint8_t switches, uint8_t kind, uint8_t w, uint8_t h, std::array<int16_t, 6> ctm)
{
    return image_test::fuzzFixture(switches, kind, w, h, ctm, 41);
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
        const auto in = image_test::readFuzzImage(input);
        if (!in) {
            return;
        }
        build((in->switches & 1) != 0, (in->switches & 2) != 0);
        const auto& ctm = in->ctm;
        state_.setCTM(ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]);
        image_test::BytesStream str(in->samples);
        testing::internal::CaptureStderr();
        image_test::drawFuzzImage(*images_, &state_, *in, &str);
        testing::internal::GetCapturedStderr();
        for (int i = 0; i < 6; ++i) {
            ASSERT_EQ(state_.getCTM()[i], ctm[size_t(i)]);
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
