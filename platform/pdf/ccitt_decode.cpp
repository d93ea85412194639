// CCITT fax data decoded by libtiff's codec: the data is wrapped as the one
// strip of a TIFF image in memory, with the PDF parameters mapped onto tags.

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "platform/pdf/filters.h"

namespace platform::pdf {
namespace {

// The in-memory file that libtiff reads through its client functions.
struct MemoryFile {
    // The whole wrapped TIFF, owned here; libtiff holds a bare pointer to this struct, so it must
    // outlive the TIFF handle.
    std::vector<uint8_t> bytes;
    toff_t pos = 0;
};

// Gives what is left when less than size remains, and 0 at the end. A seek may leave pos beyond
// the last byte, so that is tested first; otherwise the subtraction below would wrap to a huge
// count.
tsize_t readProc(thandle_t h, tdata_t buf, tsize_t size)
{
    auto* f = static_cast<MemoryFile*>(h);
    if (size <= 0 || f->pos >= f->bytes.size()) {
        return 0;
    }
    const size_t n = std::min<size_t>(static_cast<size_t>(size), f->bytes.size() - f->pos);
    std::memcpy(buf, f->bytes.data() + f->pos, n);
    f->pos += n;
    return static_cast<tsize_t>(n);
}

// The image is opened for reading, so there is nothing to write, but libtiff refuses to open with
// this callback missing.
tsize_t writeProc(thandle_t, tdata_t, tsize_t)
{
    return 0;
}

// Any whence other than SEEK_CUR and SEEK_END counts from the start. The position is not clamped,
// since readProc copes with one past the end.
toff_t seekProc(thandle_t h, toff_t off, int whence)
{
    auto* f = static_cast<MemoryFile*>(h);
    toff_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->bytes.size() : 0;
    f->pos = base + off;
    return f->pos;
}

// The bytes belong to the caller's MemoryFile, so closing has nothing to release.
int closeProc(thandle_t)
{
    return 0;
}

toff_t sizeProc(thandle_t h)
{
    return static_cast<MemoryFile*>(h)->bytes.size();
}

// libtiff's complaints about damaged data are not ours to print, but they
// mark where the good rows end: at the end of the data the decoder warns
// and hands out made-up rows.
int noteTrouble(TIFF*, void* flag, const char*, const char*, va_list)
{
    *static_cast<bool*>(flag) = true;
    // A nonzero answer tells libtiff the message is dealt with, which keeps its global handlers
    // from printing it.
    return 1;
}

// Low byte first, to match the "II" mark in the header: 0x0102 becomes 02 01.
void put16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& b, uint32_t v)
{
    put16(b, static_cast<uint16_t>(v));
    put16(b, static_cast<uint16_t>(v >> 16));
}

// A little-endian TIFF: header, one directory, then the strip.
std::vector<uint8_t> wrapAsTiff(std::span<const uint8_t> data, const CcittParams& p, uint32_t rows)
{
    // A negative k keeps Group 4. With k = 0, aligned rows without EOL codes become CCITTRLE,
    // while the same rows with EOL codes become Group 3 with the fill-bits option. A positive k is
    // Group 3 with the two-dimensional option.
    uint16_t compression = COMPRESSION_CCITTFAX4;
    uint32_t t4Options = 0;
    if (p.k == 0 && p.encodedByteAlign && !p.endOfLine) {
        compression = COMPRESSION_CCITTRLE;  // rows byte-aligned without EOL codes
    } else if (p.k >= 0) {
        compression = COMPRESSION_CCITTFAX3;
        t4Options = (p.k > 0 ? GROUP3OPT_2DENCODING : 0) | (p.encodedByteAlign ? GROUP3OPT_FILLBITS : 0);
    }
    struct Tag {
        uint16_t tag;
        uint16_t type;  // 3 SHORT, 4 LONG
        uint32_t value;
    };
    constexpr uint16_t kShort = 3;
    constexpr uint16_t kLong = 4;
    // TIFF wants directory entries in ascending tag order, and a new tag must keep it. The Group 3
    // and Group 4 option tags have higher numbers than all of these, so appending one of them is
    // in order.
    std::vector<Tag> tags = {
        {TIFFTAG_IMAGEWIDTH, kLong, static_cast<uint32_t>(p.columns)},
        {TIFFTAG_IMAGELENGTH, kLong, rows},
        {TIFFTAG_BITSPERSAMPLE, kShort, 1},
        {TIFFTAG_COMPRESSION, kShort, compression},
        {TIFFTAG_PHOTOMETRIC, kShort, PHOTOMETRIC_MINISWHITE},
        {TIFFTAG_FILLORDER, kShort, FILLORDER_MSB2LSB},
        {TIFFTAG_STRIPOFFSETS, kLong, 0},  // patched below
        {TIFFTAG_SAMPLESPERPIXEL, kShort, 1},
        {TIFFTAG_ROWSPERSTRIP, kLong, rows},
        {TIFFTAG_STRIPBYTECOUNTS, kLong, static_cast<uint32_t>(data.size())},
    };
    if (compression == COMPRESSION_CCITTFAX3) {
        tags.push_back({TIFFTAG_GROUP3OPTIONS, kLong, t4Options});
    } else if (compression == COMPRESSION_CCITTFAX4) {
        tags.push_back({TIFFTAG_GROUP4OPTIONS, kLong, 0});
    }
    // A directory is a 2-byte count, 12 bytes per entry and a 4-byte link. Eleven entries make 2 +
    // 132 + 4 = 138, so the strip starts at 8 + 138 = 146.
    const uint32_t dirSize = 2 + 12 * static_cast<uint32_t>(tags.size()) + 4;
    const uint32_t stripOffset = 8 + dirSize;
    std::vector<uint8_t> b{'I', 'I', 42, 0};
    put32(b, 8);
    put16(b, static_cast<uint16_t>(tags.size()));
    for (Tag t : tags) {
        if (t.tag == TIFFTAG_STRIPOFFSETS) {
            t.value = stripOffset;
        }
        put16(b, t.tag);
        put16(b, t.type);
        put32(b, 1);
        // A SHORT takes the first two bytes of the four-byte value field; the other two are
        // padding.
        if (t.type == kShort) {
            put16(b, static_cast<uint16_t>(t.value));
            put16(b, 0);
        } else {
            put32(b, t.value);
        }
    }
    // A zero link says that no further directory follows.
    put32(b, 0);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
struct OptionsFree {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

}  // namespace

std::optional<std::vector<uint8_t>> decodeCcittFax(std::span<const uint8_t> data, const CcittParams& params)
{
    // Columns and rows must fit the 16-bit sides that images carry.
    constexpr int kMaxColumns = 32767;
    // The 4096 bytes of headroom leave space for the header and directory, so offsets and the byte
    // count stay within TIFF's 32 bits.
    if (data.empty() || params.columns < 1 || params.columns > kMaxColumns || params.rows < 0 ||
        data.size() > std::numeric_limits<uint32_t>::max() - 4096) {
        return std::nullopt;
    }
    // Zero rows means the height is not known: the most rows are asked for, and the loop below
    // stops where the data do.
    const uint32_t rows = static_cast<uint32_t>(params.rows > 0 ? std::min(params.rows, kMaxCcittRows) : kMaxCcittRows);
    MemoryFile file{wrapAsTiff(data, params, rows)};
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options) {
        return std::nullopt;
    }
    bool trouble = false;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), noteTrouble, &trouble);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), noteTrouble, &trouble);
    // In the mode, "m" turns off memory mapping, which is why the two mapping callbacks can be
    // null. The handle is declared after file and trouble, so it is closed before either goes
    // away.
    std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpenExt("ccitt", "rm", &file, readProc, writeProc, seekProc,
                                                             closeProc, sizeProc, nullptr, nullptr, options.get()));
    if (!tiff || trouble) {
        return std::nullopt;
    }
    // 1728 columns take 216 bytes and 1729 take 217. TIFFReadScanline fills a row of libtiff's own
    // size, so a differing size would overrun the buffer.
    const size_t rowBytes = (static_cast<size_t>(params.columns) + 7) / 8;
    if (static_cast<size_t>(TIFFScanlineSize(tiff.get())) != rowBytes) {
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    std::vector<uint8_t> row(rowBytes);
    for (uint32_t y = 0; y < rows; ++y) {
        // The row that raised a warning is dropped even if the read succeeded. The result can
        // therefore hold fewer rows than params.rows, and its size divided by the row size tells
        // how many.
        if (TIFFReadScanline(tiff.get(), row.data(), y, 0) != 1 || trouble) {
            break;
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    if (out.empty()) {
        return std::nullopt;
    }
    // libtiff gives 1 for black; PDF's default is 0 for black.
    if (!params.blackIs1) {
        // Whole bytes are inverted, so the padding bits after the last column flip too.
        for (uint8_t& byte : out) {
            byte = static_cast<uint8_t>(~byte);
        }
    }
    return out;
}

}  // namespace platform::pdf
