// High-quality scaled-image painters against a plain model of the rule:
// seeded images, scales, band heights, clips and logical functions, every
// band byte and the bounding box compared.

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "../hi_rows.h"
#include "painter_fixture.h"
#include "render/painters/magnification.h"

namespace render::painters::testing {
namespace {

const PainterContext kPlain{&sse2Routines(), false};

// The four painter entry points: direct or palette samples, into a colour or a gray band.
enum class Form { Colour, Gray, ColourIndex, GrayIndex };

// The piece as the model sees it: a source pixel per column and row (the
// gray value in the low byte), where a row ends, and the clip.
struct ModelPiece {
    bool colour = true;
    std::function<uint32_t(int64_t, int64_t)> pixel;
    // For the direct forms columns is the row length, padding included; for the index forms it is
    // the source width.
    int64_t columns = 0, rows = 0;
    int64_t q0 = 0, r0 = 0, width = 0, height = 0;
    uint32_t mx = 0x10000, my = 0x10000;
    // Band pixels cut from the first source column's span and the first source row's span. Later
    // spans are not cut.
    int64_t left = 0, top = 0;
    uint32_t attribute = 0;
};

int64_t edge(int64_t i, uint32_t m)
{
    return (i * int64_t{m}) >> 16;
}

// Decides whether two neighbours are close enough to repeat rather than ramp; a difference of
// exactly 25 levels still repeats. Colours are compared by weighted brightness alone, so two
// different hues of equal brightness count as alike.
bool alike(const ModelPiece& m, uint32_t a, uint32_t b)
{
    if (!m.colour) {
        return std::abs(int64_t{a & 0xFF} - int64_t{b & 0xFF}) <= 25;
    }
    // Red is the low byte. The weights add up to 65536, so a neutral gray of level v has key v *
    // 65536 and the limit of 25 levels means the same as in gray.
    const auto k = [](uint32_t v) {
        return 19595 * int64_t{v & 0xFF} + 38470 * int64_t{(v >> 8) & 0xFF} + 7471 * int64_t{(v >> 16) & 0xFF};
    };
    return std::abs(k(a) - k(b)) <= 25 * 65536;
}

// Mixes two pixels channel by channel, where wa and wb must add up to n. The division rounds down:
// 0 and 255 with weights 1 and 1 give 127. A colour result takes its top byte from the attribute,
// a gray one leaves it zero.
uint32_t blend(const ModelPiece& m, uint32_t a, uint32_t b, int64_t wa, int64_t wb, int64_t n)
{
    const int channels = m.colour ? 3 : 1;
    uint32_t out = m.colour ? (m.attribute & 0xFF000000u) : 0;
    for (int c = 0; c < channels; ++c) {
        const int64_t x = wa * ((a >> (8 * c)) & 0xFF) + wb * ((b >> (8 * c)) & 0xFF);
        out |= static_cast<uint32_t>(x / n) << (8 * c);
    }
    return out;
}

// One source row scaled across the piece's width.
std::vector<uint32_t> across(const ModelPiece& m, int64_t r)
{
    std::vector<uint32_t> out;
    int64_t q = m.q0;
    int64_t cut = m.left;
    while (static_cast<int64_t>(out.size()) < m.width) {
        const uint32_t p = m.pixel(q, r);
        // The last column is paired with itself, so it repeats instead of ramping.
        const uint32_t s = q < m.columns - 1 ? m.pixel(q + 1, r) : p;
        int64_t k = edge(q + 1, m.mx) - edge(q, m.mx) - cut;
        // Clipping comes before the ramp, so a span cut off by the piece's right edge reaches its
        // neighbour in fewer steps. A span of 4 with two pixels left goes 0, 127 rather than 0,
        // 63.
        k = std::min(k, m.width - static_cast<int64_t>(out.size()));
        for (int64_t j = 0; j < k; ++j) {
            // With j at 0 the weight of the neighbour is zero, so a span starts on its own pixel's
            // value.
            out.push_back(alike(m, p, s) ? p : blend(m, p, s, k - j, j, k));
        }
        ++q;
        // The mask shortens the first span and must not touch the ones after it.
        cut = 0;
        if (q >= m.columns) {
            // Once the source runs out, its last column fills the rest of the width.
            while (static_cast<int64_t>(out.size()) < m.width) {
                out.push_back(m.pixel(m.columns - 1, r));
            }
        }
    }
    return out;
}

// The scaled value of every pixel of the piece, row by row.
std::vector<std::vector<uint32_t>> scaled(const ModelPiece& m)
{
    struct Block {
        int64_t start, count;
        std::vector<uint32_t> first;
    };
    std::vector<Block> blocks;
    int64_t done = 0;
    int64_t r = m.r0;
    int64_t cut = m.top;
    while (done < m.height) {
        int64_t n = edge(r + 1, m.my) - edge(r, m.my) - cut;
        // A last source row with an empty span still gets the band row if exactly one is left to
        // fill. At 0.5 with three source rows and a height of 2, the third row is painted this
        // way.
        if (n == 0 && r == m.rows - 1 && m.height - done == 1) {
            n = 1;
        }
        // A source row without a span makes no block, so the ramps below join neighbouring blocks
        // and skip the dropped row altogether.
        if (n != 0) {
            // A clipped block fills the piece and is therefore the last, and the last block never
            // ramps. Unlike the horizontal case, clipping leaves vertical ramps unchanged.
            n = std::min(n, m.height - done);
            blocks.push_back(Block{done, n, across(m, r)});
            done += n;
        }
        ++r;
        cut = 0;
        if (r >= m.rows) {
            break;
        }
    }
    // Rows stay empty when no block was made; the caller takes that to mean the band is untouched.
    std::vector<std::vector<uint32_t>> out(static_cast<size_t>(m.height));
    for (size_t b = 0; b < blocks.size(); ++b) {
        const Block& block = blocks[b];
        const bool last = b + 1 == blocks.size();
        // The last block stretches to the bottom of the piece, which repeats its row when the
        // source ends early.
        const int64_t end = last ? m.height : block.start + block.count;
        for (int64_t i = block.start; i < end; ++i) {
            const int64_t j = i - block.start;
            std::vector<uint32_t>& row = out[static_cast<size_t>(i)];
            row = block.first;
            // The first row of a block is the scaled source row itself, and the last block has
            // nothing to ramp towards.
            if (j == 0 || last) {
                continue;
            }
            const std::vector<uint32_t>& next = blocks[b + 1].first;
            for (size_t c = 0; c < row.size(); ++c) {
                const uint32_t a = block.first[c];
                // The choice is made per pixel, so one row may ramp in some columns and repeat in
                // others.
                if (!alike(m, a, next[c])) {
                    row[c] = blend(m, a, next[c], block.count - j, j, block.count);
                }
            }
        }
    }
    return out;
}

// Smooth fields with noise (about half the neighbours ramp), pure noise, a
// flat field, hard stripes, and neighbours on either side of the threshold:
// keys exactly 25 levels apart and one above, neutral grays 25 and 26 apart.
uint32_t sample(int kind, int64_t q, int64_t r, std::mt19937& random)
{
    const auto noise = [&](uint32_t spread) { return static_cast<uint32_t>(random() % spread); };
    switch (kind) {
    case 0: {
        const auto base = static_cast<uint32_t>((q * 7 + r * 3) / 5) & 0xFF;
        return ((base + noise(40)) & 0xFF) | (((base * 2 + noise(40)) & 0xFF) << 8) |
               (((255 - base + noise(40)) & 0xFF) << 16) | (noise(256) << 24);
    }
    case 1:
        return static_cast<uint32_t>(random());
    case 2:
        return 0x7A406080u;
    case 3:
        // The random top byte must have no influence: the similarity test and the blend read the
        // three colour channels alone.
        return ((q / 3 + r) % 2 == 0 ? 0x00101010u : 0x00F0E0D0u) | (noise(256) << 24);
    default: {
        // From the base colour the second entry is just over the limit and ramps, while the third
        // is exactly on it and repeats. The neutral levels are 100, 125 and 126.
        static const uint32_t kEdge[] = {
            150 | 100 << 8 | 120 << 16,  // a base colour
            186 | 126 << 8 | 111 << 16,  // its key + 1638401
            24 | 199 << 8 | 160 << 16,   // its key + 1638400
            0x646464u,
            0x7D7D7Du,
            0x7E7E7Eu,
        };
        return kEdge[noise(std::size(kEdge))];
    }
    }
}

// Draws a scale that is usually from the table, sometimes any value from 0.25 to just under 9, and
// rarely 32767. The table reaches from 3/65536, where nearly all spans are empty, to 144, where
// one span can fill the band.
uint32_t pickScale(std::mt19937& random)
{
    static const uint32_t kScales[] = {0x3,     0x7FFF,  0x8000,  0xC000,  0x10000,  0x10001, 0x18000,
                                       0x20000, 0x28000, 0x30000, 0x48000, 0x100000, 0x900000};
    if (random() % 40 == 0) {
        return 0x7FFF0000u;
    }
    if (random() % 3 == 0) {
        return 0x4000 + static_cast<uint32_t>(random() % 0x8C000);
    }
    return kScales[random() % std::size(kScales)];
}

// Draws one piece, predicts the band and the bounding box from the model, then paints and
// compares. All draws come from one generator, so adding, removing or reordering one changes the
// cases that follow.
void runCase(std::mt19937& random, Form form, uint8_t code)
{
    const bool colour = form == Form::Colour || form == Form::ColourIndex;
    const bool index = form == Form::ColourIndex || form == Form::GrayIndex;
    // Tall bands let blocks grow past what the packed rows divide.
    const int32_t bandRows = random() % 8 == 0 ? 150 : random() % 4 == 0 ? 64 : 1 + static_cast<int32_t>(random() % 20);
    const int32_t bandWidth = 8 + static_cast<int32_t>(random() % 90);
    Bands bands(1, bandWidth, bandRows, colour, random);
    CGBand& band = bands[0];
    State s = randomState(random, colour, PatternState::None, code);
    bands.apply(s);
    CEnvironment* env = band.GetEnv();

    // The source: columns, the row length, rows and the samples.
    const auto columns = 1 + static_cast<int32_t>(random() % 40);
    // About a third of the sources may get up to three padding samples per row, which the direct
    // and index forms treat differently.
    const int32_t pitch = columns + (random() % 3 == 0 ? static_cast<int32_t>(random() % 4) : 0);
    const auto rows = 1 + static_cast<int32_t>(random() % 30);
    const int kind = static_cast<int>(random() % 5);
    std::vector<uint32_t> words(static_cast<size_t>(pitch) * rows);
    std::vector<uint8_t> bytes(words.size());
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t q = 0; q < pitch; ++q) {
            const size_t at = static_cast<size_t>(r) * pitch + q;
            words[at] = sample(kind, q, r, random);
            // The gray or index sample is one of the word's three colour channels, picked anew
            // each time, and never the top byte.
            bytes[at] = static_cast<uint8_t>(words[at] >> (8 * (random() % 3)));
        }
    }
    std::vector<IMRgbColor> palette(256);
    for (IMRgbColor& e : palette) {
        const uint32_t v = sample(kind, random() % 64, 0, random);
        e = IMRgbColor{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    }
    if (index) {
        env->SetColorPalette(palette.data());
    }

    ModelPiece m;
    m.colour = colour;
    m.rows = rows;
    // The direct forms scale padding samples like any other column, while the index forms stop at
    // the source width.
    m.columns = index ? columns : pitch;
    // The lambda refers to this function's buffers, so the model must not be used after runCase
    // returns.
    m.pixel = [&](int64_t q, int64_t r) -> uint32_t {
        const size_t at = static_cast<size_t>(r * pitch + q);
        if (!index) {
            return colour ? words[at] : bytes[at];
        }
        const IMRgbColor& e = palette[bytes[at]];
        // The palette's fourth byte is left out, and a gray band takes the red byte alone.
        return colour ? uint32_t{e.red} | uint32_t{e.green} << 8 | uint32_t{e.blue} << 16 : e.red;
    };
    m.mx = pickScale(random);
    m.my = pickScale(random);
    // For the direct forms the start column may fall in the padding, at or beyond srcWidth, and
    // must still be accepted.
    m.q0 = static_cast<int64_t>(random() % static_cast<uint32_t>(m.columns));
    m.r0 = static_cast<int64_t>(random() % static_cast<uint32_t>(rows));
    const int64_t firstSpan = edge(m.q0 + 1, m.mx) - edge(m.q0, m.mx);
    const int64_t firstRows = edge(m.r0 + 1, m.my) - edge(m.r0, m.my);
    // The mask may use up the whole first span, hence the + 1, but no more, because a larger one
    // would be refused. Half of the cases have no mask.
    m.left = random() % 2 == 0 ? 0 : static_cast<int64_t>(random() % static_cast<uint64_t>(firstSpan + 1));
    m.top = random() % 2 == 0 ? 0 : static_cast<int64_t>(random() % static_cast<uint64_t>(firstRows + 1));
    const auto x = static_cast<int32_t>(random() % static_cast<uint32_t>(bandWidth));
    const auto y = static_cast<int32_t>(random() % static_cast<uint32_t>(bandRows));
    m.width = 1 + static_cast<int64_t>(random() % static_cast<uint32_t>(bandWidth - x));
    m.height = 1 + static_cast<int64_t>(random() % static_cast<uint32_t>(bandRows - y));
    env->SetXMagnify(static_cast<int32_t>(m.mx));
    env->SetYMagnify(static_cast<int32_t>(m.my));
    env->SetMask2(static_cast<int32_t>(m.top), static_cast<int32_t>(m.left));
    const uint32_t attribute = colour ? band.GetColourEnv()->GetAttribute(0) : 0;
    m.attribute = attribute;

    SPImage p{};
    p.data = colour && !index ? static_cast<const void*>(words.data()) : bytes.data();
    p.srcWidth = columns;
    p.srcHeight = rows;
    p.srcPitch = pitch;
    p.srcX = static_cast<int32_t>(m.q0);
    p.srcY = static_cast<int32_t>(m.r0);
    p.x = x;
    p.row = y;
    p.width = static_cast<int32_t>(m.width);
    p.height = static_cast<int32_t>(m.height);
    p.depth = colour ? 32 : 8;
    const uint32_t capabilities = random() % 2 == 0 ? 0x20000u : 0u;
    SCOPED_TRACE(::testing::Message() << "form " << int(form) << " code " << int(code) << " kind " << kind << " src "
                                      << columns << "/" << pitch << "x" << rows << " m " << std::hex << m.mx << ","
                                      << m.my << std::dec << " q0 " << m.q0 << " r0 " << m.r0 << " masks " << m.left
                                      << "," << m.top << " at " << x << "," << y << " size " << m.width << "x"
                                      << m.height << " band " << bandWidth << "x" << bandRows);

    // The expected band: the model's values put through the pixel rule.
    const size_t length = static_cast<size_t>(band.GetLength());
    // The prediction starts as a copy of the whole band, so the comparison also catches bytes
    // written outside the piece. It has to be taken before painting.
    std::vector<uint8_t> expected(band.GetBuf(), band.GetBuf() + length);
    const std::vector<std::vector<uint32_t>> values = scaled(m);
    for (int64_t i = 0; i < m.height; ++i) {
        // No block at all (every source row dropped) leaves the band alone.
        if (values[static_cast<size_t>(i)].empty()) {
            continue;
        }
        for (int64_t c = 0; c < m.width; ++c) {
            const uint32_t v = values[static_cast<size_t>(i)][static_cast<size_t>(c)];
            if (colour) {
                auto* d = reinterpret_cast<uint32_t*>(expected.data()) + (y + i) * band.GetRowWords() + x + c;
                // A copy takes its top byte from the attribute and XOR keeps the destination's;
                // other codes go through the environment's own logical function with the solid
                // pattern colour.
                if (code == 0xCC) {
                    *d = attribute | (v & 0xFFFFFFu);
                } else if (code == 0x66) {
                    *d = ((v ^ *d) & 0xFFFFFFu) | (*d & 0xFF000000u);
                } else {
                    *d = band.GetColourEnv()->GetLogicalFunc()(v, band.GetColourEnv()->GetPatFGColorPack(), *d,
                                                               attribute);
                }
            } else {
                uint8_t* d = expected.data() + (y + i) * band.GetRowBytes() + x + c;
                const auto g = static_cast<uint8_t>(v);
                if (code == 0xCC) {
                    *d = g;
                } else if (code == 0x66) {
                    *d = static_cast<uint8_t>(g ^ *d);
                } else {
                    *d = band.GetGrayEnv()->GetLogicalFunc()(g, band.GetGrayEnv()->GetPatFGColor(), *d);
                }
            }
        }
    }
    // Index forms, and direct forms with a nonzero capability word, report to the image box; the
    // remaining cases use the general one.
    CBoundingBox* box = capabilities != 0 || index ? env->GetImageBBox() : env->GetBBox();
    // The expected corners must be worked out before painting, because the painter changes this
    // same box. They cover the whole piece, even when each source row was dropped and no pixel
    // changes.
    const int32_t lx = std::min(box->GetLx(), x);
    const auto rx = std::max(box->GetRx(), static_cast<int32_t>(x + m.width - 1));
    const int32_t ty = std::min(box->GetTy(), y);
    const auto dy = std::max(box->GetDy(), static_cast<int32_t>(y + m.height - 1));

    std::vector<uint8_t> work(static_cast<size_t>(bandRows + 2) * band.GetRowWords() * 8);
    switch (form) {
    case Form::Colour:
        imHIImageSpread(kPlain, &band, band.GetColourEnv(), &p, work.data(), capabilities);
        break;
    case Form::Gray:
        imHIImageSpreadGray(kPlain, &band, band.GetGrayEnv(), &p, work.data(), capabilities);
        break;
    case Form::ColourIndex:
        imIndexImageHISpread(kPlain, &band, band.GetColourEnv(), &p, work.data());
        break;
    case Form::GrayIndex:
        imIndexImageHISpreadGray(kPlain, &band, band.GetGrayEnv(), &p, work.data());
        break;
    }
    // A failed assertion leaves this function and not the test, so the caller has to look for
    // failures itself.
    ASSERT_EQ(band.GetRejectedRecords(), 0u);
    if (std::memcmp(expected.data(), band.GetBuf(), length) != 0) {
        for (size_t k = 0; k < length; ++k) {
            if (expected[k] != band.GetBuf()[k]) {
                const auto row = static_cast<int32_t>(k / static_cast<size_t>(band.GetRowBytes()));
                const auto at = static_cast<int32_t>(k % static_cast<size_t>(band.GetRowBytes()));
                // One difference is enough to find a case, so the search stops there and the log
                // stays short.
                ADD_FAILURE() << "first difference at row " << row << " byte " << at << ": expected "
                              << int(expected[k]) << ", painted " << int(band.GetBuf()[k]);
                break;
            }
        }
    }
    EXPECT_EQ(box->GetLx(), lx);
    EXPECT_EQ(box->GetRx(), rx);
    EXPECT_EQ(box->GetTy(), ty);
    EXPECT_EQ(box->GetDy(), dy);
}

TEST(HighQualityReference, SeededPiecesMatchThePlainModel)
{
    std::mt19937 random(55);
    const std::vector<uint8_t> codes = sampledCodes(random, 4);
    for (int round = 0; round < 150; ++round) {
        for (const Form form : {Form::Colour, Form::Gray, Form::ColourIndex, Form::GrayIndex}) {
            // Half of the draws go straight to the copy and XOR codes, which the model handles
            // separately; the rest use the sampled codes.
            const uint8_t code = random() % 2 == 0 ? (random() % 2 == 0 ? 0xCC : 0x66) : codes[random() % codes.size()];
            SCOPED_TRACE(round);
            runCase(random, form, code);
            // Stops at the first failing piece, so that its trace is not buried under later ones.
            if (::testing::Test::HasFailure()) {
                return;
            }
        }
    }
}

// The multiply-high divisions of the packed rows are exact for every sum a
// mix can reach: blocks across up to 16 wide, blocks down up to 128 high.
TEST(HighQualityReference, PackedDivisionsAreExact)
{
    int32_t pixel = 0;
    uint32_t weights = 0;
    uint32_t multiplier = 0;
    // A table of a single column, with each pointer aimed at a local so that the packed values can
    // be read back directly.
    const HiColumns one{&pixel, &pixel, &weights, &multiplier};
    for (int64_t n = 1; n <= 128; ++n) {
        SCOPED_TRACE(n);
        HiDivisor divisor;
        if (n <= kHiMaxAcross) {
            setHiColumn(one, 0, 0, 0, n, 0);
            // The two weights sit in the low and high halves of one word, and their sum is the
            // divisor the multiplier must stand for.
            const int64_t across = (weights & 0xFFFF) + (weights >> 16);
            const uint32_t m = multiplier & 0xFFFF;
            ASSERT_EQ(multiplier >> 16, m);
            // 255 times the divisor is the largest sum possible, reached when both pixels are 255.
            // For 16 columns that is 4080.
            for (uint32_t x = 0; x <= 255 * across; ++x) {
                ASSERT_EQ((x * m) >> 16, x / across) << x;
            }
        }
        // A block of one row has nothing to divide, so no divisor is expected for n = 1.
        ASSERT_EQ(hiDivisorOf(n, divisor), n >= 2);
        if (n < 2) {
            continue;
        }
        // The multiplier must fit in 16 bits. The largest product is then 32640 * 65535, which
        // still fits in an unsigned 32-bit value, so the check itself cannot wrap.
        ASSERT_LE(divisor.multiplier, 0xFFFFu);
        for (uint32_t x = 0; x <= 255 * n; ++x) {
            ASSERT_EQ(((x * divisor.multiplier) >> 16) >> divisor.shift, x / n) << x;
        }
    }
}

}  // namespace
}  // namespace render::painters::testing
