// The list painters (poly-rasters and vertical lines in RGBX and gray,
// compressed poly-rasters and glyphs in gray) against the reference painters
// on fixed-seed random bands, states and records: band heights 1, 7, 64 and
// 255, narrow to page-wide bands, every pattern kind with offsets and
// widths that are and are not whole units, the shortcut codes and random
// ones, gray and pseudo-gray bands, SSE2 and AVX2.

#include "painter_fixture.h"

namespace render::painters::testing {
namespace {

namespace ref = render_standin::reference;

// The names ending in Gray are painted through the gray environment, the other two through the
// colour one. paint() and paintReference() each have a case for every value, so a new one must be
// added to both, to randomList() and to kLists.
enum class List { PolyRaster, PolyRasterGray, Vertical, VerticalGray, CmpGray, GlyphGray };
constexpr List kLists[] = {List::PolyRaster,   List::PolyRasterGray, List::Vertical,
                           List::VerticalGray, List::CmpGray,        List::GlyphGray};

// Both ends are included: pick(random, 1, 33) is 1 plus a remainder of 0 to 32. high must not be
// below low, since high = low - 1 would divide by zero.
int32_t pick(std::mt19937& random, int32_t low, int32_t high)
{
    return low + static_cast<int32_t>(random() % static_cast<uint32_t>(high - low + 1));
}

bool colourList(List l)
{
    return l == List::PolyRaster || l == List::Vertical;
}

// Patterns of the sizes the lists meet: 1-bit ones 32 or 64 wide (gray 8,
// 16 or 24) and some whose width is not a whole unit; image ones, in gray
// also two bytes a pixel.
void listPattern(std::mt19937& random, State& s, bool colour)
{
    if (s.pattern == PatternState::None) {
        return;
    }
    // Replaces the pattern that randomState() drew, so this has to run before the state is applied
    // to the bands.
    s.patternHeight = pick(random, 1, 33);
    int32_t bytesPerRow = 0;
    if (s.pattern == PatternState::Image) {
        s.patternWidth = pick(random, 1, 40);
        s.patternRowLength = s.patternWidth + pick(random, 0, 2);
        if (!colour && random() % 3 == 0) {
            // This length also marks the two-byte kind: checkOnce() recognises it by the row being
            // exactly twice the width.
            s.patternRowLength = 2 * s.patternWidth;
        }
        bytesPerRow = s.patternRowLength * (colour ? 4 : 1);
    } else if (colour) {
        const int32_t widths[] = {32, 64, 40};
        s.patternWidth = widths[random() % 3];
        // Rounds up to whole 32-bit words: a width of 40 gives 71 / 32 = 2 words, or 8 bytes, with
        // 24 spare bits at the end of each row.
        s.patternRowLength = (s.patternWidth + 31) / 32;
        bytesPerRow = 4 * s.patternRowLength;
    } else {
        const int32_t widths[] = {8, 16, 24, 12};
        s.patternWidth = widths[random() % 4];
        // The same in bytes: a width of 12 gives 19 / 8 = 2 bytes with 4 spare bits.
        s.patternRowLength = (s.patternWidth + 7) / 8;
        bytesPerRow = s.patternRowLength;
    }
    s.patternData.resize(static_cast<size_t>(bytesPerRow * s.patternHeight));
    for (uint8_t& b : s.patternData) {
        b = static_cast<uint8_t>(random());
    }
    // Much larger than the greatest height of 33, so the offset also has to wrap round the pattern
    // several times.
    s.patternOffset = pick(random, 0, 300);
}

// The four records point into the vectors beside them. Moving a ListRecord keeps those pointers
// good, because a moved vector hands over its buffer; a copy would still point into the original.
struct ListRecord {
    std::vector<PcodeLsetData> runs;
    std::vector<PcodeVsetData> lines;
    std::vector<PcodeCMPLsetData> spans;
    std::vector<uint8_t> bits;
    IMCPolyRaster poly{};
    IMCVerticalLine vertical{};
    IMCCMPPolyRaster cmp{};
    SPImage glyph{};
};

// Every record made here fits the band, so that no painter may refuse it. The state must already
// hold its final byte mask, which decides how many bytes a glyph row needs.
ListRecord randomList(std::mt19937& random, List list, int32_t width, int32_t rows, State& state)
{
    ListRecord r;
    const auto run = [&] {
        PcodeLsetData e{};
        e.row = static_cast<uint8_t>(pick(random, 0, rows - 1));
        e.x = static_cast<uint16_t>(pick(random, 0, width - 1));
        // Short, middle and long limits come up about a third of the time each. The width is then
        // cut to what is left of the row, so e.x + e.width never passes the band's edge.
        const int32_t longest = random() % 3 == 0 ? 9 : random() % 2 == 0 ? 300 : 5000;
        e.width = static_cast<uint16_t>(pick(random, 1, std::min(width - e.x, longest)));
        return e;
    };
    switch (list) {
    case List::PolyRaster:
    case List::PolyRasterGray:
        // Zero runs are included, and 64 is the most a list may hold without being refused.
        for (int i = pick(random, 0, 64); i > 0; --i) {
            r.runs.push_back(run());
        }
        r.poly.count = static_cast<uint16_t>(r.runs.size());
        // The address is taken after the last push_back, since a growing vector moves its buffer.
        r.poly.entries = r.runs.data();
        break;
    case List::Vertical:
    case List::VerticalGray:
        for (int i = pick(random, 0, 128); i > 0; --i) {
            PcodeVsetData e{};
            e.row = static_cast<uint8_t>(pick(random, 0, rows - 1));
            // At least one row and at most down to the bottom: from row 5 of 7, one or two rows.
            e.rows = static_cast<uint8_t>(pick(random, 1, rows - e.row));
            e.x = static_cast<uint16_t>(pick(random, 0, width - 1));
            r.lines.push_back(e);
        }
        r.vertical.count = static_cast<uint8_t>(r.lines.size());
        r.vertical.entries = r.lines.data();
        break;
    case List::CmpGray: {
        r.cmp.firstRow = static_cast<uint8_t>(pick(random, 0, rows - 1));
        // Every entry uses one row, so the count can't pass the rows left below the first one. It
        // may be zero.
        const int32_t count = pick(random, 0, rows - r.cmp.firstRow);
        int32_t x = pick(random, 0, width - 1);
        for (int i = 0; i < count; ++i) {
            // Mostly a slowly moving edge, as filled shapes give.
            x = random() % 5 == 0 ? pick(random, 0, width - 1) : std::clamp(x + pick(random, -3, 3), 0, width - 1);
            PcodeCMPLsetData e{};
            e.x = static_cast<uint16_t>(x);
            e.width = static_cast<uint16_t>(pick(random, 1, width - x));
            r.spans.push_back(e);
        }
        r.cmp.count = static_cast<uint16_t>(count);
        r.cmp.entries = r.spans.data();
        break;
    }
    case List::GlyphGray: {
        SPImage& p = r.glyph;
        p.x = pick(random, 0, width - 1);
        p.width = pick(random, 1, std::min(width - p.x, 90));
        p.row = pick(random, 0, rows - 1);
        p.height = pick(random, 1, std::min(rows - p.row, 40));
        // The source may be narrower than the target, equal or up to three bits wider, and
        // likewise up to two rows taller, so that both stretching and cutting off are met.
        p.srcWidth = pick(random, 1, p.width + 3);
        p.srcHeight = pick(random, 1, p.height + 2);
        // A row needs the skipped bits as well as its own: with byte mask 6 and 3 source bits it
        // is (6 + 3 + 7) / 8 = 2 bytes. Up to two unused bytes may follow.
        p.srcPitch = (state.byteMask + p.srcWidth + 7) / 8 + pick(random, 0, 2);
        r.bits.resize(static_cast<size_t>(p.srcPitch * p.srcHeight));
        const uint32_t flavour = random() % 4;
        for (uint8_t& b : r.bits) {
            const uint32_t v = random();
            // A quarter of the glyphs are all set. Another quarter have about two thirds of their
            // bytes wholly set or wholly clear, which gives long even stretches, and the rest are
            // plain noise.
            b = flavour == 0 ? 0xFF : flavour == 1 && v % 3 != 0 ? (v % 2 ? 0xFF : 0) : static_cast<uint8_t>(v >> 8);
        }
        p.data = r.bits.data();
        break;
    }
    }
    return r;
}

// The return value is checked as well: 24 for a glyph and 16 for each other list, whatever the
// record holds.
void paint(const PainterContext& c, CGBand& band, List list, ListRecord& r)
{
    switch (list) {
    case List::PolyRaster:
        EXPECT_EQ(imPolyRasterSpread(c, &band, band.GetColourEnv(), &r.poly), 16);
        break;
    case List::PolyRasterGray:
        EXPECT_EQ(imPolyRasterSpreadGray(c, &band, band.GetGrayEnv(), &r.poly), 16);
        break;
    case List::Vertical:
        EXPECT_EQ(imVerticalSpread(c, &band, band.GetColourEnv(), &r.vertical), 16);
        break;
    case List::VerticalGray:
        EXPECT_EQ(imVerticalSpreadGray(c, &band, band.GetGrayEnv(), &r.vertical), 16);
        break;
    case List::CmpGray:
        EXPECT_EQ(imCmpPolyRasterSpreadGray(c, &band, band.GetGrayEnv(), &r.cmp), 16);
        break;
    case List::GlyphGray:
        EXPECT_EQ(imFontSpreadGray(c, &band, band.GetGrayEnv(), &r.glyph), 24);
        break;
    }
}

// The code is handed to the reference directly, while the painters take it from the environment,
// so both must come from the same state. The glyph reference takes no code.
void paintReference(CGBand& band, uint8_t code, List list, const ListRecord& r)
{
    switch (list) {
    case List::PolyRaster:
        ref::polyRaster(&band, band.GetColourEnv(), code, &r.poly);
        break;
    case List::PolyRasterGray:
        ref::polyRaster(&band, band.GetGrayEnv(), code, &r.poly);
        break;
    case List::Vertical:
        ref::vertical(&band, band.GetColourEnv(), code, &r.vertical);
        break;
    case List::VerticalGray:
        ref::vertical(&band, band.GetGrayEnv(), code, &r.vertical);
        break;
    case List::CmpGray:
        ref::cmpPolyRaster(&band, band.GetGrayEnv(), code, &r.cmp);
        break;
    case List::GlyphGray:
        ref::glyph(&band, band.GetGrayEnv(), &r.glyph);
        break;
    }
}

// One random record painted by the reference and the painters in every
// context; a gray list may go into a pseudo-gray band.
void checkOnce(std::mt19937& random, int32_t rows, int32_t width, List list, PatternState pattern, uint8_t code)
{
    const bool colour = colourList(list);
    const bool pseudo = !colour && random() % 3 == 0;
    SCOPED_TRACE(::testing::Message() << "width " << width << (pseudo ? " pseudo-gray" : ""));
    const std::vector<PainterContext> all = contexts();
    // Band 0 is for the reference, and band i + 1 for context i. A pseudo-gray band is allocated
    // as a colour one and converted before the state is applied, because the state is then set
    // through its gray environment.
    Bands bands(1 + static_cast<int>(all.size()), width, rows, colour || pseudo, random);
    if (pseudo) {
        for (int i = 0; i < bands.size(); ++i) {
            ASSERT_EQ(bands[i].ChangeToPseudoGrayEnv(), kOK);
        }
    }
    State state = randomState(random, colour, pattern, code);
    listPattern(random, state, colour);
    ListRecord record = randomList(random, list, width, rows, state);
    bands.apply(state);
    // Comes after apply(), which gives every gray image depth 8. Padding can meet the condition
    // too: a width of 2 with 2 spare bytes has a row length of 4 and is also treated as the
    // two-byte kind.
    if (pattern == PatternState::Image && !colour && state.patternRowLength == 2 * state.patternWidth) {
        // The gray kind of two bytes a pixel is read byte by byte like any image.
        for (int i = 0; i < bands.size(); ++i) {
            IMImage p = *bands[i].GetEnv()->GetPattern();
            p.depth = 254;
            bands[i].GetEnv()->SetPattern(&p);
        }
    }
    paintReference(bands[0], code, list, record);
    // Only the compressed list fills the spans. For the other lists both vectors are empty and the
    // comparison at the end holds without checking anything.
    const std::vector<PcodeCMPLsetData> spansBefore = record.spans;
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].routines->name);
        paint(all[i], bands[static_cast<int>(i) + 1], list, record);
        bands.expectSame(static_cast<int>(i) + 1);
        EXPECT_EQ(bands[static_cast<int>(i) + 1].GetRejectedRecords(), 0u);
    }
    // The record's runs come back as they went in.
    EXPECT_TRUE(std::equal(
        spansBefore.begin(), spansBefore.end(), record.spans.begin(),
        [](const PcodeCMPLsetData& a, const PcodeCMPLsetData& b) { return a.x == b.x && a.width == b.width; }));
}

