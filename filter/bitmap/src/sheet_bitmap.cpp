// The sheet bitmap with its drawing context and the deferred gray pass.

#include "filter/bitmap/sheet_bitmap.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "filter/bitmap/pixel_conversion.h"
#include "filter/bitmap/results.h"
#include "platform/gfx/context.h"

namespace filter::bitmap {

SheetBitmap::SheetBitmap(int width, int height, Kind kind) : width_(width), height_(height), kind_(kind)
{}

SheetBitmap::~SheetBitmap() = default;

int SheetBitmap::create(int width, int height, Kind kind, std::unique_ptr<SheetBitmap>* out,
                        const std::function<bool()>& mayAllocate, filter::job::JobMemory* memory)
{
    out->reset();
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        std::fprintf(stderr, "ERROR: the sheet of %d x %d pixels is too large to draw\n", width, height);
        return kBitmapNoMemory;
    }
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::unique_ptr<SheetBitmap> sheet(new SheetBitmap(width, height, kind));
    try {
        if (mayAllocate && !mayAllocate()) {
            throw std::bad_alloc();
        }
        if (memory != nullptr) {
            sheet->hold_ = memory->hold(pixels * (kind == Kind::Gray ? 5 : 4), "the sheet");
            if (!sheet->hold_) {
                throw std::bad_alloc();
            }
        }
        sheet->rgb_ = platform::core::LargeBlock::allocate(pixels * 4);
        if (sheet->rgb_.empty()) {
            throw std::bad_alloc();
        }
        if (kind == Kind::Gray) {
            sheet->gray_ = platform::core::LargeBlock::allocate(pixels);
            if (sheet->gray_.empty()) {
                throw std::bad_alloc();
            }
        }
        sheet->clear();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "ERROR: no memory for the sheet of %d x %d pixels\n", width, height);
        return kBitmapNoMemory;
    }
    sheet->context_ = platform::gfx::Context::createBitmap(
        sheet->rgb_.data(), width, height, static_cast<size_t>(width) * 4, platform::gfx::PixelLayout::RGBX);
    if (!sheet->context_) {
        return kBitmapNoContext;
    }
    *out = std::move(sheet);
    return kBitmapOk;
}

void SheetBitmap::flush()
{
    if (kind_ != Kind::Gray) {
        return;
    }
    const size_t pixels = gray_.size();
    const uint8_t* p = rgb_.data();
    uint8_t* g = gray_.data();
    const LuminanceTables& t = luminanceTables();
    const double whiteL = luminance(255, 255, 255);
    const uint8_t white = whiteL > 255.0 ? 255 : static_cast<uint8_t>(whiteL);
    for (size_t i = 0; i < pixels; ++i, p += 4) {
        if (whitePixel(p)) {
            g[i] = white;
            continue;
        }
        const double l = t.of(p);
        g[i] = l > 255.0 ? 255 : static_cast<uint8_t>(l);
    }
}

const uint8_t* SheetBitmap::data() const
{
    return kind_ == Kind::Gray ? gray_.data() : rgb_.data();
}

uint8_t* SheetBitmap::data()
{
    return kind_ == Kind::Gray ? gray_.data() : rgb_.data();
}

size_t SheetBitmap::bytesPerRow() const
{
    return static_cast<size_t>(width_) * (kind_ == Kind::Gray ? 1 : 4);
}

void SheetBitmap::clear()
{
    if (!rgb_.empty()) {
        std::memset(rgb_.data(), 0xFF, rgb_.size());
    }
    if (!gray_.empty()) {
        std::memset(gray_.data(), 0xFF, gray_.size());
    }
}

}  // namespace filter::bitmap
