// The page-language page printers of the bitmap path: colour strips and
// bands, and the monochrome bands, each sized from its coder's worst case.

#include <algorithm>
#include <cstring>
#include <vector>

#include "filter/bitmap/cmx_printers.h"
#include "filter/bitmap/halftone.h"
#include "filter/bitmap/pixel_conversion.h"
#include "filter/bitmap/results.h"
#include "filter/pagelang/klxpage_command.h"
#include "filter/pagelang/raster_coders.h"

namespace filter::bitmap {
namespace {

// Prints one sheet in the page language, in strips or bands 64 pixels deep. The colour printers
// send BGR blocks, either in a chosen feed direction through sendBlock or as positioned bands
// through colourBands; the mono printers reduce the sheet to bits or to ink-gray bytes and share
// monoPage and monoHeader. In each case a band is coded before its header goes out, so a coder
// failure leaves no header without data. The sheet's row flags, read by mayHoldInk, let paper
// bands be skipped or replayed from a BlankCode.
constexpr int kStrip = 64;

int roundup8(int n)
{
    return (n + 7) & ~7;
}

// Row stride of a colour block: the colour coder reads rows padded to 4
// bytes; the other forms read them packed.
size_t blockStride(int16_t form, int width)
{
    // Five pixels take 15 bytes packed and 16 in the padded form.
    const size_t packed = static_cast<size_t>(width) * 3;
    return form == klxpage::kFormHUFCL ? (packed + 3) & ~size_t{3} : packed;
}

bool stopping(const CmxPrinterSettings& s)
{
    // The callback is optional; without one the printers run to the end of the page.
    return s.shouldStop && s.shouldStop();
}

void command(KLXPageCommand& writer, const char* mnemonic, std::initializer_list<int> values)
{
    // Builds one integer parameter per value, in the order given. An empty list is sent as a null
    // pointer with a count of 0, as for the closing "ecrI".
    std::vector<_KLXPAGEParams> params;
    for (int v : values) {
        _KLXPAGEParams p{};
        p.kind = 0;
        p.value.i = v;
        params.push_back(p);
    }
    writer.writeKLXPAGE(mnemonic, params.empty() ? nullptr : params.data(), static_cast<int>(params.size()));
}

// Buffers whose size comes from a checked 64-bit product; empty when the
// size is not allocatable or the settings' gate refuses it.
bool allocate(const CmxPrinterSettings& s, std::vector<uint8_t>& buffer, uint64_t bytes, uint8_t fill = 0)
{
    // The 64-bit size is checked before it is narrowed to size_t. A size of 0 is refused, which is
    // how the 0 that colourBlockRoom answers for an oversized block turns into an error.
    if ((s.mayAllocate && !s.mayAllocate()) || bytes == 0 || bytes > (uint64_t{1} << 40)) {
        return false;
    }
    try {
        buffer.assign(static_cast<size_t>(bytes), fill);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// B, G, R of the sheet's pixel at (x, y).
void putBGR(const CmxSheetPixels& sheet, int x, int y, uint8_t* out)
{
    const uint8_t* p =
        sheet.data + static_cast<size_t>(y) * sheet.bytesPerRow + static_cast<size_t>(x) * sheet.bytesPerPixel;
    // A gray sheet has one byte a pixel, which fills the three channels alike. Other sheets hold
    // red first, so the outer two channels change places.
    if (sheet.bytesPerPixel == 1) {
        out[0] = out[1] = out[2] = p[0];
        return;
    }
    out[0] = p[2];
    out[1] = p[1];
    out[2] = p[0];
}

// The coded form of a block of white paper, kept for the blocks of its size
// that follow: the coders keep no state, so equal blocks code equally.
struct BlankCode {
    // No block has a size of -1, so nothing matches until the first paper block has been stored.
    int cols = -1;
    int rows = -1;
    std::vector<uint8_t> bytes;
    // The size is enough as a key because the content is white and each cache lives inside one
    // print call, where the form and the tables stay the same.
    bool holds(int c, int r) const { return cols == c && rows == r; }
};

// One block: cols x rows pixels from (x0, y0) coded and sent after its
// set-up commands. The commands go out only once the coder succeeded, so a
// failure leaves no header without data. A block of paper (blank) is not
// read from the sheet, and coded once a size.
int sendBlock(KLXPageCommand& writer, const CmxPrinterSettings& s, const CmxSheetPixels& sheet, int x0, int y0,
              int cols, int rows, int band, int x, int y, bool blank, BlankCode& blankCode)
{
    // The padded form announces a width rounded up to 8. A strip of 61 columns is announced as 64
    // and has rows of 192 bytes; the three extra columns keep the white of the block's initial
    // fill.
    const bool padded = s.colorFormat == klxpage::kFormHUFCL;
    const int announced = padded ? roundup8(cols) : cols;
    int form = 0;
    // Same commands as for a freshly coded block, with the stored bytes as data. Only the position
    // and band number differ from one use to the next.
    if (blank && blankCode.holds(cols, rows)) {
        sendDumbCommand(writer, band, false, s.colorFormat, &form, announced, rows, x, y);
        writer.sendImageData(blankCode.bytes.data(), static_cast<int>(blankCode.bytes.size()), rows);
        command(writer, "ecrI", {});
        return kBitmapOk;
    }
    const size_t stride = blockStride(s.colorFormat, announced);
    std::vector<uint8_t> block;
    std::vector<uint8_t> out;
    // A block too large to size gives a room of 0, which allocate refuses, so it ends as
    // kBitmapNoMemory before anything is sent. The block itself has its rows rounded up to 8, with
    // white in the spare ones.
    const size_t room = colourBlockRoom(s.colorFormat, announced, rows);
    if (!allocate(s, block, uint64_t{stride} * static_cast<uint64_t>(roundup8(rows)), 0xFF) ||
        !allocate(s, out, room)) {
        return kBitmapNoMemory;
    }
    // The block starts white: paper needs no copying.
    for (int r = 0; r < rows && !blank; ++r) {
        for (int c = 0; c < cols; ++c) {
            putBGR(sheet, x0 + c, y0 + r, block.data() + static_cast<size_t>(r) * stride + static_cast<size_t>(c) * 3);
        }
    }
    uint8_t* end = writer.compressData(block.data(), s.colorFormat, announced, rows, cols * 3, out.data(),
                                       static_cast<int32_t>(std::min<size_t>(out.size(), INT32_MAX)), s.huffman);
    // On success end points just past the last coded byte, so its distance from the buffer's start
    // is the length to send.
    if (end == nullptr) {
        return kBitmapCoderFailed;
    }
    if (blank) {
        blankCode = {cols, rows, std::vector<uint8_t>(out.data(), end)};
    }
    sendDumbCommand(writer, band, false, s.colorFormat, &form, announced, rows, x, y);
    writer.sendImageData(out.data(), static_cast<int>(end - out.data()), rows);
    command(writer, "ecrI", {});
    return kBitmapOk;
}

}  // namespace

bool mayHoldInk(const CmxSheetPixels& sheet, int y0, int rows)
{
    // Without row flags nothing is known, so the rows must be treated as drawn on. False is
    // therefore a firm answer, while true may still mean white paper.
    if (sheet.drawnRows == nullptr) {
        return true;
    }
    // Both ends are cut to the sheet: 64 rows from 190 on a sheet of 200 look at rows 190 to 199.
    // A range wholly outside is empty and holds no ink.
    const int from = std::clamp(y0, 0, sheet.height);
    const int to = std::clamp(y0 + rows, from, sheet.height);
    return std::any_of(sheet.drawnRows + from, sheet.drawnRows + to, [](uint8_t f) { return f != 0; });
}

size_t colourBlockRoom(int16_t form, int width, int lines)
{
    // Takes the larger of the two worst cases, whatever the form. For 64 by 64 pixels the raw
    // estimate is (192 + 8) * 2 * 64 + 64, or 25664 bytes.
    uint64_t room = klxpage::hufclRoom(width, lines);
    // The raw forms and the REP3 form: rows of 3 bytes a pixel plus the
    // REP3 row margin.
    const uint64_t raw = (uint64_t{static_cast<uint32_t>(std::max(width, 0))} * 3 + 8) * 2 * std::max(lines, 0) + 64;
    room = std::max(room, raw);
    (void)form;
    return room > SIZE_MAX / 2 ? 0 : static_cast<size_t>(room);
}

void sendDumbCommand(KLXPageCommand& writer, int band, bool bitImage, int16_t colorFormat, int* form, int width,
                     int lines, int x, int y)
{
    // Opens the band and describes the image to follow; the caller must send the data and the
    // closing "ecrI" next. The form actually used is handed back through form: 5 for a bit image,
    // otherwise the colour format, where 20 and 30 take kind 101 and the others 102.
    command(writer, "lbaI", {0, band, 1, 1});
    int kind = 102;
    int flag = 0;
    if (bitImage) {
        *form = 5;
        kind = 204;
        flag = 1;
    } else {
        *form = colorFormat;
        kind = colorFormat == 20 || colorFormat == 30 ? 101 : 102;
    }
    command(writer, "dcrI", {2, kind, flag, *form, x, y, width, lines});
}

void writeDummyPageCommand(KLXPageCommand& writer)
{
    command(writer, "dpsE", {3});
}

bool sarchData(const uint8_t* data, long length)
{
    // Stops at the first byte that is not zero. A length of 0 counts as empty and gives true.
    for (long i = 0; i < length; ++i) {
        if (data[i] != 0) {
            return false;
        }
    }
    return true;
}

CmxDirection chooseDirection(bool landscape, bool sideTransport, bool rotate180, bool reverse)
{
    // Starts top to bottom, and turns sideways when exactly one of landscape and side transport is
    // set. Portrait with side transport gives L2R; rotate180 then makes it R2L.
    CmxDirection d = CmxDirection::T2B;
    if (!landscape && sideTransport) {
        d = CmxDirection::L2R;
    } else if (landscape && !sideTransport) {
        d = CmxDirection::R2L;
    }
    const auto flip = [](CmxDirection x) {
        switch (x) {
        case CmxDirection::R2L:
            return CmxDirection::L2R;
        case CmxDirection::L2R:
            return CmxDirection::R2L;
        case CmxDirection::T2B:
            return CmxDirection::B2T;
        case CmxDirection::B2T:
            return CmxDirection::T2B;
        }
        return x;
    };
    // The two flips are independent, so a rotated job on a reversed feed ends up in its first
    // direction again.
    if (rotate180) {
        d = flip(d);
    }
    if (reverse) {
        d = flip(d);
    }
    return d;
}

int doPrintPageColorDirection(KLXPageCommand& writer, const CmxPrinterSettings& s, const CmxSheetPixels& sheet,
                              CmxDirection direction)
{
    // Rotation swaps the page's sides before they are cut to the sheet. extent is the length along
    // the feed, and done counts along it from whichever edge is sent first.
    const int X = std::min(s.rotated ? s.pageHeight : s.pageWidth, sheet.width);
    const int L = std::min(s.rotated ? s.pageWidth : s.pageHeight, sheet.height);
    const int m = s.bandShift;
    const bool vertical = direction == CmxDirection::R2L || direction == CmxDirection::L2R;
    const int extent = vertical ? X : L;
    int band = 0;
    int done = 0;  // columns or lines sent, from the starting edge
    BlankCode blankCode;
    // Strips across the page read every line.
    const bool pageBlank = vertical && !mayHoldInk(sheet, 0, L);
    while (done < extent) {
        if (stopping(s)) {
            return kBitmapOk;
        }
        // With a margin the first block is m short; then come whole blocks
        // and a last one of what remains.
        const bool shortFirst = done == 0 && m > 0;
        // The first strip gives up m pixels to the margin, which relies on a margin smaller than a
        // strip. With an extent of 200 and m = 4 the strips are 60, 64, 64 and 12.
        const int size = std::min(shortFirst ? kStrip - m : kStrip, extent - done);
        const bool isLast = !shortFirst && done + size >= extent;
        int x = 0;
        int y = 0;
        int x0 = 0;
        int y0 = 0;
        int cols = X;
        int rows = L;
        switch (direction) {
        case CmxDirection::R2L:
            // R2L walks the columns down from the right edge. In an extent of 200 with margin 4,
            // the first strip starts at column 140 and the last, 12 wide, at column 0; that last
            // one is placed at x = 52 so that it ends flush with the strip's far side.
            x0 = X - done - size;
            cols = size;
            x = shortFirst ? 0 : (isLast ? kStrip - size : 0);
            y = m;
            break;
        case CmxDirection::L2R:
            // Here the margin comes first, so the first strip is shifted by m instead, and a short
            // last strip simply starts at 0.
            x0 = done;
            cols = size;
            x = shortFirst ? m : 0;
            y = m;
            break;
        case CmxDirection::T2B:
            y0 = done;
            rows = size;
            x = m;
            y = shortFirst ? m : 0;
            break;
        case CmxDirection::B2T:
            // The vertical counterpart of R2L: rows are taken from the bottom up, and a short last
            // strip is pushed to the far side of its band.
            y0 = L - done - size;
            rows = size;
            x = m;
            y = shortFirst ? 0 : (isLast ? kStrip - size : 0);
            break;
        }
        const bool blank = vertical ? pageBlank : !mayHoldInk(sheet, y0, rows);
        const int result = sendBlock(writer, s, sheet, x0, y0, cols, rows, band, x, y, blank, blankCode);
        if (result != kBitmapOk) {
            return result;
        }
        // Blank blocks count as well, so band numbers follow the position along the feed without
        // gaps.
        ++band;
        done += size;
    }
    return kBitmapOk;
}

namespace {

// The colour band printers: gray reads one byte a pixel.
int colourBands(KLXPageCommand& writer, const CmxPrinterSettings& s, const CmxSheetPixels& sheet, bool grayData)
{
    // Gray data uses the page's own width and height and is not halved; rotation and half
    // resolution apply to the other callers alone.
    int w = grayData ? s.pageWidth : (s.rotated ? s.pageHeight : s.pageWidth);
    int h = grayData ? s.pageHeight : (s.rotated ? s.pageWidth : s.pageHeight);
    const bool half = !grayData && s.halfResolution;
    // Half resolution codes half the pixels and has the printer stretch them back: a width of 1001
    // is coded as 500 and announced with a target of 1000.
    if (half) {
        w /= 2;
        h /= 2;
    }
    w = std::min(w, sheet.width);
    h = std::min(h, sheet.height);
    if (w <= 0 || h <= 0) {
        return kBitmapOk;
    }
    const size_t rowBytes = blockStride(s.colorFormat, w);
    std::vector<uint8_t> band;
    std::vector<uint8_t> out;
    // The stretch printer's 3w x 64 is short of the colour coder's worst
    // case: the output takes the larger.
    const size_t room = std::max(rowBytes * kStrip, colourBlockRoom(s.colorFormat, w, kStrip));
    if (!allocate(s, band, uint64_t{rowBytes} * kStrip, 0xFF) || !allocate(s, out, room)) {
        return kBitmapNoMemory;
    }
    for (int y0 = 0; y0 < h; y0 += kStrip) {
        if (stopping(s)) {
            return kBitmapOk;
        }
        const int bh = std::min(kStrip, h - y0);
        // Paper is white: such bands are not sent.
        if (!mayHoldInk(sheet, y0, bh)) {
            continue;
        }
        // The row flags tell that something was drawn, not that it left a mark, so the band is
        // checked again while it is copied. A band found wholly white is dropped after the copy.
        bool white = true;
        for (int r = 0; r < bh; ++r) {
            const uint8_t* src = sheet.data + static_cast<size_t>(y0 + r) * sheet.bytesPerRow;
            uint8_t* dst = band.data() + static_cast<size_t>(r) * rowBytes;
            for (int x = 0; x < w; ++x, dst += 3) {
                if (grayData || sheet.bytesPerPixel == 1) {
                    const uint8_t g = src[static_cast<size_t>(x) * sheet.bytesPerPixel];
                    dst[0] = dst[1] = dst[2] = g;
                    white = white && g == 255;
                    continue;
                }
                const uint8_t* p = src + static_cast<size_t>(x) * 4;
                white = white && p[0] == 255 && p[1] == 255 && p[2] == 255;
                if (s.lutRateMode) {
                    // The gray value is capped at 255 and then truncated, so 254.7 becomes 254.
                    // The three channels carry the same value, which keeps the block in the colour
                    // format.
                    const auto f = static_cast<float>(luminance(p[0], p[1], p[2]));
                    const uint8_t g = f > 255.0F ? 255 : static_cast<uint8_t>(f);
                    dst[0] = dst[1] = dst[2] = g;
                } else {
                    dst[0] = p[2];
                    dst[1] = p[1];
                    dst[2] = p[0];
                }
            }
        }
        if (white) {
            continue;
        }
        uint8_t* end = writer.compressData(band.data(), s.colorFormat, w, bh, w * 3, out.data(),
                                           static_cast<int32_t>(std::min<size_t>(out.size(), INT32_MAX)), s.huffman);
        if (end == nullptr) {
            return kBitmapCoderFailed;
        }
        // Without reverse support a job turned by 180 degrees has its bands placed from the
        // bottom: with h = 200 the first band of 64 goes to y = 136 and the last, of 8, to 0. Half
        // resolution doubles the position along with the target size.
        int y = s.reverseSupport || !s.rotate180 ? y0 : h - y0 - bh;
        if (half) {
            y *= 2;
        }
        command(writer, "X", {0});
        command(writer, "Y", {y});
        command(writer, "scrI", {2, 101, 0, s.colorFormat, w, bh, half ? 2 * w : w, half ? 2 * bh : bh, 0});
        writer.sendImageData(out.data(), static_cast<int>(end - out.data()), bh);
        command(writer, "ecrI", {});
    }
    return kBitmapOk;
}

struct MonoPage {
    int w = 0;
    int h = 0;
    // Set when the page is turned by 180 degrees and the printer has no reverse support.
    // monoHeader then mirrors the band's position and asks for a turn of 180.
    bool flip = false;
    size_t working = 0;  // working row length
};

MonoPage monoPage(const CmxPrinterSettings& s, const CmxSheetPixels& sheet)
{
    MonoPage p;
    p.flip = s.rotate180 && !s.reverseSupport;
    p.w = std::min(s.rotated ? s.pageHeight : s.pageWidth, sheet.width);
    p.h = std::min(s.rotated ? s.pageWidth : s.pageHeight, sheet.height);
    // Counted in pixels for an RGB sheet and in bytes for a gray one, including any padding at the
    // row's end. The callers use it to size buffers, together with p.w.
    p.working = s.forceRGB ? sheet.bytesPerRow / 4 : sheet.bytesPerRow;
    return p;
}

void monoHeader(KLXPageCommand& writer, const MonoPage& p, int y0, int bh, const char* mnemonic, bool pgi,
                int16_t monoFormat)
{
    command(writer, "X", {0});
    // Mirrors the band's place on the page: with p.h = 200, a band of 64 from row 0 goes to 136.
    // The 180 in the image command turns the band's content to match.
    command(writer, "Y", {p.flip ? p.h - y0 - bh : y0});
    if (pgi) {
        command(writer, mnemonic, {1, 8, 1, monoFormat, p.w, bh, p.flip ? 180 : 0});
    } else {
        command(writer, mnemonic, {4, p.w, bh, p.flip ? 180 : 0});
    }
}

// Halftone (mode 2) or threshold (mode 1) 1-bit bands.
int monoBits(KLXPageCommand& writer, const CmxPrinterSettings& s, const CmxSheetPixels& sheet, bool halftone)
{
    const MonoPage p = monoPage(s, sheet);
    if (p.w <= 0 || p.h <= 0) {
        return kBitmapOk;
    }
    // The halftone writes whole groups of eight dots, so a width of 101 is coded as 104 bits in
    // rows of 13 bytes.
    const int rowBits = halftone ? roundup8(p.w) : p.w;
    const size_t bitRow = static_cast<size_t>(halftone ? roundup8(p.w) / 8 : p.w / 8);
    std::vector<uint8_t> bits;
    std::vector<uint8_t> out;
    std::vector<uint8_t> gray;
    // Rows of the bit buffer are padded so the converters' whole bytes fit.
    const uint64_t bitBytes = uint64_t{std::max(p.working, bitRow + 1)} * kStrip * 2;
    if (!allocate(s, bits, bitBytes) || !allocate(s, out, klxpage::repRoom(rowBits, kStrip) + 16) ||
        (halftone && !allocate(s, gray, uint64_t{std::max(p.working, static_cast<size_t>(p.w))} * kStrip * 2))) {
        return kBitmapNoBuffer;
    }
    // White paper makes no dot when the gamma leaves white white; its band
    // is then coded once.
    const bool paperMakesNoDot = s.gamma == nullptr || s.gamma[255] == 255;
    BlankCode blankCode;
    // Order matters: the header opens the image, "r{I" announces the byte count, the data follows
    // and "erI" closes it. Stored paper and freshly coded bands go through the same steps.
    const auto send = [&](uint8_t* code, int count, int y0, int bh) {
        monoHeader(writer, p, y0, bh, "brI", false, 0);
        command(writer, "r{I", {count});
        writer.writeKLXPAGEData(reinterpret_cast<char*>(code), count);
        command(writer, "erI", {});
    };
    for (int y0 = 0; y0 < p.h; y0 += kStrip) {
        if (stopping(s)) {
            return kBitmapOk;
        }
        const int bh = std::min(kStrip, p.h - y0);
        const uint8_t* src = sheet.data + static_cast<size_t>(y0) * sheet.bytesPerRow;
        std::fill(bits.begin(), bits.end(), 0);
        const bool paper = !mayHoldInk(sheet, y0, bh);
        if (paper && !halftone) {
            // No dot: the band is not sent.
            continue;
        }
        // If the gamma turns white into something else, paper may get dots, so the band is
        // halftoned in full like any other and not stored.
        const bool blank = paper && paperMakesNoDot;
        if (blank && blankCode.holds(p.w, bh)) {
            send(blankCode.bytes.data(), static_cast<int>(blankCode.bytes.size()), y0, bh);
            continue;
        }
        if (blank) {
            // The halftone's record still has to be one.
            if (!isValidDitherRecord(s.dither, false)) {
                return kBitmapNoBuffer;
            }
        } else if (halftone) {
            // y0 is passed to the halftone with each band, while the gray and bit rows start at
            // the top of their buffers.
            bool made = false;
            if (s.forceRGB) {
                convertRGBtoGray(src, gray.data(), sheet.bytesPerRow, p.w, bh);
                made = MakeBareImage(s.dither, true, p.w, bh, gray.data(), bits.data(), 0, y0, s.gamma);
            } else {
                // The halftone reads packed rows of w bytes.
                for (int r = 0; r < bh; ++r) {
                    std::memcpy(gray.data() + static_cast<size_t>(r) * p.w,
                                src + static_cast<size_t>(r) * sheet.bytesPerRow, static_cast<size_t>(p.w));
                }
                made = MakeBareImage(s.dither, false, p.w, bh, gray.data(), bits.data(), 0, y0, s.gamma);
            }
            if (!made) {
                return kBitmapNoBuffer;
            }
        } else {
            if (s.forceRGB) {
                convertRGBtoBit(src, bits.data(), sheet.bytesPerRow, p.w, bh);
            } else {
                convertGrayToBit(src, bits.data(), sheet.bytesPerRow, p.w / 8, bh);
            }
            // A drawn band can still fall wholly below the threshold; without dots there is
            // nothing to send.
            if (sarchData(bits.data(), static_cast<long>(bitRow) * bh)) {
                continue;
            }
        }
        // The coder is told the buffer's size and answers null when it fails. Nothing of the band
        // has been sent at that point.
        uint8_t* end = writer.compressREP(bits.data(), out.data(), rowBits, bh, out.size());
        if (end == nullptr) {
            return kBitmapCoderFailed;
        }
        if (blank) {
            // Copies the coded bytes, because out is overwritten by the next band. A shorter last
            // band has a different size and is coded for itself.
            blankCode = {p.w, bh, std::vector<uint8_t>(out.data(), end)};
        }
        send(out.data(), static_cast<int>(end - out.data()), y0, bh);
    }
    return kBitmapOk;
}

}  // namespace

int doPrintPageColorStretch(KLXPageCommand& writer, const CmxPrinterSettings& s, const CmxSheetPixels& sheet)
{
    return colourBands(writer, s, sheet, false);
}

int doPrintPageColorGrayData(KLXPageCommand& writer, const CmxPrinterSettings& s, const CmxSheetPixels& sheet)
{
    return colourBands(writer, s, sheet, true);
}

// Threshold form: bands that come out without dots are left out of the page.
int doPrintMonoBW(KLXPageCommand& writer, const CmxPrinterSettings& s, const CmxSheetPixels& sheet)
{
    return monoBits(writer, s, sheet, false);
}

// Halftone form: paper bands are sent too, from the stored code where the gamma permits.
int doPrintMonoHalftone(KLXPageCommand& writer, const CmxPrinterSettings& s, const CmxSheetPixels& sheet)
{
    return monoBits(writer, s, sheet, true);
}

int doPrintMonoPGI(KLXPageCommand& writer, const CmxPrinterSettings& s, const CmxSheetPixels& sheet)
{
    const MonoPage p = monoPage(s, sheet);
    if (p.w <= 0 || p.h <= 0) {
        return kBitmapOk;
    }
    // monoFormat picks the coder, and with it the worst-case room below and the call inside the
    // loop; the three must agree. The same value goes into the band header as the image's format.
    const bool huffman = s.monoFormat == 10;
    std::vector<uint8_t> gray;
    std::vector<uint8_t> out;
    // 64w is short of both coders' worst case: size from theirs.
    const uint64_t room = huffman ? klxpage::hufRoom(p.w, kStrip) : klxpage::dst2Room(p.w, kStrip);
    if (!allocate(s, gray, uint64_t{std::max(p.working, static_cast<size_t>(p.w))} * kStrip) ||
        !allocate(s, out, room)) {
        return kBitmapNoBuffer;
    }
    // Paper as the converters below make it, for bands with nothing drawn.
    const uint8_t paperInk = [&s] {
        // A single white pixel is run through the converter that drawn bands use, so that a filled
        // paper band holds the same ink value as a converted white one.
        const uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        uint8_t ink = 0;
        if (s.forceRGB) {
            convertRGBtoGray(white, &ink, 4, 1, 1);
        } else {
            beforeCompressTrans(white, &ink, 1, 1, 1);
        }
        return ink;
    }();
    BlankCode blankCode;
    for (int y0 = 0; y0 < p.h; y0 += kStrip) {
        if (stopping(s)) {
            return kBitmapOk;
        }
        const int bh = std::min(kStrip, p.h - y0);
        const uint8_t* src = sheet.data + static_cast<size_t>(y0) * sheet.bytesPerRow;
        const bool paper = !mayHoldInk(sheet, y0, bh);
        // Unlike the threshold form, this one sends paper bands too; after the first of a given
        // size they cost no coding.
        if (paper && blankCode.holds(p.w, bh)) {
            monoHeader(writer, p, y0, bh, "bcrI", true, s.monoFormat);
            writer.sendImageData(blankCode.bytes.data(), static_cast<int>(blankCode.bytes.size()), bh);
            command(writer, "ecrI", {});
            continue;
        }
        if (paper) {
            std::fill_n(gray.begin(), static_cast<size_t>(p.w) * bh, paperInk);
        } else if (s.forceRGB) {
            convertRGBtoGray(src, gray.data(), sheet.bytesPerRow, p.w, bh);
        } else {
            // Packed rows of w ink-gray bytes.
            for (int r = 0; r < bh; ++r) {
                // Converts one row at a time because the sheet's rows may be longer than p.w,
                // while the coder reads rows of exactly p.w bytes.
                beforeCompressTrans(src + static_cast<size_t>(r) * sheet.bytesPerRow,
                                    gray.data() + static_cast<size_t>(r) * p.w, sheet.bytesPerRow, p.w, 1);
            }
        }
        // Quality 3 asks the second coder for mode 2; other qualities use mode 1. Either coder
        // gets the real buffer size as its limit.
        uint8_t* end = huffman ? writer.compressHUF(gray.data(), out.data(), p.w, bh, out.size())
                               : writer.compressDST2(gray.data(), out.data(), p.w, bh,
                                                     static_cast<int16_t>(s.pgiQuality == 3 ? 2 : 1), out.size());
        if (end == nullptr) {
            return kBitmapCoderFailed;
        }
        if (paper) {
            blankCode = {p.w, bh, std::vector<uint8_t>(out.data(), end)};
        }
        monoHeader(writer, p, y0, bh, "bcrI", true, s.monoFormat);
        writer.sendImageData(out.data(), static_cast<int>(end - out.data()), bh);
        command(writer, "ecrI", {});
    }
    return kBitmapOk;
}

}  // namespace filter::bitmap
