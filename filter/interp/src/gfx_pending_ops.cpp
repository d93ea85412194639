// Gfx operators whose handling comes with text, patterns and shadings:
// until then they keep no state and draw nothing.

#include "filter/interp/gfx.h"

void Gfx::opShFill(Object* /*args*/, int /*numArgs*/)
{}

void Gfx::doPathPattern(GfxState* /*st*/, int /*kind*/)
{}
void Gfx::doDashPattern(GfxState* /*st*/, int /*flag*/)
{}
void Gfx::doTilingPatternFill(GfxPattern* /*pattern*/, int /*stroke*/, int /*eoFill*/)
{}
void Gfx::doShadingPatternFill(GfxPattern* /*pattern*/, int /*stroke*/, int /*eoFill*/)
{}
void Gfx::doImagePattern(GfxState* /*st*/, Object* /*ref*/, PDFStream* /*str*/, int /*width*/, int /*height*/,
                         GfxImageColorMap* /*colorMap*/, int* /*maskColors*/, int /*inlineImg*/, int /*kind*/)
{}
void Gfx::doMaskImagePattern(GfxState* /*st*/, PDFStream* /*str*/, int /*width*/, int /*height*/, int /*invert*/,
                             int /*inlineImg*/)
{}
void Gfx::doMaskImagePatternType1(GfxState* /*st*/, PDFStream* /*str*/, int /*width*/, int /*height*/, int /*invert*/,
                                  int /*inlineImg*/)
{}
