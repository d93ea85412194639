#pragma once
// What the mark drawing operations share: the drawing state one call keeps
// and puts back, checked sizes of off-screen bitmaps, the fonts marks are
// drawn in, and the pixel bitmaps they render pages into.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/mark_records.h"
#include "platform/gfx/context.h"
#include "platform/text/font.h"

namespace filter::security {

// Saves the graphics state and the text matrix for one drawing call and
// puts both back when the call ends, early returns included.
class SavedDrawing {
public:
    explicit SavedDrawing(platform::gfx::Context& ctx);
    ~SavedDrawing();
    SavedDrawing(const SavedDrawing&) = delete;
    SavedDrawing& operator=(const SavedDrawing&) = delete;

private:
    platform::gfx::Context& ctx_;
    size_t depth_;
    platform::gfx::AffineTransform textMatrix_;
};

// A second-generation stamp record over three string nodes of its own,
// linked in order, as setTilingSecurityInfo fills them.
struct TextStampRecord {
    TextStampRecord()
    {
        nodes[0].next = &nodes[1];
        nodes[1].next = &nodes[2];
        rec.stringList = nodes;
    }
    TextStampRecord(const TextStampRecord&) = delete;
    TextStampRecord& operator=(const TextStampRecord&) = delete;

    _SecurityStringInfo nodes[3] = {};
    _TilingSecurityInfo rec{};
};

// A side of an off-screen bitmap from a length of user space: whole dots,
// at most limit; 0 for NaN and lengths below one dot.
int offscreenSide(double length, int limit);

// width x height pixels of a layout, every byte set to fill, with the
// context that draws into them; no context for a side of 0 or without
// memory. The memory outlives the context for images made from it.
struct OffscreenBitmap {
    std::vector<uint8_t> pixels;
    std::unique_ptr<platform::gfx::Context> context;
    int width = 0;
    int height = 0;
};
OffscreenBitmap makeOffscreenBitmap(int width, int height, platform::gfx::PixelLayout layout, uint8_t fill);

// The pixels of a finished four-byte bitmap as an image, without copying;
// its context is released first (or was already).
std::shared_ptr<const platform::gfx::Image> takeImage(OffscreenBitmap& bitmap, bool shouldInterpolate);

// Turns premultiplied R,G,B,A pixels into a stencil of the colour: each
// pixel keeps its coverage (its alpha) and takes the colour at the
// colour's alpha, premultiplied.
void stencilInColour(std::vector<uint8_t>& rgba, const platform::gfx::Color& colour);

// The face of an unknown font name: the font configuration's sans-serif.
std::string defaultFontName();

// The font of that name (or alias), else the default face; nullptr only
// when no font is installed or the size is unusable.
std::shared_ptr<const platform::text::Font> markFont(std::string_view name, double size);

// The name marks are drawn in for a font name: itself when a font has it
// (or an alias of it), else the default face's.
std::string drawableFontName(std::string_view name);

}  // namespace filter::security
