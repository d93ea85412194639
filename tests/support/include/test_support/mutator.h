#pragma once
// Fixed-seed byte mutations for the fuzz rounds over parsers of outside input.

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct MutatorOptions {
    // Each mutation makes 1 to maxEdits edits.
    int maxEdits = 4;
    // Byte strings worth splicing in (markers, keys, length octets), besides
    // the boundary values.
    std::vector<std::string> tokens{};
    // When not empty, every byte the mutator writes comes from here: no bit
    // flips and no boundary values, for parsers whose interesting inputs
    // live in a small character set.
    std::string alphabet{};
};

// The same seed and options give the same mutations on every machine: the
// draws use the engine's raw output only, no library distributions.
class Mutator {
public:
    explicit Mutator(uint32_t seed, MutatorOptions options = {});

    // A copy of the bytes with edits: flip a bit, set or insert a byte, erase
    // or duplicate a range, cut the end, splice in a boundary value (0, 0x7F,
    // 0x80, 0xFF, long-form lengths, 2^31 as text, ...) or a token.
    std::string mutate(std::string_view bytes);
    std::vector<uint8_t> mutate(std::span<const uint8_t> bytes);

    // Draws from the same stream, for the test's own choices.
    uint32_t next();
    // Uniform in [0, bound); 0 when bound is 0.
    uint32_t below(uint64_t bound);
    // A run of random bytes.
    std::string bytes(size_t count);

private:
    void edit(std::string& bytes);
    char byte();
    std::string_view boundaryValue();

    std::mt19937 random_;
    MutatorOptions options_;
};

}  // namespace test_support
