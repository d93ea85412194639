// The simulated printer speaks exactly what the decoders read: a state made
// by decoding a random reply, written out again by the simulator in the same
// layout and decoded once more, gives back every field the decoder fills.

#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cmdaccess/binary_status.h"
#include "cmdaccess/status_text_parse.h"
#include "reply_fixtures.h"
#include "test_support/printer_state.h"

namespace {

using replies_test::hexOf;
using test_support::PrinterKind;
using test_support::PrinterState;

using Decode = std::function<void(_ZRKStatus&)>;

// A record with every byte set to one pattern, so that bytes a decoder leaves alone can be
// recognised.
_ZRKStatus filled(unsigned char pattern)
{
    _ZRKStatus status;
    std::memset(&status, pattern, sizeof status);
    return status;
}

// Decodes into two records of different contents: the bytes on which they
// agree are the ones the decoder wrote, and those must equal the state.
void expectDecodesTo(const _ZRKStatus& expected, const Decode& decode)
{
    // The two patterns are complements and differ in every bit, so a byte that neither decode
    // touches cannot agree by chance.
    _ZRKStatus a = filled(0x5A);
    _ZRKStatus b = filled(0xA5);
    decode(a);
    decode(b);
    const auto* pa = reinterpret_cast<const unsigned char*>(&a);
    const auto* pb = reinterpret_cast<const unsigned char*>(&b);
    const auto* pe = reinterpret_cast<const unsigned char*>(&expected);
    const size_t orgData = offsetof(_ZRKStatus, orgData);
    size_t written = 0;
    for (size_t i = 0; i < sizeof expected; ++i) {
        // orgData is left out even where both records agree, and does not add to the count either.
        if (pa[i] != pb[i] || (i >= orgData && i < orgData + sizeof expected.orgData)) {
            continue;
        }
        ++written;
        // ASSERT leaves only this helper, not the test that called it, which is why the callers
        // look at HasFailure() after each round.
        ASSERT_EQ(pa[i], pe[i]) << "record byte " << i;
    }
    // Without this a decoder that rejected the line and wrote nothing would pass, as there would
    // be no byte to compare.
    EXPECT_GT(written, 10u);
}

// Takes the generator by reference, so each call carries on the sequence instead of repeating the
// same bytes.
std::vector<unsigned char> randomBytes(std::mt19937& random, size_t count)
{
    std::vector<unsigned char> bytes(count);
    for (auto& b : bytes) {
        b = static_cast<unsigned char>(random());
    }
    return bytes;
}

TEST(SimulatedPrinter, JobLanguageLinesInEveryLayout)
{
    // The fixed seed gives the same replies on every run, so a failure can be repeated.
    std::mt19937 random(3);
    for (int version : {0x01, 0x11, 0x21, 0x22, 0x31, 0x32, 0x61, 0x62, 0x63, 0x64, 0x65,
                        0x66, 0x67, 0x71, 0x81, 0x91, 0x92, 0xA1, 0xB1, 0xC1, 0x40}) {
        SCOPED_TRACE(version);
        for (int round = 0; round < 50; ++round) {
            // The version byte is fixed and the 90 bytes after it are random, 182 hex digits in
            // all. This source starts with "@ST:" while the simulator writes the longer prefix, so
            // parseStatus has to accept both.
            const std::string source =
                "@ST:" + hexOf({static_cast<unsigned char>(version)}) + hexOf(randomBytes(random, 90)) + "\r\n";
            PrinterState printer;
            // The simulator takes the layout from this field, so it must match the version byte in
            // the source.
            printer.layoutVersion = version;
            parseStatus(source.data(), static_cast<int32_t>(source.size()), &printer.status);
            const std::string line = test_support::statusLine(printer);
            ASSERT_EQ(line.substr(0, 17), "@ZRK STATUS CODE=");
            expectDecodesTo(printer.status,
                            [&](_ZRKStatus& s) { parseStatus(line.data(), static_cast<int32_t>(line.size()), &s); });
            // Stops at the first bad round, so that one fault does not fill the log with the
            // rounds that follow.
            if (HasFailure()) {
                return;
            }
        }
    }
}

TEST(SimulatedPrinter, HostBasedLine)
{
    std::mt19937 random(5);
    for (int round = 0; round < 100; ++round) {
        // 17 prefix characters and 40 hex digits put the host name at offset 57. It is 64 times
        // one letter, which changes with the round: round 0 gives 'a', round 27 gives 'b'.
        const std::string source = "@ZRK STATUS CODE=" + hexOf(randomBytes(random, 20)) +
                                   std::string(64, static_cast<char>('a' + round % 26)) +
                                   hexOf(randomBytes(random, 90)) + "\r\n";
        PrinterState printer;
        printer.kind = PrinterKind::HostBased02;
        parseStatusHB(source.data(), static_cast<int32_t>(source.size()), &printer.status, 4);
        // Has to follow the decode, as the word is computed from the decoded record. It replaces
        // the random value, so that the expected record holds the word the simulator works with.
        printer.status.printingStaus = static_cast<int32_t>(test_support::workingStatusWord(printer.status));
        const std::string line = test_support::statusLine(printer);
        // 245 characters of status line and the closing CR LF.
        ASSERT_EQ(line.size(), 247u);
        // Both I/O types must read the same line into the same fields.
        for (int ioType : {1, 4}) {
            expectDecodesTo(printer.status, [&](_ZRKStatus& s) {
                parseStatusHB(line.data(), static_cast<int32_t>(line.size()), &s, ioType);
            });
        }
        if (HasFailure()) {
            return;
        }
    }
}

using Decoder = void (*)(const unsigned char*, int32_t, _ZRKStatus*);

// One reply code of one printer kind, with the decoders that are run on that same reply, one after
// the other.
struct BinaryCase {
    PrinterKind kind;
    unsigned char code;
    std::vector<Decoder> decoders;
};

// Sends random replies through all decoders of a code, lets the simulator write the reply again
// and decodes that with the same list.
TEST(SimulatedPrinter, BinaryRepliesOfEveryGeneration)
{
    const BinaryCase cases[] = {
        {PrinterKind::HostBased02, 'P', {parseStdStatus, parseReqStatus}},
        {PrinterKind::HostBased02, 'Q', {parseStdStatus, parseConfig}},
        {PrinterKind::HostBased01, 0x10, {parseStdStatusS01, parseConfigS01}},
        {PrinterKind::HostBased01, 0x11, {parseStdStatusS01, parseReqStatusS01}},
        {PrinterKind::HostBased01, 0x14, {cmdaccess::parseUsbIDS01}},
        {PrinterKind::HostBased00, 0x05, {parseStdStatusS00, parseConfigS00}},
        {PrinterKind::HostBased00, 0x06, {parseStdStatusS00, parseReqStatusS00}},
        {PrinterKind::HostBased00, 0x07, {parseStdStatusS00, parseMainteS00}},
    };
    std::mt19937 random(9);
    for (const BinaryCase& c : cases) {
        // The cast makes the trace show a number; an unsigned char would be printed as a
        // character.
        SCOPED_TRACE(static_cast<int>(c.code));
        for (int round = 0; round < 50; ++round) {
            std::vector<unsigned char> source = randomBytes(random, 128);
            // The first byte names the kind of reply, so it is set to the code under test and the
            // rest stays random.
            source[0] = c.code;
            PrinterState printer;
            printer.kind = c.kind;
            for (Decoder decode : c.decoders) {
                decode(source.data(), static_cast<int32_t>(source.size()), &printer.status);
            }
            const std::vector<unsigned char> reply = test_support::binaryReply(printer, c.code);
            ASSERT_EQ(reply.at(0), c.code);
            expectDecodesTo(printer.status, [&](_ZRKStatus& s) {
                // Same order as above, so that a field written by two decoders ends up with the
                // value of the same one both times.
                for (Decoder decode : c.decoders) {
                    decode(reply.data(), static_cast<int32_t>(reply.size()), &s);
                }
            });
            if (HasFailure()) {
                return;
            }
        }
    }
}

}  // namespace
