/*
 * Checks the tiled trust mark along its two routes: the preview, which repeats one tile image or
 * tints the whole area under the text, and the printed form, which draws black glyphs. The fixture
 * gives each test a fresh record to adjust before drawing. Apart from a PDF expanded by qpdf and a
 * bitmap saved for viewing, output goes to a recording context, whose calls are read back for
 * position, colour, size and transformation.
 */
#include "common/trust_mark_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>

#include "common/mark_helpers.h"
#include "image_files.h"
#include "stamp_test_util.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace {

using platform::gfx::Color;
using platform::gfx::Context;
using platform::gfx::DrawOp;
using platform::gfx::Rect;
using stamps_test::Mark;

// Each test keys the process-wide layout cache with its own font ID.
uint32_t nextFontID = 5000;

class TrustMarkDraw : public ::testing::Test {
protected:
    test_support::TempRoot root;
    Mark mark{{"VORNA"}};

    // The 200 x 100 tile does not divide the 595 x 842 area evenly, so columns and rows run over
    // its edge. A test that builds its own Mark has to set these fields itself, the font ID
    // included.
    void SetUp() override
    {
        mark.info.tilingType = 2;
        mark.info.previewPaperRect = Rect::make(0, 0, 595, 842);
        mark.info.trustMarkTileRect = Rect::make(0, 0, 200, 100);
        mark.info.fontInfo.fontSize = 80;
        mark.info.fontInfo.fontID = nextFontID++;
        mark.info.angle = 20;
        mark.info.colorNo = 2;
        mark.info.alpha = 0.6f;
    }

    // The pixels of the tile image the preview laid over the page.
    static std::vector<uint8_t> tilePixels(const Context& rec)
    {
        // The preview's tiles share one image, so the first call is enough. With no image drawn
        // the result is empty, and callers must rule that out before they index it.
        const auto images = stamps_test::callsOf(rec, DrawOp::Kind::DrawImage);
        return images.empty() ? std::vector<uint8_t>{} : images[0].op.image->rgba();
    }
};

