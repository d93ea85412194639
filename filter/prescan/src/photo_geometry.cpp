// Photo image geometry: matrix decomposition, rotation angle and the test
// whether an image strip continues an earlier one.
#include "filter/prescan/photo_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/base/saturate.h"

namespace filter::prescan {

namespace {

using platform::base::truncSaturated;
using platform::gfx::Rect;

// Adds a half and cuts off the fraction, so 2.6 gives 3 but -2.6 gives -2.
int32_t rounded(double v)
{
    return truncSaturated(v + 0.5);
}

// Rounds the magnitude up and keeps the sign: -10.2 gives -11. Passing through float drops tiny
// double errors, so 100.00000001 stays 100 instead of becoming 101.
int32_t signedCeil(double v)
{
    const double up = std::ceil(static_cast<float>(std::fabs(v)));
    return truncSaturated(v < 0 ? -up : up);
}

// Inclusive of touching edges, as a zero-size intersection is not empty.
bool intersects(const Rect& p, const Rect& q)
{
    return p.minX() <= q.maxX() && q.minX() <= p.maxX() && p.minY() <= q.maxY() && q.minY() <= p.maxY();
}

// At least 2, and more for negative coordinates: -5 gives 7, so that -5 + 7 - 2 is 0. Both
// rectangles are moved by the same margin, which leaves their distance unchanged.
double margin(double a, double b)
{
    double m = 2;
    if (a < 0) {
        m = std::max(m, std::trunc(std::fabs(a) + 2));
    }
    if (b < 0) {
        m = std::max(m, std::trunc(std::fabs(b) + 2));
    }
    return m;
}

}  // namespace

// Divides by the larger of a and b, which keeps the skew ratio within 1. For a 200, b 0, c 0, d
// -100 the factors are 200, 100, 0 and 0, so the size is 200 x 100. After false, info is only
// partly filled.
bool getCTMInfo(const double* m, _ctmInfo* info)
{
    *info = _ctmInfo{};
    const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5];
    info->rotated = std::fabs(b) > std::fabs(a);
    double k = 0;
    if (!info->rotated) {
        k = b * c / a - d;
        info->factor[0] = a;
        info->factor[2] = -c / k;
        info->factor[3] = b / a;
    } else {
        k = a * d / b - c;
        info->factor[0] = -b;
        info->factor[2] = d / k;
        info->factor[3] = -a / b;
    }
    info->factor[1] = k;
    // Zero divisors are not tested beforehand: they leave an infinity or NaN in a factor, which is
    // caught here. With a and b both 0, for instance, b * c / a is NaN.
    for (double v : info->factor) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    if (info->factor[0] == 0 || k == 0 || !std::isfinite(e) || !std::isfinite(f)) {
        return false;
    }
    info->width = signedCeil(info->factor[0]);
    info->height = signedCeil(info->factor[1]);
    // Corners of the unit square: the image's top-left (its origin) first.
    const double px[4] = {c + e, a + c + e, a + e, e};
    const double py[4] = {d + f, b + d + f, b + f, f};
    for (int i = 0; i < 4; ++i) {
        info->corner[i][0] = rounded(px[i]);
        info->corner[i][1] = rounded(py[i]);
    }
    // Starting from a real corner instead of 0 keeps the box right for images wholly at positive
    // or wholly at negative coordinates.
    info->left = info->right = info->corner[0][0];
    info->top = info->bottom = info->corner[0][1];
    for (const auto& p : info->corner) {
        info->left = std::min(info->left, p[0]);
        info->right = std::max(info->right, p[0]);
        info->top = std::min(info->top, p[1]);
        info->bottom = std::max(info->bottom, p[1]);
    }
    // Both edge pixels count, so left 10 and right 210 give 201. The sum is done in double because
    // the int difference could overflow.
    info->boxWidth = truncSaturated(static_cast<double>(info->right) - info->left + 1);
    info->boxHeight = truncSaturated(static_cast<double>(info->bottom) - info->top + 1);
    return true;
}

