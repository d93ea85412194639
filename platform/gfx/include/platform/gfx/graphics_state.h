#pragma once
// The saved part of a context's state: what saveGState keeps and
// restoreGState brings back. The text matrix is not part of it.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/gfx/path.h"

namespace platform::gfx {

// Red, green, blue and alpha, each 0 to 1, not premultiplied.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

enum class InterpolationQuality { Default, None, Low, Medium, High };

// A clip rectangle, or a clip path when there is a path, with the
// transformation in force when it was set. The path is shared, never
// copied, by the states that hold the clip.
struct ClipRect {
    Rect rect;
    AffineTransform ctm;
    bool antialias = true;
    std::shared_ptr<const Path> path;
    bool evenOdd = false;  // the path's fill rule
    // Paths compare by their elements.
    friend bool operator==(const ClipRect& a, const ClipRect& b)
    {
        const bool samePath = a.path == b.path || (a.path && b.path && *a.path == *b.path);
        return samePath && a.rect == b.rect && a.ctm == b.ctm && a.antialias == b.antialias && a.evenOdd == b.evenOdd;
    }
};

// How a drawing combines with what lies under it: the separable modes,
// then the four that work on hue, saturation and luminosity.
enum class BlendMode {
    Normal,
    Multiply,
    Screen,
    Overlay,
    Darken,
    Lighten,
    ColorDodge,
    ColorBurn,
    HardLight,
    SoftLight,
    Difference,
    Exclusion,
    Hue,
    Saturation,
    Color,
    Luminosity,
};

// Coverage for every device pixel of the context, one byte each (255 draws
// fully), rows stride bytes apart, top row first.
struct SoftMask {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<uint8_t> coverage;
};

enum class SoftMaskKind { Alpha, Luminosity };

// A soft mask's values mapped through a table: entry v is the coverage a
// mask value v becomes.
using MaskTransfer = std::array<uint8_t, 256>;

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

struct GState {
    AffineTransform ctm;
    Color fillColor;
    Color strokeColor;
    double alpha = 1;
    BlendMode blendMode = BlendMode::Normal;
    // Multiplies into every drawing; none draws everywhere.
    std::shared_ptr<const SoftMask> softMask;
    // Drawing replaces what the layer holds where it paints, instead of
    // being composited over it: the objects of a knockout group.
    bool knockout = false;
    double lineWidth = 1;
    LineCap lineCap = LineCap::Butt;
    LineJoin lineJoin = LineJoin::Miter;
    double miterLimit = 10;
    // Dash lengths (empty: solid) and the phase into them.
    std::vector<double> lineDash;
    double lineDashPhase = 0;
    std::vector<ClipRect> clips;  // the clip is their intersection
    bool shouldAntialias = true;
    bool allowsAntialiasing = true;
    bool shouldSmoothFonts = true;
    bool allowsFontSmoothing = true;
    InterpolationQuality interpolation = InterpolationQuality::Default;

    bool antialias() const { return shouldAntialias && allowsAntialiasing; }
    friend bool operator==(const GState&, const GState&) = default;
};

}  // namespace platform::gfx
