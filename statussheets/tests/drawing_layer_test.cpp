// The sheet drawing layer: sheet points, offsets, face flags, string keys
// and lookups, strings and pictures drawn into a recording context.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "drawing_layer.h"
#include "drawing_state.h"
#include "platform/bundle/bundle.h"
#include "platform/cf/plist.h"
#include "platform/gfx/context.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;
namespace gfx = platform::gfx;
using namespace statussheets;

// A length-prefixed string.
std::vector<unsigned char> pstr(const std::string& text)
{
    // The length is a single byte, so the text may have at most 255 characters. No NUL follows it:
    // "x" gives the two bytes 1 and 'x'.
    std::vector<unsigned char> bytes{static_cast<unsigned char>(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// The pointers lead into the context's own record, in drawing order, so the context must outlive
// them.
std::vector<const gfx::DrawCall*> callsOf(const gfx::Context& context, gfx::DrawOp::Kind kind)
{
    std::vector<const gfx::DrawCall*> found;
    for (const gfx::DrawCall& call : *context.recordedCalls()) {
        if (call.op.kind == kind) {
            found.push_back(&call);
        }
    }
    return found;
}

class DrawingLayerTest : public ::testing::Test {
protected:
    // The drawing layer keeps its context and offsets outside the fixture, so each test starts by
    // resetting them; an offset set by one test would otherwise move the next one's drawing.
    void SetUp() override
    {
        context_ = gfx::Context::createRecording();
        MySetOffset(0, 0);
        MySetContext(context_.get());
    }
    // The fixture destroys the context after this, and the layer must not keep pointing at it.
    void TearDown() override { MySetContext(nullptr); }

    // The staged font alias table.
    test_support::TempRoot root_;
    std::unique_ptr<gfx::Context> context_;
};

TEST_F(DrawingLayerTest, SheetPointsBecomeContextPointsBelowThePageTop)
{
    struct Case {
        int16_t offsetX;
        int16_t offsetY;
        int16_t x;
        int16_t y;
        float contextX;
        float contextY;
        // The vertical offset is kept at twice the value given and held to 16 bits: 116 is kept as
        // 232, and 20000 as 32767 instead of 40000.
        int16_t keptOffsetY;
    };
    // Status179's page top is 6455.
    const Case cases[] = {
        {0, 0, 1645, 846, 1645, 5609, 0},
        {116, 116, 0, 0, 116, 6455 + 232, 232},
        {-50, -10, 100, 7000, 50, -545 - 20, -20},
        {0, 20000, 0, 0, 0, 6455 + 32767, 32767},
    };
    // Context x is sheet x plus the offset; context y is the page top minus sheet y plus the kept
    // offset. The third row gives 100 - 50 = 50 and 6455 - 7000 - 20 = -565, so points below the
    // page's origin are not clipped.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        MySetOffset(c.offsetX, c.offsetY);
        EXPECT_EQ(sheetOffsetX(), c.offsetX);
        EXPECT_EQ(sheetOffsetY(), c.keptOffsetY);
        MyMoveTo(c.x, c.y);
        EXPECT_EQ(textState().x, c.contextX);
        EXPECT_EQ(textState().y, c.contextY);
    }
    MySetOffset(0, 0);
    MySetTextFont(pstr("Helvetica").data(), 58);
    // Fractions are dropped before y is flipped: 846.7 becomes 846 and then 6455 - 846 = 5609.
    // Rounding, or flipping first, would give 5608.
    MyDrawStringAtPoint(pstr("x").data(), 1645.9f, 846.7f);
    EXPECT_EQ(textState().x, 1645);
    EXPECT_EQ(textState().y, 5609);
}

TEST_F(DrawingLayerTest, FaceFlagsAreSetOneAtATime)
{
    struct Case {
        int16_t face;
        uint8_t underline;
        uint8_t italic;
        uint8_t bold;
    };
    // The face is a single choice and not a set of bits: 3 is not bold plus italic but clears all
    // three flags, as 0 and 5 do.
    const Case cases[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {2, 0, 1, 0}, {3, 0, 0, 0}, {4, 1, 0, 0}, {5, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        // Underline is switched on first, so each case also shows that the earlier flag is
        // cleared.
        MySetTextFace(4);
        EXPECT_EQ(MySetTextFace(c.face), 0);
        EXPECT_EQ(textState().underline, c.underline);
        EXPECT_EQ(textState().italic, c.italic);
        EXPECT_EQ(textState().bold, c.bold);
    }
    EXPECT_EQ(MySetTextFont(pstr("Helvetica").data(), 58), 0);
    EXPECT_STREQ(textState().fontName, "Helvetica");
    EXPECT_EQ(textState().size, 58);
    EXPECT_EQ(MySetTextSize(75), 0);
    EXPECT_EQ(textState().size, 75);
}

TEST(SheetStrings, KeysAreMadeFromTheSignedIDs)
{
    EXPECT_EQ(CFStringCreateWithSTR(-9940), "STR_-9940");
    EXPECT_EQ(CFStringCreateWithSTRS(-9917, 2), "STRN_-9917_2");
    EXPECT_EQ(CFStringCreateWithSTR(12), "STR_12");
}

TEST(SheetStrings, AValueEqualToItsKeyApartFromCaseCountsAsMissing)
{
    test_support::TempRoot root;
    root.writeFile("/Sheet.plugin/Contents/Info.plist",
                   platform::cf::writeXmlPlist(platform::cf::Value(platform::cf::Dict{
                       {"CFBundleDevelopmentRegion", "English"}, {"CFBundleIdentifier", "com.vorna.test.sheet"}})));
    // The second entry differs from its key only in case, which localizedText takes for a missing
    // text.
    root.writeFile("/Sheet.plugin/Contents/Resources/English.lproj/Localizable.strings",
                   "\"STR_-9940\" = \"Printer Status\";\n"
                   "\"STR_-9941\" = \"str_-9941\";\n"
                   "\"STRN_-9917_2\" = \"Cassette 3\";\n");
    const auto bundle = platform::bundle::Bundle::open(root.path("/Sheet.plugin").string());
    ASSERT_TRUE(bundle);
    const auto table = platform::locale::LocalizedStrings::load(*bundle);
    EXPECT_EQ(localizedText(table, "STR_-9940"), "Printer Status");
    EXPECT_EQ(localizedText(table, "STRN_-9917_2"), "Cassette 3");
    EXPECT_EQ(localizedText(table, "STR_-9941"), "");
    // This key is not in the table at all, and gives the same empty string as the entry that
    // repeats its key.
    EXPECT_EQ(localizedText(table, "STR_-1"), "");
}

TEST(SheetStrings, BuffersHoldAtMost255BytesCutOnACharacterBoundary)
{
    unsigned char buffer[257];
    // A guard byte just past the 256 that fillTextBuffer may write; it must survive the call.
    buffer[256] = 0xEE;
    std::string text(254, 'a');
    text += "\xC3\xBC";  // two bytes that would end at 256
    fillTextBuffer(text, buffer, true);
    // The text has 256 bytes, one more than fits. Cutting at 255 would leave half of the last
    // character, so both of its bytes go and 254 remain. They lie at 1..254 behind the length
    // byte, with the NUL at 255.
    EXPECT_EQ(buffer[0], 254);
    EXPECT_EQ(buffer[255], 0);
    EXPECT_EQ(buffer[256], 0xEE);
    // Without the length byte the text starts at buffer[0] as an ordinary C string, cut at the
    // same place.
    fillTextBuffer(text, buffer, false);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), std::string(254, 'a'));
    unsigned char number[256];
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest value
    // cannot be formed by negating a literal.
    MyNumToString(-2147483647 - 1, number);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(number + 1), number[0]), "-2147483648");
}

