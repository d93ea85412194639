// The page-language image commands and the palette.

#include "filter/pagelang/image_commands.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "filter/pagelang/klxpage_command.h"
#include "filter/pagelang/raster_coders.h"

namespace klxpage {
namespace {

// The overflow marker is larger than kMaxBlock, so the ordinary size test also catches a product
// that overflowed.
constexpr uint64_t kTooLarge = std::numeric_limits<uint64_t>::max();
// Block sizes are cast to 32-bit signed lengths further on, so nothing larger may pass.
constexpr uint64_t kMaxBlock = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

// The product of the factors, or kTooLarge.
uint64_t checkedProduct(std::initializer_list<uint64_t> factors)
{
    uint64_t r = 1;
    for (uint64_t f : factors) {
        if (__builtin_mul_overflow(r, f, &r)) {
            return kTooLarge;
        }
    }
    return r;
}

void dropped(const char* what, int w, int h)
{
    std::fprintf(stderr, "DEBUG: %s image %dx%d dropped: its buffer is too large or memory is short\n", what, w, h);
}

// Returns null for zero, for too large a size and for failed allocation alike; callers need only
// one test and no exception handling.
std::unique_ptr<uint8_t[]> codeBuffer(uint64_t bytes)
{
    if (bytes == 0 || bytes > kMaxBlock) {
        return nullptr;
    }
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes]);
}

bool sizesUsable(const uint8_t* data, int w, int h)
{
    return data != nullptr && w > 0 && h > 0;
}

// The list must not exceed the 16 slots, as the loop does not check; the longest one in use here
// has 10 values. Each is sent as an integer, kind 0.
void command(KLXPageCommand& writer, const char* mnemonic, std::initializer_list<int32_t> values)
{
    _KLXPAGEParams params[16]{};
    int n = 0;
    for (int32_t v : values) {
        params[n].kind = 0;
        params[n].value.i = v;
        ++n;
    }
    writer.writeKLXPAGE(mnemonic, params, n);
}

void position(KLXPageCommand& writer, int x, int y)
{
    command(writer, "X", {x});
    command(writer, "Y", {y});
}

// The coded block, or the rows as they are when the coder failed.
void sendCodedOrRaw(KLXPageCommand& writer, const uint8_t* code, const uint8_t* end, const uint8_t* raw,
                    uint64_t rawBytes, int h)
{
    // A null end, or one before the start of the buffer, means the coder failed. The raw rows then
    // go out under the header already sent.
    if (end != nullptr && end >= code) {
        writer.sendImageData(code, static_cast<int>(end - code), h);
    } else {
        writer.sendImageDataNoComp(raw, static_cast<int>(rawBytes), h);
    }
}

}  // namespace

// Codes the image once so that send can place it several times. The pixel pointer is kept, not
// copied: data must outlive the last send, which may need it for the raw fallback.
CodedColourImage::CodedColourImage(KLXPageCommand& writer, const ImageFormats& formats, const uint8_t* data, int w,
                                   int h, int alpha)
    : data_(data), w_(w), h_(h), alpha_(alpha), colorFormat_(formats.colorFormat)
{
    if (!sizesUsable(data, w, h)) {
        return;
    }
    const uint64_t pixelBytes = alpha != 0 ? 4 : 3;
    // The code gets twice the raw size, with the width rounded up to 8 pixels. A 100-pixel row
    // without alpha takes 13 groups of 48, or 624 bytes, against 300 raw.
    const uint64_t codeBytes =
        checkedProduct({static_cast<uint64_t>(h), alpha != 0 ? 64u : 48u, (static_cast<uint64_t>(w) + 7) / 8});
    rawBytes_ = checkedProduct({static_cast<uint64_t>(w), static_cast<uint64_t>(h), pixelBytes});
    // The raw size is tested too, because send may have to pass it as an int.
    code_ = rawBytes_ > kMaxBlock ? nullptr : codeBuffer(codeBytes);
    if (!code_) {
        dropped("colour", w, h);
        return;
    }
    // The coder form with alpha is numbered one above the plain one.
    const int16_t form = static_cast<int16_t>(formats.colorFormat + (alpha != 0 ? 1 : 0));
    // The four-row block coder reads rows padded to 4 bytes; plain rows
    // of another length get a padded copy, else it would read past them.
    const uint64_t rowBytes = pixelBytes * static_cast<uint64_t>(w);
    std::unique_ptr<uint8_t[]> padded;
    const uint8_t* source = data;
    if (form == kFormHUFCL && rowBytes % 4 != 0) {
        // Rounds the row up to a multiple of 4: 5 pixels of 3 bytes make 15 bytes and a stride of
        // 16, with the extra byte set to zero.
        const uint64_t stride = (rowBytes + 3) & ~uint64_t{3};
        padded = codeBuffer(checkedProduct({stride, static_cast<uint64_t>(h)}));
        if (padded) {
            for (uint64_t r = 0; r < static_cast<uint64_t>(h); ++r) {
                std::memcpy(padded.get() + r * stride, data + r * rowBytes, rowBytes);
                std::memset(padded.get() + r * stride + rowBytes, 0, stride - rowBytes);
            }
        }
        // If the copy could not be allocated, source becomes null and end_ too, so send falls back
        // to the raw rows instead of dropping the image.
        source = padded.get();
    }
    end_ = source == nullptr ? nullptr
                             : writer.compressData(source, form, w, h, 0, code_.get(), static_cast<int32_t>(codeBytes),
                                                   formats.huffman);
}

