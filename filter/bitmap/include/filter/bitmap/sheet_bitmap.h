#pragma once
// SheetBitmap: the bitmap of one sheet side and the drawing context over it.
// The drawing library has no 8-bit gray surface, so a gray sheet is drawn in
// RGB and converted to gray in one pass when the caller flushes it before a
// hand-over, not after every operation. The context flags the rows each
// operation may reach, so clearing and converting touch only those.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "filter/job/job_memory.h"
#include "platform/core/large_block.h"

namespace platform::gfx {
class Context;
}

namespace filter::bitmap {

class SheetBitmap {
public:
    enum class Kind { RGB, Gray };

    // Sides above this are refused: the drawing library addresses no more.
    static constexpr int kMaxSide = 32767;

    // A white sheet of width x height pixels. kBitmapOk with *out set;
    // kBitmapNoMemory, after one "ERROR:" line, for a size that is not
    // positive, over kMaxSide or not allocatable; kBitmapNoContext when the
    // context cannot be made. mayAllocate, when set, is asked first and
    // false is taken as no memory (tests). With a memory budget the sheet
    // is held on it while it lives; past it is no memory too: without its
    // sheet nothing of the page can be drawn.
    static int create(int width, int height, Kind kind, std::unique_ptr<SheetBitmap>* out,
                      const std::function<bool()>& mayAllocate = {}, filter::job::JobMemory* memory = nullptr);

    ~SheetBitmap();
    SheetBitmap(const SheetBitmap&) = delete;
    SheetBitmap& operator=(const SheetBitmap&) = delete;

    // The context drawing into the sheet: y up, one unit a pixel.
    platform::gfx::Context& context() { return *context_; }

    int width() const { return width_; }
    int height() const { return height_; }
    Kind kind() const { return kind_; }

    // Brings the sheet's pixels up to date: a gray sheet converts the rows
    // drawn on since the last flush (each gray byte trunc of the luminance,
    // 255 above 255.0).
    void flush();

    // The pixels as of the last flush: R, G, B and an unused byte a pixel
    // for an RGB sheet, one gray byte for a gray one; rows bytesPerRow() apart.
    const uint8_t* data() const;
    uint8_t* data();
    size_t bytesPerRow() const;

    // One flag a row as of the last flush: non-zero where something was
    // drawn since the sheet was made or cleared (a bound: a row may be
    // flagged and still white). Every other row is white paper.
    const uint8_t* drawnRows() const { return drawn_.data(); }

    // The whole sheet white again: only the rows drawn on are written.
    void clear();

private:
    SheetBitmap(int width, int height, Kind kind);

    int width_;
    int height_;
    Kind kind_;
    // Large blocks: a sheet is written whole as soon as it is made.
    filter::job::JobMemory::Hold hold_;
    platform::core::LargeBlock rgb_;   // what the context draws into
    platform::core::LargeBlock gray_;  // a gray sheet's converted pixels
    std::unique_ptr<platform::gfx::Context> context_;
    std::vector<uint8_t> drawn_;  // rows drawn on since the last clear
};

}  // namespace filter::bitmap
