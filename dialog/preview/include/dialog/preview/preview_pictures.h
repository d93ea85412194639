#pragma once
// Rules the page card's pictures are made by: where a resource picture or
// the photo sample lands in its target, and the grey of mono pictures.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "dialog/preview/layer_model.h"
#include "dialog/preview/preview_animation.h"
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"

namespace dialog::preview {

// The rectangle an image of a pixel size is drawn in, keeping its aspect
// ratio: contained in the target, or covering it (and cut by the caller's
// clip). The ratios are compared in single precision, the size rounded up,
// the picture centred and its origin rounded down. The zero rectangle for
// an empty image or target.
platform::gfx::Rect fitPicture(platform::gfx::Size image, platform::gfx::Rect target, bool cover);

// The cells of a sheet with that many pages (1 to 16): columns by rows,
// the longer run along the paper's longer side.
platform::gfx::Size layoutGrid(int32_t pages, bool portrait);

// Turns premultiplied R,G,B,A pixels grey in place: each colour component
// becomes the truncated luma 0.30 red + 0.59 green + 0.11 blue; alpha stays.
// A trailing partial pixel is left alone.
void greyPixels(std::span<uint8_t> rgba);

// Scene bitmaps stop at this side.
inline constexpr int64_t kMaxScenePictureSide = 8192;

// A picture of width x height pixels, transparent, drawn by `draw` in the
// y-up space. Null (nothing drawn) for an empty or oversized size or when
// the memory cannot be had.
// With `grey`, the pixels are turned grey before the picture is made.
Picture makeScenePicture(int64_t width, int64_t height, const std::function<void(platform::gfx::Context&)>& draw,
                         bool grey = false);

// Header and footer bars: a black 20s x 4s bar for each of the six
// positions (header left, centre, right, footer left, centre, right) whose
// content is not 1 (none), placed on the paper.
void drawHeaderBars(platform::gfx::Context& ctx, platform::gfx::Rect paper, double s,
                    const std::array<int32_t, 6>& contents);

// The first-generation tint: red (1) or blue (2) in colour printing, black
// otherwise and always in mono; alpha 0.2.
platform::gfx::Color trustTintColor(bool isColor, int32_t trustColor);

// The output-direction arrows, pointing up from the paper's top centre or
// left from its left middle, half-transparent blue.
void drawArrowUp(platform::gfx::Context& ctx, platform::gfx::Rect paper, double s);
void drawArrowLeft(platform::gfx::Context& ctx, platform::gfx::Rect paper, double s);

// The password key near the paper's lower right corner, black: a ring,
// and a shaft with two teeth.
void drawPasswordKey(platform::gfx::Context& ctx, platform::gfx::Rect paper, double s);

// The reflections' shade over the whole scene: black from alpha 0.5 on the
// bitmap's bottom row to 1.0 on its top row, so that on the mirrored
// reflection it is lightest next to the page and darkest at the bottom.
void drawShade(platform::gfx::Context& ctx, platform::gfx::Size scene);
// The output stack's shadow over the paper: black from alpha 0.5 on its top
// row to 1.0 on its bottom row.
void drawStackShadow(platform::gfx::Context& ctx, platform::gfx::Rect paper);

// The duplex binding for a position (0 left, 1 top, else right): a
// half-transparent grey strip along the bound edge, two white punched
// holes, and a turned-up corner at the lower right (left and top binding)
// or lower left (right binding), the flap light grey (2/3) over a dark
// grey (1/3) corner.
void drawBinding(platform::gfx::Context& ctx, platform::gfx::Rect paper, double s, int32_t position);

// The user-settings badge near the paper's top left corner: a white
// square framed in grey (1/2) holding a grey bar, pointer and strokes.
void drawBadge(platform::gfx::Context& ctx, platform::gfx::Rect paper, double s);

// The first-generation tint: the paper evenly in the tint colour.
void drawTint(platform::gfx::Context& ctx, platform::gfx::Rect paper, platform::gfx::Color color);

// The card's drawn pictures by cache slot (bindings, badge, tint, header and footer,
// password key, arrows, shade) for a scene of the size at scale s; null
// for the other slots and when the scene bitmap cannot be made.
Picture makeDrawnPicture(int slot, const PreviewSettings& settings, platform::gfx::Size scene, double s);

// The resource name of a document or printer picture slot (0 to 9) for an
// orientation (1 portrait): "doc", "doc1" and "cad" have landscape
// variants ending in "L"; empty for other slots.
std::string resourceNameFor(int slot, int32_t orientation);

// A resource picture on the scene: on white paper (or, fitted to the view,
// on a white scene framed in magenta), contained or covering its target,
// clipped to the paper, the logo only in its band; grey in mono except the
// logo and the printer picture. Null for a missing image (nothing drawn)
// or when the scene bitmap cannot be made.
Picture makeResourcePicture(const Picture& image, const std::string& name, bool fit, bool viewSize,
                            const PreviewSettings& settings, platform::gfx::Size scene, double s);

// The resource picture of a slot (the document and printer pictures, 0 to
// 9, as "<name>.jpg"; the logo, 14, as "logo.tiff") read from the
// plug-in's resource folder: the photo and its printer picture cover their
// target, the printer pictures and the logo fill the scene. Null for other
// slots and for a file that is missing or does not decode.
Picture loadResourcePicture(int slot, const PreviewSettings& settings, platform::gfx::Size scene, double s,
                            const std::string& resourceFolder);

}  // namespace dialog::preview
