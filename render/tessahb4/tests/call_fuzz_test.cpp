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

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "render/vora_entries.h"
#include "test_support/fuzz_run.h"
#include "test_support/vora_calls.h"

namespace {

constexpr int kMaxCalls = 120;
// Job flags a byte chooses from, one bit each.
constexpr uint32_t kFlags[8] = {0x2, 0x4, 0x8, 0x10, 0x80, 0x1000, 0x2000, 0x80000};

using Reader = test_support::VoraCallReader;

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
    const auto op = static_cast<uint8_t>(in.u8() % test_support::kVoraCallOps);
    if (const std::optional<uint16_t> shared = test_support::sharedVoraCall(op, in, h)) {
        return *shared;
    }
    switch (op) {
    case 0: {
        const uint32_t mode = in.u8() % 11;
        return VORANewPage(static_cast<vora::VORAPageMode>(mode | (in.u8() & 0x80) << 8), h);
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
    default:
        return VORAClearImageCacheAll(h);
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
        const auto op = static_cast<uint8_t>(in.peek() % test_support::kVoraCallOps);
        const uint16_t result = step(in, h, glyph);
        reached.glyphsDrawn += op == 20 && result != vora::kVoraBadArgument ? 1 : 0;
        reached.layersSet += op == 22 && result == 0 ? 1 : 0;
        ASSERT_TRUE(test_support::isVoraCallCode(result)) << "call " << call << " answered " << std::hex << result;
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
