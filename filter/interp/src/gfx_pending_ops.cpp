// Gfx operators whose handling comes with text:
// until then they keep no state and draw nothing.

#include "filter/interp/gfx.h"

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
