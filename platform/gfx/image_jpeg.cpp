// JPEG files through libjpeg. Its errors leave through longjmp back into
// decodeJpeg; everything that the decoder changes lives in the caller's
// frame, so no destructor is skipped and no local is left indeterminate.

#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include "pixels.h"
#include "platform/gfx/image.h"

namespace platform::gfx {
namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool truncated;
};

[[noreturn]] void onError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// A file that ends early would be padded with made-up rows; we stop instead.
void onMessage(j_common_ptr info, int level)
{
    if (level == -1 && info->err->msg_code == JWRN_JPEG_EOF) {
        reinterpret_cast<ErrorManager*>(info->err)->truncated = true;
    }
}

struct File {
    std::FILE* f;
    explicit File(const std::string& path) : f(std::fopen(path.c_str(), "rb")) {}
    ~File()
    {
        if (f != nullptr) {
            std::fclose(f);
        }
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
};

struct Decoder {
    jpeg_decompress_struct info{};
    ErrorManager err{};
    std::vector<uint8_t> row;
    std::vector<uint8_t> rgba;  // R,G,B,255 per pixel
    int width = 0;
    int height = 0;
};

// Fills the decoder's pixels and size; false on any decoding error.
bool decodeJpeg(std::FILE* file, Decoder& d)
{
    jpeg_decompress_struct& info = d.info;
    ErrorManager& err = d.err;
    std::vector<uint8_t>& row = d.row;
    std::vector<uint8_t>& rgba = d.rgba;
    int& width = d.width;
    int& height = d.height;
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    if (setjmp(err.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Adobe CMYK files store inverted values; everything else becomes RGB.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_width > kMaxPixelSide || info.output_height > kMaxPixelSide ||
        uint64_t{info.output_width} * info.output_height > kMaxPixels || info.output_components != (cmyk ? 4 : 3)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    const size_t comps = static_cast<size_t>(info.output_components);
    row.resize(static_cast<size_t>(width) * comps);
    // Rows are added as they decode, so a header that promises more than the
    // file holds costs no more memory than the file's real rows.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1 || err.truncated) {
            jpeg_destroy_decompress(&info);
            return false;
        }
        rgba.resize(rgba.size() + rowBytes, 255);
        uint8_t* dst = rgba.data() + rgba.size() - rowBytes;
        for (size_t x = 0; x < static_cast<size_t>(width); ++x, dst += 4) {
            const uint8_t* p = row.data() + x * comps;
            if (cmyk) {
                const unsigned k = p[3];
                dst[0] = static_cast<uint8_t>(p[0] * k / 255);
                dst[1] = static_cast<uint8_t>(p[1] * k / 255);
                dst[2] = static_cast<uint8_t>(p[2] * k / 255);
            } else {
                dst[0] = p[0];
                dst[1] = p[1];
                dst[2] = p[2];
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

std::shared_ptr<const Image> Image::fromJPEGFile(const std::string& path, bool shouldInterpolate)
{
    File file(path);
    if (file.f == nullptr) {
        return nullptr;
    }
    Decoder decoder;
    if (!decodeJpeg(file.f, decoder)) {
        return nullptr;
    }
    return std::make_shared<const Image>(decoder.width, decoder.height, std::move(decoder.rgba), shouldInterpolate);
}

}  // namespace platform::gfx
