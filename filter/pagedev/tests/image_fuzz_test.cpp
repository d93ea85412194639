// Mutated image fixtures (the layout of image_fuzz_input.h) through the image component into a memory writer:
// whatever the sizes, matrix, kind and samples, nothing is read or written out of bounds, every command decodes and
// the CTM is as it was.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "image_fuzz_input.h"
#include "test_support/fuzz_run.h"

using image_test::Bench;
using image_test::BytesStream;

namespace {

std::string fixture(uint8_t switches, uint8_t kind, uint8_t w, uint8_t h, std::array<int16_t, 6> ctm)
{
    return image_test::fuzzFixture(switches, kind, w, h, ctm, 37);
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
    const auto in = image_test::readFuzzImage(input);
    if (!in) {
        return;
    }
    const uint8_t switches = in->switches;
    Bench b((switches & 1) != 0, (switches & 2) != 0, (switches & 4) != 0);
    b.gstate.startPage(1000, 1000);
    const auto& ctm = in->ctm;
    b.setCTM(ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]);
    BytesStream str(in->samples);
    const bool quiet = std::getenv("IMAGE_FUZZ_LOUD") == nullptr;
    if (quiet) {
        testing::internal::CaptureStderr();
    }
    image_test::drawFuzzImage(b.images, &b.state, *in, &str);
    if (quiet) {
        testing::internal::GetCapturedStderr();
    }
    const double* after = b.state.getCTM();
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(after[i], ctm[size_t(i)]);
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
