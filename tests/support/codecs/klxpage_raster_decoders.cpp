// Reference decoders of the page language's raster coders.

#include "test_codecs/klxpage_raster_decoders.h"

#include <algorithm>

#include "bit_reader.h"
#include "test_codecs/line_decoder.h"
#include "test_codecs/rep3_decoder.h"

namespace test_codecs {

// Turns coded raster streams back into rows, pixels, glyph bytes or coefficient blocks, giving
// nullopt as soon as a stream breaks a rule. The Huffman forms share one canonical symbol reader
// with a count table per coder, while the rephuf and form-5 decoders only rearrange bytes around
// decodeStream and decodeRep3. Predictors, reference rows and read positions are locals, so no
// state outlives a call. The parsers here insist on using a stream up to its end, so a caller must
// pass exactly one stream with nothing behind it.
const uint8_t kHufCounts[12] = {0, 2, 1, 1, 3, 4, 5, 6, 12, 14, 24, 184};
const uint8_t kHufclCounts[12] = {0, 1, 2, 2, 4, 4, 7, 9, 14, 17, 24, 172};

namespace {

// One canonical symbol, bits most significant first; -1 for a bad code.
int readCanonical(BitReader& in, const uint8_t* counts)
{
    // code holds the bits so far, first the lowest code of the current length, index the number of
    // shorter codes. With kHufCounts, 00 and 01 are ranks 0 and 1; first then becomes (0 + 2) << 1
    // = 4, so 100 is rank 2.
    int code = 0;
    int first = 0;
    int index = 0;
    for (int length = 1; length <= 12; ++length) {
        code |= static_cast<int>(in.bit());
        if (in.bad()) {
            return -1;
        }
        const int count = counts[length - 1];
        if (code - first < count) {
            const int rank = index + code - first;
            // Ranks alternate in sign around zero and come back as bytes: 0, 1, 255, 2, 254 and so
            // on, up to 128 for rank 255. Each table sums to 256, so every byte has one code and
            // -1 stays free for failure.
            return rank == 0 ? 0 : (rank & 1) ? (rank + 1) / 2 : 256 - rank / 2;
        }
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return -1;
}

uint32_t bigEndian32(std::span<const uint8_t> s, size_t at)
{
    return static_cast<uint32_t>(s[at]) << 24 | static_cast<uint32_t>(s[at + 1]) << 16 |
           static_cast<uint32_t>(s[at + 2]) << 8 | s[at + 3];
}

}  // namespace

std::optional<Bytes> decodeHuf(std::span<const uint8_t> code, size_t width, size_t lines)
{
    Bytes out(width * lines);
    BitReader in(code);
    for (size_t r = 0; r < lines; ++r) {
        // The predictor restarts at 0 in each row, so rows depend on each other only through the
        // bit position; codes run on across row ends without padding.
        int prev = 0;
        for (size_t i = 0; i < width; ++i) {
            const int d = readCanonical(in, kHufCounts);
            if (d < 0) {
                return std::nullopt;
            }
            // Differences add modulo 256 on the inverted sample. A first difference of 0 gives
            // output 255, and a following 255 (minus one) makes v 255 and the output 0.
            const int v = (prev + d) & 0xFF;
            out[r * width + i] = static_cast<uint8_t>(255 - v);
            prev = v;
        }
    }
    if (!in.endsCleanly()) {
        return std::nullopt;
    }
    return out;
}

std::optional<Bytes> decodeHufcl(std::span<const uint8_t> code, size_t width, size_t lines)
{
    Bytes out(width * lines * 3);
    size_t at = 0;
    for (size_t top = 0; top < lines; top += 4) {
        // The last band may have fewer than four rows, and its block headers must carry that
        // smaller count.
        const size_t n = std::min<size_t>(4, lines - top);
        for (size_t p = 0; p < 3; ++p) {
            if (code.size() - at < 10) {
                return std::nullopt;
            }
            const size_t size = bigEndian32(code, at);
            // The size counts its own four bytes plus the six header bytes, hence the minimum of
            // 10. Comparing with what is left, not with at + size, keeps at within the code and
            // the subtraction above from wrapping.
            if (size < 10 || size > code.size() - at) {
                return std::nullopt;
            }
            const auto block = code.subspan(at + 4, size - 4);
            if (block[0] != (width >> 8) || block[1] != (width & 0xFF) || block[2] != (n >> 8) ||
                block[3] != (n & 0xFF) || block[4] != 0) {
                return std::nullopt;
            }
            auto sample = [&](size_t r, size_t i) -> uint8_t& { return out[((top + r) * width + i) * 3 + p]; };
            // The kind byte names the plane too: p for raw samples, 0x20 + p for coded ones, so
            // planes out of order are rejected.
            if (block[5] == p) {
                if (block.size() != 6 + n * width) {
                    return std::nullopt;
                }
                for (size_t r = 0; r < n; ++r) {
                    for (size_t i = 0; i < width; ++i) {
                        sample(r, i) = block[6 + r * width + i];
                    }
                }
            } else if (block[5] == 0x20 + p) {
                BitReader in(block.subspan(6));
                for (size_t r = 0; r < n; ++r) {
                    for (size_t i = 0; i < width; ++i) {
                        const int d = readCanonical(in, kHufclCounts);
                        if (d < 0) {
                            return std::nullopt;
                        }
                        const int left = i == 0 ? 0 : sample(r, i - 1);
                        // Prediction never reaches into the band above, since r restarts at 0 in
                        // each block. With left 100 and above 51 the predictor is 75, and a
                        // difference of 255 wraps to 74.
                        const int predictor = r == 0 ? left : (left + sample(r - 1, i)) >> 1;
                        sample(r, i) = static_cast<uint8_t>(predictor + d);
                    }
                }
                if (!in.endsCleanly()) {
                    return std::nullopt;
                }
            } else {
                return std::nullopt;
            }
            at += size;
        }
    }
    if (at != code.size()) {
        return std::nullopt;
    }
    return out;
}

std::optional<Bytes> decodeRephufPixels(std::span<const uint8_t> code, size_t width, size_t lines, size_t bytesPerPixel)
{
    StreamForm form;
    form.planes = bytesPerPixel;
    form.shortMulti = true;
    std::vector<uint8_t> planes;
    // decodeStream byte-aligns after a plane row only when there are several planes, so a single
    // plane is refused here.
    if (bytesPerPixel < 2 || !decodeStream(code, width, lines, form, planes)) {
        return std::nullopt;
    }
    Bytes out(width * lines * bytesPerPixel);
    for (size_t r = 0; r < lines; ++r) {
        for (size_t k = 0; k < bytesPerPixel; ++k) {
            for (size_t i = 0; i < width; ++i) {
                // The stream holds all of a row's first bytes, then all its second bytes; this
                // weaves them back into pixels.
                out[(r * width + i) * bytesPerPixel + k] = planes[(r * bytesPerPixel + k) * width + i];
            }
        }
    }
    return out;
}

std::optional<Bytes> decodeRepRows(std::span<const uint8_t> code, size_t rowBytes, size_t lines)
{
    Bytes out(rowBytes * lines);
    // ref is the row before and is edited in place, so bytes that no command touches carry over.
    // The first row is coded against zeros.
    Bytes ref(rowBytes, 0);
    size_t at = 0;
    auto next = [&](uint8_t& b) {
        if (at >= code.size()) {
            return false;
        }
        b = code[at++];
        return true;
    };
    auto count = [&](uint8_t first, size_t& n) {
        // A count of 63 is extended by further bytes up to and including the first that is not
        // 255: 63, 255, 5 gives 323. A following 0 is needed for exactly 63.
        n = first & 0x3F;
        if (n < 63) {
            return true;
        }
        uint8_t e = 255;
        while (e == 255) {
            if (!next(e)) {
                return false;
            }
            n += e;
        }
        return true;
    };
    for (size_t r = 0; r < lines; ++r) {
        size_t i = 0;
        for (;;) {
            uint8_t b = 0;
            if (!next(b)) {
                return std::nullopt;
            }
            // Even a row that is already full needs this mark, as nothing else leaves the loop.
            if (b == 0x80) {
                break;  // the rest of the row as before
            }
            size_t n = 0;
            if (b > 0xC0) {
                uint8_t v = 0;
                if (!count(b, n) || !next(v) || n > rowBytes - i) {
                    return std::nullopt;
                }
                std::fill_n(ref.begin() + static_cast<ptrdiff_t>(i), n, v);
                i += n;
            } else if (b > 0x80 && b < 0xC0) {
                if (!count(b, n) || n > rowBytes - i) {
                    return std::nullopt;
                }
                i += n;
            } else if (b < 0x80) {
                // A changed group covers eight bytes: the first is always sent, and bit k says
                // whether byte k + 1 follows. Command 0x05 brings bytes 0, 1 and 3 and keeps the
                // others. A flag beyond the row's end is an error.
                if (i >= rowBytes || !next(ref[i])) {
                    return std::nullopt;
                }
                for (size_t k = 0; k < 7; ++k) {
                    if (b & (1u << k)) {
                        if (i + 1 + k >= rowBytes || !next(ref[i + 1 + k])) {
                            return std::nullopt;
                        }
                    }
                }
                i = std::min(i + 8, rowBytes);
            } else {
                return std::nullopt;  // 0xC0 inside a row
            }
        }
        std::copy(ref.begin(), ref.end(), out.begin() + static_cast<ptrdiff_t>(r * rowBytes));
    }
    // Exactly one byte must remain, the end mark; the size test comes first so that code[at] is in
    // range.
    if (at + 1 != code.size() || code[at] != 0xC0) {
        return std::nullopt;
    }
    return out;
}

std::optional<Bytes> decodeForm5(std::span<const uint8_t> code, size_t width, size_t lines)
{
    Bytes units(code.begin(), code.end());
    // An odd last byte stays in place, and decodeRep3 then refuses the odd length.
    for (size_t k = 0; k + 1 < units.size(); k += 2) {
        std::swap(units[k], units[k + 1]);
    }
    return decodeRep3(units, width, lines);
}

std::optional<Bytes> decodeGlyphRuns(std::span<const uint8_t> code)
{
    Bytes out;
    size_t at = 0;
    while (at < code.size()) {
        const uint8_t b = code[at];
        // Two equal bytes announce a run, with its total length in the third: 7, 7, 5 yields five
        // sevens. Lengths 0 and 1 are invalid.
        if (at + 1 < code.size() && code[at + 1] == b) {
            if (at + 2 >= code.size() || code[at + 2] < 2) {
                return std::nullopt;
            }
            out.insert(out.end(), code[at + 2], b);
            at += 3;
        } else {
            out.push_back(b);
            at += 1;
        }
    }
    return out;
}

std::optional<std::vector<std::vector<int>>> decodeDst2Blocks(std::span<const uint8_t> code, size_t width, size_t lines)
{
    std::vector<std::vector<int>> blocks;
    BitReader in(code);
    for (size_t top = 0; top < lines; top += 4) {
        // Both predictors restart in each band of four rows, so a band's first count difference is
        // the count itself.
        int dc = 0;
        int count = 0;
        for (size_t x = 0; x < width; x += 4) {
            const int delta = readCanonical(in, kHufCounts);
            if (delta < 0) {
                return std::nullopt;
            }
            // The coefficient count is coded as a difference modulo 256: after 5, a symbol of 254
            // gives 3. A block has at least one coefficient, and slots past n stay 0.
            const int n = (count + delta) & 0xFF;
            if (n < 1 || n > 16) {
                return std::nullopt;
            }
            std::vector<int> c(16, 0);
            for (int s = 0; s < n; ++s) {
                const int v = readCanonical(in, kHufCounts);
                if (v < 0) {
                    return std::nullopt;
                }
                c[static_cast<size_t>(s)] = static_cast<int8_t>(static_cast<uint8_t>(v));
            }
            // Slot 0 arrives as a signed difference and is stored as an absolute value from 0 to
            // 255, while the other slots stay signed.
            dc = (dc + c[0]) & 0xFF;
            c[0] = dc;
            count = n;
            blocks.push_back(std::move(c));
        }
    }
    if (!in.endsCleanly()) {
        return std::nullopt;
    }
    return blocks;
}

}  // namespace test_codecs
