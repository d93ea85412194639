// Seeded sequences of VORA* calls through TessaHB4 over the stand-ins: pages,
// band windows, matrices, paths, paints, clips, states, glyphs and band
// layers with arguments from small to huge. Every call answers one of the
// interface's codes, and nothing reads or writes outside its memory.
//
// Input: byte 0 the job flags (one bit each of kFlags), bytes 1 and 2 the
// last x, byte 3 the last y, byte 4 the band height, then calls of one
// opcode byte and the argument bytes it takes (missing bytes read as 0),
// read in argument order; at most kMaxCalls calls.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "render/vora_entries.h"
#include "test_support/fuzz_run.h"

namespace {

constexpr int kMaxCalls = 120;
const std::set<uint16_t> kCodes = {0,
                                   vora::kVoraNoMemory,
                                   vora::kVoraBadArgument,
                                   vora::kVoraNoCurrentPoint,
                                   vora::kVoraBaseGState,
                                   vora::kVoraUnsupported};
// Job flags a byte chooses from, one bit each.
constexpr uint32_t kFlags[8] = {0x2, 0x4, 0x8, 0x10, 0x80, 0x1000, 0x2000, 0x80000};

class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool done() const { return at_ >= bytes_.size(); }
    uint8_t peek() const { return at_ < bytes_.size() ? static_cast<uint8_t>(bytes_[at_]) : 0; }
    uint8_t u8() { return at_ < bytes_.size() ? static_cast<uint8_t>(bytes_[at_++]) : 0; }
    int16_t i16() { return static_cast<int16_t>(u8() << 8 | u8()); }
    template <size_t N>
    std::array<int32_t, N> coordinates()
    {
        std::array<int32_t, N> v{};
        for (int32_t& c : v) {
            c = coordinate();
        }
        return v;
    }
    // Mostly page-sized, sometimes far beyond any page.
    int32_t coordinate()
    {
        const uint8_t kind = u8();
        const int32_t v = i16();
        return (kind & 7) == 0 ? v * 65536 : (kind & 7) == 1 ? v * 1024 : v % 700;
    }

private:
    const std::string& bytes_;
    size_t at_ = 0;
};

// What the rounds reached, so that a run that never draws shows.
struct Reached {
    int bands = 0;
    int glyphsDrawn = 0;
    int layersSet = 0;
};

uint32_t countBand(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t user, vora::Rect*, vora::Rect*)
{
    ++reinterpret_cast<Reached*>(user)->bands;
    return 0;
}

vora::VORAMatrix matrixFrom(Reader& in)
{
    static const vora::VORAMatrix kTurns[8] = {{1, 0, 0, 1, 0, 0},  {-1, 0, 0, -1, 0, 0}, {0, 1, -1, 0, 0, 0},
                                               {0, -1, 1, 0, 0, 0}, {-1, 0, 0, 1, 0, 0},  {1, 0, 0, -1, 0, 0},
                                               {0, 1, 1, 0, 0, 0},  {2, 1, -1, 3, 0, 0}};
    vora::VORAMatrix m = kTurns[in.u8() % 8];
    const auto t = in.coordinates<2>();
    m.tx = t[0];
    m.ty = t[1];
    return m;
}

// A layer image: 1-bit or not, empty or not, rows long enough or not; the
// data is malloc'd.
vora::VORAImage layerImage(Reader& in)
{
    const int32_t width = in.u8() % 41;
    const int32_t height = in.u8() % 13;
    const uint8_t form = in.u8();
    const int32_t rowBytes = (width + 7) / 8 - (form & 1);
    const auto size = static_cast<size_t>(std::max(rowBytes * height, 1));
    auto* bits = static_cast<uint8_t*>(std::malloc(size));
    for (size_t i = 0; i < size; ++i) {
        bits[i] = in.u8();
    }
    return vora::VORAImage{bits, width, height, rowBytes, static_cast<uint8_t>((form & 2) != 0 ? 8 : 1)};
}

