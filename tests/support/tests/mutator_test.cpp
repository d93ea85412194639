// Tests of the shared mutator.

#include "test_support/mutator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using test_support::Mutator;
using test_support::MutatorOptions;

// One generator makes the whole list and moves on with each call, while every call starts from the
// same unedited input, so edits do not pile up from one entry to the next.
std::vector<std::string> mutations(uint32_t seed, const std::string& input, int count, MutatorOptions options = {})
{
    Mutator mutator(seed, std::move(options));
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(mutator.mutate(input));
    }
    return out;
}

TEST(Mutator, TheSameSeedGivesTheSameMutations)
{
    const std::string input = "<plist><integer>42</integer></plist>";
    EXPECT_EQ(mutations(7, input, 200), mutations(7, input, 200));
    EXPECT_NE(mutations(7, input, 200), mutations(8, input, 200));
    // Pinned, so that a change of the edits shows up here and not as kept
    // corpus inputs that quietly mean something else.
    Mutator mutator(1);
    // The two checks share one generator, so the second value depends on the first draw having
    // been made; keep their order.
    EXPECT_EQ(mutator.next(), 1791095845u);
    EXPECT_EQ(mutator.below(10), 9u);
}

// The edits are random, so each kind is looked for across 4000 results, and a flag once set stays
// set. The seed is fixed, so the outcome does not vary between runs.
TEST(Mutator, MakesEveryKindOfEdit)
{
    const std::string input = "abcdefghijklmnopqrstuvwxyz0123456789";
    bool longer = false;
    bool shorter = false;
    bool flipped = false;
    bool boundary = false;
    bool duplicated = false;
    for (const std::string& out : mutations(11, input, 4000)) {
        longer |= out.size() > input.size();
        shorter |= out.size() < input.size();
        if (out.size() == input.size()) {
            for (size_t i = 0; i < out.size(); ++i) {
                const unsigned difference = static_cast<unsigned char>(out[i] ^ input[i]);
                // A value with a single bit set shares no bit with itself less one: 0x02 & 0x01 is
                // 0, but 0x03 & 0x02 is not. Only results of unchanged length are compared, as an
                // insertion or removal shifts the bytes after it.
                flipped |= difference != 0 && (difference & (difference - 1)) == 0;
            }
        }
        boundary |= out.find('\xFF') != std::string::npos || out.find("2147483648") != std::string::npos;
        // Neither string occurs in the input, so finding one means a stretch was repeated.
        duplicated |= out.find("abcdefabcdef") != std::string::npos || out.find("012012") != std::string::npos;
    }
    EXPECT_TRUE(longer);
    EXPECT_TRUE(shorter);
    EXPECT_TRUE(flipped);
    EXPECT_TRUE(boundary);
    EXPECT_TRUE(duplicated);
}

TEST(Mutator, SplicesInTokensAndKeepsToTheAlphabet)
{
    MutatorOptions tokens;
    tokens.tokens = {"<TOKEN>"};
    const auto spliced = mutations(3, "xxxxxxxx", 500, tokens);
    EXPECT_TRUE(std::any_of(spliced.begin(), spliced.end(),
                            [](const std::string& out) { return out.find("<TOKEN>") != std::string::npos; }));

    MutatorOptions alphabet;
    alphabet.alphabet = "ab";
    alphabet.maxEdits = 6;
    std::set<char> seen;
    for (const std::string& out : mutations(5, "aaaa", 2000, alphabet)) {
        seen.insert(out.begin(), out.end());
    }
    // Equality checks both ways: no character from outside the alphabet came in, and b, which the
    // input lacks, did.
    EXPECT_EQ(seen, (std::set<char>{'a', 'b'}));
}

TEST(Mutator, EditsEmptyInputsAndKeepsEditCountsInBounds)
{
    MutatorOptions one;
    one.maxEdits = 1;
    Mutator mutator(9, one);
    for (int i = 0; i < 500; ++i) {
        const std::string out = mutator.mutate("");
        // One edit of an empty input inserts at most the longest boundary value.
        EXPECT_LE(out.size(), 19u);
    }
    const std::vector<uint8_t> bytes = {0x30, 0x03, 0x02, 0x01, 0x00};
    // Each side uses a fresh mutator with the same seed, so both get the same edits. The explicit
    // length 5 keeps the final zero byte, which a plain literal would lose.
    EXPECT_EQ(Mutator(4).mutate(bytes).size(), Mutator(4).mutate(std::string("\x30\x03\x02\x01\x00", 5)).size());
    EXPECT_EQ(Mutator(2).below(0), 0u);
    EXPECT_EQ(Mutator(2).bytes(17).size(), 17u);
}

}  // namespace
