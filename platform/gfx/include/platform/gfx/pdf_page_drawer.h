#pragma once
// Drawing a page of a PDF file into a context. The drawing itself belongs to
// the job filter's own interpreter, which registers it here once at start;
// stamp marks, status sheets and the sheet bitmap reach it through
// drawPDFPage without depending on the interpreter.

#include <string>

namespace platform::gfx {

class Context;

inline constexpr int kPDFPageDrawn = 0;
// No drawer was registered.
inline constexpr int kPDFPageNoDrawer = -1;
// The file or the page cannot be opened.
inline constexpr int kPDFPageNotOpened = -2;

// Draws page pageNumber (from 1) in the page's own user space (points, y up,
// media box where the page puts it) under the context's transformation and
// clip; the context's state is as before afterwards. shouldStop, when not
// null, is asked between operations with stopData.
using PDFPageDrawer = int (*)(Context& ctx, const std::string& path, int pageNumber, bool (*shouldStop)(void*),
                              void* stopData);

// Registers the drawer (null removes it). Called before any drawing starts.
void setPDFPageDrawer(PDFPageDrawer drawer);

// The registered drawer's result, or kPDFPageNoDrawer.
int drawPDFPage(Context& ctx, const std::string& path, int pageNumber, bool (*shouldStop)(void*) = nullptr,
                void* stopData = nullptr);

}  // namespace platform::gfx
