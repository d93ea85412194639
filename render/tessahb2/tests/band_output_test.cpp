// TessaHB2's band end against references written from its rules: toner-save
// thinning, the 2 x 2 filter, dot doubling, REP3 with the raw fallback, the
// page's white band, and a page with each allocation failing in turn.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "render/tessahb2/bitmap_emitters.h"
#include "render/tessahb2/pcode_writer.h"
#include "render_standin/render_standin.h"
#include "test_codecs/rep3_decoder.h"
#include "writer_fixture.h"

namespace render::tessahb2 {
namespace {

using tessahb2_test::Bytes;
using tessahb2_test::SentBand;
using tessahb2_test::Writer;

// The leftmost dot is the byte's high bit: x = 10 reads mask 0x20 of byte 1.
bool dotOf(const Bytes& raster, size_t R, size_t y, size_t x)
{
    return (raster[y * R + x / 8] >> (7 - x % 8) & 1) != 0;
}

void setDotOf(Bytes& raster, size_t R, size_t y, size_t x, bool black)
{
    const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
    raster[y * R + x / 8] = static_cast<uint8_t>(black ? raster[y * R + x / 8] | bit : raster[y * R + x / 8] & ~bit);
}

// Density is the chance in percent that a dot is a mark. Every bit draws from the generator, so
// adding or reordering calls changes all bands made afterwards from the same seed.
Bytes randomBand(std::mt19937& rng, size_t bytes, int density)
{
    Bytes band(bytes);
    for (uint8_t& b : band) {
        b = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if (static_cast<int>(rng() % 100) < density) {
                b = static_cast<uint8_t>(b | 1 << bit);
            }
        }
    }
    return band;
}

// Thinning from its rules, dot by dot: a mark of a whole group of four rows
// stays when it ends its run (the byte table's seven exceptions aside), when
// the dot below is white, or on the grid (column 1 mod 8 of group row 0,
// column 5 mod 8 of group row 2); a bottom row with nothing below stays.
Bytes referenceThin(const Bytes& raster, size_t R, size_t H, const Bytes* next)
{
    const std::map<int, int> exceptions = {{0x56, 0x54}, {0x89, 0x85}, {0x8A, 0x86}, {0x9C, 0x94},
                                           {0x9D, 0x95}, {0x9E, 0x92}, {0x9F, 0x91}};
    // Decisions read the untouched raster and write to the copy, so clearing one dot cannot make
    // its neighbour look like a run's end.
    Bytes out = raster;
    // Whole groups only: with H = 6 rows 0..3 are thinned and rows 4 and 5 stay as copied.
    for (size_t y = 0; y < H / 4 * 4; ++y) {
        // The last row looks at row 0 of the next band. That happens only when H is a multiple of
        // 4; otherwise the last group's bottom row still has a row of its own band below it.
        const Bytes* belowBand = y + 1 < H ? &raster : next;
        const size_t belowRow = y + 1 < H ? y + 1 : 0;
        if (belowBand == nullptr) {
            continue;
        }
        for (size_t x = 0; x < R * 8; ++x) {
            if (!dotOf(raster, R, y, x)) {
                continue;
            }
            const uint8_t b = raster[y * R + x / 8];
            bool runEnd = x % 8 == 7 ? true : !dotOf(raster, R, y, x + 1);
            // The last column of a byte was taken as a run's end above; a mark at the start of the
            // following byte takes that back. In the row's last byte there is no such neighbour,
            // so the run does end there.
            if (x % 8 == 7 && x + 1 < R * 8 && dotOf(raster, R, y, x + 1)) {
                runEnd = false;
            }
            // For an exception byte the table decides columns 0 to 6 in place of the neighbour
            // test. Only marks reach this point, so table bits that lie on white dots have no
            // effect: 0x8A with entry 0x86 keeps 0x82.
            if (exceptions.count(b) != 0 && x % 8 != 7) {
                runEnd = (exceptions.at(b) >> (7 - x % 8) & 1) != 0;
            } else if (exceptions.count(b) != 0) {
                // Column 7 needs both the table's bit and a run that really ends. 0x89 followed by
                // a byte starting with a mark therefore loses its last dot and keeps 0x80.
                runEnd = runEnd && (exceptions.at(b) & 1) != 0;
            }
            const bool lowerEdge = !dotOf(*belowBand, R, belowRow, x);
            // These dots keep solid areas from vanishing: inside a solid group each byte is left
            // with 0x40 in row 0 and 0x04 in row 2.
            const bool grid = (y % 4 == 0 && x % 8 == 1) || (y % 4 == 2 && x % 8 == 5);
            setDotOf(out, R, y, x, runEnd || lowerEdge || grid);
        }
    }
    return out;
}

Bytes referenceFilter(const Bytes& raster, size_t R, size_t H, size_t width)
{
    Bytes out(R * H, 0);
    // Cells are whole pairs of rows and columns. The odd last row or column, and the padding past
    // the width, stay white from the initial fill, so a band of one row comes out all white.
    for (size_t y = 0; y + 1 < H; y += 2) {
        for (size_t x = 0; x + 1 < width; x += 2) {
            const int marks = dotOf(raster, R, y, x) + dotOf(raster, R, y, x + 1) + dotOf(raster, R, y + 1, x) +
                              dotOf(raster, R, y + 1, x + 1);
            for (size_t dy = 0; dy < 2; ++dy) {
                for (size_t dx = 0; dx < 2; ++dx) {
                    setDotOf(out, R, y + dy, x + dx, marks >= 3);
                }
            }
        }
    }
    return out;
}

Bytes referenceDouble(const Bytes& raster, size_t R, size_t H)
{
    Bytes out(4 * R * H, 0);
    for (size_t y = 0; y < H; ++y) {
        for (size_t x = 0; x < R * 8; ++x) {
            // The four copies of a dot: d / 2 picks the row and d % 2 the column. Whole rows are
            // doubled, including any padding dots past the page's width.
            for (size_t d = 0; d < 4; ++d) {
                setDotOf(out, 2 * R, 2 * y + d / 2, 2 * x + d % 2, dotOf(raster, R, y, x));
            }
        }
    }
    return out;
}

// The rows a sent band carries, decoded with the reference REP3 decoder.
Bytes rowsOf(const SentBand& band, size_t R, size_t H)
{
    if (band.kind == vora::kVoraKindRawBand) {
        // A raw band must have exactly the raster's length, as nothing else tells how many rows it
        // holds.
        EXPECT_EQ(band.data.size(), R * H);
        return band.data;
    }
    EXPECT_EQ(band.kind, vora::kVoraKindRep3Band);
    const auto rows = test_codecs::decodeRep3(band.data, R, H);
    EXPECT_TRUE(rows.has_value());
    // A failed decode yields no bytes, so the caller's comparison fails as well instead of reading
    // an empty optional.
    return rows.value_or(Bytes());
}

TEST(Hb2BandOutput, APageWithoutDrawingSendsTheSameWhiteBandForEveryBand)
{
    for (uint32_t scale : {kScaleNone, kScaleFilter, kScaleDouble}) {
        SCOPED_TRACE(scale);
        Writer writer(0, scale);
        // 200 dots need 25 bytes; the 28-byte rows include padding, which must come out white too.
        ASSERT_EQ(VORAPcodeStartPage(200, 28, 64, 3, writer.global), 0);
        for (int16_t n = 0; n < 3; ++n) {
            EXPECT_EQ(scale == kScaleDouble ? VORAPcodeWhiteBand2(n, writer.global)
                                            : VORAPcodeWhiteBand(n, writer.global),
                      0);
        }
        const size_t R = scale == kScaleDouble ? 56 : 28;
        const auto& bands = writer.sent.bands;
        // Doubling sends each band in two parts, so three bands arrive as six, numbered 0 to 5
        // without a gap.
        ASSERT_EQ(bands.size(), scale == kScaleDouble ? 6u : 3u);
        for (size_t i = 0; i < bands.size(); ++i) {
            EXPECT_EQ(bands[i].band, i);
            EXPECT_EQ(bands[i].kind, vora::kVoraKindRep3Band);
            // The page's white band is built once, at page start, so each sending must carry the
            // same bytes.
            EXPECT_EQ(bands[i].data, bands[0].data);
            EXPECT_EQ(rowsOf(bands[i], R, 64), Bytes(R * 64, 0));
        }
        VORAPcodeEndPage(writer.global);
    }
}

TEST(Hb2BandOutput, TonerSaveWorkedCases)
{
    struct Case {
        const char* name;
        size_t R, H;
        Bytes raster;
        Bytes next;  // empty: no next block
        Bytes expected;
    };
    // Two bytes by eight rows, all marks: two groups of four rows, wide enough to show a byte edge
    // inside the row and the row's right end.
    const Bytes solid(2 * 8, 0xFF);
    // In the solid cases row 0 reads 0x40 0x41: column 1 of each byte stays as grid, and the
    // second byte also keeps bit 0, where the run ends. Row 2 gives 0x04 0x05 in the same way.
    // Rows 1 and 3 have no grid, so only the right edge is left, except that the bottom row stays
    // whole when nothing lies below it.
    const Case cases[] = {
        {"a solid band over white keeps its right edge, bottom row and grid",
         2,
         8,
         solid,
         {},
         {0x40, 0x41, 0x00, 0x01, 0x04, 0x05, 0x00, 0x01, 0x40, 0x41, 0x00, 0x01, 0x04, 0x05, 0xFF, 0xFF}},
        {"a solid band over a solid band keeps no bottom row",
         2,
         8,
         solid,
         solid,
         {0x40, 0x41, 0x00, 0x01, 0x04, 0x05, 0x00, 0x01, 0x40, 0x41, 0x00, 0x01, 0x04, 0x05, 0x00, 0x01}},
        {"a run ending at a byte boundary keeps bit 0",
         2,
         4,
         Bytes{0x0F, 0x00, 0x0F, 0x00, 0x0F, 0x00, 0x0F, 0x00},
         Bytes{0x0F, 0x00},
         {0x01, 0x00, 0x01, 0x00, 0x05, 0x00, 0x01, 0x00}},
        {"a run crossing into the next byte does not",
         2,
         4,
         Bytes{0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0},
         Bytes{0x0F, 0xF0},
         {0x00, 0x50, 0x00, 0x10, 0x04, 0x10, 0x00, 0x10}},
        {"the bytes 0x89 and 0x8A keep their own dots only (and 0x89's run goes on)",
         2,
         4,
         Bytes{0x89, 0x8A, 0x89, 0x8A, 0x89, 0x8A, 0x89, 0x8A},
         Bytes{0x89, 0x8A},
         {0x80, 0x82, 0x80, 0x82, 0x80, 0x82, 0x80, 0x82}},
        {"the byte 0x9E keeps its table's dots and the grid",
         1,
         4,
         Bytes{0x9E, 0x9E, 0x9E, 0x9E},
         Bytes{0x9E},
         {0x92, 0x92, 0x96, 0x92}},
        {"rows after the last whole group are left as they are",
         1,
         6,
         Bytes(6, 0xFF),
         {},
         {0x41, 0x01, 0x05, 0x01, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GetEdgeBand thins in place, so it works on a copy and the case's raster remains for the
        // reference and the edge row check.
        Bytes raster = c.raster;
        Bytes edge(c.R, 0);
        GetEdgeBand(static_cast<int32_t>(c.R), static_cast<int32_t>(c.H), raster.data(), edge.data(),
                    c.next.empty() ? nullptr : c.next.data());
        EXPECT_EQ(raster, c.expected);
        // Holding the reference to the same hand-written bytes is what lets the random test below
        // rely on it.
        EXPECT_EQ(raster, referenceThin(c.raster, c.R, c.H, c.next.empty() ? nullptr : &c.next));
        // The edge row holds the last whole group's bottom row unthinned.
        const size_t last = (c.H / 4 * 4 - 1) * c.R;
        EXPECT_EQ(edge, Bytes(c.raster.begin() + static_cast<ptrdiff_t>(last),
                              c.raster.begin() + static_cast<ptrdiff_t>(last + c.R)));
    }
}

TEST(Hb2BandOutput, ScalingWorkedCases)
{
    // Two marks of a 2 x 2 cell give white, three give four marks.
    const Bytes two = {0xC0, 0x00};
    const Bytes three = {0xC0, 0x80};
    Bytes out(2);
    // Both cases write to the same output, so the second also shows that marks are set over
    // earlier contents.
    for (const auto& [source, expected] : {std::pair{two, Bytes{0x00, 0x00}}, std::pair{three, Bytes{0xC0, 0xC0}}}) {
        Bytes in = source;
        const vora::VORAImage from{in.data(), 8, 2, 1, 1};
        vora::VORAImage to{out.data(), 8, 2, 1, 1};
        BiLinear_Interpolation(&from, &to);
        EXPECT_EQ(out, expected);
    }
    // One mark at (x, y) = (3, 1) doubles to (6, 2)..(7, 3).
    Bytes mark = {0x00, 0x10};
    // Filled with 0xAA so that a byte the scaler fails to write shows up as a difference, even
    // where white is expected.
    Bytes doubled(8, 0xAA);
    const vora::VORAImage from{mark.data(), 8, 2, 1, 1};
    vora::VORAImage to{doubled.data(), 16, 4, 2, 1};
    Interpolation(&from, &to);
    EXPECT_EQ(doubled, (Bytes{0, 0, 0, 0, 0x03, 0, 0x03, 0}));
}

// Checks each step against its reference alone, without a page or a writer around it.
TEST(Hb2BandOutput, ThinningAndScalingMatchTheirReferencesOnRandomBands)
{
    std::mt19937 rng(1030);
    // One row has neither a whole group nor a pair; 7 leaves three rows after one group and one
    // row after three pairs; 64 divides evenly; 255 is the tallest band the writer accepts.
    for (size_t H : {1, 7, 64, 255}) {
        for (int round = 0; round < 6; ++round) {
            const size_t R = 1 + rng() % 40;
            // Up to 7 dots short of the full row, so that odd widths and padding bits occur.
            const size_t width = R * 8 - rng() % 8;
            SCOPED_TRACE(testing::Message() << H << " rows of " << R << " bytes, round " << round);
            // Dense bands give long runs and many cells with three marks or more; the sparser ones
            // give many run ends.
            const int density = round % 3 == 0 ? 90 : 40;
            const Bytes raster = randomBand(rng, R * H, density);
            const Bytes next = randomBand(rng, R, density);
            Bytes thinned = raster;
            Bytes edge(R);
            // Even rounds have no next band. Among these heights only 64 ends on a whole group, so
            // only there does the next row change the result.
            GetEdgeBand(static_cast<int32_t>(R), static_cast<int32_t>(H), thinned.data(), edge.data(),
                        round % 2 == 0 ? nullptr : next.data());
            EXPECT_EQ(thinned, referenceThin(raster, R, H, round % 2 == 0 ? nullptr : &next));

            Bytes in = raster;
            // The filter must write every byte, including white ones, or the 0xAA shows.
            Bytes filtered(R * H, 0xAA);
            const vora::VORAImage from{in.data(), static_cast<int32_t>(width), static_cast<int32_t>(H),
                                       static_cast<int32_t>(R), 1};
            vora::VORAImage to{filtered.data(), static_cast<int32_t>(width), static_cast<int32_t>(H),
                               static_cast<int32_t>(R), 1};
            BiLinear_Interpolation(&from, &to);
            EXPECT_EQ(filtered, referenceFilter(raster, R, H, width));

            Bytes doubled(4 * R * H, 0xAA);
            // The same source image serves both scalers; the target has twice the width, height
            // and row bytes, four times the data.
            vora::VORAImage big{doubled.data(), static_cast<int32_t>(2 * width), static_cast<int32_t>(2 * H),
                                static_cast<int32_t>(2 * R), 1};
            Interpolation(&from, &big);
            EXPECT_EQ(doubled, referenceDouble(raster, R, H));
        }
    }
}

// Draws the band rasters into blocks through a rectangle per mark run and
// ends the page as the band loop does.
void sendPage(Writer& writer, const std::vector<Bytes>& rasters)
{
    // All blocks are made and drawn before any band is ended, because ending a band also takes the
    // block below it. An empty raster leaves a null entry, the way a band nobody drew on looks.
    std::vector<_IMCode*> blocks;
    for (size_t n = 0; n < rasters.size(); ++n) {
        _IMCode* block = nullptr;
        if (!rasters[n].empty()) {
            block = VORAPcodeNewBlock(static_cast<int16_t>(n), writer.global);
            ASSERT_NE(block, nullptr);
            VORAPcodeLogicalFunc(block, 0xFF, writer.global);  // marks, whatever the operands
            const auto R = static_cast<size_t>(writer.global->rowBytes);
            for (size_t y = 0; y < rasters[n].size() / R; ++y) {
                for (size_t x = 0; x < R * 8; ++x) {
                    if (dotOf(rasters[n], R, y, x)) {
                        // Every mark is its own rectangle of one dot, with both ends equal because
                        // they are included.
                        VORAPcodeRectangle(block, static_cast<uint16_t>(x), static_cast<uint16_t>(x),
                                           static_cast<uint8_t>(y), static_cast<uint8_t>(y), writer.global);
                    }
                }
            }
        }
        blocks.push_back(block);
    }
    // Bands are closed from top to bottom, and each block is freed only after its own band end.
    // The next block is thus still alive, and not yet thinned, when its first row is needed.
    for (size_t n = 0; n < blocks.size(); ++n) {
        if (blocks[n] == nullptr) {
            writer.global->scaleMode == kScaleDouble ? VORAPcodeWhiteBand2(static_cast<int16_t>(n), writer.global)
                                                     : VORAPcodeWhiteBand(static_cast<int16_t>(n), writer.global);
            continue;
        }
        // Must return 0 even where the fixture's callback is set to answer with a failure.
        EXPECT_EQ(VORAPcodeEndBand(blocks[n], n + 1 < blocks.size() ? blocks[n + 1] : nullptr, writer.global), 0);
        VORAPcodeFreeBlock(blocks[n], writer.global);
    }
}

// Runs whole pages through every pairing of scale mode and toner save, and compares what the
// callback received with the references chained in the same order.
TEST(Hb2BandOutput, SentBandsDecodeToTheThinnedAndScaledRasters)
{
    std::mt19937 rng(1031);
    for (uint32_t scale : {kScaleNone, kScaleFilter, kScaleDouble}) {
        for (uint32_t flags : {0u, kTonerSave}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", flags " << flags);
            constexpr size_t R = 8;
            constexpr size_t H = 12;
            Writer writer(flags, scale);
            ASSERT_EQ(VORAPcodeStartPage(64, R, H, 5, writer.global), 0);
            // Band 2 has no block; band 4 is noise that REP3 cannot fit.
            std::vector<Bytes> rasters = {randomBand(rng, R * H, 3),
                                          randomBand(rng, R * H, 70),
                                          {},
                                          randomBand(rng, R * H, 10),
                                          randomBand(rng, R * H, 50)};
            // Whole random bytes replace the band made above; those earlier draws still advance
            // the generator.
            for (uint8_t& b : rasters[4]) {
                b = static_cast<uint8_t>(rng());
            }
            writer.sent.answer = vora::kVoraCallbackFailure;  // not looked at
            sendPage(writer, rasters);
            const size_t per = scale == kScaleDouble ? 2 : 1;
            ASSERT_EQ(writer.sent.bands.size(), 5 * per);
            for (size_t n = 0; n < rasters.size(); ++n) {
                // A band without a block is expected to be white, and thinning does not apply to
                // it.
                Bytes expected = rasters[n].empty() ? Bytes(R * H, 0) : rasters[n];
                if (flags == kTonerSave && !rasters[n].empty()) {
                    const bool hasNext = n + 1 < rasters.size() && !rasters[n + 1].empty();
                    // The next band is passed as it was drawn, not thinned: the lower edge is
                    // judged against the original marks.
                    expected = referenceThin(expected, R, H, hasNext ? &rasters[n + 1] : nullptr);
                }
                // Scaling starts from the thinned raster; the other order would give different
                // dots.
                if (scale == kScaleFilter) {
                    expected = referenceFilter(expected, R, H, 64);
                } else if (scale == kScaleDouble) {
                    expected = referenceDouble(expected, R, H);
                }
                const size_t outR = R * per;
                for (size_t half = 0; half < per; ++half) {
                    SCOPED_TRACE(testing::Message() << "band " << n << " part " << half);
                    const SentBand& sent = writer.sent.bands[n * per + half];
                    EXPECT_EQ(sent.band, n * per + half);
                    // Doubled, 12 rows of 8 bytes become 24 rows of 16, sent as two parts of 12
                    // rows; the second part starts at byte 192.
                    const auto from = static_cast<ptrdiff_t>(half * outR * H);
                    EXPECT_EQ(rowsOf(sent, outR, H), Bytes(expected.begin() + from,
                                                           expected.begin() + from + static_cast<ptrdiff_t>(outR * H)));
                }
            }
            // Noise goes raw (at the raw length, checked by rowsOf); a
            // sparse band is coded. Doubled rows repeat, so they fit.
            if (scale == kScaleNone) {
                EXPECT_EQ(writer.sent.bands[4 * per].kind, vora::kVoraKindRawBand);
            }
            EXPECT_EQ(writer.sent.bands[0].kind, vora::kVoraKindRep3Band);
            VORAPcodeEndPage(writer.global);
        }
    }
}

// Runs page(scale) in scale modes 0 and 2 with allocation n failing, for
// n = 1, 2, ... until a run meets no failure.
template <class Page>
void sweepAllocations(Page page)
{
    // Ends once a run asks for fewer allocations than n, so the injected failure never comes up.
    bool finished = false;
    // The upper bound keeps a page that always meets a failure from looping forever; the check
    // after the loop then fails the test.
    for (uint64_t n = 1; !finished && n < 1000; ++n) {
        for (uint32_t scale : {kScaleNone, kScaleDouble}) {
            SCOPED_TRACE(testing::Message() << "allocation " << n << ", scale " << scale);
            // Armed before the page runs, so that the writer's own context, made inside it, is
            // among the allocations that can fail.
            render_standin::failAllocation(n);
            page(scale);
            // The outcome is read before the injection is switched off for the next run.
            finished = !render_standin::allocationFailed();
            render_standin::failAllocation(0);
        }
    }
    EXPECT_TRUE(finished);
}

TEST(Hb2BandOutput, EveryFailedAllocationLeavesNothingAndDropsNoBand)
{
    std::mt19937 rng(1032);
    const std::vector<Bytes> rasters = {randomBand(rng, 8 * 12, 20), {}, randomBand(rng, 8 * 12, 20)};
    sweepAllocations([&](uint32_t scale) {
        Writer writer(kTonerSave, scale);
        // The context itself could not be made, so there is no page to check.
        if (writer.global == nullptr) {
            return;
        }
        const uint16_t started = VORAPcodeStartPage(64, 8, 12, 3, writer.global);
        if (started != 0) {
            // With valid arguments, lack of memory is the only acceptable reason for not starting.
            EXPECT_EQ(started, vora::kVoraNoMemory);
            // Ending a page that failed to start releases the buffers it did get.
            VORAPcodeEndPage(writer.global);
            return;
        }
        // Once the page has started, a block that cannot be made is
        // the band table's loss; the close still sends every band.
        std::vector<_IMCode*> blocks;
        for (size_t b = 0; b < rasters.size(); ++b) {
            // A failed block gives the same null entry as the empty band, so both are closed as
            // white bands below.
            blocks.push_back(rasters[b].empty() ? nullptr : VORAPcodeNewBlock(static_cast<int16_t>(b), writer.global));
        }
        for (size_t b = 0; b < blocks.size(); ++b) {
            if (blocks[b] == nullptr) {
                EXPECT_EQ(scale == kScaleDouble ? VORAPcodeWhiteBand2(static_cast<int16_t>(b), writer.global)
                                                : VORAPcodeWhiteBand(static_cast<int16_t>(b), writer.global),
                          0);
            } else {
                VORAPcodeEndBand(blocks[b], b + 1 < blocks.size() ? blocks[b + 1] : nullptr, writer.global);
                VORAPcodeFreeBlock(blocks[b], writer.global);
            }
        }
        // The count holds whichever allocation failed: a lost block may cost its drawing, but not
        // its place in the sequence of bands.
        EXPECT_EQ(writer.sent.bands.size(), scale == kScaleDouble ? 6u : 3u);
        VORAPcodeEndPage(writer.global);
    });
}

// A page drawn through the band tables (spans, vertical runs, rectangles, an
// XOR stroke, a glyph) and closed as the band loop does, each allocation
// failing in turn: a page that started sends every band once, in order.
TEST(Hb2BandOutput, APageWithEachAllocationFailingSendsEveryBandOrFailsToStart)
{
    Bytes glyph(2 * 12, 0x5A);
    // One row of 32 marks, used as a solid tile for the pattern and later for the source.
    Bytes ones(4, 0xFF);
    sweepAllocations([&](uint32_t scale) {
        Writer writer(kTonerSave, scale);
        if (writer.global == nullptr) {
            return;
        }
        constexpr int32_t kBands = 4;
        // Four bands of 8 rows, 32 rows in all; the drawing below reaches down to row 31, the last
        // one.
        const uint16_t started = VORAPcodeStartPage(128, 16, 8, kBands, writer.global);
        if (started != 0) {
            EXPECT_EQ(started, vora::kVoraNoMemory);
            VORAPcodeEndPage(writer.global);
            return;
        }
        // The device only points at the tables, so they are declared first and outlive it.
        std::vector<DBandTbl> tables(kBands, initialBandTbl());
        device dev{};
        dev.pcodeGlobal = writer.global;
        dev.bandHeight = 8;
        dev.bandCount = kBands;
        dev.patternOpaque = dev.opaque = 1;
        dev.logicalFunc = dev.requestedFunc = dev.logicalFunc2 = 0xFF;
        dev.bands = tables.data();
        // No pending spans or runs yet: a first band above any real one and a last band of -1 form
        // an empty range.
        dev.lsetFirstBand = dev.vsetFirstBand = INT16_MAX;
        dev.lsetLastBand = dev.vsetLastBand = -1;
        // Failures are the drawing's to report; the page still closes whole.
        SetPCodeLset(3, 40, 2, &dev);
        SetPCodeVset(7, 1, 12, &dev);
        SetPCodeRectangle(10, 90, 5, 6, &dev);
        // Pending spans and runs are encoded while the function they were drawn with is still set;
        // the next step changes it.
        dEncodeRemainedLset(&dev);
        dEncodeRemainedVset(&dev);
        dev.logicalFunc = dev.requestedFunc = 0x5A;
        dev.patternTile = {ones.data(), 32, 1, 4, 1};
        SetPCodeXORRectangle(20, 30, 3, 9, &dev);
        SetPCodeXORRectangle(25, 50, 6, 7, &dev);
        // The XOR stroke is flushed for the same reason, before the glyph switches to another
        // function and tile.
        dFlushXORLset(&dev);
        dev.logicalFunc = dev.requestedFunc = 0xCC;
        dev.sourceTile = {ones.data(), 32, 1, 4, 1};
        dev.image = {glyph.data(), 16, 12, 2, 1};
        dev.imageMatrix = {65536, 0, 0, 65536, 16 * -60, 16 * -20};
        SetPCodeBitmapBlock(63, 75, 20, 31, &dev);
        for (int32_t b = 0; b < kBands; ++b) {
            DBandTbl& tbl = tables[static_cast<size_t>(b)];
            // Null covers both a band nothing was drawn on and one whose block could not be made;
            // either way the band must still be sent.
            if (tbl.block == nullptr) {
                EXPECT_EQ(scale == kScaleDouble ? VORAPcodeWhiteBand2(static_cast<int16_t>(b), writer.global)
                                                : VORAPcodeWhiteBand(static_cast<int16_t>(b), writer.global),
                          0);
                continue;
            }
            // The band below may have no block even when this one does, in which case the band end
            // gets null.
            const _IMCode* next = b + 1 < kBands ? tables[static_cast<size_t>(b) + 1].block : nullptr;
            // Unlike the drawing calls, whose results are ignored, closing a band has to succeed
            // even when the failing allocation falls inside it.
            EXPECT_EQ(VORAPcodeEndBand(tbl.block, next, writer.global), 0);
            VORAPcodeFreeBlock(tbl.block, writer.global);
            // Cleared so that dFreeBandTables does not find a block that is already freed.
            tbl.block = nullptr;
        }
        const size_t per = scale == kScaleDouble ? 2 : 1;
        ASSERT_EQ(writer.sent.bands.size(), kBands * per);
        for (size_t i = 0; i < writer.sent.bands.size(); ++i) {
            // Numbers equal to positions mean that no band was skipped, repeated or sent out of
            // order, with doubled parts counted as bands of their own.
            EXPECT_EQ(writer.sent.bands[i].band, i);
        }
        // The tables are released while the writer's context is still there; the page ends after
        // that.
        dFreeBandTables(&dev);
        VORAPcodeEndPage(writer.global);
    });
}

}  // namespace
}  // namespace render::tessahb2