uint16_t step(Reader& in, uint64_t h, std::vector<uint8_t>& glyph)
{
    switch (in.u8() % 31) {
    case 0: {
        const uint32_t mode = in.u8() % 11;
        return VORANewPage(static_cast<vora::VORAPageMode>(mode | (in.u8() & 0x80) << 8), h);
    }
    case 1:
        return VORAClosePage(h);
    case 2:
        return VORADisposePage(h);
    case 3:
        return VORANextBand(static_cast<int8_t>(in.u8()), h);
    case 4: {
        vora::VORAMatrix m = matrixFrom(in);
        return VORASetMatrix(&m, h);
    }
    case 5: {
        vora::VORAColor c{in.u8(), in.u8(), in.u8(), in.u8()};
        return VORASetColor(&c, in.u8() & 1, h);
    }
    case 6: {
        const auto r = in.coordinates<4>();
        return VORARectPath(r[0], r[1], r[2], r[3], h);
    }
    case 7:
        return VORAFill(in.u8() % 3, h);
    case 8:
        return VORAStroke(h);
    case 9: {
        const uint16_t rule = in.u8() % 3;
        return VORAClip(rule, in.u8() % 3, h);
    }
    case 10:
        return VORAPushClip(h);
    case 11:
        return VORAPopClip(h);
    case 12:
        return VORAClearClip(h);
    case 13:
        return VORAPushGState(h);
    case 14:
        return VORAPopGState(h);
    case 15:
        return VORASetLineWidth(in.coordinate(), h);
    case 16: {
        const auto at = in.coordinates<2>();
        const uint16_t moved = VORAMoveTo(at[0], at[1], h);
        vora::VORAPoint points[4];
        const uint32_t count = in.u8() % 5;
        for (uint32_t i = 0; i < count; ++i) {
            const auto p = in.coordinates<2>();
            points[i] = {p[0], p[1]};
        }
        return moved != 0 ? moved : VORALinesTo(points, count, h);
    }
    case 17: {
        vora::VORAPoint points[3] = {
            {in.coordinate(), in.coordinate()}, {in.coordinate(), in.coordinate()}, {in.coordinate(), in.coordinate()}};
        return VORABezier3To(points, h);
    }
    case 18:
        return VORASetImageCacheInfo(in.u8() % 70, h);
    case 19: {
        const auto w = static_cast<int16_t>(in.u8());  // up to 255: past the limit too
        const auto ht = static_cast<int16_t>(in.u8() % 250);
        for (size_t i = 0; i < 16; ++i) {
            const size_t at = (static_cast<size_t>(in.u8()) << 5) % glyph.size();
            glyph[at] = in.u8();
        }
        return VORASetImageCache(0, w, ht, 0, glyph.data(), in.u8() % 80, h);
    }
    case 20: {
        const auto at = in.coordinates<2>();
        return VORAPutImageCache(at[0], at[1], in.u8() % 80, h);
    }
    case 21:
        return VORAClearImageCache(in.u8() % 80, h);
    case 22: {
        vora::VORAImage image = layerImage(in);
        vora::VORAColor colours[2] = {{in.u8(), in.u8(), in.u8(), 0}, {in.u8(), in.u8(), in.u8(), 0}};
        const uint8_t form = in.u8();
        const uint8_t threshold = in.u8();
        const auto tint = in.coordinates<2>();
        const uint16_t result = (form & 1) != 0
                                    ? VORASetBandLayerEx(&image, colours, form % 3, threshold, h, tint[0], tint[1])
                                    : VORASetBandLayer(&image, colours, form & 2, threshold, h);
        if (result == vora::kVoraBadArgument) {
            std::free(image.baseAddr);  // refused: still the caller's
        }
        return result;
    }
    case 23:
        return VORASetReverseSide(h);
    case 24:
        return VORASelectSpace(in.u8() & 1, h);
    case 25: {
        const auto at = in.coordinates<2>();
        return VORADotPaint(at[0], at[1], h);
    }
    case 26: {
        const auto c = in.coordinates<4>();
        vora::VORAPoint box[2] = {{c[0], c[1]}, {c[2], c[3]}};
        return VORAEllipsePath(box, h);
    }
    case 27:
        return VORASetLogicalFunc(in.u8(), h);
    case 28: {
        int32_t lengths[3] = {in.u8(), in.u8(), in.u8()};
        const uint32_t count = in.u8() % 4;
        return VORASetLineDash(lengths, count, in.u8(), h);
    }
    case 29:
        return VORAClearImageCacheAll(h);
    default: {
        vora::VORAPoint four[4];
        for (vora::VORAPoint& p : four) {
            const auto c = in.coordinates<2>();
            p = {c[0], c[1]};
        }
        return VORAArcTo(four, h);
    }
    }
}

