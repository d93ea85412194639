// Pattern cells registered in the printer: mask cells packed to whole
// bytes, colour cells as gray or 1-bit in mono jobs, and as RGB in colour
// jobs.

#include "device_fixture.h"
#include "filter/interp/drv_info.h"

using device_test::DeviceTest;

namespace {

// Each registration runs through a job and device of its own. The device is gone when the call
// returns, so what the tests ask about it is kept in gray_ and bytes_, which the next call
// overwrites.
class DevicePatterns : public DeviceTest {
protected:
    // The commands a registration writes, in a colour or mono job.
    std::vector<std::string> registration(bool colour, std::vector<uint8_t> cell, unsigned long w, unsigned long h,
                                          short mask, uint16_t extCommands = 0, bool grayConversion = false)
    {
        filter::job::test::FakeModel m = model();
        // The value reaches the device through the model's environment, so it has to be in place
        // before makeJob. The colour mode likewise is set before the device is made.
        m.edit = [extCommands](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mROPMode = extCommands; };
        auto job = makeJob(m);
        job->userParams().record().printCommon.colorMode = colour ? 1 : 0;
        std::vector<std::string> lines;
        {
            auto dev = makeDevice(*job);
            EXPECT_TRUE(dev->isOk());
            dev->grayConversion = grayConversion ? 1 : 0;
            clearLive();
            // Sizes are in pixels. The tests pass one byte a pixel for a mask cell and four for a
            // colour cell.
            dev->registrationPattern(nullptr, reinterpret_cast<char*>(cell.data()), w, h, mask);
            lines = decodedLive();
            gray_ = dev->grayPatternRegistered;
            bytes_ = live_->bytes();
        }
        return lines;
    }

    int32_t gray_ = 0;
    std::string bytes_;
};

}  // namespace

TEST_F(DevicePatterns, ATwelvePixelMaskCellSendsOneByteARow)
{
    // Twelve pixels hold one whole byte; the other four are cut off. Pixels 0 and 7 give 0x80 +
    // 0x01 = 0x81 for each row, so three rows make the 3 bytes announced after "sp{E".
    std::vector<uint8_t> cell(12 * 3, 0);
    for (int y = 0; y < 3; ++y) {
        cell[static_cast<size_t>(y) * 12 + 0] = 1;   // bit 7
        cell[static_cast<size_t>(y) * 12 + 7] = 1;   // bit 0
        cell[static_cast<size_t>(y) * 12 + 10] = 1;  // lost with the partial byte
    }
    const auto colour = registration(true, cell, 12, 3, 1);
    ASSERT_FALSE(colour.empty());
    EXPECT_EQ(colour[0].rfind("sp{E 3;0;0;12;3", 0), 0u) << colour[0];
    EXPECT_EQ(bytes_.substr(bytes_.size() - 3), std::string("\x81\x81\x81", 3));
    const auto mono = registration(false, cell, 12, 3, 1);
    ASSERT_FALSE(mono.empty());
    EXPECT_EQ(mono[0].rfind("sp{E 3;0;12;3", 0), 0u) << mono[0];
}

TEST_F(DevicePatterns, ACellWithoutAWholeByteARowSendsNothing)
{
    // Seven pixels make 7 / 8 = 0 whole bytes, so neither a mask nor a colour cell has anything to
    // send.
    EXPECT_TRUE(registration(true, std::vector<uint8_t>(7 * 2, 1), 7, 2, 1).empty());
    EXPECT_TRUE(registration(false, std::vector<uint8_t>(7 * 2 * 4, 0), 7, 2, 0).empty());
}

TEST_F(DevicePatterns, MonoJobsTakeColourCellsAsGrayOrAsBits)
{
    // Red, white with a fourth byte, pure white, black, and four more white.
    std::vector<uint8_t> cell = {255, 0, 0, 0, 255, 255, 255, 0, 255, 255, 255, 255, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        cell.insert(cell.end(), {255, 255, 255, 255});
    }
    // Gray takes one byte a pixel, 8 in all, and ignores the fourth byte: red is 0.299 * 255 =
    // 76.2, sent as 0x4c, and both whites are 0xff.
    const auto gray = registration(false, cell, 8, 1, 0, 1);
    ASSERT_FALSE(gray.empty());
    EXPECT_EQ(gray[0].rfind("cp{E 8;0;1;8;1", 0), 0u) << gray[0];
    EXPECT_EQ(gray_, 1);
    EXPECT_EQ(bytes_.substr(bytes_.size() - 8), std::string("\x4c\xff\xff\x00\xff\xff\xff\xff", 8));

    // As bits, only a pixel with all four bytes 255 stays blank. The eight pixels give 1101 0000,
    // which is 0xd0.
    const auto bits = registration(false, cell, 8, 1, 0, 0);
    ASSERT_FALSE(bits.empty());
    EXPECT_EQ(bits[0].rfind("sp{E 1;0;8;1", 0), 0u) << bits[0];
    EXPECT_EQ(gray_, 0);
    // Red, the white with a fourth byte, and black are painted.
    EXPECT_EQ(bytes_.back(), '\xd0');
}

TEST_F(DevicePatterns, ColourJobsTakeRgbEvenWithGrayConversion)
{
    // Eight pixels of four bytes become 8 * 3 = 24, as the fourth byte is not sent.
    const std::vector<uint8_t> cell = {10, 20, 30, 0, 255, 255, 255, 0, 1,  2,  3,  0, 4,  5,  6,  0,
                                       7,  8,  9,  0, 10,  11,  12,  0, 13, 14, 15, 0, 16, 17, 18, 0};
    const auto rgb = registration(true, cell, 8, 1, 0);
    ASSERT_FALSE(rgb.empty());
    EXPECT_EQ(rgb[0].rfind("cp{E 24;0;2;8;1;2;0", 0), 0u) << rgb[0];
    EXPECT_EQ(bytes_.substr(bytes_.size() - 24, 6), std::string("\x0a\x14\x1e\xff\xff\xff", 6));
    // Gray conversion changes the values but not the format: each pixel still takes three bytes,
    // now equal, with 18.15 cut to 18, or 0x12.
    const auto gray = registration(true, cell, 8, 1, 0, 0, true);
    ASSERT_FALSE(gray.empty());
    // 0.299 * 10 + 0.587 * 20 + 0.114 * 30 = 18.15.
    EXPECT_EQ(bytes_.substr(bytes_.size() - 24, 6), std::string("\x12\x12\x12\xff\xff\xff", 6));
}

TEST_F(DevicePatterns, PreRegistrationTellsTheModelFacts)
{
    auto job = makeJob(model());
    auto dev = makeDevice(*job);
    _DrvInfo info;
    dev->preRegistrationPattern(&info);
    EXPECT_EQ(info.printMode, 3);
    // Resolution and colour are compared with the job's own answers, so these checks follow the
    // model instead of fixed numbers.
    EXPECT_EQ(info.resolution, job->getResolution());
    EXPECT_EQ(info.colorPage, job->isPDEcolor());
}
