// The mark drawer's records, colours and densities from the job's settings:
// tables over one job whose settings each row changes.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "filter/security/security.h"
#include "security_job.h"
#include "test_support/nibble_text.h"
#include "test_support/temp_root.h"

namespace filter::security {
namespace {

using platform::gfx::Rect;

// Shared by every job the fixture builds. The preset text stamps must later show these two names
// as plain text again.
const std::string kOptions = "KlxpageResolution=2 KlxpageUserName=" + test_support::nibbleText("alice") +
                             " KlxpageMachineName=" + test_support::nibbleText("printhost");

// Holds one job and the Security built on its parameters. Tests change the job's settings through
// layout() and params(), then call Security, which must see the new values.
class SecurityRecords : public ::testing::Test {
protected:
    void model(int densityMax)
    {
        // Security was built on a reference to the job's parameters, so it goes first. The old job
        // must also be gone before the new one is made: its destructor calls setFakeModels({}),
        // which in a plain assignment would run after the new job's setup.
        security_.reset();
        job_.reset();
        job_ = std::make_unique<security_test::SecurityJob>(
            [densityMax](_TabrixEnvironment&, _TabrixEnvironmentNext& next) { next.mStampMarkDensityMax = densityMax; },
            kOptions.c_str());
        security_ = std::make_unique<Security>(*job_->params);
    }
    void SetUp() override { model(0); }
    void TearDown() override
    {
        security_.reset();
        job_.reset();
    }
    // The reference belongs to the current job, so fetch it again after model() has replaced that
    // job.
    _LayoutParam& layout() { return job_->layout(); }
    filter::job::GlobalVPParams& params() { return *job_->params; }

    std::unique_ptr<security_test::SecurityJob> job_;
    std::unique_ptr<Security> security_;
};

TEST_F(SecurityRecords, ColourNumbersAndTheirRed)
{
    struct Row {
        int16_t colour;
        float r, g, b;
    };
    // Numbers outside the known range, here 8 and -3, fall back to red, the same as 0 and 6.
    const Row rows[] = {{0, 1, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 1}, {3, 0, 1, 1}, {4, 0, 1, 0},
                        {5, 1, 0, 1}, {6, 1, 0, 0}, {7, 1, 1, 0}, {8, 1, 0, 0}, {-3, 1, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.colour);
        layout().stampColor = row.colour;
        StampColour c;
        // colorSelect takes the number from the job's settings while convertRGBColor below gets it
        // as an argument; both must agree on every row.
        security_->colorSelect(&c);
        EXPECT_EQ(c.red, row.r);
        EXPECT_EQ(c.green, row.g);
        EXPECT_EQ(c.blue, row.b);
        RGBColor rgb{};
        security_->convertRGBColor(row.colour, &rgb);
        // The components are only ever 0 or 1 in this table, so the 16-bit form is either 0 or
        // 65535.
        EXPECT_EQ(rgb.red, row.r != 0 ? 65535 : 0);
        EXPECT_EQ(rgb.green, row.g != 0 ? 65535 : 0);
        EXPECT_EQ(rgb.blue, row.b != 0 ? 65535 : 0);
    }
}

TEST_F(SecurityRecords, AlphaAndGrayFollowTheDensityAndTheModelsMaximum)
{
    struct Row {
        const char* name;
        int max;
        int16_t density;
        int16_t printMode;
        int16_t monoMode;
        // Below 1 only in print mode 4 with mono mode 0, where it is density over maximum: 3 / 4 =
        // 0.75. A maximum of 0 counts as 6, so density 1 gives 1 / 6.
        float alpha;
        // Nonzero only in print mode 2, and not always the plain ratio: 3 of 4 gives 189, not 191.
        // Nor is it held to a byte: 5 of 3 gives 5 / 3 x 255 = 425.
        int gray;
    };
    const Row rows[] = {
        {"6 of 0, mode 4", 0, 6, 4, 0, 1, 0},           {"6 of 6, mode 4", 6, 6, 4, 0, 1, 0},
        {"1 of 0, mode 4", 0, 1, 4, 0, 1.0f / 6, 0},    {"3 of 4, mode 4 colour", 4, 3, 4, 0, 0.75f, 0},
        {"3 of 4, mode 4 threshold", 4, 3, 4, 1, 1, 0}, {"3 of 4, mode 3", 4, 3, 3, 0, 1, 0},
        {"3 of 4, mode 2", 4, 3, 2, 0, 1, 189},         {"1 of 0, mode 2", 0, 1, 2, 0, 1, 25},
        {"2 of 0, mode 2", 0, 2, 2, 0, 1, 84},          {"6 of 0, mode 2", 0, 6, 2, 0, 1, 255},
        {"6 of 6, mode 2", 6, 6, 2, 0, 1, 255},         {"5 of 3, mode 2", 3, 5, 2, 0, 1, 425},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Builds a fresh job, so every setting of the row has to be made after this call.
        model(row.max);
        layout().stampDensity = row.density;
        params().userParams().record().printCommon.printModeMono = row.monoMode;
        params().setCurrentPrintMode(row.printMode);
        StampColour c;
        security_->colorSelect(&c);
        EXPECT_FLOAT_EQ(c.alpha, row.alpha);
        EXPECT_EQ(security_->getstampDensity(), row.gray);
    }
}

TEST_F(SecurityRecords, PresetTextStampsShowTheUserOrTheHostFittedToHalfThePage)
{
    struct Row {
        int32_t mark;
        const char* text;
    };
    const Row rows[] = {{23, "alice"}, {22, "printhost"}, {24, "printhost"}};
    std::strcpy(reinterpret_cast<char*>(layout().fontInformation.fontText1), "LiberationSans");
    const Rect page = Rect::make(0, 0, 4960, 7016);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mark);
        _UserStampInfo s{};
        // Set beforehand so that the zero sum checked below proves the call clears both flags.
        s.isBold = s.isCircle = 1;
        ASSERT_EQ(security_->createStampInfo(&s, row.mark, page), 0);
        EXPECT_STREQ(s.stampText, row.text);
        EXPECT_STREQ(s.stampName, row.text);
        EXPECT_EQ(s.markNo, row.mark);
        EXPECT_EQ(s.stampType, 2u);
        EXPECT_EQ(s.density, 4);
        EXPECT_EQ(s.color, 6);
        EXPECT_EQ(s.angle, 0);
        EXPECT_EQ(s.isBold + s.isCircle, 0);
        // The fitted size reaches half the page, one point less does not.
        Rect at;
        Rect below;
        _UserStampInfo smaller = s;
        smaller.fontSize -= 1;
        getCTFontStringFrameRect(&s, &at, 1.0f);
        getCTFontStringFrameRect(&smaller, &below, 1.0f);
        // Fitting stops as soon as either side reaches half of the 4960 x 7016 page, so one side
        // is enough here, while one point less must leave both sides short.
        EXPECT_TRUE(at.size.width >= 2480 || at.size.height >= 3508);
        EXPECT_TRUE(below.size.width < 2480 && below.size.height < 3508);
        EXPECT_GT(s.fontSize, 64);
    }
}

