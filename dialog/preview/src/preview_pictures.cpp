// Placement and mono grey of the page card's pictures.

#include "dialog/preview/preview_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <new>
#include <vector>

#include "platform/gfx/path.h"

namespace dialog::preview {

using platform::gfx::Rect;
using platform::gfx::Size;

// Renders pictures for a page preview, each into a bitmap of the scene's size: drawn marks such as
// bindings, arrows and tints, and pictures from a resource folder. A slot number chooses the work:
// makeDrawnPicture binds a draw function to it, while loadResourcePicture finds a file and hands
// it to makeResourcePicture. Both paths end in makeScenePicture, which holds the pixel buffer,
// runs the callback and builds the image. Coordinates are y-up, and s scales the marks. A null
// Picture stands for an unknown slot, a failed load or an unusable size.
Rect fitPicture(Size image, Rect target, bool cover)
{
    const double tw = target.size.width;
    const double th = target.size.height;
    // The negated tests catch NaN as well, and they keep zero sizes away from the divisions below.
    if (!(image.width > 0) || !(image.height > 0) || !(tw > 0) || !(th > 0))
        return {};
    // Both ratios are narrowed to float, so a product can land just above a whole number. For 300
    // units into 100, the float nearest to 1/3 lies slightly above it, 300 times it is a little
    // over 100, and ceil gives 101.
    const float rw = static_cast<float>(tw / image.width);
    const float rh = static_cast<float>(th / image.height);
    // The larger ratio fills the target and lets the picture overhang, the smaller shows all of
    // it. For 200 x 100 in a 100 x 100 target the ratios are 0.5 and 1: cover keeps 200 x 100 at x
    // = -50, otherwise it becomes 100 x 50 at y = 25.
    const double ratio = cover ? (rw > rh ? rw : rh) : (rw < rh ? rw : rh);
    const double width = std::ceil(image.width * ratio);
    const double height = std::ceil(image.height * ratio);
    return Rect::make(std::floor(target.origin.x + (tw - width) / 2), std::floor(target.origin.y + (th - height) / 2),
                      width, height);
}

void greyPixels(std::span<uint8_t> rgba)
{
    for (size_t i = 0; i + 4 <= rgba.size(); i += 4) {
        // Whole hundredths: the truncation does not hang on rounding.
        const unsigned luma = (30u * rgba[i] + 59u * rgba[i + 1] + 11u * rgba[i + 2]) / 100u;
        // The weights sum to 100, so the grey never exceeds the largest of the three channels and
        // premultiplied colour stays within its alpha. Pure red, 255, gives 7650 / 100 = 76; white
        // stays 255.
        rgba[i] = rgba[i + 1] = rgba[i + 2] = static_cast<uint8_t>(luma);
    }
}

// The callback runs before the return, so it may capture its caller's locals by reference. Null
// comes back for a side out of range, for lack of memory and when the bitmap context cannot be
// made.
Picture makeScenePicture(int64_t width, int64_t height, const std::function<void(platform::gfx::Context&)>& draw,
                         bool grey)
{
    // Checked ahead of the casts: a negative side would turn into a huge size_t, and a very large
    // one might not fit an int.
    if (width < 1 || height < 1 || width > kMaxScenePictureSide || height > kMaxScenePictureSide)
        return nullptr;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> pixels;
    try {
        // Zero bytes are transparent in a premultiplied layout, so whatever the callback leaves
        // unpainted stays see-through.
        pixels.assign(rowBytes * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    auto ctx = platform::gfx::Context::createBitmap(pixels.data(), static_cast<int>(width), static_cast<int>(height),
                                                    rowBytes, platform::gfx::PixelLayout::RGBAPremultipliedLast);
    if (!ctx)
        return nullptr;
    draw(*ctx);
    // The context paints into the memory of pixels, so it is let go before greyPixels and
    // fromPixels read that memory.
    ctx.reset();
    if (grey)
        greyPixels(pixels);
    return platform::gfx::Image::fromPixels(pixels.data(), static_cast<int>(width), static_cast<int>(height), rowBytes,
                                            platform::gfx::PixelLayout::RGBAPremultipliedLast);
}

// Contents run left, centre, right for the header and then the same for the footer; a 1 leaves
// that place without a bar. For {1, 0, 1, 1, 1, 0} only the header centre and the footer right are
// drawn.
void drawHeaderBars(platform::gfx::Context& ctx, Rect paper, double s, const std::array<int32_t, 6>& contents)
{
    const double x0 = paper.origin.x;
    const double y0 = paper.origin.y;
    const double wp = paper.size.width;
    const double hp = paper.size.height;
    const double left = x0 + 10 * s;
    const double centre = x0 + wp * 0.5 - 10 * s;
    const double right = x0 + wp - 30 * s;
    const double header = y0 + hp - 10 * s;
    const double footer = y0 + 6 * s;
    const std::array<platform::gfx::Point, 6> corners{
        {{left, header}, {centre, header}, {right, header}, {left, footer}, {centre, footer}, {right, footer}}};
    ctx.setFillColor({0, 0, 0, 1});
    for (size_t i = 0; i < corners.size(); ++i)
        if (contents[i] != 1)
            ctx.fillRect(Rect::make(corners[i].x, corners[i].y, 20 * s, 4 * s));
}

// Code 1 gives red and 2 gives blue, but only for colour output; other codes, and any code in
// mono, fall through to black. The alpha of 0.2 lets the page show through.
platform::gfx::Color trustTintColor(bool isColor, int32_t trustColor)
{
    if (isColor && trustColor == 1)
        return {1, 0, 0, 0.2};
    if (isColor && trustColor == 2)
        return {0, 0, 1, 0.2};
    return {0, 0, 0, 0.2};
}

namespace {

void fillPolygon(platform::gfx::Context& ctx, std::span<const platform::gfx::Point> points)
{
    platform::gfx::Path path;
    path.moveTo(points[0]);
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    path.closeSubpath();
    ctx.setFillColor({0, 0, 1, 0.5});
    ctx.fillPath(path);
}

}  // namespace

void drawArrowUp(platform::gfx::Context& ctx, Rect paper, double s)
{
    const double cx = paper.origin.x + paper.size.width * 0.5;
    const double t = paper.origin.y + paper.size.height;
    const platform::gfx::Point points[] = {
        {cx - 10 * s, t - 40 * s}, {cx - 10 * s, t - 20 * s}, {cx - 20 * s, t - 20 * s}, {cx, t - 5 * s},
        {cx + 20 * s, t - 20 * s}, {cx + 10 * s, t - 20 * s}, {cx + 10 * s, t - 40 * s}};
    fillPolygon(ctx, points);
}

void drawArrowLeft(platform::gfx::Context& ctx, Rect paper, double s)
{
    const double x0 = paper.origin.x;
    const double cy = paper.origin.y + paper.size.height * 0.5;
    const platform::gfx::Point points[] = {
        {x0 + 40 * s, cy - 10 * s}, {x0 + 20 * s, cy - 10 * s}, {x0 + 20 * s, cy - 20 * s}, {x0 + 5 * s, cy},
        {x0 + 20 * s, cy + 20 * s}, {x0 + 20 * s, cy + 10 * s}, {x0 + 40 * s, cy + 10 * s}};
    fillPolygon(ctx, points);
}

void drawPasswordKey(platform::gfx::Context& ctx, Rect paper, double s)
{
    const double q = paper.origin.x + paper.size.width - 5 * s;
    const double y0 = paper.origin.y;
    ctx.setFillColor({0, 0, 0, 1});
    platform::gfx::Path ring;
    ring.addEllipseInRect(Rect::make(q - 16 * s, y0 + 35 * s, 16 * s, 16 * s));
    // Both circles are centred on (q - 8 * s, y0 + 43 * s), and the even-odd rule leaves the inner
    // one open as the key's hole.
    ring.addEllipseInRect(Rect::make(q - 11 * s, y0 + 40 * s, 6 * s, 6 * s));
    ctx.fillPath(ring, platform::gfx::FillRule::EvenOdd);
    platform::gfx::Path shaft;
    shaft.addRect(Rect::make(q - 10 * s, y0 + 5 * s, 4 * s, 30 * s));
    // The teeth begin at q - 6 * s, exactly where the shaft ends. Under the even-odd rule an
    // overlap would be punched out instead of filled.
    shaft.addRect(Rect::make(q - 6 * s, y0 + 9 * s, 8 * s, 4 * s));
    shaft.addRect(Rect::make(q - 6 * s, y0 + 17 * s, 5 * s, 4 * s));
    ctx.fillPath(shaft, platform::gfx::FillRule::EvenOdd);
}

namespace {

// Black over the area, from bottomAlpha on its lowest row to topAlpha on its highest.
void fillBlackGradient(platform::gfx::Context& ctx, Rect area, double bottomAlpha, double topAlpha)
{
    platform::gfx::Paint paint;
    paint.kind = platform::gfx::Paint::Kind::Linear;
    paint.p0 = {area.minX(), area.minY()};
    paint.p1 = {area.minX(), area.maxY()};
    paint.c0 = {0, 0, 0, bottomAlpha};
    paint.c1 = {0, 0, 0, topAlpha};
    platform::gfx::Path path;
    path.addRect(area);
    ctx.fillPath(path, paint);
}

}  // namespace

void drawShade(platform::gfx::Context& ctx, platform::gfx::Size scene)
{
    fillBlackGradient(ctx, Rect::make(0, 0, scene.width, scene.height), 0.5, 1);
}

void drawStackShadow(platform::gfx::Context& ctx, Rect paper)
{
    // A downward gradient in a flipped space: the start colour on top.
    fillBlackGradient(ctx, paper, 1, 0.5);
}

void drawBinding(platform::gfx::Context& ctx, Rect paper, double s, int32_t position)
{
    using platform::gfx::Point;
    const double x0 = paper.origin.x, y0 = paper.origin.y;
    const double wp = paper.size.width, hp = paper.size.height;
    Rect strip;
    std::array<Point, 2> holes;
    if (position == 0) {
        strip = Rect::make(x0, y0, 14 * s, hp);
        holes = {{{x0 + 3 * s, y0 + hp * 0.25 * s}, {x0 + 3 * s, y0 + hp - hp * 0.25}}};
    } else if (position == 1) {
        strip = Rect::make(x0, y0 + hp - 14 * s, wp, 14 * s);
        holes = {{{x0 + wp * 0.25, y0 + hp - 11 * s}, {x0 + wp - wp * 0.25, y0 + hp - 11 * s}}};
    } else {
        strip = Rect::make(x0 + wp - 14 * s, y0, 14 * s, hp);
        // A hole is stored as the lower left corner of its 8 * s box. Starting 11 * s from the
        // edge, it leaves 3 * s on either side within the 14 * s strip.
        holes = {{{x0 + wp - 11 * s, y0 + hp * 0.25}, {x0 + wp - 11 * s, y0 + hp - hp * 0.25}}};
    }
    ctx.setFillColor({0.7, 0.7, 0.7, 0.5});
    ctx.fillRect(strip);
    platform::gfx::Path punched;
    for (const Point& h : holes)
        punched.addEllipseInRect(Rect::make(h.x, h.y, 8 * s, 8 * s));
    ctx.setFillColor({1, 1, 1, 1});
    ctx.fillPath(punched);

    // The corner: x = R - a at the lower right, x0 + a mirrored at the lower left.
    const bool lowerRight = position == 0 || position == 1;
    const double r = x0 + wp;
    const double b = y0;
    // Takes a distance from the chosen side and a height above the bottom, so one set of numbers
    // serves both corners. On paper 200 wide at x 0, at(20, 0) is x = 180 at the right and x = 20
    // at the left.
    const auto at = [&](double a, double up) { return Point{lowerRight ? r - a : x0 + a, b + up}; };
    platform::gfx::Path flap;
    flap.moveTo(at(0, 30 * s));
    flap.curveTo(at(5 * s, 18 * s), at(12 * s, 8 * s), at(20 * s, 0));
    flap.curveTo(at(20 * s, 8 * s), at(24 * s, 12 * s), at(28 * s, 20 * s));
    flap.curveTo(at(15 * s, 15 * s), at(8 * s, 24 * s), at(0, 30 * s));
    flap.closeSubpath();
    platform::gfx::Path corner;
    corner.moveTo(at(0, 30 * s));
    // This is the flap's first curve again. The two shapes share it as their border, so changing
    // one copy alone would open a gap or an overlap between the greys.
    corner.curveTo(at(5 * s, 18 * s), at(12 * s, 8 * s), at(20 * s, 0));
    corner.lineTo(at(0, 0));
    corner.lineTo(at(0, 30 * s));
    ctx.setFillColor({2.0 / 3, 2.0 / 3, 2.0 / 3, 1});
    ctx.fillPath(flap);
    ctx.setFillColor({1.0 / 3, 1.0 / 3, 1.0 / 3, 1});
    ctx.fillPath(corner);
}

void drawBadge(platform::gfx::Context& ctx, Rect paper, double s)
{
    const double x0 = paper.origin.x;
    // The top inset is not scaled.
    const double t = paper.origin.y + paper.size.height - 40;
    const platform::gfx::Color grey{0.5, 0.5, 0.5, 1};
    const Rect square = Rect::make(x0 + 10 * s, t + 10 * s, 20 * s, 20 * s);
    ctx.setFillColor({1, 1, 1, 1});
    ctx.fillRect(square);
    ctx.setStrokeColor(grey);
    ctx.setLineWidth(1);
    ctx.strokeRect(square);
    ctx.setFillColor(grey);
    ctx.fillRect(Rect::make(x0 + 13 * s, t + 19 * s, 14 * s, s));
    platform::gfx::Path pointer;
    pointer.moveTo({x0 + 19 * s, t + 21 * s});
    pointer.lineTo({x0 + 21 * s, t + 21 * s});
    pointer.lineTo({x0 + 21 * s, t + 19 * s});
    pointer.lineTo({x0 + 20 * s, t + 16 * s});
    pointer.lineTo({x0 + 19 * s, t + 19 * s});
    pointer.closeSubpath();
    ctx.fillPath(pointer);
    // A minus sign at the left; the next two bars cross at the right to form a plus.
    ctx.fillRect(Rect::make(x0 + 12 * s, t + 23 * s, 3 * s, s));
    ctx.fillRect(Rect::make(x0 + 25 * s, t + 23 * s, 3 * s, s));
    ctx.fillRect(Rect::make(x0 + 26 * s, t + 22 * s, s, 3 * s));
}

void drawTint(platform::gfx::Context& ctx, Rect paper, platform::gfx::Color color)
{
    ctx.setFillColor(color);
    ctx.fillRect(paper);
}

Picture makeDrawnPicture(int slot, const PreviewSettings& settings, Size scene, double s)
{
    const Rect paper = settings.docRect;
    std::function<void(platform::gfx::Context&)> draw;
    switch (slot) {
    case kImageBindingLeft:
    case kImageBindingTop:
    case kImageBindingRight:
        // The slot's distance from kImageBindingLeft is the position drawBinding expects, so the
        // three binding slots have to stay consecutive in the order left, top, right. The lambdas
        // capture by reference, which holds because makeScenePicture runs them before this method
        // returns.
        draw = [&](auto& ctx) { drawBinding(ctx, paper, s, slot - kImageBindingLeft); };
        break;
    case kImageBadge:
        draw = [&](auto& ctx) { drawBadge(ctx, paper, s); };
        break;
    case kImageTint:
        draw = [&](auto& ctx) { drawTint(ctx, paper, trustTintColor(settings.isColor, settings.trustColor)); };
        break;
    case kImageHeader:
        draw = [&](auto& ctx) { drawHeaderBars(ctx, paper, s, settings.headerContents); };
        break;
    case kImagePassword:
        draw = [&](auto& ctx) { drawPasswordKey(ctx, paper, s); };
        break;
    case kImageArrowUp:
        draw = [&](auto& ctx) { drawArrowUp(ctx, paper, s); };
        break;
    case kImageArrowLeft:
        draw = [&](auto& ctx) { drawArrowLeft(ctx, paper, s); };
        break;
    case kImageShade:
        draw = [&](auto& ctx) { drawShade(ctx, scene); };
        break;
    default:
        return nullptr;
    }
    // Scene bitmaps take the scene's size truncated to whole pixels.
    return makeScenePicture(static_cast<int64_t>(std::min(scene.width, 1e12)),
                            static_cast<int64_t>(std::min(scene.height, 1e12)), draw);
}

std::string resourceNameFor(int slot, int32_t orientation)
{
    const bool landscape = orientation != 1;
    switch (slot) {
    case kImageDoc:
        return landscape ? "docL" : "doc";
    case kImageDoc1:
        return landscape ? "doc1L" : "doc1";
    case kImagePhoto:
        return "QWDData";
    case kImageCad:
        return landscape ? "cadL" : "cad";
    case kImageCustom:
        return "custom";
    default:
        return slot >= kImagePrinterFirst && slot <= kImagePrinterFirst + kImageCustom ? "printer" : "";
    }
}

// Finds the smallest square that holds the pages, then drops the rows it does not need. Six pages
// give across 3 and down 2: a portrait sheet gets 2 columns and 3 rows, a landscape sheet 3
// columns and 2 rows.
Size layoutGrid(int32_t pages, bool portrait)
{
    int32_t across = 1;
    while (across * across < pages)
        ++across;
    const int32_t down = (pages + across - 1) / across;
    // The longer run goes along the paper's longer side.
    const int32_t wide = std::max(across, down);
    const int32_t narrow = std::min(across, down);
    return portrait ? Size{double(narrow), double(wide)} : Size{double(wide), double(narrow)};
}

// With viewSize the picture takes the whole scene, otherwise the paper, where several layout pages
// repeat it in a grid. A true fit goes to fitPicture as cover, so the picture fills its target and
// may overhang.
Picture makeResourcePicture(const Picture& image, const std::string& name, bool fit, bool viewSize,
                            const PreviewSettings& settings, Size scene, double s)
{
    if (!image)
        return nullptr;
    const Rect paper = settings.docRect;
    const Rect whole = Rect::make(0, 0, scene.width, scene.height);
    const Rect target = viewSize ? whole : paper;
    // The logo and the printer keep their colours in mono output.
    const bool grey = !settings.isColor && name != "logo" && name != "printer";
    const auto draw = [&](platform::gfx::Context& ctx) {
        ctx.setInterpolationQuality(platform::gfx::InterpolationQuality::High);
        // Set before the white fill and the frame, so those too appear only in this band.
        if (name == "logo")
            ctx.clipToRect(Rect::make(0, 110 * s, scene.width, 42 * s));
        ctx.setFillColor({1, 1, 1, 1});
        if (viewSize) {
            ctx.fillRect(whole);
            ctx.setStrokeColor({1, 0, 1, 1});
            ctx.setLineWidth(2);
            ctx.strokeRect(whole);
        } else {
            ctx.fillRect(paper);
            // A covering picture can overhang the paper; the clip keeps it from painting outside.
            ctx.clipToRect(paper);
        }
        const Size size{double(image->width()), double(image->height())};
        if (viewSize || settings.layoutPages <= 1) {
            ctx.drawImage(fitPicture(size, target, fit), image);
            return;
        }
        // Several pages on the sheet: each in its cell, framed.
        const Size grid = layoutGrid(settings.layoutPages, settings.orientation == 1);
        const double w = paper.size.width / grid.width;
        const double h = paper.size.height / grid.height;
        ctx.setStrokeColor({0.6, 0.6, 0.6, 1});
        ctx.setLineWidth(s);
        for (int row = 0; row < static_cast<int>(grid.height); ++row) {
            for (int column = 0; column < static_cast<int>(grid.width); ++column) {
                // Cells past the last page stay blank: 5 pages on a 3 by 2 grid leave the sixth
                // empty.
                if (row * static_cast<int>(grid.width) + column >= settings.layoutPages)
                    continue;
                // Rows from the top of the paper, which is y-up.
                const Rect cell =
                    Rect::make(paper.origin.x + column * w + 2 * s,
                               paper.origin.y + (grid.height - 1 - row) * h + 2 * s, w - 4 * s, h - 4 * s);
                ctx.drawImage(fitPicture(size, cell, true), image);
                // Stroked after the picture, which would otherwise hide the inner half of the
                // frame.
                ctx.strokeRect(cell);
            }
        }
    };
    // The cap keeps an oversized double within int64_t, since converting a value out of its range
    // is undefined; makeScenePicture then judges the side.
    return makeScenePicture(static_cast<int64_t>(std::min(scene.width, 1e12)),
                            static_cast<int64_t>(std::min(scene.height, 1e12)), draw, grey);
}

Picture loadResourcePicture(int slot, const PreviewSettings& settings, Size scene, double s,
                            const std::string& resourceFolder)
{
    const bool logo = slot == kImageLogo;
    const std::string name = logo ? "logo" : resourceNameFor(slot, settings.orientation);
    if (name.empty() || resourceFolder.empty())
        return nullptr;
    const std::string file = (std::filesystem::path(resourceFolder) / (name + (logo ? ".tiff" : ".jpg"))).string();
    const Picture image = logo ? platform::gfx::Image::fromTIFFFile(file) : platform::gfx::Image::fromJPEGFile(file);
    // The same range as in resourceNameFor; the two have to agree, or a printer picture would be
    // placed on the paper and not across the scene.
    const bool printer = slot >= kImagePrinterFirst && slot <= kImagePrinterFirst + kImageCustom;
    const bool fit = slot == kImagePhoto || slot == kImagePrinterFirst + kImagePhoto;
    return makeResourcePicture(image, name, fit, printer || logo, settings, scene, s);
}

}  // namespace dialog::preview
