// Stamp marks and the preset watermark: picture and PDF stamps, the
// second-generation stamps' two roads, and the watermark page painted as a
// stencil of the stamp colour.

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "common/mark_draw_context.h"
#include "common/pdf_picture.h"
#include "filter/job/global_vp_params.h"
#include "filter/security/security.h"
#include "mark_drawing.h"
#include "mark_files.h"
#include "platform/cf/url.h"
#include "platform/gfx/pdf_page_drawer.h"

namespace filter::security {
namespace {

using platform::gfx::AffineTransform;
using platform::gfx::Color;
using platform::gfx::Context;
using platform::gfx::Image;
using platform::gfx::PixelLayout;
using platform::gfx::Point;
using platform::gfx::Rect;

constexpr int kPrintModeBitmap = 4;
constexpr uint32_t kPdfPicture = 4;
constexpr uint32_t kPngPicture = 5;
constexpr uint32_t kJpegPicture = 6;
constexpr uint32_t kTextStamp = 8;
constexpr size_t kSecurityStrings = 3;
constexpr double kStarCell = 128;
// Most pattern cells drawn along one side of the filled area.
constexpr int64_t kMaxCellsPerSide = 256;

// The stamp's turn as the job counts it (degrees, y up): 0 stays 0, any
// other angle a turns by 360 - a, brought into 0 to 360.
int16_t turnOf(float angle)
{
    if (angle == 0 || !std::isfinite(angle)) {
        return 0;
    }
    float r = 360.0f - angle;
    if (r > 360.0f) {
        r -= 360.0f;
    }
    return static_cast<int16_t>(std::clamp(r, -32768.0f, 32767.0f));
}

// The job as the model receives the page bitmap.
struct PaperTurn {
    bool hostBased;
    bool monoHost;  // host-based, mono, not command set 04
    bool landscape;
    bool rotate180;
    bool direction;  // paper direction other than 0
};

PaperTurn paperTurn(const filter::job::GlobalVPParams& g)
{
    PaperTurn t{};
    t.hostBased = g.isDependHostbase() != 0;
    t.monoHost = t.hostBased && g.isDependColor() == 0 && g.isDependKLXPAGES04() == 0;
    t.landscape = g.isLandScape() != 0;
    t.rotate180 = g.isPDErotate180() != 0;
    t.direction = g.getPaperDirection() != 0;
    return t;
}

// The pattern's turn in print mode 4 on host-based mono models, in
// quarter turns counterclockwise.
int patternQuarterTurns(const PaperTurn& t)
{
    if (t.landscape) {
        if (t.rotate180) {
            return t.direction ? 2 : -1;
        }
        return t.direction ? 0 : -1;
    }
    if (t.rotate180) {
        return t.direction ? 1 : 2;
    }
    return t.direction ? -1 : 0;
}

// Whether the watermark cell is drawn upside down in print mode 4.
bool cellTurnedHalf(const PaperTurn& t)
{
    if (!t.hostBased) {
        return false;
    }
    if (t.monoHost) {
        return t.landscape && !t.rotate180 && !t.direction;
    }
    return t.landscape ? (t.direction == t.rotate180) : t.rotate180;
}

AffineTransform quarterTurns(int n)
{
    switch ((n % 4 + 4) % 4) {
    case 1:
        return {0, 1, -1, 0, 0, 0};
    case 2:
        return {-1, 0, 0, -1, 0, 0};
    case 3:
        return {0, -1, 1, 0, 0, 0};
    default:
        return {};
    }
}

// The inverse of a turn or mirror (an orthogonal matrix without offset).
AffineTransform inverseOf(const AffineTransform& m)
{
    return {m.a, m.c, m.b, m.d, 0, 0};
}

std::shared_ptr<const Image> pictureOf(uint32_t type, const std::string& path)
{
    return type == kJpegPicture ? Image::fromJPEGFile(path, false) : Image::fromPNGFile(path, false);
}

}  // namespace

int Security::markBitmapLimit() const
{
    int length = 0;
    int width = 0;
    params_.getPaperSizeCalc(&length, &width);
    return std::max({length, width, 0});
}

void Security::drawStampMark(_Info* info, Context& ctx)
{
    filter::job::GlobalVPParams& g = params_;
    _UserStampInfo stamp{};
    setUserStampInfo(&stamp);
    const Rect mark = info->markRect;
    SavedDrawing saved(ctx);
    // A second-generation stamp turns itself (the text about the mark's
    // centre, the tiles by their own angle): the context is not turned too.
    setContextCTM(&ctx, mark, stamp.stampType == kTextStamp ? 0 : turnOf(info->angle));
    const bool bitmapMode = g.getCurrentPrintMode() == kPrintModeBitmap;
    if (bitmapMode) {
        StampColour colour;
        colorSelect(&colour);
        ctx.setAlpha(colour.alpha);
    }

    if (stamp.stampType == kTextStamp) {
        ctx.translateCTM(mark.origin.x, mark.origin.y);
        TextStampRecord stamp;
        _TilingSecurityInfo& rec = stamp.rec;
        setTilingSecurityInfo(&rec, 0);
        if (static_cast<int16_t>(g.getPDEstampMarkPosition()) == 0) {
            drawTextStampmark(ctx, &rec, info);
            return;
        }
        const double sx = mark.size.width / rec.previewPaperRect.size.width;
        const double sy = mark.size.height / rec.previewPaperRect.size.height;
        if (!std::isfinite(sx) || !std::isfinite(sy)) {
            return;
        }
        // The tiles take the context's alpha alone.
        rec.alpha = 1;
        ctx.scaleCTM(sx, sy);
        kernova::marks::drawStampMark(markContext_, &ctx, &rec);
        std::free(rec.tileBuffer);
        return;
    }

    const std::optional<OpenMarkFile> file = openStampFile(stamp.stampFileURL);
    if (!file) {
        return;
    }
    const std::string path = openedPath(*file);
    if (bitmapMode && stamp.stampType == kPdfPicture) {
        // The page on opaque white, through a bitmap of the mark's size.
        const auto picture = kernova::marks::openPdfPicture(path, kernova::marks::PageBoxKind::Media);
        const int limit = markBitmapLimit();
        OffscreenBitmap bitmap =
            makeOffscreenBitmap(offscreenSide(mark.size.width, limit), offscreenSide(mark.size.height, limit),
                                PixelLayout::RGBAPremultipliedLast, 0xFF);
        if (!picture || !bitmap.context ||
            kernova::marks::drawPdfPicture(*bitmap.context, *picture, Rect::make(0, 0, bitmap.width, bitmap.height)) !=
                platform::gfx::kPDFPageDrawn) {
            return;
        }
        ctx.drawImage(mark, takeImage(bitmap, false));
        return;
    }
    switch (stamp.stampType) {
    case kPngPicture:
    case kJpegPicture:
        if (auto picture = pictureOf(stamp.stampType, path)) {
            ctx.drawImage(mark, std::move(picture));
        }
        break;
    default:
        if (const auto picture = kernova::marks::openPdfPicture(path, kernova::marks::PageBoxKind::Art)) {
            // The page sets its own alpha: the stamp's applies to the page
            // as a whole, through a layer.
            const bool layer = ctx.state().alpha < 1;
            if (layer) {
                ctx.beginTransparencyLayer();
            }
            kernova::marks::drawPdfPicture(ctx, *picture, mark);
            if (layer) {
                ctx.endTransparencyLayer();
            }
        }
        break;
    }
}

OffscreenBitmap Security::watermarkBitmap(const _Info& info, PixelLayout layout, uint8_t fill, Rect* reach)
{
    const filter::job::GlobalVPParams& g = params_;
    const std::optional<std::string> path = platform::cf::pathFromFileURL(info.waterMarkURL);
    const auto picture = path ? kernova::marks::openPdfPicture(*path, kernova::marks::PageBoxKind::Art) : std::nullopt;
    if (!picture) {
        return {};
    }
    const bool bitmapMode = g.getCurrentPrintMode() == kPrintModeBitmap;
    const Rect& sized = info.printMode == kPrintModeBitmap ? info.pageRect : info.markRect;
    const int limit = markBitmapLimit();
    int w = offscreenSide(sized.size.width, limit);
    int h = offscreenSide(sized.size.height, limit);
    const int16_t turn = turnOf(info.angle);
    if (!bitmapMode) {
        const Rect size = Rect::make(0, 0, w, h);
        Rect box;
        Point corners[4];
        getTergetRect(turn, &size, &box, corners);
        w = offscreenSide(box.size.width, limit);
        h = offscreenSide(box.size.height, limit);
    }
    // The cell's turns, as its bitmap draws the page.
    const auto placePage = [&](Context& c) {
        if (bitmapMode && cellTurnedHalf(paperTurn(g))) {
            c.translateCTM(w, h);
            c.concatCTM(quarterTurns(2));
        }
        setContextCTM(&c, info.markRect, turn);
    };
    // Only the part of the cell the page can reach, in whole dots and a dot
    // more each way, when the caller takes the rest as clear.
    Rect cell = Rect::make(0, 0, w, h);
    if (reach != nullptr) {
        const auto scratch = Context::createRecording();
        placePage(*scratch);
        const Rect page = scratch->ctm().apply(info.markRect);
        const double x0 = std::max(0.0, std::floor(page.minX()) - 1);
        const double y0 = std::max(0.0, std::floor(page.minY()) - 1);
        const double x1 = std::min<double>(w, std::ceil(page.maxX()) + 1);
        const double y1 = std::min<double>(h, std::ceil(page.maxY()) + 1);
        cell = x1 > x0 && y1 > y0 ? Rect::make(x0, y0, x1 - x0, y1 - y0) : Rect{};
        *reach = cell;
    }
    OffscreenBitmap bitmap = makeOffscreenBitmap(offscreenSide(cell.size.width, limit),
                                                 offscreenSide(cell.size.height, limit), layout, fill);
    if (!bitmap.context) {
        return {};
    }
    Context& c = *bitmap.context;
    c.setShouldAntialias(false);
    c.setInterpolationQuality(platform::gfx::InterpolationQuality::None);
    c.translateCTM(-cell.origin.x, -cell.origin.y);
    placePage(c);
    if (kernova::marks::drawPdfPicture(c, *picture, info.markRect) != platform::gfx::kPDFPageDrawn) {
        return {};
    }
    bitmap.context.reset();
    return bitmap;
}

std::optional<Security::PatternCell> Security::patternCell(const _Info& info, const Color& colour)
{
    Rect reach;
    OffscreenBitmap cell = watermarkBitmap(info, PixelLayout::RGBAPremultipliedLast, 0, &reach);
    if (cell.pixels.empty()) {
        return std::nullopt;
    }
    // The page's painted parts take the colour: the cell is a stencil.
    stencilInColour(cell.pixels, colour);
    return PatternCell{takeImage(cell, true), reach};
}

void Security::drawPDFPattern(_Info* info, Context& ctx)
{
    const std::optional<PatternCell> cell = patternCell(*info, ctx.state().fillColor);
    if (cell) {
        ctx.drawImage(cell->at, cell->image);
    }
}

void Security::drawStencilStar(const _Info*, Context& ctx)
{
    constexpr double kRadius = 25.6;
    SavedDrawing saved(ctx);
    ctx.translateCTM(32, 32);
    platform::gfx::Path star;
    star.moveTo({0, kRadius});
    for (int k = 1; k <= 4; ++k) {
        const double a = k * 4 * std::numbers::pi / 5;
        star.lineTo({kRadius * std::sin(a), kRadius * std::cos(a)});
    }
    star.closeSubpath();
    ctx.fillPath(star);
}

void Security::coloredPatternPainting(_Info* info, Context& ctx, const Rect& area)
{
    const filter::job::GlobalVPParams& g = params_;
    const bool bitmapMode = g.getCurrentPrintMode() == kPrintModeBitmap;
    AffineTransform m;
    if (bitmapMode) {
        const PaperTurn t = paperTurn(g);
        if (t.monoHost) {
            m = quarterTurns(patternQuarterTurns(t));
        } else if (g.getPDEflip() != 0) {
            m = {-1, 0, 0, 1, 0, 0};
        }
    }
    const bool star = info->isPDFPattern == 0;
    const double stepX = star ? kStarCell : area.size.width;
    const double stepY = star ? kStarCell : area.size.height;
    Rect fill = area;
    const int pages = static_cast<int16_t>(g.getPDElayoutPage());
    if (bitmapMode && (pages == 2 || pages == 6)) {
        std::swap(fill.size.width, fill.size.height);
    }
    if (!(stepX > 0) || !(stepY > 0) || !std::isfinite(stepX) || !std::isfinite(stepY)) {
        return;
    }
    StampColour colour;
    colorSelect(&colour);
    const Color stampColour{colour.red, colour.green, colour.blue, colour.alpha};
    std::optional<PatternCell> cell;
    if (!star) {
        cell = patternCell(*info, stampColour);
        if (!cell) {
            return;
        }
    }
    // The cells that meet the filled rectangle, in pattern space.
    const Rect covered = inverseOf(m).apply(fill);
    // None for an area that is no number.
    const auto cells = [](double from, double to, double step) {
        if (!std::isfinite(from) || !std::isfinite(to)) {
            return std::pair<int64_t, int64_t>{0, -1};
        }
        const double first = std::clamp(std::floor(from / step), -1e15, 1e15);
        const double last = std::clamp(std::ceil(to / step) - 1, first, first + kMaxCellsPerSide - 1);
        return std::pair{static_cast<int64_t>(first), static_cast<int64_t>(last)};
    };
    const auto [i0, i1] = cells(covered.minX(), covered.maxX(), stepX);
    const auto [j0, j1] = cells(covered.minY(), covered.maxY(), stepY);

    SavedDrawing saved(ctx);
    ctx.clipToRect(fill);
    ctx.concatCTM(m);
    ctx.setFillColor(stampColour);
    for (int64_t j = j0; j <= j1; ++j) {
        for (int64_t i = i0; i <= i1; ++i) {
            ctx.saveGState();
            ctx.translateCTM(static_cast<double>(i) * stepX, static_cast<double>(j) * stepY);
            ctx.clipToRect(Rect::make(0, 0, stepX, stepY));
            if (star) {
                drawStencilStar(info, ctx);
            } else {
                ctx.drawImage(cell->at, cell->image);
            }
            ctx.restoreGState();
        }
    }
}

void Security::coloredPresetStampMark(_Info* info, Context& ctx, const Rect&)
{
    OffscreenBitmap gray = watermarkBitmap(*info, PixelLayout::Gray8, 0xFF, nullptr);
    if (gray.pixels.empty()) {
        return;
    }
    const int w = gray.width;
    const int h = gray.height;
    // Pure white stays as opaque white; every mark of the page lets the
    // stamp colour under it show.
    std::vector<uint8_t> rgba;
    try {
        rgba.assign(gray.pixels.size() * 4, 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    for (size_t i = 0; i < gray.pixels.size(); ++i) {
        if (gray.pixels[i] == 0xFF) {
            std::fill_n(rgba.begin() + static_cast<ptrdiff_t>(i * 4), 4, uint8_t{0xFF});
        }
    }
    gray.pixels.clear();
    const auto masked = std::make_shared<const Image>(w, h, std::move(rgba), false);

    StampColour colour;
    colorSelect(&colour);
    SavedDrawing saved(ctx);
    // The whole bitmap white first: device space, opaque.
    ctx.saveGState();
    const AffineTransform& m = ctx.ctm();
    const double det = m.a * m.d - m.b * m.c;
    if (det != 0 && std::isfinite(det)) {
        ctx.concatCTM({m.d / det, -m.b / det, -m.c / det, m.a / det, (m.c * m.ty - m.d * m.tx) / det,
                       (m.b * m.tx - m.a * m.ty) / det});
        ctx.setAlpha(1);
        ctx.setBlendMode(platform::gfx::BlendMode::Normal);
        ctx.setFillColor({1, 1, 1, 1});
        ctx.fillRect(Rect::make(0, 0, 32767, 32767));
    }
    ctx.restoreGState();
    const Rect bounds = Rect::make(0, 0, w, h);
    ctx.setFillColor({colour.red, colour.green, colour.blue, colour.alpha});
    ctx.fillRect(bounds);
    ctx.drawImage(bounds, masked);
}

}  // namespace filter::security
