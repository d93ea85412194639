#pragma once
// Mark geometry and drawing helpers shared by the mark models, panes and
// views of both mark generations: rectangle conversions between preview
// and 72-dpi page space, corners of turned mark frames, angles from pointer
// movement, the stamp colours, knob and frame paths, and the check that a
// user picture decodes.
//
// Rectangles and points are points in doubles, passed and answered by
// value; a rectangle's origin is its lower-left corner unless a function
// says otherwise. The text conversions are the common library's
// SJISToUnicode and check2ByteString (common/mark_text.h).

#include <cstdint>

#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/graphics_state.h"
#include "platform/gfx/path.h"
#include "quorbel_preview_export.h"

extern "C" {

// The mark rectangle with its y flipped inside the area's height; the zero
// rectangle when either rectangle is empty.
QUORBEL_PREVIEW_EXPORT platform::gfx::Rect convertLeftTopYPosition(platform::gfx::Rect area, platform::gfx::Rect mark);

// The mark rectangle of the preview paper in page points of the page
// paper; the zero rectangle when any rectangle is empty.
QUORBEL_PREVIEW_EXPORT platform::gfx::Rect
getStampmarkDataTo72dpi(platform::gfx::Rect previewPaper, platform::gfx::Rect pagePaper, platform::gfx::Rect mark);

// The page paper's side that matches the preview paper's height, less the
// margin, over that height.
QUORBEL_PREVIEW_EXPORT double getPaperRectScale(int16_t margin, platform::gfx::Rect previewPaper,
                                                platform::gfx::Rect pagePaper);

// The centre of the rectangle (0 on an axis of zero extent).
QUORBEL_PREVIEW_EXPORT platform::gfx::Point getCenterMarkPoint(platform::gfx::Rect rect);

// Whether the point lies in the rectangle grown by one point to the right
// and upwards (left and bottom edges inside).
QUORBEL_PREVIEW_EXPORT bool checkRectContainsPointHit(platform::gfx::Point point, platform::gfx::Rect rect);

// The inner rectangle's size centred in the outer one.
QUORBEL_PREVIEW_EXPORT platform::gfx::Rect getCenterPositionRect(platform::gfx::Rect outer, platform::gfx::Rect inner);

// Orders two mark numbers (texts, null counting as 0) by their integer
// values: -1, 0 or 1. The context is not used.
QUORBEL_PREVIEW_EXPORT int userArraySort(const char* first, const char* second, void* context);

// Whether the file of the URL decodes as its picture type (6 JPEG, 5 PNG);
// other types (4 is PDF) and a null or empty URL are not checked and answer
// true. A regular file inside the user's stamp picture folder is then made
// readable by all (0644); no other file is touched.
QUORBEL_PREVIEW_EXPORT bool checkImageFileData(const char* url, int16_t imageType);
}

namespace dialog::preview {

// Mark angles are whole degrees; the drawing turns by radians.
inline constexpr double kDegreesPerRadian = 57.29577951308232;

// A path as the drawing operations hand it out, with the width it is
// stroked with.
struct StampPath {
    platform::gfx::Path path;
    double lineWidth = 1.0;
};

// Drawing modes of the path operations; any other mode only builds the path.
enum StampDrawMode : int16_t {
    kStampPathOnly = 0,
    kStampFill = 1,
    kStampStroke = 2,
};

// The stamp helpers; never instantiated.
class PDEStampMarkUtil {
public:
    PDEStampMarkUtil() = delete;

    // Device RGB of the colour code (1 black, 2 blue, 3 cyan, 4 green,
    // 5 magenta, 6 red, 7 yellow, others black) with the density level's
    // alpha (1 gives 0.1, 6 gives 1, others level / 6) or the given alpha.
    static platform::gfx::Color getStampMarkColor_color(int density, int colorCode);
    static platform::gfx::Color getStampMarkColor_alpha(int colorCode, float alpha);

    // Corners (x, y), (x + w, y), (x + w, y + h), (x, y + h).
    static void getPointFromRect(platform::gfx::Rect rect, platform::gfx::Point* point1, platform::gfx::Point* point2,
                                 platform::gfx::Point* point3, platform::gfx::Point* point4);
    // The same corners turned clockwise (in a y-up space) by the angle in
    // radians about the rectangle's centre.
    static void getRotationPoint(float radians, platform::gfx::Rect rect, platform::gfx::Point* point1,
                                 platform::gfx::Point* point2, platform::gfx::Point* point3,
                                 platform::gfx::Point* point4);
    static void getCenterPoint(platform::gfx::Rect rect, platform::gfx::Point* center);
    // Half the diagonal, and the centre.
    static void getAngleCenterPoint(platform::gfx::Rect rect, double* radius, platform::gfx::Point* center);
    // atan2 of half the height over half the width, in radians.
    static float atan2MarkSize(platform::gfx::Rect rect);
    // The direction of the vector in whole degrees, 0 to 360 (half up); 0
    // for the zero vector and for components that are not finite.
    static int getKakudo(double x, double y);
    // The square whose side is the diagonal, centred on the rectangle: it
    // holds the mark at every angle. getFrame answers the same.
    static platform::gfx::Rect getFrameRoundRect(platform::gfx::Rect rect);
    static platform::gfx::Rect getFrame(platform::gfx::Rect rect);
    // The square whose side is the larger side, centred on the rectangle.
    static platform::gfx::Rect getAngleFrameRect(platform::gfx::Rect rect);

    // The closed path through the four points (or the full circle) in the
    // caller's context: with a colour it becomes the fill and stroke colour,
    // then mode 1 fills and mode 2 strokes the path; other modes paint
    // nothing. The context may be null for mode 0.
    static StampPath drawRectAtPoint(platform::gfx::Context* context, const platform::gfx::Color* color, int16_t mode,
                                     platform::gfx::Point point1, platform::gfx::Point point2,
                                     platform::gfx::Point point3, platform::gfx::Point point4);
    static StampPath drawRectAtPoint(platform::gfx::Context* context, const platform::gfx::Color* color, int16_t mode,
                                     float lineWidth, platform::gfx::Point point1, platform::gfx::Point point2,
                                     platform::gfx::Point point3, platform::gfx::Point point4);
    static StampPath drawCircleAtPoint(platform::gfx::Context* context, const platform::gfx::Color* color, int16_t mode,
                                       platform::gfx::Point center, double radius);
};

}  // namespace dialog::preview