TEST_F(SecurityRecords, TheStampRecordCopiesTheJobsStamp)
{
    layout().stampMarkNo = 9;
    std::strcpy(layout().stampName, "Geheim");
    layout().rotateAngle = -30;
    layout().stampDensity = 3;
    layout().stampColor = 5;
    layout().stampMarkRect = {{10, 20}, {300, 40}};
    std::strcpy(reinterpret_cast<char*>(layout().fontInformation.fontText1), "IPAGothic");
    layout().fontInformation.fontValue1 = 77;
    layout().fontInformation.fontValue2 = 36;
    // Despite its name the field carries style bits. These three must come out as bold, underline
    // and circle, with italic and frame left clear.
    layout().stampRotateAngle = 0x1 | 0x4 | 0x100;
    struct Row {
        int16_t type;
        uint32_t encoding;
    };
    for (const Row row : {Row{3, 0x08000100}, Row{5, 0x08000100}, Row{2, 0x08000100}}) {
        SCOPED_TRACE(row.type);
        layout().stampType = row.type;
        _UserStampInfo s{};
        // The call must empty this field; the job's stamp name goes to stampText and stampFileURL
        // instead.
        std::strcpy(s.stampName, "stale");
        security_->setUserStampInfo(&s);
        EXPECT_EQ(s.markNo, 9);
        EXPECT_STREQ(s.stampName, "");
        EXPECT_STREQ(s.stampText, "Geheim");
        EXPECT_STREQ(s.stampFileURL, "Geheim");
        EXPECT_EQ(s.angle, -30);
        EXPECT_EQ(s.density, 3);
        EXPECT_EQ(s.color, 5);
        EXPECT_EQ(s.stampType, static_cast<uint32_t>(row.type));
        EXPECT_EQ(s.markRect, Rect::make(10, 20, 300, 40));
        EXPECT_EQ(s.textRect, s.markRect);
        EXPECT_STREQ(s.fontName, "IPAGothic");
        // fontValue2 is the size and fontValue1 the font number, so swapping the two would show as
        // 77 here.
        EXPECT_EQ(s.fontSize, 36);
        EXPECT_EQ(s.fontID, 77u);
        EXPECT_EQ((std::array{s.isBold, s.isItalic, s.isUnder, s.isFrame, s.isCircle}),
                  (std::array<uint8_t, 5>{1, 0, 1, 0, 1}));
        EXPECT_EQ(s.encoding, row.encoding);
    }
}

