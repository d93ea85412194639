// First-generation stamp and header texts: one line in the record's font,
// turned by its angle, and the frame and circle styles around it.

#include <cmath>
#include <cstring>
#include <numbers>

#include "common/mark_text.h"
#include "common/text_units.h"
#include "filter/job/global_vp_params.h"
#include "filter/security/security.h"
#include "mark_drawing.h"
#include "platform/base/saturate.h"
#include "platform/core/encoding.h"
#include "platform/gfx/context.h"
#include "platform/text/line.h"

namespace filter::security {
namespace {

using platform::base::truncSaturated;
using platform::gfx::AffineTransform;
using platform::gfx::Context;
using platform::gfx::Point;
using platform::gfx::Rect;

// Draws a stamp or header as one line of text, and a frame or circle sized from that text. The
// drawing methods work on a copy from withDrawableFont, so that measuring and drawing share one
// font and a terminated text. The global getCTFontStringFrameRect gives the box from which the
// rest is worked out; when it reports a failure, nothing is drawn. In bitmap mode the caller's x
// and y decide the place; in other modes the text, a turned frame and the circle are placed from
// the measured box alone.
constexpr int kPrintModeBitmap = 4;

AffineTransform turn(double degrees)
{
    return AffineTransform::rotation(degrees * std::numbers::pi / 180);
}

// The line of the record's text in its font at its size.
std::optional<platform::text::Line> stampLine(const _UserStampInfo& record, const platform::gfx::Color& colour)
{
    const auto text = kernova::marks::toUTF16(kernova::marks::fieldText(record.stampText, sizeof record.stampText),
                                              platform::core::kEncodingUTF8);
    const auto font = markFont(kernova::marks::fieldText(record.fontName, sizeof record.fontName), record.fontSize);
    if (!text || !font) {
        return std::nullopt;
    }
    platform::text::TextAttributes attributes;
    attributes.font = font;
    attributes.color = colour;
    attributes.underline = record.isUnder != 0;
    return platform::text::Line::create(*text, attributes);
}

// Line width of frames and circles: a dot of 1/72 inch.
double styleLineWidth(const filter::job::GlobalVPParams& g)
{
    // Cut to whole dots: at 600 dots an inch 8.33 becomes 8, and a resolution below 72 gives a
    // width of 0.
    return truncSaturated(g.getResolution() / 72.0);
}

}  // namespace

_UserStampInfo Security::withDrawableFont(const _UserStampInfo& record) const
{
    _UserStampInfo copy = record;
    // A text that fills the whole field gives up its last byte here, so that whatever reads the
    // copy finds an end.
    copy.stampText[sizeof copy.stampText - 1] = '\0';
    const std::string name = drawableFontName(kernova::marks::fieldText(record.fontName, sizeof record.fontName));
    // string::copy writes no terminator, so the field is cleared first and its last byte left
    // alone; a longer name is cut to fit.
    std::memset(copy.fontName, 0, sizeof copy.fontName);
    name.copy(copy.fontName, sizeof copy.fontName - 1);
    return copy;
}

// Lays out the line as drawTextCTFont does, with the same font choice, and looks at the glyph
// numbers. One glyph the font has is enough: a text with nine missing characters and one present
// still gives true. A line that cannot be made, or one without glyphs, gives false.
bool Security::textHasGlyphs(const _UserStampInfo& record) const
{
    const std::optional<platform::text::Line> line = stampLine(withDrawableFont(record), {0, 0, 0, 1});
    if (!line) {
        return false;
    }
    // Glyph 0 is the missing-glyph shape a font draws for what it lacks.
    for (const platform::text::Line::Run& run : line->runs()) {
        for (const platform::gfx::Glyph& glyph : run.glyphs) {
            if (glyph.id != 0) {
                return true;
            }
        }
    }
    return false;
}

int Security::getCTFontStringFrameRect(const _UserStampInfo* info, Rect* frame, float scale)
{
    // Measured in the font the drawing methods will use; with the record's own name the box could
    // belong to another font.
    const _UserStampInfo drawable = withDrawableFont(*info);
    return ::getCTFontStringFrameRect(&drawable, frame, scale);
}

void Security::drawTextCTFont(Context& ctx, const _UserStampInfo* record, float xIn, float yIn, int kind)
{
    const filter::job::GlobalVPParams& g = params_;
    const int x = truncSaturated(xIn);
    const int y = truncSaturated(yIn);
    const _UserStampInfo copy = withDrawableFont(*record);
    StampColour c;
    colorSelect(&c);
    // Kind 0 draws in opaque black whatever colour is selected; other kinds take the selected
    // colour with its alpha.
    const platform::gfx::Color colour =
        kind != 0 ? platform::gfx::Color{c.red, c.green, c.blue, c.alpha} : platform::gfx::Color{0, 0, 0, 1};
    const std::optional<platform::text::Line> line = stampLine(copy, colour);
    Rect frame;
    if (!line || ::getCTFontStringFrameRect(&copy, &frame, 1.0f) != 0) {
        return;
    }
    const bool bitmapMode = g.getCurrentPrintMode() == kPrintModeBitmap;
    const double w = frame.size.width;
    const double h = frame.size.height;
    const double descent = frame.origin.y;
    SavedDrawing saved(ctx);
    Point at = bitmapMode ? Point{static_cast<double>(x), static_cast<double>(y)}
                          : Point{static_cast<double>(truncSaturated(frame.origin.x)),
                                  static_cast<double>(truncSaturated(frame.origin.y))};
    if (copy.angle != 0) {
        if (bitmapMode) {
            // A turn about the middle of the text's box.
            const Point centre{x + w / 2, y + h / 2 - descent};
            // Slot 2 goes in as the centre and is read back turned. Shifting by the difference
            // before the turn keeps the centre in place: at 90 degrees (30, 10) turns to (-10,
            // 30), the shift is (40, -20), and the sum is (30, 10) again.
            Point pts[5] = {{0, 0}, {centre.x, 0}, centre, {0, centre.y}, {}};
            const Rect toCentre = Rect::make(0, 0, centre.x, centre.y);
            getPoint(&toCentre, copy.angle, pts);
            ctx.translateCTM(centre.x - pts[2].x, centre.y - pts[2].y);
        } else {
            // The text's middle in the middle of its turned box.
            Rect box;
            Point corners[4];
            getTergetRect(copy.angle, &frame, &box, corners);
            const Rect size = Rect::make(0, 0, w, h);
            Point pts[5] = {{0, 0}, {w, 0}, {w, h}, {0, h}, {}};
            getPoint(&size, copy.angle, pts);
            // The turned far corner is twice the turned middle, hence the halves. A 100 by 20 text
            // at 90 degrees has its corner at (-20, 100) and a box of 20 by 100; the shift is (20,
            // 0), which takes the middle from (-10, 50) to (10, 50).
            ctx.translateCTM((box.size.width - pts[2].x) / 2, (box.size.height - pts[2].y) / 2);
        }
        ctx.concatCTM(turn(copy.angle));
    }
    ctx.setTextMatrix(AffineTransform::translation(at.x, at.y));
    line->draw(ctx);
}

void Security::drawStyleFrame(Context& ctx, const _UserStampInfo* record, float xIn, float yIn)
{
    const filter::job::GlobalVPParams& g = params_;
    const double x = xIn;
    const double y = yIn;
    const double lw = styleLineWidth(g);
    const bool bitmapMode = g.getCurrentPrintMode() == kPrintModeBitmap;
    SavedDrawing saved(ctx);
    ctx.setLineWidth(lw);
    Rect frame;
    const _UserStampInfo copy = withDrawableFont(*record);
    if (::getCTFontStringFrameRect(&copy, &frame, 1.0f) != 0) {
        return;
    }
    // The line needs room around the text: with a width of 8, a 100 by 20 box becomes 108 by 28
    // and its origin moves by 4. Everything below uses the grown box.
    frame.origin.x += lw / 2;
    frame.origin.y += lw / 2;
    frame.size.width += lw;
    frame.size.height += lw;
    double alpha = 1;
    if (bitmapMode) {
        StampColour c;
        colorSelect(&c);
        alpha = c.alpha;
    }
    RGBColor rgb{};
    convertRGBColor(copy.color, &rgb);
    // The record's colour has 16-bit parts, so 65535 becomes 1. The selected colour lends its
    // alpha alone, and that just in bitmap mode.
    ctx.setStrokeColor({rgb.red / 65535.0, rgb.green / 65535.0, rgb.blue / 65535.0, alpha});
    const double w = frame.size.width;
    const double h = frame.size.height;
    if (copy.angle == 0) {
        const double left = bitmapMode ? x : x - frame.origin.x;
        ctx.strokeRect(Rect::make(left, y - frame.origin.y, w, h));
        return;
    }
    Rect box;
    Point corners[4];
    getTergetRect(copy.angle, &frame, &box, corners);
    platform::gfx::Path path;
    if (bitmapMode) {
        Point pts[5] = {{0, 0}, {w, 0}, {w, h}, {0, h}, {}};
        getPoint(&frame, copy.angle, pts);
        // Slot 4 is an offset that getPoint returns beside the four corners. It is cut to whole
        // dots once and then added to each corner; cutting the corners one by one would bend the
        // frame.
        const double tx = truncSaturated(x + pts[4].x);
        const double ty = truncSaturated(y + pts[4].y - frame.origin.y);
        for (int i = 0; i < 4; ++i) {
            const Point p{tx + pts[i].x, ty + pts[i].y};
            i == 0 ? path.moveTo(p) : path.lineTo(p);
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            i == 0 ? path.moveTo(corners[i]) : path.lineTo(corners[i]);
        }
    }
    path.closeSubpath();
    ctx.strokePath(path);
}

void Security::drawStyleCircle(Context& ctx, const _UserStampInfo* record, float xIn, float yIn)
{
    const filter::job::GlobalVPParams& g = params_;
    const double lw = styleLineWidth(g);
    SavedDrawing saved(ctx);
    ctx.setLineWidth(lw);
    RGBColor rgb{};
    convertRGBColor(record->color, &rgb);
    Rect frame;
    const _UserStampInfo copy = withDrawableFont(*record);
    if (::getCTFontStringFrameRect(&copy, &frame, 1.0f) != 0) {
        return;
    }
    double alpha = 1;
    Point centre;
    double radius = 0;
    if (g.getCurrentPrintMode() == kPrintModeBitmap) {
        StampColour c;
        colorSelect(&c);
        alpha = c.alpha;
        Rect box;
        Point corners[4];
        // The angle is 0 whatever the record says, since a circle looks the same at every turn.
        getTergetRect(0, &frame, &box, corners);
        const double bw = box.size.width;
        const double bh = box.size.height;
        centre = {xIn + bw / 2, yIn - frame.origin.y + bh / 2};
        // Half the diagonal, so the circle passes through the box's corners: 80 by 60 gives a
        // radius of 50.
        radius = std::sqrt(bw / 2 * (bw / 2) + bh / 2 * (bh / 2));
    } else {
        const double d = std::sqrt(frame.size.width * frame.size.width + frame.size.height * frame.size.height);
        // Puts the outer edge of the line at 0 on both axes. For an 80 by 60 text and a line of 8,
        // d is 100 and the centre 54; the circle starts at 4 and its line covers 0 to 8.
        centre = {lw / 2 + d / 2, lw / 2 + d / 2};
        radius = d / 2;
    }
    ctx.setStrokeColor({rgb.red / 65535.0, rgb.green / 65535.0, rgb.blue / 65535.0, alpha});
    platform::gfx::Path circle;
    circle.addEllipseInRect(Rect::make(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius));
    ctx.strokePath(circle);
}

}  // namespace filter::security