// The glyph runs drawn, with the text position each was set at.
struct DrawnRun {
    // The position is the translation of the text matrix, in context units with y growing upward.
    double x;
    double y;
    // The font that really drew the run, which can differ from the name held in textState().
    std::string font;
};

std::vector<DrawnRun> drawnRuns(const gfx::Context& context)
{
    std::vector<DrawnRun> runs;
    for (const gfx::DrawCall* call : callsOf(context, gfx::DrawOp::Kind::ShowGlyphs)) {
        runs.push_back({call->textMatrix.tx, call->textMatrix.ty, call->op.glyphs.fontName});
    }
    return runs;
}

TEST_F(DrawingLayerTest, StringsDrawnWithoutAMoveStandAtTheSamePoint)
{
    MySetTextFont(pstr("Helvetica").data(), 58);
    MyMoveTo(1645, 846);
    MyDrawString(pstr("Printer").data());
    MyDrawTonerString(pstr("E * F").data());
    const std::vector<DrawnRun> runs = drawnRuns(*context_);
    ASSERT_EQ(runs.size(), 2u);
    // Drawing does not advance the text position, so the second string lands on the first unless
    // the caller moves in between.
    for (const DrawnRun& run : runs) {
        EXPECT_EQ(run.x, 1645);
        EXPECT_EQ(run.y, 5609);
    }
    const auto fills = callsOf(*context_, gfx::DrawOp::Kind::ShowGlyphs);
    EXPECT_EQ(fills[0]->op.glyphs.color, (gfx::Color{0, 0, 0, 1}));
    EXPECT_EQ(fills[0]->op.glyphs.fontSize, 58);
    // Each draw has to restore every graphics state it saves; a depth above 0 would mean one was
    // left behind.
    EXPECT_EQ(context_->savedStateDepth(), 0u);
}