bool sameRecord(const _TilingSecurityInfo& a, const _TilingSecurityInfo& b)
{
    // Comparing bytes catches a field that drawing changed and did not put back. The strings are
    // compared by list address only, so a change to the text itself would not show.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(TrustMarkDraw, PreviewTilesTheAreaFromTheTop)
{
    const _TilingSecurityInfo before = mark.info;
    auto rec = Context::createRecording();
    ASSERT_EQ(drawTilingTrustMarkToPDE(rec.get(), &mark.info), 0);
    EXPECT_TRUE(sameRecord(before, mark.info));
    EXPECT_EQ(securityTipe, 0);
    EXPECT_EQ(rec->savedStateDepth(), 0u);

    // 595 / 200 needs three columns and 842 / 100 nine rows. The first row hangs from the top of
    // the area, at 842 - 100 = 742, and the ninth lies at 742 - 800 = -58, partly below it. Calls
    // come row by row, left to right.
    const auto images = stamps_test::callsOf(*rec, DrawOp::Kind::DrawImage);
    ASSERT_EQ(images.size(), 27u);  // 3 columns, 9 rows
    for (size_t i = 0; i < images.size(); ++i) {
        const double x = 200.0 * static_cast<double>(i % 3);
        const double y = 742 - 100.0 * static_cast<double>(i / 3);
        EXPECT_EQ(images[i].op.rect, Rect::make(x, y, 200, 100)) << i;
        EXPECT_EQ(images[i].op.image, images[0].op.image);
    }
    EXPECT_EQ(images.back().op.rect.origin.y, -58);

    // An opaque tile: blue at 0.16 over white, the text blue at the mark's alpha.
    const auto px = tilePixels(*rec);
    // Under the tint red falls to 255 x (1 - 0.16) = 214.2. The first pixel is a corner of the
    // tile, clear of the text.
    EXPECT_NEAR(px[0], 214, 1);
    EXPECT_EQ(px[0], px[1]);
    uint8_t darkest = 255;
    // Blue over white keeps the blue channel at 255, so red tells text from tint. Glyph edges are
    // blended, so the darkest pixel stands for full text: alpha 0.6 leaves 214 x 0.4 = 85.6.
    for (size_t i = 0; i < px.size(); i += 4) {
        EXPECT_EQ(px[i + 3], 255);
        EXPECT_EQ(px[i + 2], 255);
        darkest = std::min(darkest, px[i]);
    }
    EXPECT_NEAR(darkest, 214 * 0.4, 2);
}

TEST_F(TrustMarkDraw, ReversedPreviewIsWhiteTextOutOfTheTint)
{
    mark.info.settingInfo.copyResult = 1;
    const _TilingSecurityInfo before = mark.info;
    auto rec = Context::createRecording();
    ASSERT_EQ(drawTilingTrustMarkToPDE(rec.get(), &mark.info), 0);
    EXPECT_TRUE(sameRecord(before, mark.info));
    const auto px = tilePixels(*rec);
    ASSERT_FALSE(px.empty());
    // Reversed, the background takes the mark's own alpha instead of 0.16: 255 x (1 - 0.6) = 102
    // in red and green.
    EXPECT_EQ(std::vector<uint8_t>(px.begin(), px.begin() + 4), (std::vector<uint8_t>{102, 102, 255, 255}));
    EXPECT_EQ(*std::max_element(px.begin(), px.end()), 255);
    bool white = false;
    for (size_t i = 0; i < px.size(); i += 4) {
        white = white || (px[i] == 255 && px[i + 1] == 255);
    }
    EXPECT_TRUE(white);
}

TEST_F(TrustMarkDraw, BitmapPreviewRowsStartOnWholePixels)
{
    // The first row starts at 841.6 - 100 = 741.6. Only a bitmap target rounds that, to 742.
    mark.info.previewPaperRect = Rect::make(0, 0, 595, 841.6);
    for (const uint8_t target : {0, 1}) {
        mark.info.isBitmapTarget = target;
        auto rec = Context::createRecording();
        ASSERT_EQ(drawTilingTrustMarkToPDE(rec.get(), &mark.info), 0);
        const auto images = stamps_test::callsOf(*rec, DrawOp::Kind::DrawImage);
        ASSERT_FALSE(images.empty());
        EXPECT_NEAR(images[0].op.rect.origin.y, target ? 742 : 741.6, 1e-4);
    }
}

TEST_F(TrustMarkDraw, WholeAreaPreviewIsTintedUnderTheText)
{
    mark.info.tilingType = 1;
    mark.info.previewPaperRect = Rect::make(10, 20, 300, 200);
    auto rec = Context::createRecording();
    ASSERT_EQ(drawTilingTrustMarkToPDE(rec.get(), &mark.info), 0);
    const auto fills = stamps_test::callsOf(*rec, DrawOp::Kind::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    // The area's origin reaches the page through the transformation, so the rectangle itself
    // starts at 0, 0. The vertical offset is negated: 20 in the record moves the drawing by -20.
    EXPECT_EQ(fills[0].op.rect, Rect::make(0, 0, 300, 200));
    EXPECT_EQ(fills[0].state.fillColor, (Color{0, 0, 1, 0.16}));
    EXPECT_EQ(fills[0].state.ctm, platform::gfx::AffineTransform::translation(10, -20));
    const auto runs = stamps_test::drawnRuns(*rec, {u"VORNA"}, "Helvetica", 80);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs[0].color, (Color{0, 0, 1, 0.6f}));
}

TEST_F(TrustMarkDraw, PrintedMarkIsBlackAtFullAlpha)
{
    // The record still asks for blue at 0.6, so black at alpha 1 shows that printing overrides
    // both, in the tiled and the whole-area form alike.
    for (const uint16_t tiling : {2, 1}) {
        mark.info.tilingType = tiling;
        const _TilingSecurityInfo before = mark.info;
        auto rec = Context::createRecording();
        ASSERT_EQ(drawTilingTrustMark(rec.get(), &mark.info), 0);
        EXPECT_TRUE(sameRecord(before, mark.info));
        const auto runs = stamps_test::callsOf(*rec, DrawOp::Kind::ShowGlyphs);
        ASSERT_FALSE(runs.empty());
        for (const auto& run : runs) {
            EXPECT_EQ(run.op.glyphs.color, (Color{0, 0, 0, 1}));
            EXPECT_EQ(run.state.alpha, 1);
        }
    }

    // Into a PDF: the page's content fills its text in black, no soft alpha.
    const std::string pdf = (root.dir() / "trust.pdf").string();
    const std::string plain = (root.dir() / "plain.pdf").string();
    mark.info.tilingType = 2;
    auto doc = Context::createPDF(pdf, Rect::make(0, 0, 200, 100));
    ASSERT_NE(doc, nullptr);
    doc->beginPage();
    mark.info.previewPaperRect = Rect::make(0, 0, 200, 100);
    ASSERT_EQ(drawTilingTrustMark(doc.get(), &mark.info), 0);
    // The page must be ended and the file closed before qpdf can read a complete PDF. Its qdf form
    // leaves streams uncompressed, so the content can be searched as text.
    doc->endPage();
    ASSERT_EQ(doc->close(), 0);
    const auto qdf = test_support::runCommand({"qpdf", "--qdf", "--object-streams=disable", pdf, plain});
    ASSERT_EQ(qdf.exitCode, 0) << qdf.err;
    const std::string content = image_files::readAll(plain);
    EXPECT_NE(content.find("Tj"), std::string::npos);
    EXPECT_TRUE(std::regex_search(content, std::regex(R"(\b0 0 0 rg\b)"))) << content;
    EXPECT_FALSE(std::regex_search(content, std::regex(R"(\b1 0 0 rg|\b0 0 1 rg)")));
    // In a PDF, ca is the fill alpha: it has to be 1, with no fraction such as the record's 0.6.
    EXPECT_NE(content.find("/ca 1"), std::string::npos);
    EXPECT_FALSE(std::regex_search(content, std::regex(R"(/ca 0\.)")));
}

TEST_F(TrustMarkDraw, FontFigureMapsToTheTileWidth)
{
    // On a 300-wide tile the figure is scaled by 300 / 400, so 120 gives 90 and 40 gives 30. The
    // ends are clamped: 20 gives 30, not 15, and 250 gives 150, not 187.5.
    const struct {
        float figure;
        double size;
    } table[] = {{120, 90}, {40, 30}, {20, 30}, {250, 150}};
    mark.info.trustMarkTileRect = Rect::make(0, 0, 300, 300);
    mark.info.angle = 0;
    mark.setString(0, "AB");
    // The rows share one font ID, so a layout kept under it must not be reused for another figure.
    for (const auto& row : table) {
        mark.info.fontInfo.fontSize = row.figure;
        auto rec = Context::createRecording();
        ASSERT_EQ(drawTilingTrustMark(rec.get(), &mark.info), 0);
        const auto runs = stamps_test::callsOf(*rec, DrawOp::Kind::ShowGlyphs);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].op.glyphs.fontSize, row.size) << row.figure;
        // A single line through the middle of the tile.
        EXPECT_EQ(runs[0].textMatrix.ty, 150 - row.size / 4);
    }
}

