// The page-printer stream decoder: each kind of item, the faults it names,
// and fixed-seed mutations of kept streams.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/fuzz_run.h"
#include "test_support/klxpage_decoder.h"

namespace {

using test_support::decodeKLXPage;
using namespace std::string_literals;

// The stream strings one item of each kind together, so a wrong length or end for one item also
// garbles the lines expected after it. Parameters come before the mnemonic in the stream and after
// it in the line: 0x1d followed by 1200X reads back as X 1200.
TEST(KLXPageDecoder, EveryItemBecomesOneLine)
{
    // Literals break after each 0x1d because a hex escape swallows any hex digits that follow it.
    // The s suffix covers all the adjacent literals before the plus sign, which keeps the 0x00 in
    // the block. That block's three bytes include 0x1d and 0x0c, so only its length, the 3 in 3;7,
    // keeps them from being read as a command and a form feed.
    const std::string stream = "\x1b\x01@ZRK \r\n"
                               "@ZRK JOB MODE=\"KLX\xe9\"\r\n"
                               "@ZRK ENTER LANGUAGE=KLXPAGE\r\n"
                               "\x1d"
                               "1200X"
                               "\x1d"
                               "2;0.5;-3dpsE"
                               "\x1d"
                               "rhE"
                               "\x1d"
                               "-0;12.345bgpG"
                               "\x1d"
                               "3;7cr{I"
                               "\x00\x1d\x0c"s +
                               "\x1d"
                               "0;1u{I"
                               "\x0c"
                               "\x1b\x01";
    const auto decoded = decodeKLXPage(stream);
    ASSERT_TRUE(decoded.ok) << decoded.error << " at " << decoded.errorOffset;
    const std::vector<std::string> expected = {
        "<ESC>",
        "@ZRK ",
        "@ZRK JOB MODE=\"KLX\\xe9\"",
        "@ZRK ENTER LANGUAGE=KLXPAGE",
        "X 1200",
        "dpsE 2;0.5;-3",
        "rhE",
        "bgpG -0;12.345",
        "cr{I 3;7 [3 bytes 0069201e]",
        "u{I 0;1 [0 bytes 811c9dc5]",
        "FF",
        "<ESC>",
    };
    EXPECT_EQ(decoded.lines, expected);
}

// A palette travels uncoded: its block is its entries.
TEST(KLXPageDecoder, APaletteBlockIsItsBytes)
{
    // The first parameter, 8, is the block's length in bytes. Without the s suffix the string
    // would end at the block's first zero byte.
    const std::string stream = "\x1d"
                               "8;1;2;2;2plr{E"
                               "\x00\x00\x00\x00\xff\x80\x01\x00"s;
    const auto decoded = decodeKLXPage(stream);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    ASSERT_EQ(decoded.blocks.size(), 1u);
    EXPECT_EQ(decoded.blocks[0].mnemonic, "plr{E");
    EXPECT_TRUE(decoded.blocks[0].decoded);
    EXPECT_EQ(decoded.blocks[0].data, (std::vector<uint8_t>{0, 0, 0, 0, 0xff, 0x80, 0x01, 0}));
}

TEST(KLXPageDecoder, FaultsAreNamedWithTheirOffset)
{
    // Offsets count bytes from the start of the stream. A malformed parameter is reported where
    // that parameter begins, while a missing or overlong mnemonic, or a missing length, is
    // reported just after the last byte read.
    struct Case {
        std::string stream;
        std::string error;
        size_t offset;
    };
    const Case cases[] = {
        {"\x1b"
         "A",
         "ESC not followed by 0x01", 0},
        {"@ZRK JOB\n", "control byte inside a job-language line", 8},
        {"@ZRK JOB NAME=\"a\r\nb\"\r\n", "unexpected byte 0x62", 18},
        {"@ZRK JOB", "job-language line without CR LF", 8},
        {"\x1d"
         "1;;2X",
         "malformed parameter", 3},
        {"\x1d"
         "1.X",
         "malformed parameter", 1},
        {"\x1d"
         "12345678901X",
         "malformed parameter", 1},
        {"\x1d"
         "12",
         "command without a mnemonic", 3},
        {"\x1d"
         "12xy",
         "command without a mnemonic", 5},
        {"\x1d"
         "abcdefghijklmnopqrX",
         "mnemonic too long", 20},
        {"\x1d"
         "cr{I",
         "block command without a length", 5},
        {"\x1d"
         "-1cr{I",
         "block command without a length", 7},
        {"\x1d"
         "2.5cr{I",
         "block command without a length", 8},
        {"\x1d"
         "4cr{Iabc",
         "block runs past the end of the stream", 6},
        {"\x1d"
         "1X!",
         "unexpected byte 0x21", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stream);
        const auto decoded = decodeKLXPage(c.stream);
        EXPECT_FALSE(decoded.ok);
        EXPECT_EQ(decoded.error, c.error);
        EXPECT_EQ(decoded.errorOffset, c.offset);
    }
}

TEST(KLXPageDecoder, MutatedStreamsDecodeOrFailCleanly)
{
    test_support::FuzzRun run("klxpage", 0x4b4c5850);
    // The seeds cover job lines, plain commands and a block with a length, so that edits can also
    // set a length against the bytes that follow it.
    const std::vector<std::string> seeds = {
        "\x1b\x01@ZRK \r\n@ZRK JOB ID=\"1\"\r\n@ZRK ENTER LANGUAGE=KLXPAGE\r\n\x1d"
        "1200X\x1d"
        "2;0.5;-3dpsE\x0c\x1b\x01",
        "\x1d"
        "5;1;2cr{Iabcde\x1d"
        "rhE\x0c",
    };
    run.run(3000, seeds, [](const std::string& input) {
        const auto decoded = decodeKLXPage(input);
        if (!decoded.ok) {
            // The offset may equal the size, as a stream cut short is reported at its end.
            ASSERT_LE(decoded.errorOffset, input.size());
            ASSERT_FALSE(decoded.error.empty());
        }
        for (const std::string& line : decoded.lines) {
            // A normalised line never carries a byte that could split it.
            for (char c : line) {
                // Without the cast, bytes from 0x80 up would compare as negative where char is
                // signed.
                ASSERT_GE(static_cast<unsigned char>(c), 0x20u) << line;
            }
        }
        // Decoding is a function of the bytes alone.
        ASSERT_EQ(decodeKLXPage(input).lines, decoded.lines);
    });
    EXPECT_TRUE(run.keptInput().empty());
}

}  // namespace
