// The writer's gamma table of a monochrome job: which curve row and which
// block of the model's gamma data a job's settings choose.

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "codec/value_code.h"

#include "setup_fixture.h"

namespace pagelang_test {
namespace {

// One output byte for each 8-bit input value. The offsets expected below are multiples of it.
constexpr size_t kBlock = 256;

// Gives the model gamma data whose blocks can be told apart, runs gammaTableSet and compares the
// writer's table with one that makeGammaTable builds from the curve row and block the settings
// should choose.
class GammaTableSetTest : public SetupTest {
protected:
    // A model whose gamma data has `blocks` blocks of 256 bytes, block k
    // holding a falling ramp shifted by k.
    void modelWithGammaData(size_t blocks)
    {
        data_.assign(blocks * kBlock, 0);
        for (size_t i = 0; i < data_.size(); ++i) {
            // Neighbouring blocks differ by 1 at the same position, so a wrong block shows. Index
            // 1290 is position 10 of block 5: 255 - 5 - 5 = 245. With 12 blocks the lowest value
            // is 255 - 127 - 11 = 117, so nothing wraps.
            data_[i] = static_cast<uint8_t>(255 - (i % kBlock) / 2 - i / kBlock);
        }
        remodel([this](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
            // The model gets the address of data_, not a copy; resizing data_ can move it, so both
            // are renewed together.
            env.mGammaDataTable = reinterpret_cast<char*>(data_.data());
            env.mGammaDataTableSize = static_cast<int32_t>(data_.size());
        });
    }
    // The table the curve of row (1-based) gives through input.
    std::vector<uint8_t> expected(int row, const uint8_t* input) const
    {
        // A row is eight floats, two groups of four: row 3 starts at index 16 and its second group
        // at 20.
        const float* curve = job_->getGammaTable() + (row - 1) * 8;
        std::vector<uint8_t> table(256);
        // EXPECT and not ASSERT, because ASSERT can be used only in functions returning void.
        EXPECT_EQ(PageCommand::makeGammaTable(curve, curve + 4, input, table.data()), 0);
        return table;
    }
    std::vector<uint8_t> written() const { return {writer_.getGammaTbl(), writer_.getGammaTbl() + 256}; }

    std::vector<uint8_t> data_;
};

TEST_F(GammaTableSetTest, ChoosesTheCurveRowAndTheModelBlock)
{
    // The offsets are blocks 5, 3, 11 and 10. Drawing mode 2 takes block 5 for halftone but block
    // 11 for PGI, the last of the 12, ending at 3072.
    const struct {
        int16_t printMode;
        int16_t brightness;
        int16_t image;
        size_t offset;
    } cases[] = {
        {2, 1, 2, 1280},  // halftone, drawing mode 2
        {2, 3, 4, 768},
        {3, 2, 2, 2816},  // PGI, drawing mode 2
        {3, 5, 3, 2560},
    };
    modelWithGammaData(12);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.printMode << " " << c.brightness << " " << c.image);
        user().printCommon.printModeMono = c.printMode;
        user().halftoneParam.HTBrightnessAdjust = c.brightness;
        user().halftoneParam.HTImageAdjust = c.image;
        user().pgiParam.PGIBrightnessAdjust = c.brightness;
        user().pgiParam.PGIImageAdjust = c.image;
        ASSERT_EQ(writer_.gammaTableSet(job()), 0);
        EXPECT_EQ(written(), expected(c.brightness, data_.data() + c.offset));
    }
}

TEST_F(GammaTableSetTest, WithoutAModelBlockTheInputIsTheRamp)
{
    // Five blocks are 1280 bytes and end exactly where the block for drawing mode 2 would begin,
    // so that case lies on the boundary.
    const struct {
        const char* name;
        size_t blocks;
        int16_t image;
    } cases[] = {
        {"no adjustment block", 12, 1},
        {"model data too short for the block", 5, 2},
        {"no model data", 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modelWithGammaData(c.blocks);
        user().printCommon.printModeMono = 2;
        user().halftoneParam.HTBrightnessAdjust = 2;
        user().halftoneParam.HTImageAdjust = c.image;
        ASSERT_EQ(writer_.gammaTableSet(job()), 0);
        EXPECT_EQ(written(), expected(2, nullptr));
    }
}

TEST_F(GammaTableSetTest, OtherModesAndRowsOutsideTheTableLeaveIt)
{
    const struct {
        int16_t printMode;
        int16_t brightness;
    } cases[] = {{1, 2}, {4, 2}, {2, 0}, {2, 6}, {3, -1}};
    modelWithGammaData(12);
    // A copy taken after the model is in place, so a later difference can come only from
    // gammaTableSet.
    const auto before = written();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.printMode << " " << c.brightness);
        user().printCommon.printModeMono = c.printMode;
        user().halftoneParam.HTBrightnessAdjust = c.brightness;
        user().pgiParam.PGIBrightnessAdjust = c.brightness;
        EXPECT_EQ(writer_.gammaTableSet(job()), 0);
        EXPECT_EQ(written(), before);
    }
}

TEST_F(GammaTableSetTest, AColourJobGetsTheValueCodeTableInstead)
{
    modelWithGammaData(12);
    user().printCommon.colorMode = 1;
    user().printCommon.printModeMono = 2;
    user().halftoneParam.HTBrightnessAdjust = 2;
    const auto before = written();
    ASSERT_EQ(writer_.gammaTableSet(job()), 0);
    EXPECT_EQ(written(), before);
    ASSERT_NE(writer_.getHuffmanTablePtr(), nullptr);
    // Value 0 is class 0 alone: code 5, length 3.
    EXPECT_EQ(writer_.getHuffmanTablePtr()->code[0], 5);
    EXPECT_EQ(writer_.getHuffmanTablePtr()->length[0], 3);
}

}  // namespace
}  // namespace pagelang_test