TEST_F(TrustMarkDraw, OneStringLosesWhatDoesNotFitThreeLines)
{
    // Without spaces the text has to be broken inside the word. More than three glyphs over three
    // lines means that some line holds several; fewer than 45 means that the rest is dropped,
    // still with result 0.
    const std::string text(45, 'W');
    mark.setString(0, text.c_str());
    mark.info.angle = 0;
    auto rec = Context::createRecording();
    ASSERT_EQ(drawTilingTrustMark(rec.get(), &mark.info), 0);
    const auto runs = stamps_test::callsOf(*rec, DrawOp::Kind::ShowGlyphs);
    ASSERT_EQ(runs.size(), 3u);
    size_t glyphs = 0;
    for (const auto& run : runs) {
        glyphs += run.op.glyphs.glyphs.size();
    }
    EXPECT_GT(glyphs, 3u);
    EXPECT_LT(glyphs, text.size());
    // Lines from the top: A, the centre line, B.
    EXPECT_GT(runs[0].textMatrix.ty, runs[1].textMatrix.ty);
    EXPECT_GT(runs[1].textMatrix.ty, runs[2].textMatrix.ty);
}

TEST_F(TrustMarkDraw, EachStringTakesItsOwnLine)
{
    Mark three({"ONE", "TWO", "THREE"});
    three.info.tilingType = 2;
    three.info.previewPaperRect = Rect::make(0, 0, 595, 842);
    three.info.trustMarkTileRect = Rect::make(0, 0, 300, 300);
    three.info.fontInfo.fontSize = 40;
    three.info.fontInfo.fontID = nextFontID++;
    auto rec = Context::createRecording();
    ASSERT_EQ(drawTilingTrustMark(rec.get(), &three.info), 0);
    const auto runs = stamps_test::drawnRuns(*rec, {u"ONE", u"TWO", u"THREE"}, "Helvetica", 30);
    ASSERT_EQ(runs.size(), 3u);
    TrustMarkTilingInfo layout{};
    _TilingSecurityInfo mapped = three.info;
    // The figure 40 is drawn at 30 on a 300-wide tile, so the layout is asked for at the size that
    // was drawn.
    mapped.fontInfo.fontSize = 30;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(runs[static_cast<size_t>(i)].string, i + 1);
    }
    // Each short string is centred on its line: drawn right of the line's start.
    getTrustMarkTilingInfo(nullptr, &mapped, 0, 0, 0, &layout);
    EXPECT_EQ(layout.lineCount, 3);
    EXPECT_GT(runs[0].at.x, layout.start[0].x + 50);
    EXPECT_EQ(runs[0].at.y, static_cast<float>(layout.start[0].y));
}