void CodedColourImage::send(KLXPageCommand& writer, int dw, int dh, int x, int y) const
{
    if (!code_) {
        return;
    }
    position(writer, x, y);
    // The header carries the plain colour format even with alpha; the second value, 104 or 102,
    // tells the two apart.
    command(writer, "scrI", {2, alpha_ != 0 ? 104 : 102, 0, colorFormat_, w_, h_, dw, dh, 0});
    sendCodedOrRaw(writer, code_.get(), end_, data_, rawBytes_, h_);
    command(writer, "ecrI", {});
}

void doImageKLXPageCommand(KLXPageCommand& writer, const ImageFormats& formats, const uint8_t* data, int w, int h,
                           int dw, int dh, int x, int y, int alpha)
{
    CodedColourImage(writer, formats, data, w, h, alpha).send(writer, dw, dh, x, y);
}

void doImageKLXPage(KLXPageCommand& writer, const ImageFormats& formats, const ImageDrawState& state,
                    const uint8_t* data, int w, int h, int dw, int dh, int x, int y)
{
    const bool plainDirect = state.directImage && (state.imageKind == 0 || state.imageKind == 4);
    // The result also decides how data is read: 4 bytes a pixel with alpha, 3 without. Direct
    // images of kind 0 or 4 stay plain even when blending is on.
    const int alpha = state.alphaBlend == 1 && !plainDirect ? 1 : 0;
    doImageKLXPageCommand(writer, formats, data, w, h, dw, dh, x, y, alpha);
}

CodedMonoImage::CodedMonoImage(KLXPageCommand& writer, const ImageFormats& formats, const uint8_t* data, int w, int h)
    : data_(data), w_(w), h_(h), monoFormat_(formats.monoFormat)
{
    if (!sizesUsable(data, w, h)) {
        return;
    }
    // Allows three times the raw size with the width rounded up to 8: a 100-pixel row gets 13 * 24
    // = 312 bytes.
    const uint64_t codeBytes = checkedProduct({static_cast<uint64_t>(h), 24, (static_cast<uint64_t>(w) + 7) / 8});
    rawBytes_ = checkedProduct({static_cast<uint64_t>(w), static_cast<uint64_t>(h)});
    code_ = rawBytes_ > kMaxBlock ? nullptr : codeBuffer(codeBytes);
    if (!code_) {
        dropped("gray", w, h);
        return;
    }
    if (monoFormat_ == 10) {
        end_ = writer.compressHUF(data, code_.get(), w, h, codeBytes);
    } else {
        // Only format 10 uses the HUF coder. For the others a quality of 3 selects mode 2 and any
        // other quality mode 1.
        end_ = writer.compressDST2(data, code_.get(), w, h, formats.pgiQuality == 3 ? 2 : 1, codeBytes);
    }
}

