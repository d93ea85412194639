// Malformed and truncated replies never make a decoder read outside the
// bytes it was given. Each input is copied into a heap block of exactly its
// size, without a terminator, so that the address sanitizer sees any read
// past it.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cmdaccess/binary_status.h"
#include "cmdaccess/request_packets.h"
#include "cmdaccess/status_text_parse.h"
#include "reply_fixtures.h"
#include "test_support/fuzz_run.h"

namespace {

using replies_test::hexOf;
using replies_test::kHostBasedLine;
using replies_test::kVersion145Line;
using replies_test::zeroRecord;

// Mutated inputs per test, on top of those replayed from the corpus.
constexpr int kRounds = 3000;

std::vector<std::string> textSeeds()
{
    // The third seed puts "@ST:" in place of the first 17 characters of the host-based line, so
    // mutations also start from that shorter opening.
    std::vector<std::string> seeds = {kVersion145Line, kHostBasedLine, "@ST:" + kHostBasedLine.substr(17)};
    std::vector<unsigned char> data(80);
    for (size_t i = 0; i < data.size(); ++i) {
        // The step of 37 wraps at 256 and gives 80 different values, so the hex digits vary along
        // the whole line.
        data[i] = static_cast<unsigned char>(i * 37);
    }
    for (unsigned version :
         {0x01u, 0x11u, 0x21u, 0x22u, 0x31u, 0x32u, 0x61u, 0x67u, 0x71u, 0x81u, 0x92u, 0xA1u, 0xB1u, 0xC1u}) {
        // One seed per version byte, so that mutations start from each of these layouts and need
        // not hit on the version by chance.
        seeds.push_back("@ST:" + hexOf({static_cast<unsigned char>(version), 1, 0, 0}) + hexOf(data) + "\r\n");
    }
    return seeds;
}

std::vector<std::string> binarySeeds()
{
    std::vector<std::string> seeds;
    // One seed for each of these first bytes. The rest is a varied pattern of 128 bytes, and the
    // code is written last because the pattern also fills byte 0.
    for (char code : {'P', 'Q', '\x10', '\x11', '\x14', '\x05', '\x06', '\x07'}) {
        std::string reply(128, '\0');
        for (size_t i = 0; i < reply.size(); ++i) {
            reply[i] = static_cast<char>(i * 29 + 3);
        }
        reply[0] = code;
        seeds.push_back(reply);
    }
    return seeds;
}

// The input in a block of its own size; length sometimes shorter.
struct Block {
    std::vector<char> bytes;
    // Never more than bytes.size(), so a decoder that keeps to it stays inside the block.
    int32_t length;
};

Block blockOf(const std::string& input, test_support::Mutator& random)
{
    Block block{std::vector<char>(input.begin(), input.end()), static_cast<int32_t>(input.size())};
    // About one input in four gets a length below its size, from 0 to size - 1. Empty inputs are
    // left out, since no shorter length exists for them.
    if (!input.empty() && random.below(4) == 0) {
        block.length = static_cast<int32_t>(random.below(input.size()));
    }
    return block;
}

TEST(RepliesFuzz, StatusLines)
{
    test_support::FuzzRun fuzz("status_lines", 7);
    // A reference to the run's own generator: the mutations, the shortened lengths and the random
    // arguments all draw from one sequence, so adding or removing a draw changes all inputs after
    // it.
    test_support::Mutator& random = fuzz.mutator();
    const auto seeds = textSeeds();
    const auto check = [&](const std::string& input) {
        Block block = blockOf(input, random);
        // One record passes through all four parsers, so each also has to cope with the values the
        // one before it left.
        _ZRKStatus s = zeroRecord();
        // Set to 0 or 1 before parsing, so the parsers start from both states of this field.
        s.consumptionWarningStatus2 = static_cast<int16_t>(random.below(2));
        parseStatus(block.bytes.data(), block.length, &s);
        // The last argument is drawn from 0 to 4.
        parseStatusHB(block.bytes.data(), block.length, &s, static_cast<int32_t>(random.below(5)));
        parseStatusVersion145(block.bytes.data(), block.length, &s);
        parseStatusVersion146(block.bytes.data(), block.length, &s);
        // strlen must find a zero inside each field. A parser that filled a field to its last byte
        // would run past it here.
        ASSERT_LT(std::strlen(reinterpret_cast<const char*>(s.orgData)), sizeof s.orgData);
        ASSERT_LT(std::strlen(s.jobHostName), sizeof s.jobHostName);
    };
    fuzz.replayCorpus(check);
    fuzz.rounds(
        kRounds, [&](int) { return random.mutate(seeds[random.below(seeds.size())]); }, check);
}

TEST(RepliesFuzz, BinaryReplies)
{
    using Decoder = void (*)(const unsigned char*, int32_t, _ZRKStatus*);
    // The decoders share one signature, so a table can run them all. Every input goes to each of
    // them whatever its first byte says, as none may rely on having been given the right kind of
    // reply.
    const Decoder decoders[] = {parseStdStatus,    parseReqStatus,          parseConfig,
                                parseStdStatusS01, parseReqStatusS01,       parseConfigS01,
                                parseStdStatusS00, parseReqStatusS00,       parseConfigS00,
                                parseMainteS00,    cmdaccess::parseUsbIDS01};
    test_support::FuzzRun fuzz("binary_replies", 11);
    test_support::Mutator& random = fuzz.mutator();
    const auto seeds = binarySeeds();
    const auto check = [&](const std::string& input) {
        Block block = blockOf(input, random);
        const auto* reply = reinterpret_cast<const unsigned char*>(block.bytes.data());
        _ZRKStatus s = zeroRecord();
        for (Decoder decode : decoders) {
            decode(reply, block.length, &s);
        }
        ASSERT_LT(std::strlen(s.usbID), sizeof s.usbID);
        ASSERT_LT(std::strlen(s.printerName), sizeof s.printerName);
    };
    fuzz.replayCorpus(check);
    fuzz.rounds(
        kRounds,
        [&](int) {
            std::string input = random.mutate(seeds[random.below(seeds.size())]);
            // Cuts the reply at a random point, from empty to its full mutated size, so that a cut
            // can fall inside any field.
            input.resize(random.below(input.size() + 1));
            return input;
        },
        check);
}

TEST(RepliesFuzz, CommandTexts)
{
    test_support::FuzzRun fuzz("command_texts", 13);
    test_support::Mutator& random = fuzz.mutator();
    // Short Base64 texts with and without padding, and a long one: 344 characters decode to 258
    // bytes, which tries the limit of the output buffer.
    const std::vector<std::string> seeds = {"HTJ2cm57SVEB", "HTR2cm57SXABAQA=", std::string(344, 'A'), "BgE="};
    unsigned char out[cmdaccess::kCommandBufferBytes];
    const auto check = [&](const std::string& input) {
        const std::vector<char> block(input.begin(), input.end());
        // The input has no terminator and the output size is passed along, so the function must
        // respect both bounds.
        const int32_t length = cmdaccess::decodeCommandText(block.data(), block.size(), out, sizeof out);
        // Only the upper bound is checked, so a negative result for an unreadable text passes too.
        ASSERT_LE(length, static_cast<int32_t>(sizeof out));
    };
    fuzz.replayCorpus(check);
    fuzz.rounds(
        kRounds, [&](int) { return random.mutate(seeds[random.below(seeds.size())]); }, check);
}

}  // namespace
