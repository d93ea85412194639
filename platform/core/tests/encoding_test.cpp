// Tests of text conversion between numbered encodings.

#include "platform/core/encoding.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace platform::core;

struct RoundTrip {
    const char* name;
    std::string_view utf8;
    uint32_t encoding;
    std::string_view bytes;
};

// String literals with embedded NULs need their length spelled out.
constexpr std::string_view operator""_b(const char* s, size_t n)
{
    return {s, n};
}

TEST(Encoding, RoundTripsThroughUtf8)
{
    const RoundTrip cases[] = {
        {"latin1 e-acute", "é", kEncodingISOLatin1, "\xE9"_b},
        {"macroman e-acute", "é", kEncodingMacRoman, "\x8E"_b},
        {"macroman euro", "€", kEncodingMacRoman, "\xDB"_b},
        {"cp1252 euro", "€", kEncodingWindowsLatin1, "\x80"_b},
        {"ascii", "Plain text", kEncodingASCII, "Plain text"_b},
        {"shift-jis kanji", "漢字", kEncodingShiftJIS, "\x8A\xBF\x8E\x9A"_b},
        {"shift-jis keeps ascii", "a\\b~", kEncodingShiftJIS, "a\\b~"_b},
        {"shift-jis nec row", "①", kEncodingShiftJIS, "\x87\x40"_b},
        {"windows japanese", "①漢", kEncodingWindowsJapanese, "\x87\x40\x8A\xBF"_b},
        {"iso-2022-jp", "漢a", kEncodingISO2022JP, "\x1B$B4A\x1B(Ba"_b},
        {"euc-jp", "漢字", kEncodingEUCJP, "\xB4\xC1\xBB\xFA"_b},
        {"euc-kr", "한", kEncodingEUCKR, "\xC7\xD1"_b},
        {"windows korean", "똠", kEncodingWindowsKorean, "\x8C\x63"_b},
        {"gbk", "中文", kEncodingGBK, "\xD6\xD0\xCE\xC4"_b},
        {"big5", "中文", kEncodingBig5, "\xA4\xA4\xA4\xE5"_b},
        {"euc-tw", "中", kEncodingEUCTW, "\xC4\xE3"_b},
        {"mac japanese", "日本", kEncodingMacJapanese, "\x93\xFA\x96\x7B"_b},
        {"utf-16 is big-endian without bom", "Aé", kEncodingUTF16, "\0A\0\xE9"_b},
        {"utf-16be pair", "𝄞", kEncodingUTF16BE, "\xD8\x34\xDD\x1E"_b},
        {"utf-16le", "Aé", kEncodingUTF16LE, "A\0\xE9\0"_b},
        {"utf-8", "Zoë", kEncodingUTF8, "Zoë"_b},
        {"empty", "", kEncodingShiftJIS, ""_b},
    };
    for (const RoundTrip& c : cases) {
        EXPECT_EQ(convertText(c.utf8, kEncodingUTF8, c.encoding), std::string(c.bytes)) << c.name;
        EXPECT_EQ(convertText(c.bytes, c.encoding, kEncodingUTF8), std::string(c.utf8)) << c.name;
    }
}

TEST(Encoding, Utf16InputHonoursItsByteOrderMark)
{
    struct Case {
        std::string_view bytes;
        const char* utf8;
    };
    for (const Case& c : {Case{"\xFE\xFF\0A"_b, "A"},
                          Case{"\xFF\xFE"
                               "A\0"_b,
                               "A"},
                          Case{"\0A"_b, "A"}, Case{"\xFF\xFE"_b, ""}}) {
        EXPECT_EQ(convertText(c.bytes, kEncodingUTF16, kEncodingUTF8), c.utf8);
    }
}

TEST(Encoding, InvalidOrUnconvertibleTextGivesNothing)
{
    struct Case {
        const char* name;
        std::string_view bytes;
        uint32_t from;
        uint32_t to;
    };
    const Case cases[] = {
        {"truncated utf-8", "\xC3"_b, kEncodingUTF8, kEncodingISOLatin1},
        {"stray byte", "a\xFF"_b, kEncodingUTF8, kEncodingUTF8},
        {"overlong", "\xC0\xAF"_b, kEncodingUTF8, kEncodingUTF16},
        {"encoded surrogate", "\xED\xA0\x80"_b, kEncodingUTF8, kEncodingUTF16},
        {"euro into latin-1", "€"_b, kEncodingUTF8, kEncodingISOLatin1},
        {"kanji into ascii", "漢"_b, kEncodingUTF8, kEncodingASCII},
        {"high byte as ascii", "\x80"_b, kEncodingASCII, kEncodingUTF8},
        {"cp1252 hole", "\x81"_b, kEncodingWindowsLatin1, kEncodingUTF8},
        {"lone surrogate", "\xD8\x00"_b, kEncodingUTF16BE, kEncodingUTF8},
        {"odd utf-16 length", "\0A\0"_b, kEncodingUTF16, kEncodingUTF8},
        {"cut shift-jis pair", "\x8A"_b, kEncodingShiftJIS, kEncodingUTF8},
        {"unknown source", "a"_b, 0x1234, kEncodingUTF8},
        {"unknown target", "a"_b, kEncodingUTF8, 0x1234},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(convertText(c.bytes, c.from, c.to), std::nullopt) << c.name;
    }
}

TEST(Encoding, KnowsItsEncodings)
{
    for (const uint32_t e :
         {kEncodingMacRoman, kEncodingMacJapanese, kEncodingUTF16, kEncodingISOLatin1, kEncodingWindowsLatin1,
          kEncodingASCII, kEncodingShiftJIS, kEncodingUTF8, kEncodingUTF16BE, kEncodingUTF16LE}) {
        EXPECT_TRUE(isKnownEncoding(e)) << e;
    }
    EXPECT_FALSE(isKnownEncoding(0x0B01));
    EXPECT_EQ(kSystemEncoding, kEncodingUTF8);
}

TEST(Encoding, MutatedInputEitherFailsOrGivesValidUtf8)
{
    const uint32_t encodings[] = {kEncodingMacRoman,      kEncodingShiftJIS, kEncodingUTF16, kEncodingISOLatin1,
                                  kEncodingWindowsLatin1, kEncodingASCII,    kEncodingUTF8,  kEncodingUTF16LE};
    const std::string seed{"\x8A\xBF\x8E\x9A"
                           "A\xE9\0\xD8\x34\xDD\x1E\xC3\xA9\xFE\xFF"_b};
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        std::string s(seed.substr(0, 1 + rng() % seed.size()));
        for (int e = 0; e < 3; ++e) {
            s[rng() % s.size()] = static_cast<char>(rng());
        }
        const uint32_t from = encodings[rng() % std::size(encodings)];
        if (const auto utf8 = convertText(s, from, kEncodingUTF8)) {
            EXPECT_TRUE(convertText(*utf8, kEncodingUTF8, kEncodingUTF8).has_value());
            EXPECT_TRUE(convertText(*utf8, kEncodingUTF8, kEncodingUTF16).has_value());
        }
    }
}

}  // namespace