void check(const std::string& input, Reached& reached)
{
    Reader in(input);
    vora::JobInfo job{};
    job.ImgDataOut = countBand;
    job.lParam = reinterpret_cast<uint64_t>(&reached);
    const uint8_t flagBits = in.u8();
    for (int i = 0; i < 8; ++i) {
        job.capabilities |= (flagBits >> i & 1) != 0 ? kFlags[i] : 0;
    }
    job.dpi = 600;
    vora::PageInfo page{1 + in.u8() % 400 + in.u8(), 1 + in.u8() % 400, 1 + in.u8() % 255};
    const uint64_t h = VORAInit(&job, &page);
    ASSERT_NE(h, 0u);
    std::vector<uint8_t> glyph(31 * 250);
    for (int call = 0; call < kMaxCalls && !in.done(); ++call) {
        const auto op = static_cast<uint8_t>(in.peek() % 31);
        const uint16_t result = step(in, h, glyph);
        reached.glyphsDrawn += op == 20 && result != vora::kVoraBadArgument ? 1 : 0;
        reached.layersSet += op == 22 && result == 0 ? 1 : 0;
        ASSERT_EQ(kCodes.count(result), 1u) << "call " << call << " answered " << std::hex << result;
    }
    static_cast<void>(VORAClosePage(h));
    EXPECT_EQ(VORAEnd(h), 0);
}

TEST(VoraCallsFuzz, SeededCallSequencesAnswerInterfaceCodesAndStayInBounds)
{
    test_support::FuzzRun fuzz("vora_calls", 4545, {.maxEdits = 12});
    // A page in mode 9 with the unit matrix, a filled rectangle and a glyph
    // drawn, then closed.
    const std::string drawn = std::string("\x01\x40\x00\x50\x20", 5) + std::string("\x00\x09\x00", 3) +
                              std::string("\x04\x00\x02\x00\x00\x02\x00\x00", 8) +
                              std::string("\x06\x02\x00\x05\x02\x00\x05\x02\x00\x20\x02\x00\x20", 13) +
                              std::string("\x07\x01\x12\x10\x13\x08\x08", 7) + std::string(32, '\xFF') +
                              std::string("\x02\x14\x02\x00\x10\x02\x00\x10\x02\x01", 10);
    // A layer over every band, a reversed page, then band windows.
    const std::string layered = std::string("\x20\x30\x00\x40\x10", 5) +
                                std::string("\x16\x08\x02\x00\xAA\x55\xFF\xFF\xFF\x00\x00\x00\x01\x0F", 14) +
                                std::string("\x02\x00\x00\x02\x00\x00", 6) +
                                std::string("\x00\x03\x00\x17\x01\x00\x02\x00\x03\x02\x03\x02\x01", 13);
    Reached reached;
    fuzz.run(800, {drawn, layered}, [&](const std::string& input) { check(input, reached); });
    EXPECT_GT(reached.bands, 0);
    EXPECT_GT(reached.glyphsDrawn, 0);
    EXPECT_GT(reached.layersSet, 0);
}

}  // namespace
