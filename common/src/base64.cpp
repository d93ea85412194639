// Base64 with the standard alphabet and '=' padding, in chunks.

#include <array>

#include "common/hex_text.h"

namespace {

constexpr char cBase64Codes[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Lies outside 0 to 63, so it cannot be taken for a value. '=' maps to it too, which is why
// Base64Decode tests for '=' separately.
constexpr unsigned char kNotInAlphabet = 0x7F;

constexpr std::array<unsigned char, 256> makeIndex()
{
    std::array<unsigned char, 256> index{};
    index.fill(kNotInAlphabet);
    for (unsigned char i = 0; i < 64; ++i) {
        index[static_cast<unsigned char>(cBase64Codes[i])] = i;
    }
    return index;
}

constexpr std::array<unsigned char, 256> cIndex64 = makeIndex();

}  // namespace

// Returns the place after the last character and writes no terminator, so chunks can be written
// one after another. Bad arguments give out back unchanged.
extern "C" char* Base64Enclode(const unsigned char* start, const unsigned char* end, char* out, int32_t final)
{
    if (start == nullptr || end == nullptr || out == nullptr || end < start) {
        return out;
    }
    const unsigned char* in = start;
    for (; end - in >= 3; in += 3) {
        const uint32_t group = uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | in[2];
        *out++ = cBase64Codes[group >> 18];
        *out++ = cBase64Codes[(group >> 12) & 0x3F];
        *out++ = cBase64Codes[(group >> 6) & 0x3F];
        *out++ = cBase64Codes[group & 0x3F];
    }
    const auto rest = end - in;
    // Without final, one or two leftover bytes are not encoded, so earlier chunks need a length
    // divisible by three. Just the low byte of final counts: 0x100 is not final.
    if (rest > 0 && (final & 0xFF) != 0) {
        // Missing bytes count as zero: 0x4D alone gives TQ==.
        const uint32_t group = uint32_t{in[0]} << 16 | (rest == 2 ? uint32_t{in[1]} << 8 : 0);
        *out++ = cBase64Codes[group >> 18];
        *out++ = cBase64Codes[(group >> 12) & 0x3F];
        *out++ = rest == 2 ? cBase64Codes[(group >> 6) & 0x3F] : '=';
        *out++ = '=';
    }
    return out;
}

// Characters outside the alphabet, such as line breaks, are skipped. Nothing is carried between
// calls: a quartet still incomplete at the end yields no bytes, so chunks have to break between
// quartets.
extern "C" unsigned char* Base64Decode(const char* start, const char* end, unsigned char* out)
{
    if (start == nullptr || end == nullptr || out == nullptr || end < start) {
        return out;
    }
    char quartet[4];
    int kept = 0;
    for (const char* in = start; in < end; ++in) {
        const auto c = static_cast<unsigned char>(*in);
        if (c != '=' && cIndex64[c] == kNotInAlphabet) {
            continue;
        }
        quartet[kept++] = static_cast<char>(c);
        if (kept < 4) {
            continue;
        }
        kept = 0;
        // A byte needs 8 bits and one character carries 6, so without two leading values there is
        // nothing to write.
        if (quartet[0] == '=' || quartet[1] == '=') {
            continue;
        }
        const unsigned v0 = cIndex64[static_cast<unsigned char>(quartet[0])];
        const unsigned v1 = cIndex64[static_cast<unsigned char>(quartet[1])];
        *out++ = static_cast<unsigned char>(v0 << 2 | v1 >> 4);
        // Padding ends this quartet only, and decoding goes on with the next: TQ== gives the one
        // byte 0x4D.
        if (quartet[2] == '=') {
            continue;
        }
        const unsigned v2 = cIndex64[static_cast<unsigned char>(quartet[2])];
        *out++ = static_cast<unsigned char>((v1 & 0x0F) << 4 | v2 >> 2);
        if (quartet[3] == '=') {
            continue;
        }
        const unsigned v3 = cIndex64[static_cast<unsigned char>(quartet[3])];
        *out++ = static_cast<unsigned char>((v2 & 0x03) << 6 | v3);
    }
    return out;
}
