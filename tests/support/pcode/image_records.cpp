// Compressed image data decoded through the forms' own decoders, each
// given the code's exact length.

#include "test_support/image_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "codec/rep_mode.h"
#include "mono_stream/mono_stream.h"
#include "render/image/image_forms.h"
#include "render/image/results.h"
#include "render/image/rgbx.h"
#include "render/image/run_length.h"
#include "test_support/pcode_capture.h"

namespace test_support {

namespace {

// Bytes of plain data of width x rows pixels in form; 0 for an unknown form.
size_t plainBytes(int32_t form, size_t width, size_t rows)
{
    using namespace render::image;
    switch (form) {
    case kCmpIndex:
    case kCmpIndexToo:
        return width * rows;
    case kCmpRgbx:
    case kCmpRgbPlanes:
    case kCmpLanes4:
        return 4 * width * rows;
    case kCmpLanes2:
        return 2 * width * rows;
    case kCmpRunLength:
        // One bit per pixel, with the row length in bytes taken from bitRowBytes.
        return static_cast<size_t>(bitRowBytes(static_cast<uint32_t>(width))) * rows;
    default:
        // Zero makes decodeImageCode refuse the form before it allocates anything.
        return 0;
    }
}

}  // namespace

std::optional<std::vector<uint8_t>> decodeImageCode(int32_t form, std::span<const uint8_t> code, size_t width,
                                                    size_t rows)
{
    using namespace render::image;
    // Record sides are 16 bits at most; a bound keeps the products small.
    if (width == 0 || rows == 0 || width > 65536 || rows > 65536 || plainBytes(form, width, rows) == 0) {
        return std::nullopt;
    }
    // The size comes from plainBytes, so the two switches must agree on how many bytes a pixel of
    // each form takes.
    std::vector<uint8_t> out(plainBytes(form, width, rows), 0);
    // Row scratch for the index and plane decoders; the other forms leave it alone.
    std::vector<uint8_t> work(4 * width + 8);
    const auto w = static_cast<uint32_t>(width);
    const auto r = static_cast<uint32_t>(rows);
    bool ok = false;
    switch (form) {
    case kCmpIndex:
    case kCmpIndexToo:
        ok = codec::image::rephuf_Index_decompress(code.data(), w, r, out.data(), work.data(), code.size()) ==
             codec::image::kIndexDecodeOk;
        break;
    case kCmpRgbx: {
        // This decoder writes whole 32-bit pixels, so it gets a buffer of that type. The copy into
        // out keeps their byte order in memory, and both buffers hold 4 * width * rows bytes.
        std::vector<uint32_t> pixels(width * rows);
        std::vector<uint32_t> row(width);
        ok = Rgbx_decompress(code.data(), w, r, pixels.data(), row.data(), code.size()) == kImageCodeOk;
        std::memcpy(out.data(), pixels.data(), out.size());
        break;
    }
    case kCmpRgbPlanes:
        ok = codec::image::rephuf_rgb_decompress(code.data(), w, r, out.data(), work.data(), code.size()) ==
             codec::image::kRgbDecodeOk;
        break;
    case kCmpLanes4:
    case kCmpLanes2: {
        // The lane decoder reads 8-byte words from an 8-byte boundary.
        std::vector<uint64_t> aligned(code.size() / 8 + 1);
        // The word count rounds up past the code, so the copy fits and zero bytes follow it: 16
        // bytes of code get 3 words, or 24 bytes.
        std::memcpy(aligned.data(), code.data(), code.size());
        // The lane count, 4 or 2, is also the bytes per pixel that plainBytes allowed for.
        ok =
            codec::image::CS_RGBDecompress(static_cast<int32_t>(w), static_cast<int32_t>(r), aligned.data(), out.data(),
                                           form == kCmpLanes4 ? 4 : 2, code.size()) == codec::image::kLaneDecodeOk;
        break;
    }
    case kCmpRunLength:
        ok = gMakeRLBitmap(static_cast<int32_t>(w), static_cast<int32_t>(r), code.data(), code.size(), out.data(),
                           out.size()) == kImageCodeOk;
        break;
    default:
        break;
    }
    // A failed decoder may have filled part of out, so none of it is handed on.
    if (!ok) {
        return std::nullopt;
    }
    return out;
}

// Data without the "compressed" field is returned as it stands. Otherwise the opcode decides which
// fields hold the size and the form, and decodeImageCode does the rest.
std::optional<std::vector<uint8_t>> plainImageData(const PcodeRecord& record)
{
    if (record.fields.count("compressed") == 0) {
        return record.data;
    }
    int64_t width = 0;
    int64_t rows = 0;
    int32_t form = 0;
    switch (record.opcode) {
    case 0x82:
        width = record.number("width");
        rows = record.number("height");
        // The low four bits of the type name the compression form: type 0x25 gives form 5.
        form = static_cast<int32_t>(record.hexNumber("type") & 0x0F);
        break;
    case 0x83:
        width = record.number("width");
        rows = record.number("height");
        // The form is fixed for this opcode, so no type is read.
        form = render::image::kCmpRunLength;
        break;
    case 0x92:
        std::tie(width, rows) = record.numberPair("in");
        form = static_cast<int32_t>(record.hexNumber("type") & 0x0F);
        break;
    default:
        return std::nullopt;
    }
    // Tested while still signed, since a negative side would turn into a huge size_t below.
    if (width <= 0 || rows <= 0) {
        return std::nullopt;
    }
    return decodeImageCode(form, record.data, static_cast<size_t>(width), static_cast<size_t>(rows));
}

// Splits the stream into calls, replays them into records and replaces compressed image data with
// plain data in place. On failure it writes the reason through error, which must therefore point
// to a string.
std::optional<ColourPcodePage> readColourPcodePage(std::string_view stream, int32_t mode, std::string* error)
{
    constexpr uint8_t kCellDownload = 0xC0;
    size_t skipped = 0;
    PcodeCapture capture;
    capture.calls = colourLibraryCalls(mono_stream::callsOfPrinterStream(stream, &skipped));
    ColourPcodePage page;
    page.records = replayRecords(capture, mode);
    // -1 stands for no PageWidth seen, as a last column of 0 is a valid page one pixel wide.
    int32_t lastColumn = -1;
    for (PcodeRecord& r : page.records) {
        if (r.name == "PageWidth") {
            lastColumn = static_cast<int32_t>(r.number("last-x"));
        }
        // Bands count from 0, so a record in band 3 makes the count at least 4, even if lower
        // bands have no records.
        page.bands = std::max(page.bands, r.band + 1);
        // Cell downloads keep their data as recorded, along with any "compressed" field.
        if (r.opcode == kCellDownload || r.fields.count("compressed") == 0) {
            continue;
        }
        // One record that does not decode fails the whole page. This call reads the form from
        // "type", so it has to come before that field is rewritten below.
        std::optional<std::vector<uint8_t>> data = plainImageData(r);
        if (!data) {
            *error = r.name + " in band " + std::to_string(r.band) + " does not decode";
            return std::nullopt;
        }
        r.data = std::move(*data);
        // Without this, a later plainImageData call would try to decode data that is already
        // plain.
        r.fields.erase("compressed");
        char type[3];
        // Clears the form bits, since the data is plain now, and keeps the high four: 0x25 becomes
        // "20". The masked value fits two digits, which with the closing null fill the three
        // chars.
        std::snprintf(type, sizeof type, "%02X", static_cast<unsigned>(r.hexNumber("type") & 0xF0));
        r.fields["type"] = type;
    }
    if (lastColumn < 0 || page.bands == 0) {
        *error = "the page names no width or has no band";
        return std::nullopt;
    }
    // The record names the last column, not the width: a last-x of 4799 means 4800 pixels.
    page.width = lastColumn + 1;
    return page;
}

}  // namespace test_support
