// The sheet bitmap with its drawing context and the deferred gray pass.

#include "filter/bitmap/sheet_bitmap.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <span>

#include "filter/bitmap/pixel_conversion.h"
#include "filter/bitmap/results.h"
#include "platform/gfx/context.h"

namespace filter::bitmap {
namespace {

// The gray byte of white paper, as the conversion makes it.
uint8_t grayWhite()
{
    // The weighted sum may round to just above 255, which must not reach the cast. flush() and
    // clear() use this same byte, so converted and cleared white agree.
    const double l = luminance(255, 255, 255);
    return l > 255.0 ? 255 : static_cast<uint8_t>(l);
}

}  // namespace

SheetBitmap::SheetBitmap(int width, int height, Kind kind) : width_(width), height_(height), kind_(kind)
{}

SheetBitmap::~SheetBitmap() = default;

// Builds the sheet in a local pointer and hands it over only at the end, so on failure *out is
// empty and what was allocated is freed.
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
        // Without a callback allocation is allowed. A refusal is thrown as bad_alloc so that it
        // shares the message and return code below.
        if (mayAllocate && !mayAllocate()) {
            throw std::bad_alloc();
        }
        if (memory != nullptr) {
            // Reserved before allocating: four bytes a pixel for the colours and one more for
            // gray, so a 1000 x 1000 gray sheet holds 5,000,000 bytes.
            sheet->hold_ = memory->hold(pixels * (kind == Kind::Gray ? 5 : 4), "the sheet");
            if (!sheet->hold_) {
                throw std::bad_alloc();
            }
        }
        sheet->rgb_ = platform::core::LargeBlock::allocate(pixels * 4);
        if (sheet->rgb_.empty()) {
            throw std::bad_alloc();
        }
        std::memset(sheet->rgb_.data(), 0xFF, sheet->rgb_.size());
        if (kind == Kind::Gray) {
            sheet->gray_ = platform::core::LargeBlock::allocate(pixels);
            if (sheet->gray_.empty()) {
                throw std::bad_alloc();
            }
            // Gray starts as flush() would make it from white, so rows that are not drawn on need
            // no conversion.
            std::memset(sheet->gray_.data(), grayWhite(), sheet->gray_.size());
        }
        // One flag per row; this allocation can throw too, so it stays inside the try.
        sheet->drawn_.assign(static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "ERROR: no memory for the sheet of %d x %d pixels\n", width, height);
        return kBitmapNoMemory;
    }
    // The context draws straight into rgb_, where flush() reads the result.
    sheet->context_ = platform::gfx::Context::createBitmap(
        sheet->rgb_.data(), width, height, static_cast<size_t>(width) * 4, platform::gfx::PixelLayout::RGBX);
    if (!sheet->context_) {
        return kBitmapNoContext;
    }
    // Must be on before anything is drawn, since flush() and clear() rely on the reported rows.
    sheet->context_->trackDrawnRows();
    *out = std::move(sheet);
    return kBitmapOk;
}

// Converts just the rows drawn since the last flush or clear. Call it before reading a gray sheet
// through data(), or the gray bytes lag behind the drawing.
void SheetBitmap::flush()
{
    const std::span<uint8_t> fresh = context_->drawnRows();
    const LuminanceTables& t = luminanceTables();
    const uint8_t white = grayWhite();
    const size_t w = static_cast<size_t>(width_);
    for (size_t y = 0; y < fresh.size(); ++y) {
        if (fresh[y] == 0) {
            continue;
        }
        // The row moves from newly drawn to drawn, so the next flush skips it but clear() still
        // finds it.
        fresh[y] = 0;
        drawn_[y] = 1;
        // A sheet of another kind needs the row flags alone, as data() returns rgb_ itself.
        if (kind_ != Kind::Gray) {
            continue;
        }
        const uint8_t* p = rgb_.data() + y * w * 4;
        uint8_t* g = gray_.data() + y * w;
        for (size_t i = 0; i < w; ++i, p += 4) {
            if (whitePixel(p)) {
                g[i] = white;
                continue;
            }
            const double l = t.of(p);
            g[i] = l > 255.0 ? 255 : static_cast<uint8_t>(l);
        }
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

// Makes the sheet white again, leaving alone rows that were not touched.
void SheetBitmap::clear()
{
    const std::span<uint8_t> fresh = context_->drawnRows();
    const size_t w = static_cast<size_t>(width_);
    const uint8_t white = grayWhite();
    // Runs of drawn rows are cleared with one write each.
    size_t y = 0;
    const size_t h = drawn_.size();
    while (y < h) {
        // Both flags count: drawn_ knows the flushed rows, fresh those drawn since.
        if (drawn_[y] == 0 && fresh[y] == 0) {
            ++y;
            continue;
        }
        const size_t first = y;
        while (y < h && (drawn_[y] != 0 || fresh[y] != 0)) {
            drawn_[y] = 0;
            fresh[y] = 0;
            ++y;
        }
        // With rows 3 to 5 drawn, first is 3 and y is 6, so three rows are written.
        std::memset(rgb_.data() + first * w * 4, 0xFF, (y - first) * w * 4);
        if (!gray_.empty()) {
            std::memset(gray_.data() + first * w, white, (y - first) * w);
        }
    }
}

}  // namespace filter::bitmap