TEST_F(TrustMarkDraw, LineThatCannotBeDrawnFails)
{
    std::strcpy(mark.info.fontInfo.fontName, "NoSuchFont-Regular");
    auto rec = Context::createRecording();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(drawTilingTrustMark(rec.get(), &mark.info), -1);
    EXPECT_EQ(drawTilingTrustMarkToPDE(rec.get(), &mark.info), -1);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ERROR: Couldn't make CFAttributedStringRef.\n"), std::string::npos);
    // The preview has to give up before it lays a tile over the page.
    EXPECT_TRUE(stamps_test::callsOf(*rec, DrawOp::Kind::DrawImage).empty());

    // The font is made valid again, and the string count is reset after its check, so that each
    // code below comes from its own condition.
    std::strcpy(mark.info.fontInfo.fontName, "Helvetica");
    mark.info.stringCount = 0;
    EXPECT_EQ(drawTilingTrustMark(rec.get(), &mark.info), -13);
    mark.info.stringCount = 1;
    mark.info.trustMarkTileRect = Rect::make(0, 0, 0.5, 100);  // no tile bitmap
    EXPECT_EQ(drawTilingTrustMarkToPDE(rec.get(), &mark.info), -1);
    EXPECT_EQ(drawTilingTrustMark(nullptr, &mark.info), -50);
}

TEST_F(TrustMarkDraw, TileLineDrawsAtItsStartInItsSize)
{
    TrustMarkTilingInfo layout{};
    layout.lineCount = 2;
    layout.start[1] = {12, 34};
    layout.size[1] = {150, 25};
    mark.info.angle = 30;
    auto rec = Context::createRecording();
    const std::u16string text = u"VORNA";
    EXPECT_EQ(drawTrustMarkTileCFString(rec.get(), &mark.info, &text, 2, false, &layout), 0);
    const auto runs = stamps_test::drawnRuns(*rec, {text}, "Helvetica", 25);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].string, 1);
    EXPECT_EQ(runs[0].at, (platform::gfx::Point{12, 34}));
    EXPECT_EQ(runs[0].fontSize, 25);
    EXPECT_NEAR(runs[0].ctm.b, 0.5, 1e-6);  // turned by the record's angle
    EXPECT_EQ(runs[0].color, (Color{0, 0, 1, 0.6f}));
    EXPECT_FALSE(rec->state().shouldSmoothFonts);

    EXPECT_EQ(drawTrustMarkTileCFString(rec.get(), &mark.info, &text, 2, true, &layout), 0);
    const auto centred = stamps_test::drawnRuns(*rec, {text}, "Helvetica", 25);
    // The recorder keeps the earlier run, so the centred one is at index 1.
    EXPECT_GT(centred[1].at.x, 12 + 10);

    // An empty or null string succeeds with nothing drawn, while line numbers 0 and 4 fail. The
    // final count of two runs confirms that none of these four calls drew.
    const std::u16string empty;
    EXPECT_EQ(drawTrustMarkTileCFString(rec.get(), &mark.info, &empty, 1, true, &layout), 0);
    EXPECT_EQ(drawTrustMarkTileCFString(rec.get(), &mark.info, nullptr, 1, true, &layout), 0);
    EXPECT_EQ(drawTrustMarkTileCFString(rec.get(), &mark.info, &text, 0, true, &layout), -1);
    EXPECT_EQ(drawTrustMarkTileCFString(rec.get(), &mark.info, &text, 4, true, &layout), -1);
    EXPECT_EQ(stamps_test::callsOf(*rec, DrawOp::Kind::ShowGlyphs).size(), 2u);
}

TEST_F(TrustMarkDraw, PreviewLooksRight)
{
    Mark two({"COPY", "VORNA"});
    two.info.tilingType = 2;
    two.info.previewPaperRect = Rect::make(0, 0, 595, 842);
    two.info.trustMarkTileRect = Rect::make(0, 0, 200, 100);
    two.info.fontInfo.fontSize = 100;
    two.info.fontInfo.fontID = nextFontID++;
    two.info.strBlank = 20;
    two.info.angle = 15;
    two.info.colorNo = 0;
    two.info.alpha = 0.8f;
    two.info.isBitmapTarget = 1;
    // A real bitmap lets two turned lines and the joins between tiles be judged by eye; the test
    // itself checks only the result code and that the file was written.
    stamps_test::Page page(595, 842);
    ASSERT_EQ(drawTilingTrustMarkToPDE(page.ctx.get(), &two.info), 0);
    page.save("trust_mark_preview.png");
}

}  // namespace