int32_t getRotateAngle(const double* m, const _ctmInfo& info)
{
    const double len = std::hypot(m[0], m[1]);
    if (!(len > 0) || !std::isfinite(len)) {
        return 0;
    }
    const double x = m[0] / len;
    const double y = m[1] / len;
    // Exact diagonals are answered directly from the signs of x and y, without acos and rounding.
    if (std::fabs(x) == std::fabs(y)) {
        if (x > 0) {
            return y > 0 ? 45 : 315;
        }
        return y > 0 ? 135 : 225;
    }
    const int32_t angle = rounded(std::acos(std::clamp(x, -1.0, 1.0)) * 180.0 / 3.141592654);
    const bool mirrored = info.factor[0] < 0;
    const bool sheared = info.factor[2] != 0;
    // A sheared image whose angle rounds to 0 answers 1, so callers can take 0 as unsheared. With
    // a 200, b 0, c 5, d -100 the shear is -0.05 and the result is 1.
    return (angle == 0 && (mirrored || sheared)) ? 1 : angle;
}

// Walks from the newest unit to the oldest, and the first unit that settles the question ends the
// search. A return of 1 can come with an error code set on the group, so callers need to look at
// both.
int32_t rectConnected(double sx, double sy, QWDParameter& group, const Rect& rect, int32_t imageHeight)
{
    if (imageHeight < 2) {
        return 0;
    }
    const double x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    for (long i = group.getSUnitLength() - 1; i >= 0; --i) {
        ImageInformation* unit = group.getSUnit(i);
        const UnitRect dr = unit->getDstRect();
        const double dx = dr.x, dy = dr.y, dw = dr.w, dh = dr.h;
        long sw = 0, sh = 0, uw = 0, uh = 0;
        unit->getSUnitWH(&sw, &sh);
        unit->getDUnitWH(&uw, &uh);
        // With neither coordinate shared, only meeting left and right edges connect; y is not
        // compared and no error code is set.
        if (x != dx && y != dy) {
            if (x == dx + dw || x + w == dx) {
                return 1;
            }
            continue;
        }
        if (x == dx && y == dy) {
            return 0;
        }
        // When both sizes differ, a shared column or row with a gap above 2 ends the search with
        // 0; older units are not tried.
        if (std::fabs(w) != std::fabs(dw) && std::fabs(h) != std::fabs(dh)) {
            if (x == dx && std::fabs(y - (dy + dh)) > 2 && std::fabs(y + h - dy) > 2) {
                return 0;
            }
            if (y == dy && std::fabs(x - (dx + dw)) > 2 && std::fabs(x + w - dx) > 2) {
                return 0;
            }
        }
        const double mx = margin(x, dx);
        const double my = margin(y, dy);
        const Rect shifted = Rect::make(dx + mx, dy + my, dw, dh);
        // Growing the image by 2 on each side lets a gap of up to 2 pass: below a unit ending at
        // 150, an image at 152 connects and one at 153 does not.
        if (!intersects(Rect::make(x + mx - 2, y + my - 2, w + 4, h + 4), shifted)) {
            continue;
        }
        // Scale of the unit against the image's; a unit without pixels has
        // none, which counts as another scale.
        const double ux = sw != 0 ? static_cast<double>(uw) / static_cast<double>(sw) : 0;
        const double uy = sh != 0 ? static_cast<double>(uh) / static_cast<double>(sh) : 0;
        // Whole parts are compared first: 3.1 against 2.5 is another scale, while 2.0 against 2.5
        // is merely inexact.
        if (sw == 0 || sh == 0 || truncSaturated(sx) != truncSaturated(ux) ||
            truncSaturated(sy) != truncSaturated(uy)) {
            group.setErrorCode(kGroupOtherScale);
        } else if (sx != ux || sy != uy) {
            group.setErrorCode(kGroupInexact);
        } else if (!intersects(Rect::make(x + mx - 1, y + my - 1, w + 2, h + 2), shifted)) {
            // Only a group without a code becomes apart, so an earlier, different finding is kept.
            if (group.getErrorCode() == 0) {
                group.setErrorCode(kGroupApart);
            }
        } else if (y + h - dy > 0 && y != dy && sy != 0) {
            // Converts the overlap from device pixels to image rows: y 80, h 30, dy 100 and sy 2
            // give (80 + 30 - 100) / 2 = 5.
            unit->setWrapHeight(rounded((y + h - dy) / sy));
            group.setErrorCode(kGroupInexact);
        }
        return 1;
    }
    return 0;
}

}  // namespace filter::prescan
