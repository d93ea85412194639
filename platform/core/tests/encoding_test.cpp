// Tests of text conversion between numbered encodings.

#include "platform/core/encoding.h"

#include "platform/base/utf8_text.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "test_support/harness_rule.h"
#include "test_support/run_command.h"

namespace {

using namespace platform::core;

// One text in its two forms, with the number of the encoding that links them. The utf8 field is
// built from a plain literal, whose length stops at the first NUL, while bytes comes through _b
// and may hold NULs.
struct RoundTrip {
    const char* name;
    std::string_view utf8;
    uint32_t encoding;
    std::string_view bytes;
};

// String literals with embedded NULs need their length spelled out.
constexpr std::string_view operator""_b(const char* s, size_t n)
{
    // n leaves out the terminating NUL, so "\0A"_b is two bytes, 00 41.
    return {s, n};
}

// Every row has to be reversible, because the same pair is checked from UTF-8 to the encoding and
// back again. A character with two accepted byte forms can be listed only with the form the
// encoder writes.
TEST(Encoding, RoundTripsThroughUtf8)
{
    // Stateful and multi-unit rows are the easiest to break. In ISO-2022-JP, ESC $ B switches to
    // two-byte characters, "4A" is 34 41 for the kanji, and ESC ( B returns to ASCII before the
    // letter a. For the clef, U+1D11E less 0x10000 is 0xD11E; its upper ten bits 0x34 give D834
    // and its lower ten 0x11E give DD1E. The Shift-JIS ASCII row pins 5C and 7E to backslash and
    // tilde, not yen sign and overline.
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
        // A failed conversion is an empty optional, which differs even from an empty string, so
        // the "empty" row also proves that empty input succeeds.
        EXPECT_EQ(convertText(c.utf8, kEncodingUTF8, c.encoding), std::string(c.bytes)) << c.name;
        EXPECT_EQ(convertText(c.bytes, c.encoding, kEncodingUTF8), std::string(c.utf8)) << c.name;
    }
}

// Plain UTF-16 input picks its byte order from the mark: FE FF reads big-endian, FF FE
// little-endian, and no mark means big-endian. The mark is dropped from the result, and a mark
// with nothing after it gives an empty string, not a failure.
TEST(Encoding, Utf16InputHonoursItsByteOrderMark)
{
    struct Case {
        std::string_view bytes;
        const char* utf8;
    };
    // The little-endian literal is split in two because a hex escape takes all the hex digits that
    // follow it, and the letter A is one.
    for (const Case& c : {Case{"\xFE\xFF\0A"_b, "A"},
                          Case{"\xFF\xFE"
                               "A\0"_b,
                               "A"},
                          Case{"\0A"_b, "A"}, Case{"\xFF\xFE"_b, ""}}) {
        EXPECT_EQ(convertText(c.bytes, kEncodingUTF16, kEncodingUTF8), c.utf8);
    }
}

