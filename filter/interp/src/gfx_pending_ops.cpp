// Gfx operators whose handling comes with text, images, patterns and
// shadings: until then they keep no state and draw nothing, and an inline
// image's data is stepped over so that it is never read as operators.

#include "filter/interp/gfx.h"
#include "filter/interp/lexer.h"
#include "filter/interp/parser.h"
#include "filter/pdf/pdf_stream.h"

void Gfx::opMoveSetShowText(Object* /*args*/, int /*numArgs*/)
{}
void Gfx::opMoveShowText(Object* /*args*/, int /*numArgs*/)
{}
void Gfx::opBeginText(Object* /*args*/, int /*numArgs*/)
{}
void Gfx::opEndText(Object* /*args*/, int /*numArgs*/)
{}
void Gfx::opTextNextLine(Object* /*args*/, int /*numArgs*/)
{}
void Gfx::opTextMoveSet(Object* /*args*/, int /*numArgs*/)
{}
void Gfx::opShowSpaceText(Object* /*args*/, int /*numArgs*/)
{}
void Gfx::opSetTextLeading(Object* /*args*/, int /*numArgs*/)
{}
void Gfx::opSetCharSpacing(Object* /*args*/, int /*numArgs*/)
{}
void Gfx::opTextMove(Object* /*args*/, int /*numArgs*/)
{}
void Gfx::opSetFont(Object* /*args*/, int /*numArgs*/)
{}
void Gfx::opShowText(Object* /*args*/, int /*numArgs*/)
{}
void Gfx::opSetTextMatrix(Object* /*args*/, int /*numArgs*/)
{}
void Gfx::opSetTextRender(Object* /*args*/, int /*numArgs*/)
{}
void Gfx::opSetTextRise(Object* /*args*/, int /*numArgs*/)
{}
void Gfx::opSetWordSpacing(Object* /*args*/, int /*numArgs*/)
{}
void Gfx::opSetHorizScaling(Object* /*args*/, int /*numArgs*/)
{}
void Gfx::opSetCharWidth(Object* /*args*/, int /*numArgs*/)
{}
void Gfx::opSetCacheDevice(Object* /*args*/, int /*numArgs*/)
{}
void Gfx::opImageData(Object* /*args*/, int /*numArgs*/)
{}
void Gfx::opEndImage(Object* /*args*/, int /*numArgs*/)
{}
void Gfx::opShFill(Object* /*args*/, int /*numArgs*/)
{}

void Gfx::doImage(Object* /*ref*/, PDFStream* /*str*/, int /*inlineImg*/)
{}

void Gfx::doPathPattern(GfxState* /*st*/, int /*kind*/)
{}
void Gfx::doDashPattern(GfxState* /*st*/, int /*flag*/)
{}
void Gfx::doTilingPatternFill(GfxPattern* /*pattern*/, int /*stroke*/, int /*eoFill*/)
{}
void Gfx::doShadingPatternFill(GfxPattern* /*pattern*/, int /*stroke*/, int /*eoFill*/)
{}

void Gfx::opBeginImage(Object* /*args*/, int /*numArgs*/)
{
    skipInlineImage();
}

// The dictionary runs to ID; the data ends at an EI that stands between
// white space (or the stream's end) on both sides.
void Gfx::skipInlineImage()
{
    Object obj;
    for (contentParser->getObj(&obj); !obj.isEOF() && !obj.isCmd("ID"); contentParser->getObj(&obj)) {
        obj.free();
    }
    const bool sawID = obj.isCmd("ID");
    obj.free();
    if (!sawID) {
        return;
    }
    PDFStream* str = contentParser->getStream();
    int prev = ' ';
    for (;;) {
        const int c = str->getChar();
        if (c < 0) {
            return;
        }
        if (c == 'E' && prev >= 0 && lexCharClass(prev) == lexSpace && str->lookChar() == 'I') {
            str->getChar();
            const int next = str->lookChar();
            if (next < 0 || lexCharClass(next) == lexSpace) {
                return;
            }
            prev = 'I';
            continue;
        }
        prev = c;
    }
}