TEST_F(SecurityRecords, ASingleSecondGenerationStampKeepsPointsAndTurnsTheOtherWay)
{
    struct Row {
        int16_t position;
        int16_t angle;
        float fontSize;
        float turned;
    };
    // 600 dpi: 30 points are 250 dots.
    const Row rows[] = {{0, 0, 30, 360}, {0, 45, 30, 315}, {0, -30, 30, 30}, {2, 45, 250, 45}, {1, 0, 250, 0}};
    layout().fontInformation.fontValue2 = 30;
    layout().stampBetweenLine = 3;
    layout().stampColor = 4;
    job_->secu().stampMovePoint = {7.2f, 14.4f};
    // In points, like the move point and the line gap. The record holds dots, 600 / 72 for each
    // point: 72 becomes 600, 720 becomes 6000, and the gap of 3 becomes 25.
    job_->secu().previewPaperRect = {72, 0, 720, 144};
    job_->secu().stampAlpha = 0.4f;
    job_->secu().stampStringCount = 3;
    const char* texts[3] = {"one", "two", "three"};
    for (int i = 0; i < 3; ++i) {
        job_->secu().stampMarkNo[i] = static_cast<uint16_t>(10 + i);
        std::strcpy(job_->secu().stampMarkName[i], texts[i]);
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.position) + " at " + std::to_string(row.angle));
        layout().stampPosition = row.position;
        layout().rotateAngle = row.angle;
        _TilingSecurityInfo rec{};
        // The caller supplies the list nodes and the call fills them in. There is one node more
        // than there are strings, so the third starts out linked to a fourth and the call has to
        // cut that link itself.
        _SecurityStringInfo nodes[4]{};
        for (int i = 0; i < 3; ++i) {
            nodes[i].next = &nodes[i + 1];
        }
        rec.stringList = &nodes[0];
        security_->setTilingSecurityInfo(&rec, 0);
        EXPECT_EQ(rec.fontInfo.fontSize, row.fontSize);
        EXPECT_EQ(rec.angle, row.turned);
        EXPECT_EQ(rec.tilingType, static_cast<uint16_t>(row.position));
        EXPECT_EQ(rec.securityType, 7u);
        EXPECT_EQ(rec.colorNo, 4);
        // Comes from the security info's stampAlpha, not from a stamp density.
        EXPECT_FLOAT_EQ(rec.alpha, 0.4f);
        EXPECT_FLOAT_EQ(rec.strBlank, 25);
        // A tolerance is needed because 7.2 has no exact float value, so the scaled result may
        // miss 60 slightly.
        EXPECT_NEAR(rec.movePoint.x, 60, 1e-3);
        EXPECT_NEAR(rec.movePoint.y, 120, 1e-3);
        EXPECT_EQ(rec.previewPaperRect, Rect::make(600, 0, 6000, 1200));
        EXPECT_EQ(rec.trustMarkTileRect, rec.previewPaperRect);
        EXPECT_EQ(rec.stringCount, 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(nodes[i].textNo, 10 + i);
            EXPECT_STREQ(nodes[i].drawString, texts[i]);
        }
        // The third node ends the list.
        EXPECT_EQ(nodes[2].next, nullptr);
    }
}

TEST_F(SecurityRecords, TheWatermarkRecordNamesThePresetPdfOfTheMarkNumber)
{
    layout().stampColor = 3;
    layout().stampDensity = 2;
    layout().rotateAngle = 45;
    // With this type the record expects angle 0 although the job says 45, and an empty URL, so no
    // preset is looked up.
    layout().stampType = 7;
    params().setCurrentPrintMode(2);
    _Info info{};
    ASSERT_EQ(security_->setInfo(&info, Rect::make(0, 0, 10, 20), Rect::make(1, 2, 3, 4)), 0);
    EXPECT_EQ(info.angle, 0);
    EXPECT_EQ(info.color, 3);
    EXPECT_EQ(info.density, 2);
    EXPECT_EQ(info.isPDFPattern, 1);
    EXPECT_EQ(info.printMode, 2);
    EXPECT_EQ(info.pageRect, Rect::make(0, 0, 10, 20));
    EXPECT_EQ(info.markRect, Rect::make(1, 2, 3, 4));
    EXPECT_STREQ(info.waterMarkURL, "");

    // Preset watermarks come from the mark library of the root.
    layout().stampType = 1;
    layout().stampMarkNo = 5;
    std::strcpy(info.waterMarkURL, "untouched");
    // No root is staged yet, so the lookup fails. The URL keeps its old text, but the angle has
    // already been written: after a failure the record is partly filled.
    EXPECT_EQ(security_->setInfo(&info, {}, {}), -4960);
    EXPECT_STREQ(info.waterMarkURL, "untouched");
    EXPECT_EQ(info.angle, 45);

    // Declared only now because the call above has to run without it. The same call then succeeds,
    // and mark number 5 becomes the file name 5.pdf.
    test_support::TempRoot root;
    ASSERT_EQ(security_->setInfo(&info, {}, {}), 0);
    EXPECT_TRUE(std::string_view(info.waterMarkURL).ends_with("/Japanese.lproj/5.pdf")) << info.waterMarkURL;
}

}  // namespace
}  // namespace filter::security
