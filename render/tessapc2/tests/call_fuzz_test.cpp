// Seeded sequences of VORA* calls through TessaPC2 over the stand-in
// encoders: pages of one page mode, band windows, matrices, paths, fills,
// strokes, clips, states, screens of every depth, page spaces and alpha
// blending, images, masks, image tables and glyphs, with arguments from
// small to huge. Every call answers one of the
// interface's codes, nothing reads or writes outside its memory, and every
// stream passes the stream checker.
//
// Input: byte 0 the job flags (one bit each of kFlags), byte 1 the page
// mode, bytes 2 and 3 the last x, byte 4 the last y, byte 5 the band
// height, then calls of one opcode byte and the argument bytes it takes
// (missing bytes read as 0), read in argument order; at most kMaxCalls calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "render/core/memory.h"
#include "render/image/rotate.h"
#include "render/vora_entries.h"
#include "test_support/fuzz_run.h"
#include "test_support/pcode_capture.h"
#include "test_support/vora_calls.h"

namespace {

constexpr int kMaxCalls = 120;
// Job flags a byte chooses from, one bit each.
constexpr uint32_t kFlags[8] = {0x2, 0x4, 0x10, 0x20, 0x200, 0x4000, 0x80000, 0x200000};

using Reader = test_support::VoraCallReader;

// What the rounds reached, so that a run that never draws shows.
struct Reached {
    int blocks = 0;
    int screens = 0;
    int images = 0;  // images, masks and glyphs placed with 0
};

// A screen of any depth, packed or not, from the input's bytes.
uint16_t setScreen(Reader& in, uint64_t h)
{
    static const uint8_t kDepths[6] = {1, 8, 24, 124, 254, 4};
    const uint8_t depth = kDepths[in.u8() % 6];
    const int32_t width = 1 + in.u8() % 40;
    const int32_t height = 1 + in.u8() % 12;
    const int32_t bits = depth == 1 ? 1 : depth == 8 ? 8 : depth == 254 ? 16 : depth == 4 ? 4 : 32;
    const int32_t rowBytes = (width * bits + 7) / 8 + (in.u8() & 1);
    std::vector<uint8_t> bytes(static_cast<size_t>(rowBytes) * height);
    for (uint8_t& b : bytes) {
        b = in.u8();
    }
    vora::VORAImage screen{bytes.data(), width, height, rowBytes, depth};
    return VORASetScreen(&screen, in.u8() & 1, h);
}

// A block of the library's allocator filled from the input; null when the
// allocator has none.
uint8_t* dataFrom(Reader& in, size_t size)
{
    auto* data = static_cast<uint8_t*>(render::VORAMem_Alloc(static_cast<uint32_t>(std::max<size_t>(size, 1)), 0));
    for (size_t i = 0; data != nullptr && i < size; ++i) {
        data[i] = in.u8();
    }
    return data;
}

// Images, masks, tables and glyphs of any depth, size and row length; the
// data a refusal leaves with the caller is freed here.
uint16_t imageCall(Reader& in, uint64_t h, Reached& reached)
{
    static const uint8_t kDepths[10] = {1, 4, 8, 24, 104, 108, 124, 254, 255, 2};
    const uint8_t which = in.u8() % 8;
    const uint8_t depth = kDepths[in.u8() % 10];
    const int32_t w = in.u8() % 25;
    const int32_t rows = in.u8() % 25;
    const auto packed = static_cast<int32_t>(render::image::packedRowBytes(which == 2 ? 1 : depth, w));
    const int32_t rowBytes = std::max(packed, w) + (in.u8() % 4 == 0 ? 1 : 0);
    switch (which) {
    case 1:
    case 2: {
        uint8_t* data = dataFrom(in, static_cast<size_t>(std::max(rowBytes, 0)) * static_cast<size_t>(rows));
        vora::VORAImage image{data, w, rows, rowBytes, which == 1 ? depth : uint8_t{1}};
        const auto at = in.coordinates<2>();
        const uint16_t mode = in.u8() % 4;
        const uint16_t result = which == 1 ? VORAPutImage(&image, at[0], at[1], in.i16() % 300, in.i16() % 300, h)
                                           : VORAPutImageMask(&image, at[0], at[1], mode, h);
        if (result == vora::kVoraBadArgument || (which == 2 && mode == 0)) {
            render::VORAMem_Free(data);
        }
        reached.images += result == 0 ? 1 : 0;
        return result;
    }
    case 3: {
        static const int16_t kTypes[4] = {2, 16, 256, 3};
        std::vector<vora::VORAColor> colours(256);
        for (vora::VORAColor& c : colours) {
            c = vora::VORAColor{in.u8(), in.u8(), in.u8(), 0};
        }
        return VORASetImageTable(kTypes[in.u8() % 4], colours.data(), nullptr, h);
    }
    case 4:
        return VORASetImageCacheInfo(static_cast<uint16_t>(1 + in.u8() % 64), h);
    case 5: {
        const int32_t gw = in.u8() % 2 == 0 ? w : 240 + in.u8() % 20;
        std::vector<uint8_t> glyph(static_cast<size_t>((gw + 7) / 8) * static_cast<size_t>(rows));
        for (uint8_t& b : glyph) {
            b = in.u8();
        }
        return VORASetImageCache(0, static_cast<int16_t>(gw), static_cast<int16_t>(rows), 0, glyph.data(), in.u8() % 70,
                                 h);
    }
    case 6: {
        const auto at = in.coordinates<2>();
        const uint16_t result = VORAPutImageCache(at[0], at[1], in.u8() % 70, h);
        reached.images += result == 0 ? 1 : 0;
        return result;
    }
    case 7:
        return VORAClearImageCache(in.u8() % 70, h);
    default:
        return VORAColorAttribute(in.u8(), in.u8(), in.u8(), h);
    }
}

uint16_t step(Reader& in, uint64_t h, uint16_t mode, Reached& reached)
{
    const auto op = static_cast<uint8_t>(in.u8() % test_support::kVoraCallOps);
    if (const std::optional<uint16_t> shared = test_support::sharedVoraCall(op, in, h)) {
        return *shared;
    }
    switch (op) {
    case 0:
        return VORANewPage(static_cast<vora::VORAPageMode>(mode | (in.u8() & 0x80) << 8), h);
    case 18:
        return setScreen(in, h);
    case 19:
        return VORASetScreen(nullptr, in.u8() & 1, h);
    case 20:
        return VORAAlphaBlend(in.u8() & 1, h);
    case 21:
        return VORASetConstAlphaBlend(in.u8(), h);
    case 22: {
        vora::VORAColorMask masks[3] = {{in.u8(), in.u8()}, {in.u8(), in.u8()}, {in.u8(), in.u8()}};
        const uint8_t alpha = in.u8();
        return VORASetAlphaBlendTable(masks, alpha, in.u8() & 1, h);
    }
    case 23:
        return VORASetBackground(in.u8() & 1, h);
    default:
        return imageCall(in, h, reached);
    }
}

// The captures of every round by page mode, each with its input, to check.
struct Streams {
    std::map<uint16_t, std::vector<std::pair<std::string, std::string>>> byMode;
};

void check(const std::string& input, Reached& reached, Streams& streams)
{
    Reader in(input);
    test_support::PcodeCapture capture;
    vora::JobInfo job{};
    job.ImgDataOut = test_support::PcodeCapture::callback;
    job.lParam = capture.user();
    const uint8_t flagBits = in.u8();
    for (int i = 0; i < 8; ++i) {
        job.capabilities |= (flagBits >> i & 1) != 0 ? kFlags[i] : 0;
    }
    const auto mode = static_cast<uint16_t>(in.u8() % 10);
    job.dpi = 600;
    vora::PageInfo page{1 + in.u8() % 400 + in.u8(), 1 + in.u8() % 400, 1 + in.u8() % 255};
    const uint64_t h = VORAInit(&job, &page);
    ASSERT_NE(h, 0u);
    for (int call = 0; call < kMaxCalls && !in.done(); ++call) {
        const auto op = static_cast<uint8_t>(in.peek() % test_support::kVoraCallOps);
        const uint16_t result = step(in, h, mode, reached);
        reached.screens += op == 18 && result == 0 ? 1 : 0;
        ASSERT_TRUE(test_support::isVoraCallCode(result)) << "call " << call << " answered " << std::hex << result;
    }
    static_cast<void>(VORAClosePage(h));
    EXPECT_EQ(VORAEnd(h), 0);
    for (const test_support::PcodeCall& c : capture.calls) {
        reached.blocks += c.kind == 0x102 ? 1 : 0;
    }
    streams.byMode[mode].emplace_back(capture.captured(), input);
}

TEST(PcodeCallsFuzz, SeededCallSequencesAnswerInterfaceCodesAndWriteStreamsThatCheck)
{
    test_support::FuzzRun fuzz("pcode_calls", 8989, {.maxEdits = 6});
    // Page mode 0: the unit matrix, a screen, a filled rectangle, a band
    // window, a stroke, then the close.
    const std::string unit("\x04\x00\x02\x00\x00\x02\x00\x00", 8);
    const std::string rect("\x06\x02\x00\x05\x02\x00\x05\x02\x00\x20\x02\x00\x20", 13);
    const std::string drawn = std::string("\x02\x00\x00\x50\x40\x20", 6) + std::string("\x00\x00", 2) + unit +
                              std::string("\x12\x00\x0B\x02\x00\x5A\xA5\x5A\xA5\x5A\xA5\x00", 12) + rect +
                              std::string("\x07\x01\x03\x01\x08\x01", 6);
    // Page mode 2 with alpha blending and the gray space, then windows.
    const std::string windows = std::string("\x11\x02\x00\x60\x50\x10", 6) + std::string("\x00\x00", 2) +
                                std::string("\x03\x02\x18\x01\x14\x01", 6) + unit +
                                std::string("\x06\x02\x00\x01\x02\x00\x01\x02\x00\x30\x02\x00\x30", 13) +
                                std::string("\x07\x00\x03\x02\x03\x02", 6);
    // Every other mode: a colour screen, two fills and a stroke on two pages.
    // Page mode 9 under flags 0x2 and 0x20: glyphs stored and placed, an RGB
    // image at twice its size and a mask.
    const std::string image = std::string("\x1D\x01\x03\x04\x04\x01", 6) + std::string(64, '\x5A') +
                              std::string("\x02\x00\x08\x02\x00\x0A\x00\x00\x08\x00\x08", 11);
    const std::string glyphs = std::string("\x1D\x04\x00\x00\x00\x00\x10", 7) +
                               std::string("\x1D\x05\x00\x08\x06\x00\x00", 7) + std::string(6, '\x3C') +
                               std::string("\x03\x1D\x06\x00\x00\x00\x00\x02\x00\x10\x02\x00\x12\x03", 15);
    const std::string mask = std::string("\x1D\x02\x00\x0C\x04\x01", 6) + std::string(8, '\xA5') +
                             std::string("\x02\x00\x20\x02\x00\x20\x01", 7);
    const std::string images = std::string("\x09\x09\x00\x60\x50\x20", 6) + std::string("\x00\x00", 2) + unit + glyphs +
                               image + mask + std::string("\x01", 1);
    std::vector<std::string> seeds{drawn, windows, images};
    for (char mode : {1, 3, 4, 5, 6, 7, 8, 9}) {
        const std::string page = std::string("\x00\x00", 2) + std::string("\x03\x03", 2) + unit +
                                 std::string("\x12\x02\x00\x00\x00\x10\x20\x30\x00\x00", 10) + rect +
                                 std::string("\x07\x01", 2) + rect + std::string("\x08\x01", 2);
        seeds.push_back(std::string("\x03", 1) + mode + std::string("\x00\x70\x60\x18", 4) + page + page);
    }
    Reached reached;
    Streams streams;
    fuzz.run(600, seeds, [&](const std::string& input) { check(input, reached, streams); });
    EXPECT_GT(reached.blocks, 0);
    EXPECT_GT(reached.screens, 0);
    EXPECT_GT(reached.images, 0);
    // One checker run per page mode over the rounds' streams in turn; a
    // failing one is found round by round.
    for (const auto& [mode, rounds] : streams.byMode) {
        std::string all;
        for (const auto& round : rounds) {
            all += round.first;
        }
        const std::vector<std::string> args{"--mode", std::to_string(mode)};
        if (test_support::dumpCapture(all, args).exitCode == 0) {
            continue;
        }
        for (const auto& [capture, input] : rounds) {
            const test_support::CommandResult r = test_support::dumpCapture(capture, args);
            ASSERT_EQ(r.exitCode, 0) << "mode " << mode << " input of " << input.size() << " bytes:\n" << r.out;
        }
    }
}

}  // namespace
