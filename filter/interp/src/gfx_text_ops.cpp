// Gfx text operators: the text state, text positioning and string showing,
// with Type 3 glyph procedures and pattern-filled text.

#include <cmath>

#include "filter/core/gstring.h"
#include "filter/interp/gfx.h"
#include "filter/interp/gfx_pattern.h"
#include "filter/interp/gfx_resources.h"
#include "filter/interp/gfx_state.h"
#include "filter/interp/output_dev.h"
#include "filter/job/two_pass.h"
#include "filter/pdffonts/gfx_font.h"

namespace {

// Unicode values getNextChar may give for one character.
constexpr int maxCharUnicode = 8;

// Highest render mode a device draws; the modes above it ask the device
// for the glyph outlines as the current path.
constexpr int lastDrawnRender = 7;
constexpr int pathRenderOffset = 8;

// One character of a string, as the font decodes it.
struct TextChar {
    CharCode code = 0;
    Unicode u[maxCharUnicode] = {};
    int uLen = 0;
    double dx = 0;
    double dy = 0;
    double ox = 0;
    double oy = 0;
    int nBytes = 0;
    bool isSpace = false;
};

// Walks a string character by character; a font that takes no bytes ends
// the walk rather than looping on the same byte.
class TextWalker {
public:
    TextWalker(GfxFont* font, GString* s) : font_(font), p_(s->getCString()), left_(s->getLength()) {}

