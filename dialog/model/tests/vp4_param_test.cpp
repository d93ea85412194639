// PDEVP4Param: the model's defaults as the getters give them, the
// accessors' widths and the getters that do not return their field, and
// text setters cut on a character boundary.

#include "dialog/model/vp4_param.h"

#include <gtest/gtest.h>

#include <cstring>

#include "test_support/model_files.h"
#include "test_support/temp_root.h"

namespace {

using dialog::model::PDEVP4Param;
using platform::cf::Array;
using platform::cf::Value;

// GoogleTest builds a new fixture for each test, so root_ is made afresh every time and each test
// has to write the models it relies on.
class VP4ParamTest : public ::testing::Test {
protected:
    test_support::TempRoot root_;
};

TEST_F(VP4ParamTest, DefaultsComeFromTheModel)
{
    test_support::writeModel(
        root_, 9200,
        {{"DefaultPaperSize", Value(0)},
         {"ColorPrinter", Value(1)},
         {"ResolutionDefaultColor", Value(2)},
         {"ResolutionDefault", Value(1)},
         {"HeaderDefaultList", Value(Array{Value(1), Value(2), Value(3), Value(4), Value(5), Value(6)})}});
    // This model leaves out ColorPrinter and the header list, so the mono checks below show what
    // the getters give when those keys are absent.
    test_support::writeModel(root_, 9201, {{"ResolutionDefault", Value(0)}});
    const auto colour = PDEVP4Param::initWithParam(9200);
    ASSERT_NE(colour, nullptr);
    // The model's 0 reads back as 8, so the paper size is translated on its way into the record,
    // not copied.
    EXPECT_EQ(colour->getPaperSize(), 8);
    EXPECT_EQ(colour->getEndPage(), 9999);
    EXPECT_EQ(colour->getEnlarge(), 100);
    EXPECT_EQ(colour->getDrawingMode(), 2);
    EXPECT_EQ(colour->getPresetMono(), 16);
    EXPECT_EQ(colour->getPresetColor(), 8);
    // The six list entries go to header left, center, right and then footer left, center, right;
    // distinct values make a swapped pair fail.
    EXPECT_EQ(colour->getHeaderLeft(), 1);
    EXPECT_EQ(colour->getHeaderCenter(), 2);
    EXPECT_EQ(colour->getHeaderRight(), 3);
    EXPECT_EQ(colour->getFooterLeft(), 4);
    EXPECT_EQ(colour->getFooterCenter(), 5);
    EXPECT_EQ(colour->getFooterRight(), 6);

    const auto mono = PDEVP4Param::initWithParam(9201);
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->getDrawingMode(), 1);
    EXPECT_EQ(mono->getPresetMono(), 15);
    EXPECT_EQ(mono->getPresetColor(), 2);

    // No model data: both records stay zero.
    const auto missing = PDEVP4Param::initWithParam(9299);
    // A model without data still yields an object, so a null check does not tell a caller that the
    // defaults are missing.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getEndPage(), 0);
    EXPECT_EQ(missing->getStampMarkRect().size.width, 0);
}

TEST_F(VP4ParamTest, AccessorsCutToTheFieldAndReadBackTheirType)
{
    const auto param = PDEVP4Param::initWithParam(179);
    ASSERT_NE(param, nullptr);
    // This has to be a copy: held by reference, the comparison at the end would compare the
    // defaults record with itself.
    const _VP4Param defaults = param->getVP4ParamDefault();

    param->setStampPosition(-3);
    EXPECT_EQ(param->getVP4Param().layout.stampPosition, -3);
    EXPECT_EQ(param->getStampPosition(), -3);
    param->setStaplepos(2);
    EXPECT_EQ(param->getVP4Param().layout.staplepos, 2);
    // The getter gives 0 although the record holds 2, so code that needs the stored position must
    // read the record.
    EXPECT_EQ(param->getStaplepos(), 0);
    param->setPhotocopy(0x1234);
    // Only the low byte is kept: 0x1234 becomes 0x34.
    EXPECT_EQ(param->getVP4Param().pageSetup.photocopy, 0x34);
    EXPECT_EQ(param->getPhotocopy(), 0x34);
    param->setTrustMarkStyle(-1);
    // The field holds 16 unsigned bits, so -1 is stored as 0xFFFF, and the getter turns it back
    // into -1.
    EXPECT_EQ(param->getVP4Param().layout.security.trustMarkStyle, 0xFFFF);
    EXPECT_EQ(param->getTrustMarkStyle(), -1);
    param->setFlyingStartTiming(200);
    // 200 would come back as -56 through a signed byte, so this accessor pair must not narrow to
    // one.
    EXPECT_EQ(param->getFlyingStartTiming(), 200);
    param->setShift(-1);
    EXPECT_EQ(param->getVP4Param().printCommon.shift, 0xFF);
    EXPECT_EQ(param->getShift(), -1);
    param->setPresetMono(3);
    EXPECT_EQ(param->getVP4Param().print.presetMono, 3);

    const platform::gfx::Rect fresh = param->getStampMarkRect();
    EXPECT_EQ(fresh.origin.x, 0);
    EXPECT_EQ(fresh.origin.y, 0);
    EXPECT_EQ(fresh.size.width, 5.0);
    EXPECT_EQ(fresh.size.height, 5.0);
    param->setStampMarkRect(platform::gfx::Rect::make(1, 2, 3.5, 4.5));
    EXPECT_EQ(param->getStampMarkRect().size.height, 4.5);

    // The defaults record is kept as it was.
    EXPECT_EQ(std::memcmp(&defaults, &param->getVP4ParamDefault(), sizeof defaults), 0);
}

TEST_F(VP4ParamTest, TextSettersCutOnACharacterBoundaryAndTerminate)
{
    const auto param = PDEVP4Param::initWithParam(179);
    ASSERT_NE(param, nullptr);
    std::string kana;
    for (int i = 0; i < 100; ++i) {
        kana += "\u3042";  // 300 bytes
    }
    param->setPasswordUserName(kana);
    // 32 bytes hold ten kana and the terminator.
    EXPECT_EQ(std::string(param->getPasswordUserName()), kana.substr(0, 30));
    // The terminator leaves 31 bytes for text; an eleventh kana would need 33, so byte 30 must be
    // zero and not the start of a split character.
    EXPECT_EQ(param->getVP4Param().layout.security.passwordUserName[30], '\0');
    EXPECT_EQ(param->getVP4Param().layout.security.passwordUserName[31], '\0');
    param->setPasswordJobPassword("0123456789abcdefXYZ");
    EXPECT_STREQ(param->getPasswordJobPassword(), "0123456789abcde");
    param->setStampName("Confidential");
    EXPECT_STREQ(param->getStampName(), "Confidential");
    // An empty text must clear the stored name, not leave the earlier one.
    param->setStampName("");
    EXPECT_STREQ(param->getStampName(), "");
    // The fields around a full one are untouched.
    param->setReserveJobUserName("0123456789abcdefghijklmnop");
    EXPECT_STREQ(param->getReserveJobUserName(), "0123456789abcde");
    EXPECT_STREQ(param->getReserveJobJobName(), "");
}

}  // namespace
