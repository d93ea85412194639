// Stamp mark and header/footer placement on the two bitmap paths.

#include "filter/bitmap/cmx_drv_marks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "filter/job/global_vp_params.h"
#include "filter/job/page_controller.h"
#include "platform/base/saturate.h"
#include "platform/gfx/context.h"

namespace filter::bitmap {
namespace {

using platform::gfx::Rect;

using filter::security::StampColour;
using platform::base::truncSaturated;

// Works out where a page's stamp and header go and has the security drawer draw them into the
// context. cmxDrvSecurityFunctions takes the sheet's sizes from sizesOf, places the stamp by its
// type, layout and the sheet's orientation, asks stampPage whether this page gets it, and then
// draws the header in the rectangle from cmxDrvHeaderRect. Sizes are in dots of the current slice,
// so values in points or full-resolution dots are converted first. The frame rectangle belongs to
// the caller and is rewritten in place, so a change to it outlasts the call.
constexpr int kTextStamp = 8;

// The record's text is used as a C string: it ends inside its buffer
// whatever the drawer filled in.
void boundText(_UserStampInfo& record)
{
    record.stampText[sizeof record.stampText - 1] = '\0';
}

// The job's orientation and host flags, read once for each call. hostMono implies host: it is a
// host job with neither colour nor the KLXPAGES04 flag.
struct Model {
    bool host;
    bool hostMono;
    bool landscape;
    bool rotate180;
    bool sideways;
};

// In these two layouts the page area lies across the sheet, so width and height trade places
// wherever this is true.
bool pairUp(int n)
{
    return n == 2 || n == 6;
}

// Is this the one page an only-once stamp goes on?
bool stampPage(const filter::job::GlobalVPParams& g, const CmxMarkPlace& place, const Model& m, int page)
{
    if (g.isPDEstampOnlyOne() == 0) {
        return true;
    }
    // When a host job skips blank pages, page 1 may not be printed, so the controller's first
    // paper number decides. Booklets, and calls without a controller, use the fixed page below.
    if (m.host && g.isPDEskipBlankPage() != 0 && g.isPDEBooklet() == 0 && place.pageController != nullptr) {
        return page == static_cast<int16_t>(place.pageController->getFirstPaperNumber());
    }
    return page == (g.getPDEpageSelection() == 2 ? 2 : 1);
}

// The sheet's sizes for one call: halved once on a half-resolution slice,
// each margin on its own as the slice's layout halves them.
struct Sizes {
    int W, H, m, M;
    double half;  // what values in the sheet's dots are multiplied by
};

Sizes sizesOf(const CmxMarkPlace& place)
{
    if (place.halfResolution) {
        // Halving each margin first matters for odd values: margins of 5 and 5 give 2 + 2 = 4,
        // where halving their sum would give 5.
        return {place.pageWidth / 2, place.pageHeight / 2, place.bottomMargin / 2,
                place.bottomMargin / 2 + place.topMargin / 2, 0.5};
    }
    return {place.pageWidth, place.pageHeight, place.bottomMargin, place.bottomMargin + place.topMargin, 1.0};
}

}  // namespace

// Converts 72nds of an inch to dots without cutting: 36 at 600 dpi becomes 300.
void transformDeltaDPI(double cellDpi, float x, float y, float* outX, float* outY)
{
    *outX = static_cast<float>(x * cellDpi / 72.0);
    *outY = static_cast<float>(y * cellDpi / 72.0);
}

// At scale 1 the rectangle is the sheet's size set in by both margins; at other scales it is
// widened around the cell. The scale must not be 0, as the gap is divided by it;
// cmxDrvSecurityFunctions checks this before it calls.
Rect cmxDrvHeaderRect(const filter::job::GlobalVPParams& g, const CmxMarkPlace& place)
{
    // This is the full resolution even for a half-resolution slice, so gap and k are full-size
    // dots and z.half brings the result down.
    const int R = g.getResolution();
    const double gap = R == 600 ? 12 : R == 1200 ? 24 : 6;
    const double k = R == 600 ? 32 : R == 1200 ? 64 : 16;
    const Sizes z = sizesOf(place);
    const bool swap = pairUp(g.getPDElayoutPage());
    const double bw = swap ? z.H : z.W;
    const double bh = swap ? z.W : z.H;
    const double s = place.cellScale;
    if (s == 1.0) {
        return Rect::make(z.M, z.M, bw, bh);
    }
    // The sizes are halved already: the border and gap once more, no more.
    const double ex = (std::max(0.0, g.getmCmxBorderX() * 0.5 - k) + gap / s) * z.half;
    const double ey = (std::max(0.0, g.getmCmxBorderY() * 0.5 - k) + gap / s) * z.half;
    // One gap for each side: 2 * 12 / 0.5 = 48 dots in the same example.
    const double grow = 2 * gap / s * z.half;
    return Rect::make(static_cast<float>(z.M - ex), static_cast<float>(z.M - ey), static_cast<float>(bw + grow),
                      static_cast<float>(bh + grow));
}

// Every return after saveGState must go through end(), or the context keeps an extra saved state.
// An early return from the stamp part leaves out the header as well. place.frameRect must point to
// a rectangle, since it is used without a test.
void cmxDrvSecurityFunctions(platform::gfx::Context& ctx, filter::security::MarkDrawer& security,
                             filter::job::GlobalVPParams& g, CmxMarkPlace& place, int page, const Rect& rect,
                             int16_t mode)
{
    const double s = place.cellScale;
    // Written as a negation so that NaN is caught along with zero and negative scales.
    if (!(s > 0) || !std::isfinite(s)) {
        std::fprintf(stderr, "WARNING: The page's layout has no scale: its marks are not printed\n");
        return;
    }
    Rect& frame = *place.frameRect;
    // The context's shift is read before anything is drawn. The placement below subtracts it from
    // positions that are counted from the sheet itself.
    float oX = static_cast<float>(ctx.ctm().tx);
    float oY = static_cast<float>(ctx.ctm().ty);
    security.setSecurityMode(mode);
    ctx.saveGState();
    const auto end = [&ctx] { ctx.restoreGState(); };
    // Mode 3 is passed on to the drawer, but nothing is drawn for it.
    if (mode == 3) {
        end();
        return;
    }
    const Sizes z = sizesOf(place);
    const int W = z.W;
    const int H = z.H;
    const int M = z.M;
    const int m = z.m;
    const int N = g.getPDElayoutPage();
    // The conversions work at the slice's resolution.
    const int R = place.halfResolution ? g.getResolution() / 2 : g.getResolution();
    const bool border = g.getPDEprintFrame() != 0;
    Model md{};
    md.host = g.isDependHostbase() != 0;
    md.hostMono = md.host && g.isDependColor() == 0 && g.isDependKLXPAGES04() == 0;
    md.landscape = g.isLandScape() != 0;
    md.rotate180 = g.isPDErotate180() != 0;
    md.sideways = g.isSideTransport() != 0;

    // A chosen stamp of type 0 is no stamp; a chosen header still prints.
    if (g.isPDEstampMark() != 0 && g.getPDEstampType() > 0) {
        const int t = g.getPDEstampType();
        _UserStampInfo record{};
        double x0 = 0, y0 = 0, w0 = 0, h0 = 0;
        if (t == 1) {
            const auto r = g.getPDEstampMarkRect();
            x0 = r.origin.x;
            y0 = r.origin.y;
            w0 = r.size.width;
            h0 = r.size.height;
        } else {
            security.setUserStampInfo(&record);
            // Turns the angle's direction round: 45 becomes 315. Zero is left alone, as it would
            // otherwise become 360.
            if (record.angle != 0) {
                record.angle = static_cast<int16_t>(360 - record.angle);
            }
            if (static_cast<uint32_t>(g.getPDEstampType()) != record.stampType) {
                end();
                return;
            }
            // Copied out before createStampInfo gets the record, so the placement keeps the
            // rectangle that setUserStampInfo gave.
            x0 = record.markRect.origin.x;
            y0 = record.markRect.origin.y;
            w0 = record.markRect.size.width;
            h0 = record.markRect.size.height;
            if (t == 2) {
                security.createStampInfo(&record, g.getPDEstampMarkNo(), frame);
            }
        }
        if (md.host) {
            const bool L = md.landscape, T = md.rotate180, S = md.sideways;
            if (md.hostMono) {
                // A sheet turned a quarter turn swaps the context's x and y:
                // both come back from the other axis, so that every
                // orientation sees the upright sheet's offsets.
                const float x0 = oX, y0 = oY;
                if ((!L && !T && S) || (L && T && !S)) {
                    oX = W - y0;
                    oY = x0;
                } else if ((!L && T && S) || (L && !T && !S)) {
                    oX = y0;
                    oY = H - x0;
                } else if ((!L && T && !S) || (L && T && S)) {
                    oX = W - oX;
                    oY = H - oY;
                }
            } else if ((!L && T) || (L && T && S) || (L && !T && !S)) {
                oX = W - oX;
                oY = H - oY;
            }
        }
        float w = 0, h = 0, X = 0;
        float Y = static_cast<float>(y0);
        // Type 1 is placed with the cell's own dpi and in fractions of a dot; the other types use
        // R and whole dots.
        if (t == 1) {
            transformDeltaDPI(place.cellDpi, static_cast<float>(w0), static_cast<float>(h0), &w, &h);
            if (w < 0 && h < 0) {
                end();
                return;
            }
            float x = 0, y = 0;
            transformDeltaDPI(place.cellDpi, static_cast<float>(x0), static_cast<float>(y0), &x, &y);
            x = static_cast<float>(x + M * s);
            // Both ways bring the margin in once: here it is taken from y, which is itself
            // subtracted below, while the single page adds it directly. With s = 0.5, H = 7000, M
            // = 200, h = 300, y = 100 and sliceY = 0, both give 3200.
            if (N != 1) {
                y = static_cast<float>(y - M * s);
            }
            X = static_cast<float>((place.sliceX + x) - M * s);
            if (pairUp(N)) {
                // The offset is counted from the opposite edge, hence the subtraction. The cell
                // lies across the sheet, so its height is the scaled W.
                Y = static_cast<float>(place.sliceY + (s * W - h - y));
                frame = Rect::make(frame.origin.x, frame.origin.y, frame.size.height, frame.size.width);
            } else if (N == 1) {
                Y = static_cast<float>(M * s + place.sliceY + (s * H - h - y));
            } else {
                Y = static_cast<float>(place.sliceY + (s * H - h - y));
            }
            if (border && md.host && md.landscape) {
                // For jobs that are not hostMono this picks the same landscape cases as the half
                // turn above: rotation and sideways transport equal.
                const bool resize = md.hostMono ? pairUp(N) : (md.sideways ? md.rotate180 : !md.rotate180);
                if (resize) {
                    frame = Rect::make(frame.origin.x, frame.origin.y, W, H);
                }
            }
        } else {
            // Points to whole dots: 100 at 600 dpi is 833.33, cut to 833.
            w = static_cast<float>(truncSaturated(R * w0 / 72));
            h = static_cast<float>(truncSaturated(R * h0 / 72));
            float x = static_cast<float>(truncSaturated(R * x0 / 72));
            float y = static_cast<float>(truncSaturated(R * y0 / 72));
            if (N == 1) {
                x += static_cast<float>(M);
            } else {
                y -= static_cast<float>(M);
            }
            X = x;
            if (!border) {
                // Without a printed frame the caller's rectangle is replaced, and it becomes the
                // clip for the stamp. This has to come before B, which is taken from the new
                // height.
                frame = N == 1 ? Rect::make(0, 0, W + M, H + M) : Rect::make(0, 0, rect.size.width, rect.size.height);
            }
            const float B = static_cast<float>(frame.size.height - 2 * M);
            if (t == 2 || t == 3) {
                boundText(record);
                // The record's font size is in dots from here on: 12 at 600 dpi becomes 100. It
                // must be converted before the text is measured, and type 3 later draws with this
                // same record.
                record.fontSize = static_cast<float>(truncSaturated(R * record.fontSize / 72));
                Rect b;
                if (security.getCTFontStringFrameRect(&record, &b, 1.0f) != 0) {
                    end();
                    return;
                }
                // One point in whole dots, 8 at 600 dpi, kept as room between the text and its
                // frame or circle.
                const double q = truncSaturated(R / 72.0);
                const double bx = b.origin.x, by = b.origin.y, bw = b.size.width, bh = b.size.height;
                double dx = 0, dy = bh - by;
                if (record.isCircle != 0) {
                    // The circle goes round the text box's corners, so its radius is half the
                    // diagonal: a box of 300 by 400 gives 250, and dx = 250 - 150 + 8 = 108. If a
                    // frame is set as well, the circle decides the offset.
                    const double r = std::sqrt((bw / 2) * (bw / 2) + (bh / 2) * (bh / 2));
                    dx = r - bw / 2 + q;
                    dy = q + r + bh / 2 - by;
                } else if (record.isFrame != 0) {
                    dx = q;
                    dy = q + bh - by;
                }
                (void)bx;
                // All three cases count y from the opposite edge and move by the text's offsets. A
                // single page leaves sliceX and the context's x shift out of X; layouts 2 and 6
                // measure from the frame's inner height B in place of H.
                if (N == 1) {
                    X = static_cast<float>(X + dx + m);
                    Y = static_cast<float>(place.sliceY + (H - y - oY) - dy - m);
                } else if (pairUp(N)) {
                    X = static_cast<float>(X + place.sliceX + dx - oX);
                    Y = static_cast<float>(place.sliceY + (B - y - oY) - dy - m);
                } else {
                    X = static_cast<float>(X + place.sliceX + dx - oX);
                    Y = static_cast<float>(place.sliceY + (H - y - oY) - dy - m);
                }
            } else {
                // These types have a box and no measured text, so the box height h is subtracted
                // instead of the text offsets.
                Y = static_cast<float>(place.sliceY + ((pairUp(N) ? B : H) - y - oY) - h);
            }
            if (border) {
                X += static_cast<float>(m);
                Y += static_cast<float>(m);
            }
        }
        // Only the drawing depends on the page. The placement above has already run, so the frame
        // is updated on unstamped pages too.
        if (stampPage(g, place, md, page)) {
            const Rect water = Rect::make(X, Y, w, h);
            if (t == 2) {
                _UserStampInfo second{};
                security.createStampInfo(&second, g.getPDEstampMarkNo(), frame);
                Rect b;
                if (security.getCTFontStringFrameRect(&second, &b, 1.0f) != 0) {
                    end();
                    return;
                }
                // Type 2 is centred by its measured text and ignores X and Y: a frame of 5000 and
                // a text of 1000 starting at 20 give 2020.
                const float x =
                    static_cast<float>(truncSaturated(frame.size.width / 2 - b.size.width / 2 + b.origin.x));
                const float y =
                    static_cast<float>(truncSaturated(frame.size.height / 2 - b.size.height / 2 + b.origin.y));
                StampColour colour;
                // The inner save keeps the clip and the alpha from reaching whatever is drawn
                // next.
                ctx.saveGState();
                ctx.clipToRect(frame);
                security.colorSelect(&colour);
                ctx.setAlpha(colour.alpha);
                security.drawTextCTFont(ctx, &second, x, y, 1);
                ctx.restoreGState();
            } else if (t == 3) {
                boundText(record);
                Rect b;
                if (security.getCTFontStringFrameRect(&record, &b, 1.0f) != 0) {
                    end();
                    return;
                }
                const float x = static_cast<float>(truncSaturated(X));
                const float y = static_cast<float>(truncSaturated(Y));
                StampColour colour;
                ctx.saveGState();
                ctx.clipToRect(frame);
                security.colorSelect(&colour);
                ctx.setAlpha(colour.alpha);
                security.drawTextCTFont(ctx, &record, x, y, 1);
                ctx.restoreGState();
                // A fresh state, so the frame and circle are clipped again but do not inherit the
                // alpha set for the text.
                ctx.saveGState();
                ctx.clipToRect(frame);
                if (record.isFrame != 0) {
                    security.drawStyleFrame(ctx, &record, x, y);
                }
                if (record.isCircle != 0) {
                    security.drawStyleCircle(ctx, &record, x, y);
                }
                ctx.restoreGState();
            } else if (t == 7) {
                ctx.saveGState();
                Rect at = water;
                // A non-zero position drops the computed X and Y: the mark starts at the margin
                // and is clipped to the area inside it. A width of 5000 with M = 200 leaves 4600.
                if (g.getPDEstampMarkPosition() != 0) {
                    ctx.clipToRect(Rect::make(M, M, rect.size.width - 2 * M, rect.size.height - 2 * M));
                    at = Rect::make(M, M, w, h);
                } else {
                    ctx.clipToRect(frame);
                }
                security.drawWaterMark(ctx, frame, at);
                ctx.restoreGState();
            } else {
                // Must come before drawWaterMark, which draws this type too. A text width of 144
                // at 600 dpi gives 1200, on a half-resolution slice as well.
                if (t == kTextStamp) {
                    // The single text is fitted to the job's text rectangle,
                    // at the job's resolution even on a half-resolution slice.
                    const filter::params::SecuFloatRect text = g.getPDESecuInfStampTextRect();
                    const int full = g.getResolution();
                    security.setAdjustStampTextRect(
                        Rect::make(text.x, text.y, text.width * full / 72.0, text.height * full / 72.0));
                }
                security.drawWaterMark(ctx, frame, water);
            }
        }
    }
    // Independent of the stamp's page choice, so an only-once stamp does not limit the header. The
    // stamp's inner states are restored by now, so its clip and alpha do not apply.
    if (g.isPDEprintHeader() != 0) {
        security.drawHeader(ctx, cmxDrvHeaderRect(g, place));
    }
    end();
}

}  // namespace filter::bitmap
