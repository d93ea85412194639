// Fixed-seed byte mutations: the edits and the boundary values they splice in.

#include "test_support/mutator.h"

#include <algorithm>
#include <array>

namespace test_support {

namespace {

using namespace std::string_view_literals;

// Where decoders go wrong: lengths and counts at their edges, as octets
// (BER long forms among them) and as decimal text.
constexpr std::array kBoundaryValues = {
    "\x00"sv,
    "\x01"sv,
    "\x7F"sv,
    "\x80"sv,
    "\x81"sv,
    "\x82"sv,
    "\x84"sv,
    "\x85"sv,
    "\xFE"sv,
    "\xFF"sv,
    "\xFF\xFF"sv,
    "\x80\x00"sv,
    "\x7F\xFF\xFF\xFF"sv,
    "\x80\x00\x00\x00"sv,
    "\xFF\xFF\xFF\xFF"sv,
    "0"sv,
    "-1"sv,
    "255"sv,
    "256"sv,
    "32767"sv,
    "65535"sv,
    "65536"sv,
    "2147483647"sv,
    "2147483648"sv,
    "-2147483648"sv,
    "4294967295"sv,
    "9223372036854775807"sv,
};

// kEditKinds counts the kinds before it and bounds the draw in edit, so a new kind goes in front
// of it. Changing the count or the order changes what a given seed produces.
enum Edit : uint32_t { kFlip, kSet, kInsert, kErase, kCut, kDuplicate, kBoundary, kToken, kEditKinds };

}  // namespace

Mutator::Mutator(uint32_t seed, MutatorOptions options) : random_(seed), options_(std::move(options))
{
    // mutate casts this to unsigned, so a negative value would become a huge count: -1 would allow
    // up to 4294967295 edits.
    options_.maxEdits = std::max(options_.maxEdits, 1);
}

uint32_t Mutator::next()
{
    return static_cast<uint32_t>(random_());
}

// The result lies in 0 to bound - 1 for bounds up to 2^32, beyond which the product could
// overflow. A draw of 0x80000000 with bound 10 gives 5. A zero bound gives 0 without using up a
// draw.
uint32_t Mutator::below(uint64_t bound)
{
    // Multiply and shift: the same answer from any standard library.
    return bound == 0 ? 0 : static_cast<uint32_t>((uint64_t{next()} * bound) >> 32);
}

std::string Mutator::bytes(size_t count)
{
    std::string out(count, '\0');
    for (char& c : out) {
        c = static_cast<char>(next());
    }
    return out;
}

char Mutator::byte()
{
    // With an alphabet set, new bytes come from it alone; otherwise any of the 256 values can
    // appear.
    if (!options_.alphabet.empty()) {
        return options_.alphabet[below(options_.alphabet.size())];
    }
    return static_cast<char>(next());
}

std::string_view Mutator::boundaryValue()
{
    return kBoundaryValues[below(kBoundaryValues.size())];
}

void Mutator::edit(std::string& bytes)
{
    const bool restricted = !options_.alphabet.empty();
    auto kind = static_cast<Edit>(below(kEditKinds));
    // The fallbacks run in this order so that the kind left at the end can be carried out. Without
    // tokens, kToken becomes an insert under an alphabet and a boundary value otherwise.
    if (kind == kToken && options_.tokens.empty()) {
        kind = restricted ? kInsert : kBoundary;
    }
    // A flipped bit or a boundary value could bring in bytes outside the alphabet, so both give
    // way to edits that draw through byte(). Tokens are spliced in as they stand, even under an
    // alphabet.
    if (restricted && (kind == kFlip || kind == kBoundary)) {
        kind = kind == kFlip ? kSet : kInsert;
    }
    // These edits need an existing byte to work on; an insert or a splice also works on an empty
    // string.
    if (bytes.empty() && kind != kToken && kind != kBoundary) {
        kind = kInsert;
    }
    const size_t at = below(bytes.size());
    switch (kind) {
    case kFlip:
        // Flips one bit: 0x41 with bit 5 becomes 0x61.
        bytes[at] = static_cast<char>(bytes[at] ^ (1u << below(8)));
        break;
    case kSet:
        bytes[at] = byte();
        break;
    case kInsert:
        bytes.insert(below(bytes.size() + 1), 1, byte());
        break;
    case kErase:
        // Erases 1 to 16 bytes without passing the end: with 10 bytes and at = 7, it takes 1 to 3.
        bytes.erase(at, 1 + below(std::min<size_t>(16, bytes.size() - at)));
        break;
    case kCut:
        // Since at is below the size, this drops at least the last byte, and at = 0 empties the
        // string.
        bytes.resize(at);
        break;
    case kDuplicate: {
        const std::string range = bytes.substr(at, 1 + below(std::min<size_t>(32, bytes.size() - at)));
        bytes.insert(below(bytes.size() + 1), range);
        break;
    }
    case kBoundary:
    case kToken: {
        const std::string_view splice =
            kind == kToken ? std::string_view(options_.tokens[below(options_.tokens.size())]) : boundaryValue();
        // The extra 1 lets the splice land after the last byte.
        const size_t where = below(bytes.size() + 1);
        if (below(2) == 0) {
            bytes.insert(where, splice);
        } else {
            // Overwrites as many bytes as the splice has, and replace stops at the end, so the
            // string can still grow: "255" at 3 in "abcd" gives "abc255".
            bytes.replace(where, splice.size(), splice);
        }
        break;
    }
    case kEditKinds:
        break;
    }
}

std::string Mutator::mutate(std::string_view bytes)
{
    std::string out(bytes);
    // The count is drawn once, 1 to maxEdits, and later edits work on what the earlier ones left.
    for (uint32_t edits = 1 + below(static_cast<uint32_t>(options_.maxEdits)); edits > 0; --edits) {
        edit(out);
    }
    return out;
}

std::vector<uint8_t> Mutator::mutate(std::span<const uint8_t> bytes)
{
    const std::string out = mutate(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return {out.begin(), out.end()};
}

}  // namespace test_support
