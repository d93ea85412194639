// JPEG 2000 data (a JP2 file or a bare codestream) decoded by OpenJPEG into
// 8-bit samples, the decoder's working memory held on the budget before it
// is taken.

#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/pdf/filters.h"

namespace platform::pdf {
namespace {

// What the decoder's skip callback answers for a skip it cannot make.
constexpr OPJ_OFF_T kSkipRefused = -1;

// The state the three stream callbacks share. pos stays at or below data.size(), which the
// subtractions in readBytes and skipBytes rely on: past it they would wrap to a huge count.
struct MemoryReader {
    std::span<const uint8_t> data;
    size_t pos = 0;
};

// Copies what is left when fewer than n bytes remain: with 10 bytes and pos at 8, a read of 4
// gives 2, and the next read gives -1. OpenJPEG takes -1, not 0, as the end of the stream.
OPJ_SIZE_T readBytes(void* buffer, OPJ_SIZE_T n, void* user)
{
    auto* r = static_cast<MemoryReader*>(user);
    const size_t take = std::min<size_t>(n, r->data.size() - r->pos);
    if (take == 0) {
        return static_cast<OPJ_SIZE_T>(-1);
    }
    std::memcpy(buffer, r->data.data() + r->pos, take);
    r->pos += take;
    return take;
}

OPJ_OFF_T skipBytes(OPJ_OFF_T n, void* user)
{
    auto* r = static_cast<MemoryReader*>(user);
    // Tested before the cast below, where a negative distance would become a huge one and move the
    // reader to the end.
    if (n < 0) {
        return kSkipRefused;
    }
    // A skip past the end stops there and reports the distance really moved: with 100 bytes and
    // pos at 90, a skip of 25 returns 10.
    const size_t take = std::min<size_t>(static_cast<size_t>(n), r->data.size() - r->pos);
    r->pos += take;
    return static_cast<OPJ_OFF_T>(take);
}

OPJ_BOOL seekTo(OPJ_OFF_T at, void* user)
{
    auto* r = static_cast<MemoryReader*>(user);
    // The position is absolute. One equal to the size is accepted, and the next read then reports
    // the end.
    if (at < 0 || static_cast<uint64_t>(at) > r->data.size()) {
        return OPJ_FALSE;
    }
    r->pos = static_cast<size_t>(at);
    return OPJ_TRUE;
}

// OpenJPEG's messages about damaged data are not ours to print.
void quiet(const char*, void*)
{}

struct CodecFree {
    void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamFree {
    void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageFree {
    void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};

// A JP2 file starts with its signature box; a bare codestream with SOC and SIZ.
std::optional<OPJ_CODEC_FORMAT> formatOf(std::span<const uint8_t> data)
{
    static constexpr uint8_t kJp2[] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    static constexpr uint8_t kCodestream[] = {0xFF, 0x4F, 0xFF, 0x51};
    // The size is compared first so that memcmp stays inside short data; data too short for this
    // signature are still tried against the shorter one below.
    if (data.size() >= sizeof kJp2 && std::memcmp(data.data(), kJp2, sizeof kJp2) == 0) {
        return OPJ_CODEC_JP2;
    }
    if (data.size() >= sizeof kCodestream && std::memcmp(data.data(), kCodestream, sizeof kCodestream) == 0) {
        return OPJ_CODEC_J2K;
    }
    return std::nullopt;
}

// One component on the image's grid, a byte a pixel: its samples scaled to
// 0..255, or, unscaled, its values up to 255. Its precision is 1 to 31 bits.
std::vector<uint8_t> gridBytes(const opj_image_comp_t& c, uint32_t width, uint32_t height, bool scaled)
{
    std::vector<uint8_t> out(static_cast<size_t>(width) * height);
    const int64_t top = (int64_t{1} << c.prec) - 1;
    // Signed samples are moved up to start at zero: at 8 bits the offset is 128, so -128 becomes 0
    // and 127 becomes 255. The 64-bit type also keeps the sum below from overflowing.
    const int64_t offset = c.sgnd != 0 ? int64_t{1} << (c.prec - 1) : 0;
    const auto byteOf = [&](int32_t sample) {
        const int64_t v = std::clamp<int64_t>(sample + offset, 0, top);
        if (!scaled) {
            return static_cast<uint8_t>(std::min<int64_t>(v, 255));
        }
        // Deep samples lose their low bits, so 4095 at 12 bits becomes 255. Shallow ones are
        // stretched by the division below: 10 at 4 bits gives 10 * 255 / 15 = 170.
        if (c.prec >= 8) {
            return static_cast<uint8_t>(v >> (c.prec - 8));
        }
        return static_cast<uint8_t>(v * 255 / top);
    };
    // A step of zero would divide by zero in the loops below.
    const uint32_t dx = std::max<uint32_t>(c.dx, 1);
    const uint32_t dy = std::max<uint32_t>(c.dy, 1);
    // With a step of 1 and enough columns, x indexes the row directly, without the division and
    // the clamp to the last column. dy plays no part because the row is chosen before the test.
    const bool plain = dx == 1 && c.w >= width && c.prec == 8 && c.sgnd == 0;
    for (uint32_t y = 0; y < height; ++y) {
        // A subsampled component repeats its rows: with dy of 2, rows 0 and 1 both read row 0.
        // Rows past its end repeat the last one, which needs h above zero; decodeJpx checks that
        // beforehand.
        const int32_t* from = c.data + static_cast<size_t>(std::min(y / dy, c.h - 1)) * c.w;
        uint8_t* to = out.data() + static_cast<size_t>(y) * width;
        if (plain) {
            // The common case, a loop the compiler makes wide.
            for (uint32_t x = 0; x < width; ++x) {
                to[x] = static_cast<uint8_t>(std::clamp<int32_t>(from[x], 0, 255));
            }
            continue;
        }
        for (uint32_t x = 0; x < width; ++x) {
            to[x] = byteOf(from[std::min(x / dx, c.w - 1)]);
        }
    }
    return out;
}

uint8_t toByte(double v)
{
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

// Reads the header, checks the size, holds the memory, decodes, and then turns the components into
// interleaved bytes. The charge for the returned samples stays in the caller's hold. An empty
// result with overBudget unset means the data were unusable or passed a fixed limit, not that the
// budget refused.
std::optional<DecodedJpx> decodeJpx(std::span<const uint8_t> data, JpxSamples form, int columns, MemoryHold& hold,
                                    bool* overBudget)
{
    const auto refused = [overBudget] {
        if (overBudget != nullptr) {
            *overBudget = true;
        }
        return std::nullopt;
    };
    const std::optional<OPJ_CODEC_FORMAT> format = formatOf(data);
    if (!format) {
        return std::nullopt;
    }
    std::unique_ptr<opj_codec_t, CodecFree> codec(opj_create_decompress(*format));
    std::unique_ptr<opj_stream_t, StreamFree> stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
    if (codec == nullptr || stream == nullptr) {
        return std::nullopt;
    }
    opj_set_info_handler(codec.get(), quiet, nullptr);
    opj_set_warning_handler(codec.get(), quiet, nullptr);
    opj_set_error_handler(codec.get(), quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (form == JpxSamples::Indices) {
        // The document's Indexed space holds the palette: its indices are wanted.
        parameters.flags |= OPJ_DPARAMETERS_IGNORE_PCLR_CMAP_CDEF_FLAG;
    }
    if (!opj_setup_decoder(codec.get(), &parameters)) {
        return std::nullopt;
    }
    // Data that break off give the parts that came.
    opj_decoder_set_strict_mode(codec.get(), OPJ_FALSE);
    MemoryReader reader{data};
    // No free function is given, because the reader lives on this function's stack.
    opj_stream_set_user_data(stream.get(), &reader, nullptr);
    opj_stream_set_user_data_length(stream.get(), data.size());
    opj_stream_set_read_function(stream.get(), readBytes);
    opj_stream_set_skip_function(stream.get(), skipBytes);
    opj_stream_set_seek_function(stream.get(), seekTo);

    opj_image_t* header = nullptr;
    if (!opj_read_header(stream.get(), codec.get(), &header)) {
        opj_image_destroy(header);
        return std::nullopt;
    }
    std::unique_ptr<opj_image_t, ImageFree> image(header);
    // The order of the corners is tested before the subtractions, which are unsigned and would
    // wrap for x1 below x0.
    if (image->numcomps == 0 || image->x1 <= image->x0 || image->y1 <= image->y0 ||
        image->x1 - image->x0 > kMaxJpxSide || image->y1 - image->y0 > kMaxJpxSide) {
        return std::nullopt;
    }
    const uint32_t width = image->x1 - image->x0;
    const uint32_t height = image->y1 - image->y0;
    // The decoder keeps 32 bits a sample of every component, and more for
    // its code blocks: it is held before it decodes.
    uint64_t working = 0;
    for (OPJ_UINT32 i = 0; i < image->numcomps; ++i) {
        // Widened before multiplying, so large sides do not overflow. Three components of 1000 by
        // 1000 count 12,000,000 bytes here, and the hold below takes a quarter more, 15,000,000.
        working += uint64_t{image->comps[i].w} * image->comps[i].h * 4;
    }
    if (working > kMaxStreamBytes) {
        return std::nullopt;
    }
    MemoryHold work(hold.budget());
    if (!work.grow(working + working / 4, "JPEG 2000 decoding")) {
        return refused();
    }
    const bool decoded = opj_decode(codec.get(), stream.get(), image.get()) != 0;
    // The result is not looked at, so trouble found while finishing does not discard an image that
    // decoded.
    opj_end_decompress(codec.get(), stream.get());
    if (!decoded) {
        return std::nullopt;
    }

    // The colour components, alpha channels left out; a palette the
    // decoder applied gave components of full size.
    std::vector<const opj_image_comp_t*> colours;
    for (OPJ_UINT32 i = 0; i < image->numcomps; ++i) {
        const opj_image_comp_t& c = image->comps[i];
        // gridBytes depends on these checks: it subtracts 1 from w, h and prec and shifts by prec.
        // One bad component, even an alpha channel, fails the whole image.
        if (c.data == nullptr || c.w == 0 || c.h == 0 || c.prec == 0 || c.prec > 31) {
            return std::nullopt;
        }
        if (c.alpha == 0 || form == JpxSamples::Indices) {
            colours.push_back(&c);
        }
    }
    if (colours.empty()) {
        return std::nullopt;
    }
    if (form == JpxSamples::Indices) {
        // Only the first component carries the indices. The list is not empty here, so this can
        // only shorten it.
        colours.resize(1);
    }

    DecodedJpx out;
    // The caller's column count sets the row length and may differ from the image's: at 100
    // columns a 90 pixel image leaves 10 filler pixels in each row, and at 80 it loses its last
    // 10.
    out.width = columns > 0 ? columns : static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.components = form == JpxSamples::RGBX ? 4 : static_cast<int>(colours.size());
    const uint64_t rowBytes = static_cast<uint64_t>(out.width) * static_cast<uint64_t>(out.components);
    const uint64_t bytes = rowBytes * height;
    if (bytes > kMaxStreamBytes) {
        return std::nullopt;
    }
    if (!hold.grow(bytes, "JPEG 2000 samples")) {
        return refused();
    }
    // The components as bytes on the grid, then interleaved; columns the
    // image lacks are white.
    MemoryHold planesHold(hold.budget());
    if (!planesHold.grow(uint64_t{width} * height * colours.size(), "JPEG 2000 components")) {
        return refused();
    }
    std::vector<std::vector<uint8_t>> planes;
    for (const opj_image_comp_t* c : colours) {
        // Indices are kept unscaled, since a 4-bit index 3 stretched to 51 would name another
        // palette entry.
        planes.push_back(gridBytes(*c, width, height, form != JpxSamples::Indices));
    }
    out.samples.assign(static_cast<size_t>(bytes), 255);
    const uint32_t across = std::min<uint32_t>(width, static_cast<uint32_t>(out.width));
    const bool ycc = image->color_space == OPJ_CLRSPC_SYCC && planes.size() == 3;
    // Four colour planes are taken as CMYK whatever the declared space, while more than four need
    // the declaration. Channels marked as alpha were already left out of the count.
    const bool cmyk = planes.size() >= 4 && (image->color_space == OPJ_CLRSPC_CMYK || planes.size() == 4);
    const auto components = static_cast<size_t>(out.components);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* px = out.samples.data() + static_cast<size_t>(y) * rowBytes;
        const size_t at = static_cast<size_t>(y) * width;
        // px starts afresh from y in each row, so the filler columns after the copied pixels keep
        // their 255.
        for (size_t i = at; i < at + across; ++i, px += components) {
            if (form != JpxSamples::RGBX) {
                for (size_t c = 0; c < planes.size(); ++c) {
                    px[c] = planes[c][i];
                }
                continue;
            }
            // R, G, B, X as the JPEG decoder gives them.
            if (planes.size() < 3) {
                // With one or two planes the first is used as grey and a second is ignored.
                px[0] = px[1] = px[2] = planes[0][i];
            } else if (cmyk) {
                // k is the light that black lets through. For C of 51 and K of 102, red is 204 *
                // 153 / 255 = 122.4, cut to 122.
                const float k = 255.0F - planes[3][i];
                for (size_t c = 0; c < 3; ++c) {
                    px[c] = static_cast<uint8_t>((255.0F - planes[c][i]) * k / 255.0F);
                }
            } else if (ycc) {
                const double lum = planes[0][i];
                // Chroma is stored around 128, so 128 means no colour. With luminance 100, Cb 128
                // and Cr 178 the pixel becomes 170, 64, 100; toByte rounds and clamps results
                // outside 0 to 255.
                const double cb = planes[1][i] - 128.0;
                const double cr = planes[2][i] - 128.0;
                px[0] = toByte(lum + 1.402 * cr);
                px[1] = toByte(lum - 0.344136 * cb - 0.714136 * cr);
                px[2] = toByte(lum + 1.772 * cb);
            } else {
                px[0] = planes[0][i];
                px[1] = planes[1][i];
                px[2] = planes[2][i];
            }
            px[3] = 255;
        }
    }
    return out;
}

}  // namespace platform::pdf