// One bad sequence or one character the target lacks makes the whole conversion fail. No partial
// text and no replacement character comes back, so callers can tell failure from a short result.
TEST(Encoding, InvalidOrUnconvertibleTextGivesNothing)
{
    struct Case {
        const char* name;
        std::string_view bytes;
        uint32_t from;
        uint32_t to;
    };
    // The stray byte row has UTF-8 on both sides, so equal encodings may not be shortcut into a
    // plain copy. C0 AF is a two-byte spelling of the slash 2F, and ED A0 80 would decode to
    // U+D800, half of a surrogate pair. The odd-length row has three bytes, one and a half UTF-16
    // units.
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

// Two separate routes to UTF-16 have to agree: utf16FromUtf8 gives native units and convertText
// gives big-endian bytes. The samples span one to four UTF-8 bytes per character; the printer sign
// U+1F5A8 needs the pair D83D DDA8.
TEST(Encoding, Utf16UnitsOfUtf8AgreeWithIconv)
{
    for (const std::string_view text : {std::string_view("Status Sheet"), std::string_view("B\xC3\xBCro \xE2\x82\xAC"),
                                        std::string_view("\xF0\x9F\x96\xA8 printer"), std::string_view("")}) {
        SCOPED_TRACE(std::string(text));
        const std::optional<std::u16string> units = platform::base::utf16FromUtf8(text);
        // An assertion that ends the test is needed here, since the optional is dereferenced
        // below.
        ASSERT_TRUE(units.has_value());
        const std::optional<std::string> big = convertText(text, kEncodingUTF8, kEncodingUTF16BE);
        ASSERT_TRUE(big.has_value());
        std::string ours;
        // Writing the high byte first makes the comparison independent of the machine's own byte
        // order: the euro unit 20AC becomes the bytes 20 AC.
        for (const char16_t unit : *units) {
            ours += static_cast<char>(unit >> 8);
            ours += static_cast<char>(unit & 0xFF);
        }
        EXPECT_EQ(ours, *big);
    }
    EXPECT_EQ(platform::base::utf16FromUtf8("\xC3"), std::nullopt);
    // The literal is split so that the b is not taken as a third hex digit of the escape.
    EXPECT_EQ(platform::base::utf16FromUtf8("a\xFF"
                                            "b"),
              std::nullopt);
}

TEST(Encoding, KnowsItsEncodings)
{
    // This is a sample, not the full set: the EUC, GBK and Big5 constants used in the round trips
    // above are not in it.
    for (const uint32_t e :
         {kEncodingMacRoman, kEncodingMacJapanese, kEncodingUTF16, kEncodingISOLatin1, kEncodingWindowsLatin1,
          kEncodingASCII, kEncodingShiftJIS, kEncodingUTF8, kEncodingUTF16BE, kEncodingUTF16LE}) {
        EXPECT_TRUE(isKnownEncoding(e)) << e;
    }
    EXPECT_FALSE(isKnownEncoding(0x1234));
    EXPECT_EQ(kSystemEncoding, kEncodingUTF8);
}

// The kStringEncoding numbers are a second numbering. encodingOfStringEncoding translates them
// into the numbers convertText takes, and converting a character that tells the encodings apart
// shows that the right one was chosen.
TEST(Encoding, TheDialogsNumbersNameTheirEncodings)
{
    struct Case {
        uint32_t number;
        std::string_view utf8;
        std::string_view bytes;
    };
    // The non-lossy row holds a backslash and three octal digits, four bytes in all: é is E9,
    // which is 351 in octal. The Unicode row expects big-endian units without a mark.
    const Case cases[] = {
        {kStringEncodingASCII, "abc", "abc"_b},
        {kStringEncodingNEXTSTEP, "é", "\xDD"_b},
        {kStringEncodingJapaneseEUC, "かな", "\xA4\xAB\xA4\xCA"_b},
        {kStringEncodingUTF8, "é", "\xC3\xA9"_b},
        {kStringEncodingISOLatin1, "é", "\xE9"_b},
        {kStringEncodingSymbol, "α", "a"_b},
        {kStringEncodingNonLossyASCII, "é", "\\351"_b},
        {kStringEncodingShiftJIS, "か", "\x82\xA9"_b},
        {kStringEncodingISOLatin2, "ő", "\xF5"_b},
        {kStringEncodingUnicode, "A", "\0A"_b},
        {kStringEncodingWindowsCP1251, "Ж", "\xC6"_b},
        {kStringEncodingWindowsCP1252, "€", "\x80"_b},
        {kStringEncodingWindowsCP1253, "Ω", "\xD9"_b},
        {kStringEncodingWindowsCP1254, "ğ", "\xF0"_b},
        {kStringEncodingWindowsCP1250, "ő", "\xF5"_b},
        {kStringEncodingMacOSRoman, "é", "\x8E"_b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const std::optional<uint32_t> encoding = encodingOfStringEncoding(c.number);
        ASSERT_TRUE(encoding.has_value());
        EXPECT_TRUE(isKnownEncoding(*encoding));
        EXPECT_EQ(convertText(c.utf8, kEncodingUTF8, *encoding), std::string(c.bytes));
        EXPECT_EQ(convertText(c.bytes, *encoding, kEncodingUTF8), std::string(c.utf8));
    }
    // A number without a counterpart gives nothing instead of falling back to a default encoding.
    for (const uint32_t other : {0U, 16U, 29U, 31U, 0x0B01U}) {
        EXPECT_EQ(encodingOfStringEncoding(other), std::nullopt) << other;
    }
}

// Perl's Encode is the reference the NeXTSTEP and Symbol tables were made
// from: every byte decodes alike, and every character encodes back.
TEST(Encoding, NextStepAndSymbolMatchPerlsEncode)
{
    // Prints one line per byte, 512 in all: the byte in decimal, then the code point in hex, or
    // "-" when the result is not exactly one character. With FB_QUIET an undecodable byte leaves
    // an empty string, hence "-". A trailing U+F87F is stripped first, or the character before it
    // would count as two.
    static constexpr const char* kScript = R"(
use Encode qw(decode);
for my $e ("nextstep", "MacSymbol") {
    for my $b (0 .. 255) {
        my $t = decode($e, chr($b), Encode::FB_QUIET);
        $t =~ s/\x{F87F}$//;
        printf "%d %s\n", $b, length($t) == 1 ? sprintf("%X", ord($t)) : "-";
    }
}
)";
    const test_support::CommandResult perl = test_support::runCommand({"perl", "-e", kScript});
    if (perl.exitCode != 0) {
        VORNA_SKIP_OR_FAIL("perl with Encode is needed: " << perl.err);
    }
    std::istringstream lines(perl.out);
    // The order has to match the script's list, because both tables are read from one stream. The
    // byte check below stops the test as soon as the two fall out of step.
    for (const uint32_t encoding : {kEncodingNextStepLatin, kEncodingMacSymbol}) {
        for (int expectedByte = 0; expectedByte < 256; ++expectedByte) {
            int byte = -1;
            std::string code;
            ASSERT_TRUE(lines >> byte >> code);
            ASSERT_EQ(byte, expectedByte);
            SCOPED_TRACE(::testing::Message() << encoding << " byte " << byte);
            const std::string one(1, static_cast<char>(byte));
            const std::optional<std::string> utf8 = convertText(one, encoding, kEncodingUTF8);
            if (code == "-") {
                EXPECT_EQ(utf8, std::nullopt);
                continue;
            }
            ASSERT_TRUE(utf8.has_value());
            std::string expected;
            // The script's hex is turned into UTF-8 here: "E9" parses to 233 and is appended as C3
            // A9.
            platform::base::appendUtf8(expected, static_cast<char32_t>(std::stoul(code, nullptr, 16)));
            EXPECT_EQ(*utf8, expected);
            // The character encodes to a byte that decodes to it again.
            const std::optional<std::string> back = convertText(*utf8, kEncodingUTF8, encoding);
            // The byte found need not be the one started from, so a table that gives one character
            // two bytes still passes.
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(convertText(*back, encoding, kEncodingUTF8), utf8);
        }
    }
}

// Code units below 0x100 outside ASCII become a backslash and three octal digits, larger ones a
// backslash, u and four lower-case hex digits. The backslash itself is doubled so that it can be
// read back.
TEST(Encoding, NonLossyAsciiEscapesAllButAscii)
{
    struct Case {
        const char* utf8;
        const char* ascii;
    };
    for (const Case& c : {Case{"a\\b", "a\\\\b"}, Case{"ÿ", "\\377"}, Case{"Ā", "\\u0100"}, Case{"😀", "\\ud83d\\ude00"},
                          Case{"", ""}}) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(convertText(c.utf8, kEncodingUTF8, kEncodingNonLossyASCII), c.ascii);
        EXPECT_EQ(convertText(c.ascii, kEncodingNonLossyASCII, kEncodingUTF8), c.utf8);
    }
    // Upper-case hex reads too; a backslash that starts no escape is itself.
    EXPECT_EQ(convertText("\\u00E9\\x", kEncodingNonLossyASCII, kEncodingUTF8), "é\\x");
    // In turn: a high half at the end, a low half alone, a high half followed by an ordinary
    // letter, and a raw byte above 7F.
    for (const char* bad : {"\\ud83d", "\\ude00", "\\ud83dx", "\xE9"}) {
        EXPECT_EQ(convertText(bad, kEncodingNonLossyASCII, kEncodingUTF8), std::nullopt) << bad;
    }
}