TEST_F(DrawingLayerTest, AnUnknownFontIsReportedOnceASheetAndTheDefaultFaceDraws)
{
    MySetTextFont(pstr("NoSuchFont-Regular").data(), 58);
    MyMoveTo(100, 100);
    ::testing::internal::CaptureStderr();
    MyDrawString(pstr("first").data());
    MyDrawString(pstr("second").data());
    MySetContext(context_.get());  // the next sheet
    MyDrawString(pstr("third").data());
    const std::string errors = ::testing::internal::GetCapturedStderr();
    // Three draws give two messages: the second string is silent because the first already
    // reported the font, and MySetContext makes the report due again.
    EXPECT_EQ(errors, "ERROR:CTFontCreateWithName() is NULL\nERROR:CTFontCreateWithName() is NULL\n");
    const std::vector<DrawnRun> runs = drawnRuns(*context_);
    ASSERT_EQ(runs.size(), 3u);
    // The expected name comes from a font created the same way, so the test holds whichever face
    // the system supplies for the fallback.
    const auto fallback = platform::text::Font::create(kFallbackFontName, 58);
    ASSERT_NE(fallback, nullptr);
    for (const DrawnRun& run : runs) {
        EXPECT_EQ(run.font, fallback->postScriptName());
    }
    // The font name itself stays as the layout set it.
    EXPECT_STREQ(textState().fontName, "NoSuchFont-Regular");
}

TEST_F(DrawingLayerTest, AStringThatIsNoUtf8IsNotDrawn)
{
    MySetTextFont(pstr("Helvetica").data(), 58);
    // The byte 0xFF cannot occur in UTF-8. The whole string is dropped, including the valid 'a' in
    // front.
    MyDrawString(pstr("a\xFF").data());
    MyDrawString(nullptr);
    EXPECT_TRUE(drawnRuns(*context_).empty());
}

TEST_F(DrawingLayerTest, LinesRunFromTheTextPositionInBlack)
{
    MySetLineWidth(4);
    MyMoveTo(100, 200);
    MyLineTo(300, 200);
    const auto strokes = callsOf(*context_, gfx::DrawOp::Kind::StrokePath);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0]->state.strokeColor, (gfx::Color{0, 0, 0, 1}));
    EXPECT_EQ(strokes[0]->state.lineWidth, 4);
    const gfx::Rect box = strokes[0]->op.path.boundingBox();
    EXPECT_EQ(box.minX(), 100);
    EXPECT_EQ(box.maxX(), 300);
    EXPECT_EQ(box.minY(), 6455 - 200);
    // Drawing a line leaves the text position at its start, so a second MyLineTo would begin at
    // 100 again and not at 300.
    EXPECT_EQ(textState().x, 100);
}

