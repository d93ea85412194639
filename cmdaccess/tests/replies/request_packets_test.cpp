// Request and reset packets, free-command framing and the Base64 command
// text, for each generation.

#include "cmdaccess/request_packets.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reply_fixtures.h"
#include "test_support/temp_root.h"

namespace {

using Bytes = std::vector<unsigned char>;
using cmdaccess::packetOf;

// Copies a packet table into a vector, so that the comparisons below go by value and a failed test
// prints the bytes.
Bytes bytes(std::span<const unsigned char> packet)
{
    return {packet.begin(), packet.end()};
}

// A literal passed here becomes a std::string first and so ends at its first zero byte. Packets
// that hold a 0x00, such as kRESETPRINTER02, are therefore spelled out as Bytes lists.
Bytes bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

TEST(RequestPackets, TablesAreByteExact)
{
    // Kept apart from the text after it: in one literal the hex escape would also take in the '2'
    // that follows, since 2 is a hex digit.
    const std::string gs = "\x1D";
    EXPECT_EQ(bytes(packetOf(kZRKSTATUSREQUESTCMD)), bytes("\x1B\x01@ZRK RQ STATUS=1\r\n"));
    EXPECT_EQ(bytes(packetOf(kREQCONFIG02)), bytes(gs + "2vrn{IQ\x01"));
    EXPECT_EQ(bytes(packetOf(kREQSTATUS02)), bytes(gs + "2vrn{IP\x01"));
    EXPECT_EQ(bytes(packetOf(kREQCONFIGINFO01)), bytes(gs + "2vrn{I\x10\x01"));
    EXPECT_EQ(bytes(packetOf(kREQSETTINGINFO01)), bytes(gs + "2vrn{I\x11\x01"));
    EXPECT_EQ(bytes(packetOf(kREQUSB01)), bytes(gs + "2vrn{I\x14\x01"));
    EXPECT_EQ(bytes(packetOf(kREQCONFIGINFO00)), (Bytes{0x05, 0x01}));
    EXPECT_EQ(bytes(packetOf(kREQMAINTEINFO00)), (Bytes{0x07, 0x01}));
    EXPECT_EQ(bytes(packetOf(kREQSETTINGINFO00)), (Bytes{0x06, 0x01}));
    // The digit after 0x1D counts the bytes behind the 'I': here '4' for 70 01 01 00, above '2'
    // for a code and its 01.
    EXPECT_EQ(bytes(packetOf(kRESETPRINTER02)), (Bytes{0x1D, '4', 'v', 'r', 'n', '{', 'I', 0x70, 0x01, 0x01, 0x00}));
    EXPECT_EQ(bytes(packetOf(kDRESETPRINTER01)), (Bytes{0x25, 0x01, 0x01}));
    EXPECT_EQ(bytes(packetOf(kRESETPRINTER00)), (Bytes{0x0E, 0x01, 0x01}));
}

// Model records of the sample models, read from a private root.
class Models : public ::testing::Test {
protected:
    // Zeroes the environment and sets the major version before the lookup fills it. The lookup is
    // checked with EXPECT, since an ASSERT needs a function that returns void; a failed lookup is
    // reported with its ID and the test goes on.
    std::unique_ptr<_TabrixEnvironment> model(int32_t printerID)
    {
        auto environment = std::make_unique<_TabrixEnvironment>();
        std::memset(environment.get(), 0, sizeof *environment);
        environment->mMajorVersion = 1;
        EXPECT_EQ(PPGetDependEnvironment(printerID, environment.get()), 0) << printerID;
        return environment;
    }