TEST(Encoding, MutatedInputEitherFailsOrGivesValidUtf8)
{
    const uint32_t encodings[] = {kEncodingMacRoman,      kEncodingShiftJIS,  kEncodingUTF16,        kEncodingISOLatin1,
                                  kEncodingWindowsLatin1, kEncodingASCII,     kEncodingUTF8,         kEncodingUTF16LE,
                                  kEncodingNextStepLatin, kEncodingMacSymbol, kEncodingNonLossyASCII};
    // Fifteen bytes mixing Shift-JIS pairs, a NUL, a UTF-16 surrogate pair, a UTF-8 é and a byte
    // order mark, so that cuts and edits land near meaningful sequences.
    const std::string seed{"\x8A\xBF\x8E\x9A"
                           "A\xE9\0\xD8\x34\xDD\x1E\xC3\xA9\xFE\xFF"_b};
    // The fixed seed gives the same inputs on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        // The length is 1 to 15 and never 0, which the remainder by s.size() below depends on.
        std::string s(seed.substr(0, 1 + rng() % seed.size()));
        for (int e = 0; e < 3; ++e) {
            s[rng() % s.size()] = static_cast<char>(rng());
        }
        const uint32_t from = encodings[rng() % std::size(encodings)];
        // A refusal is an accepted outcome. Text that does come back is converted again, because
        // decoding it as UTF-8 is what proves it valid.
        if (const auto utf8 = convertText(s, from, kEncodingUTF8)) {
            EXPECT_TRUE(convertText(*utf8, kEncodingUTF8, kEncodingUTF8).has_value());
            EXPECT_TRUE(convertText(*utf8, kEncodingUTF8, kEncodingUTF16).has_value());
        }
    }
}

}  // namespace