void CodedMonoImage::send(KLXPageCommand& writer, int dw, int dh, int x, int y) const
{
    if (!code_) {
        return;
    }
    position(writer, x, y);
    command(writer, "scrI", {1, 1, 1, 0, monoFormat_, w_, h_, dw, dh, 0});
    sendCodedOrRaw(writer, code_.get(), end_, data_, rawBytes_, h_);
    command(writer, "ecrI", {});
}

void doImageKLXPageMono(KLXPageCommand& writer, const ImageFormats& formats, const uint8_t* data, int w, int h, int dw,
                        int dh, int x, int y)
{
    CodedMonoImage(writer, formats, data, w, h).send(writer, dw, dh, x, y);
}

void doImageKLXPageMono1BPP(KLXPageCommand& writer, const uint8_t* data, int w, int h, int dw, int dh, int x, int y)
{
    if (!sizesUsable(data, w, h)) {
        return;
    }
    // Rows are packed to whole bytes, so 100 pixels take 13. The data is sent without coding, and
    // no buffer is needed.
    const uint64_t n = checkedProduct({(static_cast<uint64_t>(w) + 7) / 8, static_cast<uint64_t>(h)});
    if (n > kMaxBlock) {
        dropped("1-bit", w, h);
        return;
    }
    position(writer, x, y);
    command(writer, "srI", {5, w, h, dw, dh, 0});
    writer.sendMonoImageData(data, static_cast<int>(n), h, 0);
    command(writer, "erI", {});
}

void doImageKLXPageIndexColorCommand(KLXPageCommand& writer, const uint8_t* data, int w, int h, int dw, int dh, int x,
                                     int y, int bits)
{
    // Depths other than 1, 2, 4 and 8 return before anything is written, so no command is left
    // open.
    int format = 0;
    switch (bits) {
    case 1:
        format = 201;
        break;
    case 2:
        format = 202;
        break;
    case 4:
        format = 203;
        break;
    case 8:
        format = 204;
        break;
    default:
        return;
    }
    if (!sizesUsable(data, w, h)) {
        return;
    }
    // Every bit of every row: at 1 bit this is (w + 7) / 8.
    const uint64_t rowBytes = (static_cast<uint64_t>(w) * static_cast<uint64_t>(bits) + 7) / 8;
    const uint64_t rawBytes = checkedProduct({rowBytes, static_cast<uint64_t>(h)});
    // The room is worked out only for a raw size within the limit; 0 leads to the same dropped
    // message as a failed allocation.
    const uint64_t codeBytes = rawBytes > kMaxBlock ? 0 : form5Room(rowBytes, static_cast<uint64_t>(h));
    auto code = codeBytes == 0 ? nullptr : codeBuffer(codeBytes);
    if (!code) {
        dropped("index-colour", w, h);
        return;
    }
    position(writer, x, y);
    command(writer, "scrI", {2, format, 1, 5, w, h, dw, dh, 0});
    // The width passed here is in bytes, not pixels: 5 pixels at 4 bits are 20 bits, so 3 bytes a
    // row.
    const uint8_t* end = writer.compressData(data, kFormREP3, static_cast<int32_t>(rowBytes), h, 0, code.get(),
                                             static_cast<int32_t>(codeBytes), nullptr);
    sendCodedOrRaw(writer, code.get(), end, data, rawBytes, h);
    command(writer, "ecrI", {});
}

// The palette has 4 bytes an entry, and the caller must supply the full table for the depth: 1024
// bytes at 8 bits. An unknown depth or a null palette sends nothing.
void sendPalette(KLXPageCommand& writer, const uint8_t* palette, int bits)
{
    int entries = 0;
    switch (bits) {
    case 1:
        entries = 2;
        break;
    case 2:
        entries = 4;
        break;
    case 4:
        entries = 16;
        break;
    case 8:
        entries = 256;
        break;
    default:
        return;
    }
    if (palette == nullptr) {
        return;
    }
    // The first value is the byte length of the data block and has to agree with the count written
    // next.
    command(writer, "plr{E", {4 * entries, 1, 2, entries, entries});
    writer.writeKLXPAGEData(const_cast<char*>(reinterpret_cast<const char*>(palette)), 4 * entries);
}

}  // namespace klxpage
