// The page-printer stream decoder: job-language lines, form feeds and
// KLX/Page commands with their blocks.

#include "test_support/klxpage_decoder.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include "test_codecs/klxpage_raster_decoders.h"

namespace test_support {

namespace {

// Turns a page-printer byte stream into readable text lines plus a list of binary blocks, and
// stops at the first thing it cannot place. run() looks at the byte under the cursor at_ and picks
// a reader, which moves at_ past what it took or calls fail(). command() writes a command with its
// mnemonic first and hands a block's bytes to unpack(). Since unpack() needs the image header that
// came earlier, header_ and headerMnemonic_ carry state from one command to later ones.
constexpr char kEsc = 0x1b;
constexpr char kGs = 0x1d;
constexpr char kFormFeed = 0x0c;
constexpr std::string_view kJobLanguage = "@ZRK";
// Ten integer digits hold every 32-bit value; reals have a few decimals.
constexpr size_t kMaxIntegerDigits = 10;
constexpr size_t kMaxDecimals = 6;
constexpr size_t kMaxMnemonic = 16;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Good for one run() only, which moves the result out. It holds just a view, so the stream's bytes
// must outlive it.
class Decoder {
public:
    explicit Decoder(std::string_view stream) : in_(stream) {}

    KLXPageDecoded run()
    {
        // fail() clears ok and so ends the loop; lines and blocks read before the error stay in
        // the result.
        while (at_ < in_.size() && result_.ok) {
            const char c = in_[at_];
            if (c == kEsc) {
                if (at_ + 1 >= in_.size() || in_[at_ + 1] != 0x01) {
                    fail("ESC not followed by 0x01");
                    break;
                }
                result_.lines.emplace_back("<ESC>");
                at_ += 2;
            } else if (c == kFormFeed) {
                result_.lines.emplace_back("FF");
                ++at_;
            } else if (c == kGs) {
                command();
            } else if (in_.substr(at_).starts_with(kJobLanguage)) {
                jobLanguageLine();
            } else {
                char text[48];
                std::snprintf(text, sizeof text, "unexpected byte 0x%02x", static_cast<unsigned char>(c));
                fail(text);
            }
        }
        return std::move(result_);
    }

private:
    // Takes the offset from at_, so a reader that scans with its own index must store it there
    // first if the error is to point at it.
    void fail(std::string what)
    {
        result_.ok = false;
        result_.error = std::move(what);
        result_.errorOffset = at_;
    }

    void jobLanguageLine()
    {
        std::string line;
        size_t p = at_;
        while (p < in_.size()) {
            const auto byte = static_cast<unsigned char>(in_[p]);
            if (byte == '\r') {
                if (p + 1 < in_.size() && in_[p + 1] == '\n') {
                    result_.lines.push_back(std::move(line));
                    at_ = p + 2;
                    return;
                }
                // A CR without LF ends in the same failure as a stream that stops inside the line,
                // with the offset on that CR.
                break;
            }
            if (byte < 0x20) {
                // A control byte inside a line: a value that broke out of it.
                at_ = p;
                fail("control byte inside a job-language line");
                return;
            }
            // DEL and higher bytes are spelled out to keep the line printable ASCII: 0xe9 becomes
            // four characters, which with the NUL fill hex exactly.
            if (byte > 0x7e) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02x", byte);
                line += hex;
            } else {
                line += static_cast<char>(byte);
            }
            ++p;
        }
        at_ = p;
        fail("job-language line without CR LF");
    }

    // One number: -?digits(.digits)?; false when none is there.
    bool number(std::string& text, bool& isInteger)
    {
        size_t p = at_;
        if (p < in_.size() && in_[p] == '-') {
            ++p;
        }
        const size_t digitsStart = p;
        while (p < in_.size() && isDigit(in_[p])) {
            ++p;
        }
        const size_t digits = p - digitsStart;
        // The upper limit also keeps std::stoll and std::stoull in command() from throwing, as ten
        // digits fit easily in 64 bits.
        if (digits == 0 || digits > kMaxIntegerDigits) {
            return false;
        }
        isInteger = true;
        if (p < in_.size() && in_[p] == '.') {
            const size_t decimalsStart = ++p;
            while (p < in_.size() && isDigit(in_[p])) {
                ++p;
            }
            const size_t decimals = p - decimalsStart;
            if (decimals == 0 || decimals > kMaxDecimals) {
                return false;
            }
            isInteger = false;
        }
        text.assign(in_.substr(at_, p - at_));
        // The cursor moves only on success, so after a refusal the error offset is the number's
        // first byte.
        at_ = p;
        return true;
    }

