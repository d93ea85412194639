#pragma once
// Bounds on the images the interpreter hands on, and its image helpers.

#include <cstdint>

class GfxImageColorMap;
class PDFStream;

namespace gfx_image {

// Images with more pixels than this are dropped, not drawn (128 Mpixel, as
// for JPEG data).
inline constexpr uint64_t kMaxImagePixels = uint64_t{1} << 27;
// Sample bytes of one image (or soft mask) at most.
inline constexpr uint64_t kMaxImageBytes = uint64_t{1} << 30;
// Integers of a colour-key Mask array that are used.
inline constexpr int kMaxColorKeyValues = 64;
// Inline image data (before its filters) at most; longer data is stepped
// over and the image dropped.
inline constexpr uint64_t kMaxInlineImageBytes = uint64_t{1} << 26;
// Pixels a device converts between two looks at the job's cancel flag: a
// cancelled job leaves a huge image out rather than finish it.
inline constexpr uint64_t kPixelsBetweenCancelChecks = uint64_t{1} << 16;

// Whether an image of these sizes may be drawn: positive sizes, at most
// kMaxImagePixels pixels and kMaxImageBytes bytes of samples, computed
// without overflow.
bool sizeAllowed(int width, int height, int comps, int bits);

// Reads the image through ImagePDFStream and answers whether any pixel's
// red, green and blue differ (the pre-scan colour scan).
bool hasColor(PDFStream* str, int width, int height, GfxImageColorMap* colorMap);

// hasColor, with the answer kept with the stream when keep is set: the
// caller sets it when the colour map comes from the stream's dictionary
// alone, so the answer is the same wherever the object is drawn. A stream
// shared by every place that reaches its object (the document's cache) is
// then read once for the whole job.
bool hasColorKept(PDFStream* str, int width, int height, GfxImageColorMap* colorMap, bool keep);

}  // namespace gfx_image