    bool next(TextChar* c)
    {
        if (left_ <= 0) {
            return false;
        }
        c->uLen = 0;
        c->nBytes =
            font_->getNextChar(p_, left_, &c->code, c->u, maxCharUnicode, &c->uLen, &c->dx, &c->dy, &c->ox, &c->oy);
        if (c->nBytes <= 0 || c->nBytes > left_) {
            left_ = 0;
            return false;
        }
        c->isSpace = c->nBytes == 1 && *p_ == ' ';
        p_ += c->nBytes;
        left_ -= c->nBytes;
        return true;
    }

private:
    GfxFont* font_;
    const char* p_;
    int left_;
};

bool allFinite(const double* v, int n)
{
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(v[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

void Gfx::opBeginText(Object* /*args*/, int /*numArgs*/)
{
    state->setTextMat(1, 0, 0, 1, 0, 0);
    state->textMoveTo(0, 0);
    out->updateTextMat(state);
    out->updateTextPos(state);
    fontUpdatePending = 1;
    reportMarking();
}

void Gfx::opEndText(Object* /*args*/, int /*numArgs*/)
{
    out->endTextObject(state);
}

void Gfx::opSetCharSpacing(Object args[], int /*numArgs*/)
{
    state->setCharSpace(args[0].getNum());
    out->updateCharSpace(state);
}

void Gfx::opSetWordSpacing(Object args[], int /*numArgs*/)
{
    state->setWordSpace(args[0].getNum());
    out->updateWordSpace(state);
}

void Gfx::opSetHorizScaling(Object args[], int /*numArgs*/)
{
    state->setHorizScaling(args[0].getNum());
    out->updateHorizScaling(state);
    fontUpdatePending = 1;
}

void Gfx::opSetTextLeading(Object args[], int /*numArgs*/)
{
    state->setLeading(args[0].getNum());
}

// An unknown font name leaves the font as it was.
void Gfx::opSetFont(Object args[], int /*numArgs*/)
{
    GfxFont* font = resStack != nullptr ? resStack->lookupFont(args[0].getName()) : nullptr;
    if (font == nullptr) {
        return;
    }
    state->setFont(font, args[1].getNum());
    fontUpdatePending = 1;
}

void Gfx::opSetTextRender(Object args[], int /*numArgs*/)
{
    state->setRender(args[0].getInt());
    out->updateRender(state);
}

void Gfx::opSetTextRise(Object args[], int /*numArgs*/)
{
    state->setRise(args[0].getNum());
    out->updateRise(state);
}

void Gfx::opTextMove(Object args[], int /*numArgs*/)
{
    state->textMoveTo(state->getLineX() + args[0].getNum(), state->getLineY() + args[1].getNum());
    out->updateTextPos(state);
}

void Gfx::opTextMoveSet(Object args[], int numArgs)
{
    state->setLeading(-args[1].getNum());
    opTextMove(args, numArgs);
}

void Gfx::opSetTextMatrix(Object args[], int /*numArgs*/)
{
    state->setTextMat(args[0].getNum(), args[1].getNum(), args[2].getNum(), args[3].getNum(), args[4].getNum(),
                      args[5].getNum());
    state->textMoveTo(0, 0);
    out->updateTextMat(state);
    out->updateTextPos(state);
    fontUpdatePending = 1;
}

void Gfx::opTextNextLine(Object* /*args*/, int /*numArgs*/)
{
    state->textMoveTo(state->getLineX(), state->getLineY() - state->getLeading());
    out->updateTextPos(state);
}

void Gfx::opShowText(Object args[], int /*numArgs*/)
{
    if (state->getFont() == nullptr) {
        return;
    }
    doShowText(args[0].getString());
}

void Gfx::opMoveShowText(Object args[], int /*numArgs*/)
{
    if (state->getFont() == nullptr) {
        return;
    }
    state->textMoveTo(state->getLineX(), state->getLineY() - state->getLeading());
    out->updateTextPos(state);
    doShowText(args[0].getString());
}

void Gfx::opMoveSetShowText(Object args[], int /*numArgs*/)
{
    if (state->getFont() == nullptr) {
        return;
    }
    state->setWordSpace(args[0].getNum());
    state->setCharSpace(args[1].getNum());
    state->textMoveTo(state->getLineX(), state->getLineY() - state->getLeading());
    out->updateWordSpace(state);
    out->updateCharSpace(state);
    out->updateTextPos(state);
    doShowText(args[2].getString());
}

// Numbers move the position against the writing direction by thousandths
// of the font size, its sign included; anything but numbers and strings
// is stepped over.
void Gfx::opShowSpaceText(Object args[], int /*numArgs*/)
{
    GfxFont* font = state->getFont();
    if (font == nullptr) {
        return;
    }
    const int wMode = font->getWMode();
    Object* array = &args[0];
    const int n = array->arrayGetLength();
    for (int i = 0; i < n; ++i) {
        if (i % 1024 == 1023 && isCancelled()) {
            return;
        }
        Object elem;
        array->arrayGet(i, &elem);
        if (elem.isNum()) {
            const double shift = -elem.getNum() * 0.001 * state->getFontSize();
            if (wMode != 0) {
                state->textShift(0, shift);
            } else {
                state->textShift(shift, 0);
            }
            out->updateTextShift(state, elem.getNum());
        } else if (elem.isString()) {
            doShowText(elem.getString());
        }
        elem.free();
    }
}

void Gfx::opSetCharWidth(Object args[], int /*numArgs*/)
{
    out->type3D0(state, args[0].getNum(), args[1].getNum());
}

void Gfx::opSetCacheDevice(Object args[], int /*numArgs*/)
{
    out->type3D1(state, args[0].getNum(), args[1].getNum(), args[2].getNum(), args[3].getNum(), args[4].getNum(),
                 args[5].getNum());
}

void Gfx::doShowText(GString* s)
{
    GfxFont* font = state->getFont();
    if (font == nullptr || s == nullptr) {
        return;
    }
    if (fontUpdatePending != 0) {
        out->updateFont(state);
        fontUpdatePending = 0;
        ++fontAnnouncements;
    }
    const int wMode = font->getWMode();
    const bool byChar = out->useDrawChar() != 0;
    if (byChar) {
        out->beginString(state, s);
    }
    if (font->getType() == fontType3 && out->interpretType3Chars() != 0) {
        doShowType3Chars(s);
    } else if (byChar) {
        doShowChars(s, wMode);
    } else {
        doShowWholeString(s, wMode);
    }
    if (byChar) {
        out->endString(state);
    }
}

// A matrix or position past the finite range would leave the device
// nothing to place; the string still advances the position.
bool Gfx::textDrawable()
{
    double m[4];
    state->getFontTransMat(&m[0], &m[1], &m[2], &m[3]);
    m[0] *= state->getHorizScaling();
    m[1] *= state->getHorizScaling();
    double pos[2];
    state->transform(state->getCurX(), state->getCurY(), &pos[0], &pos[1]);
    return allFinite(m, 4) && allFinite(pos, 2);
}

void Gfx::doShowWholeString(GString* s, int wMode)
{
    const int render = state->getRender();
    const bool patternText = render >= 0 && render <= 2 && state->getFillPattern() != nullptr;
    // The pre-scan draws no strings and reads no text position: only a
    // pattern's cells, which can bring colour, make a string worth walking.
    if (!patternText && twoPass != nullptr && twoPass->getTwoPassProc() == filter::job::kTwoPassScanPass) {
        return;
    }
    double dx = 0;
    double dy = 0;
    int nChars = 0;
    int nSpaces = 0;
    TextWalker walker(state->getFont(), s);
    TextChar c;
    while (walker.next(&c)) {
        dx += c.dx;
        dy += c.dy;
        ++nChars;
        nSpaces += c.isSpace ? 1 : 0;
    }
    const double spacing = nChars * state->getCharSpace() + nSpaces * state->getWordSpace();
    if (wMode != 0) {
        dx = dx * state->getFontSize();
        dy = dy * state->getFontSize() + spacing;
    } else {
        dx = (dx * state->getFontSize() + spacing) * state->getHorizScaling();
        dy = dy * state->getFontSize();
    }
    double tx = 0;
    double ty = 0;
    state->textTransformDelta(dx, dy, &tx, &ty);

    if (render >= 0 && render <= lastDrawnRender && textDrawable()) {
        if (patternText) {
            doPatternText(s);
        } else {
            out->drawString(state, s);
        }
    }
    state->shift(tx, ty);
}

// The stroke of modes 1 and 2 is drawn in mode 1 after the fill; the mode
// the content set stays for the strings after this one.
void Gfx::doPatternText(GString* s)
{
    const int render = state->getRender();
    GfxPattern* pattern = state->getFillPattern();
    const double x0 = state->getCurX();
    saveState();
    state->setRender(render + pathRenderOffset);
    out->drawString(state, s);
    const double x1 = state->getCurX();
    const double y1 = state->getCurY();
    if (pattern->getType() == 1) {
        doTilingPatternFill(pattern, 0, 0);
    } else if (pattern->getType() == 2) {
        doShadingPatternFill(pattern, 0, 0);
    } else {
        out->drawString(state, s);
    }
    state->setCurX(x1);
    state->setCurY(y1);
    state->clearPath();
    restoreState();
    state->setCurX(x0);
    if (render == 1 || render == 2) {
        state->setRender(1);
        out->drawString(state, s);
        state->setRender(render);
    }
}

void Gfx::doShowChars(GString* s, int wMode)
{
    double rx = 0;
    double ry = 0;
    state->textTransformDelta(0, state->getRise(), &rx, &ry);
    const int render = state->getRender();
    TextWalker walker(state->getFont(), s);
    TextChar c;
    while (walker.next(&c)) {
        double dx = 0;
        double dy = 0;
        const double spacing = state->getCharSpace() + (c.isSpace ? state->getWordSpace() : 0);
        if (wMode != 0) {
            dx = c.dx * state->getFontSize();
            dy = c.dy * state->getFontSize() + spacing;
        } else {
            dx = (c.dx * state->getFontSize() + spacing) * state->getHorizScaling();
            dy = c.dy * state->getFontSize();
        }
        double tx = 0;
        double ty = 0;
        state->textTransformDelta(dx, dy, &tx, &ty);
        double tox = 0;
        double toy = 0;
        state->textTransformDelta(c.ox * state->getFontSize(), c.oy * state->getFontSize(), &tox, &toy);
        if (render >= 0 && render <= lastDrawnRender && textDrawable()) {
            out->drawChar(state, state->getCurX() + rx, state->getCurY() + ry, tx, ty, tox, toy, c.code, c.u, c.uLen);
        }
        state->shift(tx, ty);
    }
}

// Each glyph procedure runs as a nested content stream in glyph space, so
// a glyph that shows text in its own font meets the nesting limit (or the
// already-running check) like a form that uses itself.
void Gfx::doShowType3Chars(GString* s)
{
    auto* font = dynamic_cast<Gfx8BitFont*>(state->getFont());
    if (font == nullptr) {
        return;
    }
    const double fontSize = state->getFontSize();
    const double hScale = state->getHorizScaling();

    // Glyph space to device space: the font matrix with the size and the
    // horizontal scaling on the glyph's own x, then the text matrix and
    // the CTM.
    const double* fm = font->getFontMatrix();
    const double* tm = state->getTextMat();
    const double* ctm = state->getCTM();
    const double a[4] = {fm[0] * fontSize * hScale, fm[1] * fontSize, fm[2] * fontSize * hScale, fm[3] * fontSize};
    const double b[4] = {a[0] * tm[0] + a[1] * tm[2], a[0] * tm[1] + a[1] * tm[3], a[2] * tm[0] + a[3] * tm[2],
                         a[2] * tm[1] + a[3] * tm[3]};
    const double glyph[4] = {b[0] * ctm[0] + b[1] * ctm[2], b[0] * ctm[1] + b[1] * ctm[3],
                             b[2] * ctm[0] + b[3] * ctm[2], b[2] * ctm[1] + b[3] * ctm[3]};
    const bool matrixOk = allFinite(glyph, 4);

    double rx = 0;
    double ry = 0;
    state->textTransformDelta(0, state->getRise(), &rx, &ry);
    double curX = state->getCurX();
    double curY = state->getCurY();
    const double lineX = state->getLineX();
    const double lineY = state->getLineY();
    Parser* const parser = contentParser;
    Dict* const resDict = font->getResources();
    double bbox[4];
    for (int i = 0; i < 4; ++i) {
        bbox[i] = font->getFontBBox()[i];
    }

    TextWalker walker(font, s);
    TextChar c;
    while (walker.next(&c)) {
        const double dx = (c.dx * fontSize + state->getCharSpace() + (c.isSpace ? state->getWordSpace() : 0)) * hScale;
        const double dy = c.dy * fontSize;
        double tx = 0;
        double ty = 0;
        state->textTransformDelta(dx, dy, &tx, &ty);
        double x = 0;
        double y = 0;
        state->transform(curX + rx, curY + ry, &x, &y);

        if (matrixOk && std::isfinite(x) && std::isfinite(y)) {
            saveState();
            state->setCTM(glyph[0], glyph[1], glyph[2], glyph[3], x, y);
            if (out->beginType3Char(state, c.code, c.u, c.uLen) == 0) {
                Object proc;
                font->getCharProc(static_cast<int>(c.code), &proc);
                if (proc.isStream()) {
                    const unsigned announced = fontAnnouncements;
                    doForm1(&proc, resDict, nullptr, bbox);
                    if (fontAnnouncements != announced) {
                        fontUpdatePending = 1;
                    }
                }
                out->endType3Char(state);
                proc.free();
            }
            restoreState();
        }
        curX += tx;
        curY += ty;
        state->moveTo(curX, curY);
        state->textSetPos(lineX, lineY);
        if (isCancelled()) {
            break;
        }
    }
    contentParser = parser;
}