    // Reads GS, optional numbers parted by ';', then lower-case letters or '{' up to a closing
    // capital. GS 3;204wfE becomes the line "wfE 3;204".
    void command()
    {
        ++at_;  // GS
        std::string parameters;
        std::vector<long long> integers;
        std::string first;
        bool firstIsInteger = false;
        int count = 0;
        if (at_ < in_.size() && (in_[at_] == '-' || isDigit(in_[at_]))) {
            while (true) {
                std::string text;
                bool isInteger = false;
                if (!number(text, isInteger)) {
                    fail("malformed parameter");
                    return;
                }
                // A real holds its place as 0, so the indexes of later parameters still fit; its
                // digits survive in the text.
                integers.push_back(isInteger ? std::stoll(text) : 0);
                if (count == 0) {
                    first = text;
                    firstIsInteger = isInteger;
                } else {
                    parameters += ';';
                }
                parameters += text;
                ++count;
                if (at_ < in_.size() && in_[at_] == ';') {
                    ++at_;
                    continue;
                }
                break;
            }
        }
        const size_t mnemonicStart = at_;
        bool block = false;
        while (at_ < in_.size() && ((in_[at_] >= 'a' && in_[at_] <= 'z') || in_[at_] == '{')) {
            block = block || in_[at_] == '{';
            ++at_;
        }
        if (at_ >= in_.size() || in_[at_] < 'A' || in_[at_] > 'Z') {
            fail("command without a mnemonic");
            return;
        }
        ++at_;
        if (at_ - mnemonicStart > kMaxMnemonic) {
            fail("mnemonic too long");
            return;
        }
        std::string line(in_.substr(mnemonicStart, at_ - mnemonicStart));
        if (count > 0) {
            line += ' ';
            line += parameters;
        }
        if (block) {
            // The first parameter is the byte count; without a usable one there is no telling
            // where the next command starts.
            if (count == 0 || !firstIsInteger || first[0] == '-') {
                fail("block command without a length");
                return;
            }
            const unsigned long long length = std::stoull(first);
            // Keeps the hash loop below inside the stream; a block that ends exactly at the
            // stream's end is allowed.
            if (length > in_.size() - at_) {
                fail("block runs past the end of the stream");
                return;
            }
            // 32-bit FNV-1a over the raw bytes, so that a changed block nearly always shows in the
            // text line too. An empty block keeps the start value.
            uint32_t hash = 2166136261u;
            for (size_t p = at_; p < at_ + length; ++p) {
                hash = (hash ^ static_cast<unsigned char>(in_[p])) * 16777619u;
            }
            char tail[64];
            std::snprintf(tail, sizeof tail, " [%llu bytes %08x]", length, hash);
            line += tail;
            // Stored even when nothing could decode it: the rasteriser pairs blocks with '{' lines
            // by their order.
            result_.blocks.push_back(
                unpack(std::string(in_.substr(mnemonicStart, at_ - mnemonicStart)), integers, in_.substr(at_, length)));
            at_ += length;
        } else {
            const std::string mnemonic(in_.substr(mnemonicStart, at_ - mnemonicStart));
            if (mnemonic == "scrI" || mnemonic == "srI" || mnemonic == "brI" || mnemonic == "bcrI" ||
                mnemonic == "dcrI") {
                // Stays in force until the next of these headers, so several blocks can share one.
                header_ = integers;
                headerMnemonic_ = mnemonic;
            }
        }
        result_.lines.push_back(std::move(line));
    }

