// The host-based writers' band coders: planes coded through a real writer
// come back whole through the reference decoders.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hb_fixture.h"
#include "test_codecs/band_plane_decoders.h"
#include "test_codecs/plane_samples.h"

namespace hostbase_test {
namespace {

using test_codecs::PlaneKind;

// Codes sample planes through a real set 02 writer and checks that the reference decoders give the
// same samples back. The fixture holds the job, the writer and the buffers that the coders fill.
// The coded bytes can only be decoded with the table written by the same call, so each result is
// decoded before the next call reuses out_ and table_. The last test checks that impossible sizes
// give a negative result.
constexpr uint32_t kW = 64;
constexpr uint32_t kH = 64;
constexpr int32_t kTableBytes = 128;

const auto kSet02 = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
    env.mKLXPAGES02Support = 1;
    env.mColorPrinter = 1;
};

class BandCodersTest : public ::testing::Test {
protected:
    // makeJob registers its model outside the fixture, so it is taken away here and the next test
    // starts without it.
    void TearDown() override { filter::job::test::setFakeModels({}); }

    std::unique_ptr<filter::job::GlobalVPParams> job_ = makeJob(kSet02);
    Sink sink_;
    // Built from the job and the sink, so it must be declared after both. Members are destroyed in
    // reverse order, which lets the writer close its stream while the sink still exists.
    SinkWriter<HBS02Command> writer_{*job_, sink_};
    // Room for the 4096 raw samples and 64 bytes more, as coded data can be longer than its input.
    std::vector<uint8_t> out_ = std::vector<uint8_t>(kW * kH + 64);
    std::vector<uint8_t> lines_ = std::vector<uint8_t>(kW * 16);
    std::vector<uint8_t> table_ = std::vector<uint8_t>(kTableBytes);
};

// Each plane form, 8 bits (an unset N-bit setting codes 8 bits too) and a
// limit above 1000 per mille, which is taken as 1000.
TEST_F(BandCodersTest, EveryPlaneFormRoundTrips)
{
    using Form = int32_t (HostBaseCommand::*)(const uint8_t*, int32_t, int32_t, uint8_t*, size_t, uint8_t*, uint8_t*,
                                              int16_t, int32_t, int16_t);
    const struct {
        const char* name;
        // The four methods share one signature, so a single member pointer type lets the loop run
        // the same checks on each.
        Form form;
        bool rep;
        bool reverse;
        int16_t nbit;
        int32_t limit;
    } cases[] = {
        {"CompressPlane", &HostBaseCommand::CompressPlane, false, false, 8, 1000},
        {"CompressPlaneRev", &HostBaseCommand::CompressPlaneRev, false, true, 0, 4000},
        {"CompressPlaneREP", &HostBaseCommand::CompressPlaneREP, true, false, 0, 1000},
        {"CompressPlaneREPRev", &HostBaseCommand::CompressPlaneREPRev, true, true, 8, 32767},
    };
    const std::vector<uint8_t> plane = test_codecs::makePlane(PlaneKind::Smooth, kW, kH, 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag may change the coding but not the samples: both values must decode to the same
        // plane.
        for (const int16_t xPlane : {0, 1}) {
            const int32_t size = (writer_.*c.form)(plane.data(), kW, kH, out_.data(), out_.size(), lines_.data(),
                                                   table_.data(), c.nbit, c.limit, xPlane);
            ASSERT_GT(size, 0);
            const std::span<const uint8_t> coded(out_.data(), static_cast<size_t>(size));
            const auto samples = c.rep ? test_codecs::decodeRep(coded, table_, kW, kH)
                                       : test_codecs::decodeVip2Rhv2Plane(coded, table_, kW, kH);
            ASSERT_TRUE(samples);
            std::vector<uint8_t> expected = plane;
            if (c.reverse) {
                // A reversed plane is turned by 180 degrees, so reversing the whole buffer swaps
                // lines and columns at once: sample 0 ends up at 4095.
                std::reverse(expected.begin(), expected.end());
            }
            EXPECT_EQ(*samples, expected);
        }
    }
}

TEST_F(BandCodersTest, TheGrayLanesAndThePackedXPlaneRoundTrip)
{
    // The gray coder reads pixels of four bytes, so a line of 64 pixels takes 256 bytes and the
    // source plane is made four times as wide.
    const std::vector<uint8_t> pixels = test_codecs::makePlane(PlaneKind::Smooth, 4 * kW, kH, 3);
    for (const int16_t lane : {0, 1}) {
        SCOPED_TRACE(lane);
        const int32_t size = writer_.CompressPlaneREPGray(pixels.data(), kW, kH, out_.data(), out_.size(),
                                                          lines_.data(), table_.data(), 8, 1000, lane);
        ASSERT_GT(size, 0);
        const auto samples =
            test_codecs::decodeRep({out_.data(), static_cast<size_t>(size)}, table_, kW, kH, out_.size() & ~size_t{7});
        ASSERT_TRUE(samples);
        std::vector<uint8_t> expected;
        for (size_t i = 0; i < size_t{kW} * kH; ++i) {
            // Lane 0 takes the first byte of each pixel and lane 1 the last: for pixel 2 these are
            // bytes 8 and 11.
            expected.push_back(pixels[4 * i + (lane != 0 ? 3 : 0)]);
        }
        EXPECT_EQ(*samples, expected);
    }

    std::vector<uint8_t> bits = test_codecs::makePlane(PlaneKind::Noisy, kW, kH, 5);
    for (uint8_t& b : bits) {
        // The packed form keeps one bit per sample, so the input is cut down to 0 and 1; otherwise
        // the decoded plane could not equal it.
        b &= 1;
    }
    const int32_t packed = writer_.CompressXMbit(bits.data(), kW, kH, out_.data(), out_.size(), table_.data(), 1);
    ASSERT_GT(packed, 0);
    const auto samples = test_codecs::decodeXMbit({out_.data(), static_cast<size_t>(packed)}, table_, kW, kH);
    ASSERT_TRUE(samples);
    EXPECT_EQ(*samples, bits);
}

// Zero and negative widths and a negative height must each give a result below 0, which a caller
// can tell from a coded size. The buffers are full-sized, so only the dimensions can cause the
// refusal.
TEST_F(BandCodersTest, ImpossibleSizesAreRefused)
{
    const std::vector<uint8_t> plane(kW * kH);
    for (const int32_t w : {0, -8}) {
        SCOPED_TRACE(w);
        EXPECT_LT(writer_.CompressPlaneREP(plane.data(), w, kH, out_.data(), out_.size(), lines_.data(), table_.data(),
                                           8, 1000, 0),
                  0);
        EXPECT_LT(writer_.CompressXMbit(plane.data(), w, kH, out_.data(), out_.size(), table_.data(), 1), 0);
    }
    EXPECT_LT(
        writer_.CompressPlane(plane.data(), kW, -1, out_.data(), out_.size(), lines_.data(), table_.data(), 8, 1000, 0),
        0);
}

}  // namespace
}  // namespace hostbase_test
