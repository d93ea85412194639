// Mark records with arbitrary fields measure and draw without fault.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "common/mark_helpers.h"
#include "common/mark_text.h"
#include "test_support/temp_root.h"
#include "test_support/test_rounds.h"

namespace {

// N is deduced from the array, so the loop writes each byte of the field and nothing beyond it.
// One call in four fills it whole; otherwise the first 0 to 11 bytes are filled and the rest
// zeroed.
template <size_t N>
void scramble(char (&field)[N], std::mt19937& rng)
{
    // Mostly text, sometimes any byte, sometimes no terminator at all.
    const size_t length = rng() % 4 == 0 ? N : rng() % 12;
    // Bytes are picked one at a time, so the multi-byte UTF-8 sequences mostly come out broken,
    // and 0xFF occurs in no valid UTF-8. The pick leaves out the literal's own terminator.
    const char pool[] = "AbZ \xE6\xA9\x9F\xC3\xA9\xFF\x80";
    for (size_t i = 0; i < N; ++i) {
        field[i] = i < length ? (rng() % 5 == 0 ? static_cast<char>(rng()) : pool[rng() % (sizeof pool - 1)]) : '\0';
    }
}

// Records that arrive from job settings carry any bytes in their text
// fields; measuring and drawing them must stay within the fields.
TEST(MarkRecordsFuzz, ArbitraryFieldsMeasureAndDrawSafely)
{
    test_support::TempRoot root;
    std::mt19937 rng(77);
    const char* fonts[] = {"Helvetica", "HiraKakuPro-W3", "IPAMincho", "Nope"};
    const uint32_t encodings[] = {0x08000100, 0x0A01, 0, 0x0100, 0xDEAD};
    // Declared before the context that draws into it, so these 48 * 48 * 4 = 9216 bytes are freed
    // after the context.
    std::vector<uint8_t> px(48 * 48 * 4);
    auto ctx = platform::gfx::Context::createBitmap(px.data(), 48, 48, 48 * 4,
                                                    platform::gfx::PixelLayout::RGBAPremultipliedLast);
    // Failed measures and draws report on standard error; keep the log quiet.
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < test_support::scaledRounds(250); ++i) {
        _UserStampInfo stamp{};
        scramble(stamp.stampText, rng);
        std::strcpy(stamp.fontName, fonts[rng() % 4]);
        // Sizes run from -5 to 54, so zero and negative ones are measured too and must still give
        // 0 and a finite width.
        stamp.fontSize = static_cast<float>(rng() % 60) - 5;
        stamp.isUnder = static_cast<uint8_t>(rng());
        platform::gfx::Rect frame;
        EXPECT_EQ(getCTFontStringFrameRect(&stamp, &frame, 0.5f + static_cast<float>(rng() % 3)), 0);
        EXPECT_TRUE(std::isfinite(frame.size.width));
        check2ByteString(stamp.stampText, sizeof stamp.stampText);

        _SecurityStringInfo nodes[2]{};
        scramble(nodes[0].drawString, rng);
        scramble(nodes[1].drawString, rng);
        nodes[0].next = &nodes[1];
        _TilingSecurityInfo mark{};
        scramble(mark.fontInfo.fontName, rng);
        if (rng() % 2 == 0) {
            std::strcpy(mark.fontInfo.fontName, fonts[rng() % 4]);
        }
        mark.fontInfo.fontSize = static_cast<float>(rng() % 50);
        mark.fontInfo.systemEncoding = encodings[rng() % 5];
        mark.angle = static_cast<float>(rng() % 400) - 200;
        mark.stringList = &nodes[0];
        // The chain holds two nodes while the count runs from 0 to 3, so it can stop short of the
        // list or run past its end.
        mark.stringCount = static_cast<uint16_t>(rng() % 4);
        char text[kSecurityStringSize];
        // Asks for numbers -1 to 3, beyond the list at both ends. The strlen below relies on the
        // copy being terminated.
        getDrawString(&mark, text, static_cast<int>(rng() % 5) - 1);
        platform::gfx::Rect rect;
        platform::gfx::Point point;
        getStringRect(ctx.get(), &mark, text, &rect, &point);
        drawString(ctx.get(), &mark, text, rng() % 48, rng() % 48);
        // Widens each byte to one unit without decoding it, so the units need not be valid text.
        const auto units = std::u16string(text, text + std::strlen(text));
        EXPECT_LE(getStrCount(ctx.get(), &mark, &units, static_cast<float>(rng() % 100)),
                  static_cast<int>(units.size()));
    }
    ::testing::internal::GetCapturedStderr();
}

}  // namespace