    // The block's rows through the reference decoder its header names.
    KLXPageBlock unpack(const std::string& mnemonic, const std::vector<long long>& p, std::string_view bytes) const
    {
        KLXPageBlock b;
        b.mnemonic = mnemonic;
        const std::span<const uint8_t> code(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        auto take = [&](std::optional<std::vector<uint8_t>> rows) {
            if (rows) {
                b.decoded = true;
                b.data = std::move(*rows);
            }
        };
        // p[0] is the block's length in bytes, p[1] its row count. A missing, real or negative
        // count becomes 0.
        const size_t lines = p.size() > 1 && p[1] > 0 ? static_cast<size_t>(p[1]) : 0;
        const auto& h = header_;
        // Header value k, or 0 when absent or not positive, since a negative one would turn into a
        // huge size_t.
        auto at = [&](size_t k) -> size_t { return k < h.size() && h[k] > 0 ? static_cast<size_t>(h[k]) : 0; };
        if (mnemonic == "sp{E" && (p.size() == 5 || p.size() == 6)) {
            // A one-bit pattern: n;0;w;h;5, or n;0;0;w;h;5 in colour.
            const size_t k = p.size() == 6 ? 3 : 2;
            // Counted in pixels: a width of 12 makes rows of (12 + 7) / 8 = 2 bytes.
            const size_t w = p[k] > 0 ? static_cast<size_t>(p[k]) : 0;
            const size_t rows = p[k + 1] > 0 ? static_cast<size_t>(p[k + 1]) : 0;
            if (p.back() == 5 && w > 0 && rows > 0) {
                take(test_codecs::decodeForm5(code, (w + 7) / 8, rows));
            }
        } else if (mnemonic == "cu{I" || mnemonic == "u{I" || mnemonic == "plr{E") {
            // These arrive uncompressed, so the bytes are taken as they stand.
            take(std::vector<uint8_t>(code.begin(), code.end()));
        } else if (mnemonic == "db{I" || mnemonic == "db{F" || mnemonic == "bi{I" || mnemonic == "bi{F") {
            take(test_codecs::decodeGlyphRuns(code));
        } else if (mnemonic == "r{I" && headerMnemonic_ == "srI") {
            // The row count comes from the block here, but from the header for "brI" below.
            take(test_codecs::decodeRepRows(code, at(1) / 8, lines));
        } else if (mnemonic == "r{I" && headerMnemonic_ == "brI" && h.size() >= 3) {
            // The bitmap path's bi-level band: 4;w;h;angle, rows of whole bytes.
            take(test_codecs::decodeRepRows(code, (at(1) + 7) / 8, at(2)));
        } else if (mnemonic == "cr{I" && headerMnemonic_ == "dcrI" && h.size() >= 8 && h[0] == 2) {
            // The bitmap path's colour block in a band: 2;kind;0;form;x;y;w;h, pixels B, G, R.
            if (h[3] == 20) {
                take(test_codecs::decodeHufcl(code, at(6), lines));
            } else if (h[3] == 30) {
                take(test_codecs::decodeRephufPixels(code, at(6), lines, 3));
            }
        } else if (mnemonic == "cr{I" && headerMnemonic_ == "bcrI" && h.size() >= 6) {
            // The bitmap path's multi-level band: 1;8;1;format;w;h;angle, gray ink.
            if (h[3] == 10) {
                take(test_codecs::decodeHuf(code, at(4), lines));
            } else {
                // Only notes that the code could be read: no rows are stored, and the rasteriser
                // lists such an image as skipped.
                b.decoded = test_codecs::decodeDst2Blocks(code, at(4), lines).has_value();
            }
        } else if (mnemonic == "cr{I" && headerMnemonic_ == "scrI" && h.size() >= 9) {
            if (h[0] == 1 && h.size() >= 10) {
                // This layout has one field more ahead of the size, so the width is at 5 and not
                // at 4 as in the kinds below.
                const size_t w = at(5);
                if (h[4] == 10) {
                    take(test_codecs::decodeHuf(code, w, lines));
                } else {
                    b.decoded = test_codecs::decodeDst2Blocks(code, w, lines).has_value();
                }
            } else if (h[0] == 2 && h[1] >= 201 && h[1] <= 204) {
                // 201 to 204 give 1, 2, 4 and 8 bits a pixel: with 203, 5 pixels are 20 bits, so 3
                // bytes a row.
                const size_t bits = size_t{1} << (h[1] - 201);
                take(test_codecs::decodeForm5(code, (at(4) * bits + 7) / 8, lines));
            } else if (h[0] == 2 && (h[1] == 101 || h[1] == 102 || h[1] == 104)) {
                // Kind 104 moves the form up by one: 30 becomes 31 and is read with four channels,
                // while 20 becomes 21 and stays undecoded.
                const long long form = h[3] + (h[1] == 104 ? 1 : 0);
                const size_t w = at(4);
                if (form == 20) {
                    take(test_codecs::decodeHufcl(code, w, lines));
                } else if (form == 30 || form == 31) {
                    take(test_codecs::decodeRephufPixels(code, w, lines, form == 30 ? 3 : 4));
                }
            }
        }
        return b;
    }

    std::string_view in_;
    size_t at_ = 0;
    KLXPageDecoded result_;
    // The last image header's integers.
    std::vector<long long> header_;
    // Tells unpack() which layout header_ has, so the two must change together.
    std::string headerMnemonic_;
};

}  // namespace

// Uses a fresh decoder, so no header carries over from an earlier stream.
KLXPageDecoded decodeKLXPage(std::string_view stream)
{
    return Decoder(stream).run();
}

}  // namespace test_support