// The bounding box of everything the picture filled, in context units.
std::optional<gfx::Rect> filledBox(const gfx::Context& context)
{
    std::optional<gfx::Rect> box;
    for (const gfx::DrawCall& call : *context.recordedCalls()) {
        if (call.op.kind != gfx::DrawOp::Kind::FillPath) {
            continue;
        }
        const gfx::Rect r = call.op.path.boundingBox();
        // Two opposite corners are enough while the matrix only scales, moves or turns by right
        // angles; at other angles the box would come out too small.
        for (const gfx::Point p : {gfx::Point{r.minX(), r.minY()}, gfx::Point{r.maxX(), r.maxY()}}) {
            const gfx::Point q = call.state.ctm.apply(p);
            // The first point starts the box. Starting from an empty rectangle at the origin would
            // stretch the result to (0, 0).
            if (!box) {
                box = gfx::Rect::make(q.x, q.y, 0, 0);
            } else {
                const double x0 = std::min(box->minX(), q.x);
                const double y0 = std::min(box->minY(), q.y);
                const double x1 = std::max(box->maxX(), q.x);
                const double y1 = std::max(box->maxY(), q.y);
                box = gfx::Rect::make(x0, y0, x1 - x0, y1 - y0);
            }
        }
    }
    return box;
}

TEST_F(DrawingLayerTest, PicturesGrowUpAndRightWithTheirAxesAsWritten)
{
    // The program's own resources hold the hosts' picture: a triangle over
    // 4..96 of its 100 x 100 box horizontally and 6..96 vertically.
    MySetOffset(10, 5);
    // The order is top, left, bottom, right: 83 units from top to bottom and 91 from left to
    // right.
    const SheetRect rect{1000, 2783, 1083, 2874};
    MyDrawPicture(-10100, &rect);
    const std::optional<gfx::Rect> box = filledBox(*context_);
    ASSERT_TRUE(box.has_value());
    const double left = 2783 + 10;
    // The last 10 is the vertical offset 5 after doubling. The picture's lower edge stands at the
    // rectangle's top, 6455 - 1000 + 10 = 5465, and the picture grows upward from there.
    const double top = 6455 - 1000 + 10;
    // Horizontal extent bottom - top (83), vertical extent right - left (91).
    EXPECT_NEAR(box->minX(), left + 0.04 * 83, 0.5);
    // The horizontal size comes from the rectangle's height: 2793 + 0.96 * 83 = 2872.68. With the
    // axes exchanged it would be 2793 + 0.96 * 91 = 2880.36, well outside the tolerance.
    EXPECT_NEAR(box->maxX(), left + 0.96 * 83, 0.5);
    EXPECT_NEAR(box->minY(), top + 0.06 * 91, 0.5);
    EXPECT_NEAR(box->maxY(), top + 0.96 * 91, 0.5);
    EXPECT_EQ(context_->savedStateDepth(), 0u);
}

TEST_F(DrawingLayerTest, AMissingPictureOrOneWithAnEmptyBoxDrawsNothing)
{
    const SheetRect rect{1000, 2783, 1083, 2874};
    MyDrawPicture(-1, &rect);
    MyDrawPicture(-10100, nullptr);
    const auto program = platform::bundle::Bundle::main();
    ASSERT_TRUE(program);
    // The page goes into the program's own resources, where pictures are looked up by ID, and is
    // removed again so that later runs do not find it.
    const fs::path empty = fs::path(program->resourcesPath()) / "PICT_-29999.pdf";
    // The stream is a temporary, so the file is flushed and closed before MyDrawPicture opens it.
    // Its MediaBox is 0 wide, which leaves no width to scale from.
    std::ofstream(empty) << "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                            "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                            "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 0 50] >> endobj\n"
                            "trailer << /Root 1 0 R >>\n%%EOF\n";
    MyDrawPicture(-29999, &rect);
    fs::remove(empty);
    EXPECT_TRUE(context_->recordedCalls()->empty());
}

}  // namespace