    // GoogleTest builds a new fixture for each test, so the root exists before the test body runs
    // and is not shared between tests.
    test_support::TempRoot root_;
};

// The IDs do not rise with the generation: 160 is 00, 170 is 01 and 167 is 02.
constexpr int32_t kGeneration00 = 160;
constexpr int32_t kGeneration01 = 170;
constexpr int32_t kGeneration02 = 167;
// This ID and the next stand for models whose command list is left unencoded.
constexpr int32_t kS04 = 384;
constexpr int32_t kPageLanguage = 179;

// Builds packets from bare payloads and compares them with the ready-made tables, so the framing
// code and the tables cannot drift apart unnoticed.
TEST_F(Models, FramingByGeneration)
{
    unsigned char out[cmdaccess::kCommandBufferBytes];
    const unsigned char configRequest[] = {'Q', 0x01};
    const auto gen02 = model(kGeneration02);
    ASSERT_TRUE(cmdaccess::commandNeedsHeader(*gen02));
    int32_t length = cmdaccess::frameCommandPacket(true, configRequest, 2, out, sizeof out);
    EXPECT_EQ(Bytes(out, out + length), bytes(packetOf(kREQCONFIG02)));

    EXPECT_TRUE(cmdaccess::commandNeedsHeader(*model(kGeneration01)));
    EXPECT_FALSE(cmdaccess::commandNeedsHeader(*model(kGeneration00)));
    const unsigned char settings[] = {0x06, 0x01};
    // Without a header the payload passes through unchanged: 06 01 goes in and 06 01 comes out.
    length = cmdaccess::frameCommandPacket(false, settings, 2, out, sizeof out);
    EXPECT_EQ(Bytes(out, out + length), bytes(packetOf(kREQSETTINGINFO00)));

    // The generation-01 reset travels framed.
    const auto reset = packetOf(kDRESETPRINTER01);
    length = cmdaccess::frameCommandPacket(true, reset.data(), static_cast<int32_t>(reset.size()), out, sizeof out);
    EXPECT_EQ(Bytes(out, out + length), (Bytes{0x1D, '3', 'v', 'r', 'n', '{', 'I', 0x25, 0x01, 0x01}));
}

// Tests the size check at its edges, with and without a header; the header's length digits count
// towards the limit too.
TEST(RequestPackets, FramingRefusesWhatDoesNotFit)
{
    const std::vector<unsigned char> payload(255, 0xAA);
    // Eight bytes more than the size passed in, so that a write past the limit lands on the 0x55
    // filling, where the check of out[256] sees it.
    unsigned char out[cmdaccess::kCommandBufferBytes + 8];
    std::memset(out, 0x55, sizeof out);
    // 1 + 3 digits + 5 + 247 = 256: fits exactly.
    EXPECT_EQ(cmdaccess::frameCommandPacket(true, payload.data(), 247, out, cmdaccess::kCommandBufferBytes), 256);
    EXPECT_EQ(out[256], 0x55);
    // One payload byte more makes 257, so the call fails instead of cutting the packet.
    EXPECT_EQ(cmdaccess::frameCommandPacket(true, payload.data(), 248, out, cmdaccess::kCommandBufferBytes), -1);
    EXPECT_EQ(cmdaccess::frameCommandPacket(false, payload.data(), 255, out, 254), -1);
    EXPECT_EQ(cmdaccess::frameCommandPacket(false, payload.data(), -1, out, 256), -1);
    // An empty payload is no error, even with a null pointer: nothing is written and the length is
    // 0.
    EXPECT_EQ(cmdaccess::frameCommandPacket(false, nullptr, 0, out, 256), 0);
}

// Command slots: byte 0 the length, then the payload.
std::vector<unsigned char> slots(const std::vector<Bytes>& payloads)
{
    // The filling 0xEE would show up in the encoded text if the encoder read past a slot's length
    // byte.
    std::vector<unsigned char> list(payloads.size() * cmdaccess::kCommandSlotBytes, 0xEE);
    for (size_t i = 0; i < payloads.size(); ++i) {
        list[i * cmdaccess::kCommandSlotBytes] = static_cast<unsigned char>(payloads[i].size());
        // The 256 must equal kCommandSlotBytes, or the payload would not land right behind its own
        // length byte.
        std::copy(payloads[i].begin(), payloads[i].end(), list.begin() + static_cast<long>(i * 256 + 1));
    }
    return list;
}

// Encodes a list of three commands and checks that the text is added behind what the buffer
// already holds, with one space between groups and none at the end.
TEST_F(Models, EncodedCommandListHasOneGroupPerCommand)
{
    const auto list = slots({{'Q', 0x01}, {'P', 0x01}, {0x70, 0x01, 0x01, 0x00}});
    char out[256] = "prefix:";
    EXPECT_EQ(makeEncodeCommandData(model(kGeneration02).get(), list.data(), 3, out, sizeof out), 0);
    // 9, 9 and 11 framed bytes: each group padded on its own.
    EXPECT_STREQ(out, "prefix:HTJ2cm57SVEB HTJ2cm57SVAB HTR2cm57SXABAQA=");

    char bare[256] = {};
    const auto gen00 = slots({{0x06, 0x01}});
    // Generation 00 has no header, so just the two bytes 06 01 are encoded, which gives "BgE=".
    EXPECT_EQ(makeEncodeCommandData(model(kGeneration00).get(), gen00.data(), 1, bare, sizeof bare), 0);
    EXPECT_STREQ(bare, "BgE=");

    // The command filter's side decodes a group back into the framed bytes.
    unsigned char decoded[cmdaccess::kCommandBufferBytes];
    const std::string group = "HTR2cm57SXABAQA=";
    const int32_t length = cmdaccess::decodeCommandText(group.data(), group.size(), decoded, sizeof decoded);
    EXPECT_EQ(Bytes(decoded, decoded + length), bytes(packetOf(kRESETPRINTER02)));
}

// For these models, and for a count of zero, the call reports success and leaves the caller's text
// as it was; a null output buffer gives -50.
TEST_F(Models, NothingIsEncodedForOtherModelsOrAnEmptyList)
{
    const auto list = slots({{'Q', 0x01}});
    for (int32_t id : {kS04, kPageLanguage}) {
        char out[32] = "kept";
        EXPECT_EQ(makeEncodeCommandData(model(id).get(), list.data(), 1, out, sizeof out), 0) << id;
        EXPECT_STREQ(out, "kept");
    }
    char out[32] = "kept";
    EXPECT_EQ(makeEncodeCommandData(model(kGeneration02).get(), list.data(), 0, out, sizeof out), 0);
    EXPECT_STREQ(out, "kept");
    EXPECT_EQ(makeEncodeCommandData(model(kGeneration02).get(), list.data(), 1, nullptr, 32), -50);
}

TEST_F(Models, EncodingRefusesWhatDoesNotFit)
{
    const auto gen02 = model(kGeneration02);
    // 183 payload bytes frame to 192 and encode to 256 characters; one more
    // byte does not fit the encoding buffer.
    const Bytes fits(183, 0x41);
    // 184 bytes frame to 193, which would need 65 groups of four, or 260 characters.
    const Bytes tooLong(184, 0x41);
    std::vector<char> out(600, '\0');
    EXPECT_EQ(makeEncodeCommandData(gen02.get(), slots({fits}).data(), 1, out.data(), 600), 0);
    EXPECT_EQ(std::string(out.data()).size(), 256u);

    out.assign(600, '\0');
    // The first command would fit by itself. It must not be left in the buffer when the second one
    // fails.
    EXPECT_EQ(makeEncodeCommandData(gen02.get(), slots({{'P', 1}, tooLong}).data(), 2, out.data(), 600), -1);
    EXPECT_STREQ(out.data(), "");  // all or nothing

    // The text and its terminator must fit the caller's buffer.
    char small[13] = "ab";
    EXPECT_EQ(makeEncodeCommandData(gen02.get(), slots({{'P', 1}}).data(), 1, small, sizeof small), -1);
    EXPECT_STREQ(small, "ab");
    char exact[15] = "ab";
    EXPECT_EQ(makeEncodeCommandData(gen02.get(), slots({{'P', 1}}).data(), 1, exact, sizeof exact), 0);
    EXPECT_STREQ(exact, "abHTJ2cm57SVAB");
}

TEST(RequestPackets, DecodedCommandNeverOverflowsItsBuffer)
{
    // Four characters give three bytes, so 400 make 300, and the 340 used further down make 255,
    // the most whole groups that fit in 256.
    const std::string text(400, 'A');  // 300 bytes decoded
    std::vector<unsigned char> out(256, 0x55);
    EXPECT_EQ(cmdaccess::decodeCommandText(text.data(), text.size(), out.data(), 256), -1);
    // The size is checked before anything is written, so the first byte still has its filling.
    EXPECT_EQ(out[0], 0x55);
    EXPECT_EQ(cmdaccess::decodeCommandText(text.data(), 340, out.data(), 256), 255);
    EXPECT_EQ(cmdaccess::decodeCommandText("", 0, out.data(), 256), 0);
}

}  // namespace