std::vector<uint8_t> listCodes(std::mt19937& random)
{
    std::vector<uint8_t> codes = {0xCC, 0x66, 0x88, 0xF0, 0x5A, 0xA0};
    for (int i = 0; i < 16; ++i) {
        codes.push_back(static_cast<uint8_t>(random()));
    }
    return codes;
}

TEST(ListPainters, EqualTheReferenceAtEveryBandHeightWidthPatternAndCode)
{
    std::mt19937 random(5406);
    const std::vector<uint8_t> codes = listCodes(random);
    for (const int32_t rows : {1, 7, 64, 255}) {
        for (List list : kLists) {
            for (PatternState pattern : kPatternStates) {
                for (const uint8_t code : codes) {
                    // About one band in eight is wide, 620 or 4961 pixels; the others have 1 to
                    // 70, where runs often start and end within the same few bytes.
                    const int32_t width = random() % 8 == 0 ? (random() % 2 ? 620 : 4961) : pick(random, 1, 70);
                    SCOPED_TRACE(::testing::Message() << "rows " << rows << " list " << int(list) << " pattern "
                                                      << int(pattern) << " code " << int(code));
                    checkOnce(random, rows, width, list, pattern, code);
                    // Stops at the first bad case, whose traces name its rows, list, pattern and
                    // code. All cases draw from one generator, so adding or leaving out a draw
                    // anywhere changes every case after it.
                    if (HasFailure()) {
                        return;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace render::painters::testing
