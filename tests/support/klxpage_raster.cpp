// The reference rasteriser of decoded page-printer pages.

#include "test_support/klxpage_raster.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace test_support {
namespace {

// Paints one page of a decoded stream onto a white RGB sheet. rasteriseKLXPage() walks the lines
// in order and keeps the state they set, such as cursor, clip, pattern, palette, image header and
// path. It follows that state through the pages before the one asked for as well, but paints only
// while the count of form feeds equals that page. Image blocks go through imageOf() and
// imageBytes() to paint(), paths and watermarks to fill(), and rop3() mixes the colours except for
// RGBA images. Blocks are matched to lines by order, so both must stay as the decoder left them.
std::vector<long long> integers(std::string_view text)
{
    std::vector<long long> out;
    while (!text.empty()) {
        const size_t end = text.find(';');
        // atoll stops at a decimal point, so 12.7 counts as 12.
        out.push_back(std::atoll(std::string(text.substr(0, end)).c_str()));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return out;
}

// The raster operation's result bit by bit: bit (P << 2 | S << 1 | D) of rop.
uint8_t rop3(uint8_t rop, uint8_t p, uint8_t s, uint8_t d)
{
    uint8_t out = 0;
    // A set bit of rop adds one combination of the inputs. 0xCC has bits 2, 3, 6 and 7, the ones
    // with S set, and so yields s; 0xF0 has bits 4 to 7 and yields p.
    for (int term = 0; term < 8; ++term) {
        if ((rop >> term & 1) != 0) {
            out |= static_cast<uint8_t>(((term & 4) != 0 ? p : ~p) & ((term & 2) != 0 ? s : ~s) &
                                        ((term & 1) != 0 ? d : ~d));
        }
    }
    return out;
}

// The pattern of the marks' write functions: black.
constexpr uint8_t kPattern = 0;
// A page-wide pattern goes under the page's marks: pattern and page.
constexpr uint8_t kWatermarkRop = 0xA0;

// imageOf() fills these by position, so the order of the fields matters.
struct Image {
    int32_t width = 0;  // source pixels
    int32_t height = 0;
    int32_t shownWidth = 0;  // dots
    int32_t shownHeight = 0;
    int channels = 0;   // 4 RGBA, 3 RGB, 1 ink or (bits 1) white bits
    int bits = 8;       // a channel's bits
    int indexBits = 0;  // an index-colour image's bits, 0 for the others
    bool bgr = false;   // three channels in the order B, G, R
    bool inkBits = false;  // one bit a pixel, set bits ink
};

// The image a header ("scrI", "srI", "brI", "bcrI") describes; channels 0
// when not painted here.
Image imageOf(std::string_view mnemonic, const std::vector<long long>& h)
{
    Image image;
    if (mnemonic == "brI") {
        // The bitmap path's bi-level band: 4;w;h;angle.
        if (h.size() >= 3 && h[0] == 4) {
            image = {int32_t(h[1]), int32_t(h[2]), int32_t(h[1]), int32_t(h[2]), 1, 1};
            // Set bits are black here, while the one-bit image of the last branch below has them
            // white.
            image.inkBits = true;
        }
        return image;
    }
    if (mnemonic == "dcrI") {
        // A colour block of a band: 2;kind;0;form;x;y;w;h, B, G, R.
        if (h.size() >= 8 && h[0] == 2 && (h[3] == 20 || h[3] == 30)) {
            image = {int32_t(h[6]), int32_t(h[7]), int32_t(h[6]), int32_t(h[7]), 3};
            image.bgr = true;
        }
        return image;
    }
    if (mnemonic == "bcrI") {
        // The bitmap path's multi-level band in ink gray: 1;8;1;format;w;h;angle.
        if (h.size() >= 6 && h[0] == 1 && h[1] == 8 && h[3] == 10) {
            image = {int32_t(h[4]), int32_t(h[5]), int32_t(h[4]), int32_t(h[5]), 1};
        }
        return image;
    }
    if (h.size() >= 9 && h[0] == 2 && (h[1] == 104 || h[1] == 102 || h[1] == 101)) {
        // Source size and shown size are separate here, so the image may be scaled; the band kinds
        // above show one dot a pixel.
        image = {int32_t(h[4]), int32_t(h[5]), int32_t(h[6]), int32_t(h[7]), h[1] == 104 ? 4 : 3};
        // The bitmap path's colour bands carry B, G, R.
        image.bgr = h[1] == 101;
    } else if (h.size() >= 10 && h[0] == 1 && h[1] == 1 && h[2] == 1 && h[4] == 10) {
        image = {int32_t(h[5]), int32_t(h[6]), int32_t(h[7]), int32_t(h[8]), 1};
    } else if (h.size() >= 9 && h[0] == 2 && h[1] >= 201 && h[1] <= 204) {
        // bits stays 8 whatever the index size, because the caller accepts "cr{I" and "cu{I" only
        // at 8; indexBits is what marks the image as indexed.
        image = {int32_t(h[4]), int32_t(h[5]), int32_t(h[6]), int32_t(h[7]), 1, 8, 1 << (h[1] - 201)};
    } else if (h.size() >= 5 && h[0] == 5) {
        image = {int32_t(h[1]), int32_t(h[2]), int32_t(h[3]), int32_t(h[4]), 1, 1};
    }
    return image;
}

// The bytes of an image's rows.
size_t imageBytes(const Image& image)
{
    if (image.indexBits != 0) {
        // Rows are padded to whole bytes: 5 pixels of 4 bits take 3 bytes.
        return (size_t(image.width) * size_t(image.indexBits) + 7) / 8 * size_t(image.height);
    }
    if (image.bits == 1) {
        return (size_t(image.width) + 7) / 8 * size_t(image.height);
    }
    return size_t(image.width) * size_t(image.height) * size_t(image.channels);
}

// The one-bit fill pattern last defined and its colour (set bits); clear
// bits are white.
struct FillPattern {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rows;
    uint8_t colour[3] = {0, 0, 0};

    // Repeats the pattern from the sheet's corner, highest bit first: at width 10, x = 23 is
    // column 3, so bit 4 of byte 0. Callers must make sure that rows is not empty and that x and y
    // are not negative.
    bool set(long long x, long long y) const
    {
        const size_t row = size_t(y % height);
        const size_t col = size_t(x % width);
        return (rows[row * ((size_t(width) + 7) / 8) + col / 8] >> (7 - col % 8) & 1) != 0;
    }
};

// The box of the points of the path being built, in dots.
struct PathBox {
    bool any = false;
    long long x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    void add(long long x, long long y)
    {
        // The first point sets both corners; otherwise the initial zeros would stretch the box to
        // the sheet's corner.
        if (!any) {
            x0 = x1 = x;
            y0 = y1 = y;
            any = true;
        }
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

// The area that "caE" leaves paintable, the whole sheet until one comes.
struct Clip {
    long long x0 = 0, y0 = 0, x1 = LLONG_MAX, y1 = LLONG_MAX;

    bool inside(long long x, long long y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The path's box filled with the pattern from the sheet's origin, through
// the fill's raster operation.
void fill(KLXPageSheet& sheet, const Clip& clip, const FillPattern& pattern, const PathBox& box, uint8_t rop)
{
    // Starting at 0 or later is what pattern.set() needs. The far edges are left out, so a box of
    // one point or a flat line paints nothing.
    for (long long y = std::max({0LL, box.y0, clip.y0}); y < std::min<long long>({sheet.height, box.y1, clip.y1});
         ++y) {
        for (long long x = std::max({0LL, box.x0, clip.x0}); x < std::min<long long>({sheet.width, box.x1, clip.x1});
             ++x) {
            const bool on = pattern.set(x, y);
            uint8_t* d = sheet.rgb.data() + (size_t(y) * size_t(sheet.width) + size_t(x)) * 3;
            for (int c = 0; c < 3; ++c) {
                const auto p = static_cast<uint8_t>(on ? pattern.colour[c] : 255);
                // The pattern serves as source too, so 0xCC and 0xF0 act alike here. White bits
                // are painted as well and under these two cover what was there.
                d[c] = rop3(rop, p, p, d[c]);
            }
        }
    }
}

// Relies on the caller for data of exactly imageBytes() bytes, shown sizes above 0 and a full
// palette for an indexed image.
void paint(KLXPageSheet& sheet, const Clip& clip, const Image& image, const std::vector<uint8_t>& data,
           const std::vector<uint8_t>& palette, long long x0, long long y0, uint8_t rop)
{
    for (int32_t v = 0; v < image.shownHeight; ++v) {
        const long long y = y0 + v;
        if (y < 0 || y >= sheet.height) {
            continue;
        }
        // Scales by picking a source row with whole division: 100 rows on 300 dots give row 33 at
        // v = 100 and row 99 at v = 299. The product needs 64 bits.
        const size_t row = size_t(int64_t{v} * image.height / image.shownHeight);
        for (int32_t u = 0; u < image.shownWidth; ++u) {
            const long long x = x0 + u;
            if (x < 0 || x >= sheet.width || !clip.inside(x, y)) {
                continue;
            }
            const size_t col = size_t(int64_t{u} * image.width / image.shownWidth);
            uint8_t* d = sheet.rgb.data() + (size_t(y) * size_t(sheet.width) + size_t(x)) * 3;
            if (image.indexBits != 0) {
                const size_t rowBytes = (size_t(image.width) * size_t(image.indexBits) + 7) / 8;
                const size_t bit = col * size_t(image.indexBits);
                // With 4 bits, column 3 starts at bit 12: byte 1, shifted by 8 - 4 - 4 = 0. Sizes
                // of 1, 2, 4 and 8 divide a byte evenly, so an index never spans two bytes.
                const size_t index = size_t(data[row * rowBytes + bit / 8] >> (8 - image.indexBits - bit % 8)) &
                                     ((size_t{1} << image.indexBits) - 1);
                for (int c = 0; c < 3; ++c) {
                    d[c] = rop3(rop, kPattern, palette[index * 4 + size_t(c)], d[c]);
                }
                continue;
            }
            if (image.bits == 1) {
                const uint8_t byte = data[row * ((size_t(image.width) + 7) / 8) + col / 8];
                const bool set = (byte >> (7 - col % 8) & 1) != 0;
                // A set ink bit gives 0 and a clear one 255; without inkBits it is the reverse.
                const auto source = static_cast<uint8_t>(set != image.inkBits ? 255 : 0);
                for (int c = 0; c < 3; ++c) {
                    d[c] = rop3(rop, kPattern, source, d[c]);
                }
                continue;
            }
            const uint8_t* s = data.data() + (row * size_t(image.width) + col) * size_t(image.channels);
            for (int c = 0; c < 3; ++c) {
                if (image.channels == 4) {
                    // Blends by alpha and ignores rop. Source 200 over 100 at alpha 128 gives
                    // (25600 + 12700 + 127) / 255 = 150.
                    d[c] = static_cast<uint8_t>((s[c] * s[3] + d[c] * (255 - s[3]) + 127) / 255);
                } else {
                    const auto source =
                        static_cast<uint8_t>(image.channels == 1 ? 255 - s[0] : image.bgr ? s[2 - c] : s[c]);
                    d[c] = rop3(rop, kPattern, source, d[c]);
                }
            }
        }
    }
}

}  // namespace

// page counts form feeds: 1 is what follows the first, 0 what comes before it. A width or height
// of 0 or less gives an empty sheet.
KLXPageSheet rasteriseKLXPage(const KLXPageDecoded& decoded, int32_t width, int32_t height, int page)
{
    KLXPageSheet sheet;
    sheet.width = width > 0 ? width : 0;
    sheet.height = height > 0 ? height : 0;
    sheet.rgb.assign(size_t(sheet.width) * size_t(sheet.height) * 3, 255);
    long long x = 0;
    long long y = 0;
    uint8_t rop = 0xCC;
    uint8_t fillRop = 0xF0;
    FillPattern pattern;
    PathBox path;
    Clip clip;
    std::vector<uint8_t> palette;  // 4 bytes an entry: R, G, B, unused
    // The page-wide pattern "awmG" registers, painted as each page starts.
    FillPattern watermark;
    PathBox watermarkBox;
    // Uses the clip and watermark of the moment it is called. The box is noted in fills whole,
    // even where the clip or the sheet's edge cuts it.
    const auto paintWatermark = [&] {
        if (!watermark.rows.empty()) {
            fill(sheet, clip, watermark, watermarkBox, kWatermarkRop);
            sheet.fills.push_back({watermarkBox.x0, watermarkBox.y0, int32_t(watermarkBox.x1 - watermarkBox.x0),
                                   int32_t(watermarkBox.y1 - watermarkBox.y0)});
        }
    };
    std::vector<long long> header;
    std::string headerMnemonic;
    // The band "lbaI" names: a block's place is inside it.
    long long bandTop = 0;
    int at = 0;
    size_t block = 0;
    for (const std::string& line : decoded.lines) {
        if (line == "FF") {
            if (++at == page) {
                paintWatermark();
            }
            continue;
        }
        const size_t blank = line.find(' ');
        const std::string_view mnemonic = std::string_view(line).substr(0, blank);
        const std::string_view rest =
            blank == std::string::npos ? std::string_view() : std::string_view(line).substr(blank + 1);
        // Cuts off the " [n bytes hash]" tail that the decoder adds to block lines.
        const std::vector<long long> p = integers(rest.substr(0, rest.find(' ')));
        if (mnemonic.find('{') != std::string_view::npos) {
            // On a mismatch the block is not used up, so it can still meet its own line later.
            if (block >= decoded.blocks.size() || decoded.blocks[block].mnemonic != mnemonic) {
                continue;
            }
            const KLXPageBlock& b = decoded.blocks[block++];
            if (mnemonic == "sp{E") {
                // n;0;w;h;5, or n;0;0;w;h;5 on a colour page; n = 0 ends it.
                const size_t size = p.size() >= 6 ? 3 : 2;
                // Cleared first, so that an ending command or a block of the wrong size leaves no
                // pattern and later fills paint nothing.
                pattern.rows.clear();
                if (b.decoded && p.size() >= 5 && p[0] != 0 && p[size] > 0 && p[size + 1] > 0 &&
                    b.data.size() == (size_t(p[size]) + 7) / 8 * size_t(p[size + 1])) {
                    pattern.width = int32_t(p[size]);
                    pattern.height = int32_t(p[size + 1]);
                    pattern.rows = b.data;
                }
                continue;
            }
            if (mnemonic == "plr{E") {
                // An undecoded palette drops the old one, so later indexed images are skipped and
                // not shown in stale colours.
                palette = b.decoded ? b.data : std::vector<uint8_t>{};
                continue;
            }
            // Patterns and palettes were handled above because later pages may use them. The block
            // index has already moved on, which keeps blocks and lines in step.
            if (at != page) {
                continue;
            }
            const Image image = imageOf(headerMnemonic, header);
            const size_t bytes = imageBytes(image);
            const bool oneBit = mnemonic == "r{I" || mnemonic == "u{I";
            // An entry takes 4 bytes: 4 index bits mean 16 entries, so 64 bytes.
            const bool paletteHeld = palette.size() >= (size_t{4} << image.indexBits);
            // Checks what paint() relies on, and that the command fits the depth: "r{I" and "u{I"
            // carry one-bit rows, "cr{I" and "cu{I" the others.
            if ((oneBit ? image.bits == 1 : (mnemonic == "cr{I" || mnemonic == "cu{I") && image.bits == 8) &&
                (image.indexBits == 0 || paletteHeld) && b.decoded && image.channels != 0 && bytes != 0 &&
                b.data.size() == bytes && image.shownWidth > 0 && image.shownHeight > 0) {
                const bool inBand = headerMnemonic == "dcrI";
                // A block in a band brings its own place: y 10 in band 3 is 3 * 64 + 10 = 202.
                // Both header values exist, as imageOf() takes a "dcrI" header only with at least
                // 8.
                const long long ix = inBand ? header[4] : x;
                const long long iy = inBand ? bandTop + header[5] : y;
                paint(sheet, clip, image, b.data, palette, ix, iy, rop);
                sheet.images.push_back({ix, iy, image.shownWidth, image.shownHeight});
            } else if (mnemonic == "cr{I" || mnemonic == "cu{I" || mnemonic == "r{I" || mnemonic == "u{I") {
                sheet.skipped.push_back(std::string(mnemonic) + " " + std::string(rest.substr(0, rest.find(' '))));
            }
        } else if (mnemonic == "X" && !p.empty()) {
            x = p[0];
        } else if (mnemonic == "Y" && !p.empty()) {
            y = p[0];
        } else if (mnemonic == "scrI" || mnemonic == "srI" || mnemonic == "brI" || mnemonic == "bcrI" ||
                   mnemonic == "dcrI") {
            header = p;
            headerMnemonic = mnemonic;
        } else if (mnemonic == "lbaI" && p.size() >= 2) {
            // 0;band;1;1: bands of 64 lines from the sheet's top.
            bandTop = p[1] * 64;
        } else if (mnemonic == "wfE" && p.size() >= 2) {
            // Kinds 1 and 2 are the fills', 3 and 5 the images'.
            (p[0] <= 2 ? fillRop : rop) = static_cast<uint8_t>(p[1]);
        } else if (mnemonic == "fpE" && p.size() >= 6) {
            for (int c = 0; c < 3; ++c) {
                pattern.colour[c] = static_cast<uint8_t>(p[size_t(3 + c)]);
            }
        } else if (mnemonic == "caE" && p.size() >= 4) {
            // Turns x;y;w;h into corners: 100;50;200;80 leaves x from 100 up to 300 and y from 50
            // up to 130.
            clip = {p[0], p[1], p[0] + p[2], p[1] + p[3]};
        } else if (mnemonic == "awmG" && p.size() >= 6) {
            // 1;alignment;x;y;w;h then 0 (or 0;0;0): the last pattern over
            // the area from now on.
            watermark = pattern;
            // Emptied first, or add() would join the new area to the old one.
            watermarkBox = {};
            watermarkBox.add(p[2], p[3]);
            watermarkBox.add(p[2] + p[4], p[3] + p[5]);
            // The page's form feed has already passed, so the pattern has to be painted now.
            if (at == page) {
                paintWatermark();
            }
        } else if (mnemonic == "bgpG") {
            path = {};
        } else if (mnemonic == "mvpG" && p.size() >= 3) {
            path.add(p[1], p[2]);
        } else if (mnemonic == "lnpG" && p.size() >= 3) {
            // 0;n then n points.
            for (size_t i = 2; i + 1 < p.size() && i < 2 + 2 * size_t(p[1]); i += 2) {
                // Ends with the count or the parameters, whichever comes first: 0;2;10;20;30;40
                // adds (10, 20) and (30, 40).
                path.add(p[i], p[i + 1]);
            }
        } else if (mnemonic == "drpG" && p.size() >= 2 && p[1] != 0 && at == page && path.any &&
                   !pattern.rows.empty()) {
            // Fills the path's box, not its outline. The path is kept, so another "drpG" fills it
            // again until "bgpG" empties it.
            fill(sheet, clip, pattern, path, fillRop);
            sheet.fills.push_back({path.x0, path.y0, int32_t(path.x1 - path.x0), int32_t(path.y1 - path.y0)});
        }
    }
    return sheet;
}

}  // namespace test_support
