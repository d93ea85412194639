// Gfx::opTab: the 73 content operators, sorted by the bytes of their names,
// with operand counts, operand checks and handlers.

#include "filter/interp/gfx.h"

// Maps each content operator's name to its operand count, operand checks and handler, with the
// checks spelled through short macros. One handler can serve several names: F and f both fill,
// while BMC and BDC begin marked content with one and two operands, so a shared handler has only
// the operand count it is passed to tell such forms apart. Letter case often separates stroke from
// fill, as in G and g, or plain from closing, as in S and s. The macros are undefined after the
// table so that their short names do not reach later code.
#define N tchkNone
#define NUM tchkNum
#define NUM2 tchkNum, tchkNum
// Expands to four checks with their commas, so that a row's brace list gets one check per operand;
// {NUM2, NUM} likewise gives the three of RG.
#define NUM4 NUM2, NUM2
#define NUM6 NUM4, NUM2

// Rows must stay in byte order, where * comes before capitals and capitals before small letters:
// T*, TD, TJ, Tc. A new row also needs numOps raised: too many rows do not compile, and too few
// leave empty entries at the end. Negative counts stand on the four operators whose operand number
// varies with the colour space. In scn a pattern name may follow the components, so its position
// varies and all five positions carry the same check.
const GfxOperator Gfx::opTab[Gfx::numOps] = {
    {"\"", 3, {NUM2, tchkString}, &Gfx::opMoveSetShowText},
    {"'", 1, {tchkString}, &Gfx::opMoveShowText},
    {"B", 0, {N}, &Gfx::opFillStroke},
    {"B*", 0, {N}, &Gfx::opEOFillStroke},
    {"BDC", 2, {tchkName, tchkProps}, &Gfx::opBeginMarkedContent},
    {"BI", 0, {N}, &Gfx::opBeginImage},
    {"BMC", 1, {tchkName}, &Gfx::opBeginMarkedContent},
    {"BT", 0, {N}, &Gfx::opBeginText},
    {"BX", 0, {N}, &Gfx::opBeginIgnoreUndef},
    {"CS", 1, {tchkName}, &Gfx::opSetStrokeColorSpace},
    {"DP", 2, {tchkName, tchkProps}, &Gfx::opMarkPoint},
    {"Do", 1, {tchkName}, &Gfx::opXObject},
    {"EI", 0, {N}, &Gfx::opEndImage},
    {"EMC", 0, {N}, &Gfx::opEndMarkedContent},
    {"ET", 0, {N}, &Gfx::opEndText},
    {"EX", 0, {N}, &Gfx::opEndIgnoreUndef},
    {"F", 0, {N}, &Gfx::opFill},
    {"G", 1, {NUM}, &Gfx::opSetStrokeGray},
    {"ID", 0, {N}, &Gfx::opImageData},
    {"J", 1, {tchkInt}, &Gfx::opSetLineCap},
    {"K", 4, {NUM4}, &Gfx::opSetStrokeCMYKColor},
    {"M", 1, {NUM}, &Gfx::opSetMiterLimit},
    {"MP", 1, {tchkName}, &Gfx::opMarkPoint},
    {"Q", 0, {N}, &Gfx::opRestore},
    {"RG", 3, {NUM2, NUM}, &Gfx::opSetStrokeRGBColor},
    {"S", 0, {N}, &Gfx::opStroke},
    {"SC", -4, {NUM4}, &Gfx::opSetStrokeColor},
    {"SCN", -5, {tchkSCN, tchkSCN, tchkSCN, tchkSCN, tchkSCN}, &Gfx::opSetStrokeColorN},
    {"T*", 0, {N}, &Gfx::opTextNextLine},
    {"TD", 2, {NUM2}, &Gfx::opTextMoveSet},
    {"TJ", 1, {tchkArray}, &Gfx::opShowSpaceText},
    {"TL", 1, {NUM}, &Gfx::opSetTextLeading},
    {"Tc", 1, {NUM}, &Gfx::opSetCharSpacing},
    {"Td", 2, {NUM2}, &Gfx::opTextMove},
    {"Tf", 2, {tchkName, tchkNum}, &Gfx::opSetFont},
    {"Tj", 1, {tchkString}, &Gfx::opShowText},
    {"Tm", 6, {NUM6}, &Gfx::opSetTextMatrix},
    {"Tr", 1, {tchkInt}, &Gfx::opSetTextRender},
    {"Ts", 1, {NUM}, &Gfx::opSetTextRise},
    {"Tw", 1, {NUM}, &Gfx::opSetWordSpacing},
    {"Tz", 1, {NUM}, &Gfx::opSetHorizScaling},
    {"W", 0, {N}, &Gfx::opClip},
    {"W*", 0, {N}, &Gfx::opEOClip},
    {"b", 0, {N}, &Gfx::opCloseFillStroke},
    {"b*", 0, {N}, &Gfx::opCloseEOFillStroke},
    {"c", 6, {NUM6}, &Gfx::opCurveTo},
    {"cm", 6, {NUM6}, &Gfx::opConcat},
    {"cs", 1, {tchkName}, &Gfx::opSetFillColorSpace},
    {"d", 2, {tchkArray, tchkNum}, &Gfx::opSetDash},
    {"d0", 2, {NUM2}, &Gfx::opSetCharWidth},
    {"d1", 6, {NUM6}, &Gfx::opSetCacheDevice},
    {"f", 0, {N}, &Gfx::opFill},
    {"f*", 0, {N}, &Gfx::opEOFill},
    {"g", 1, {NUM}, &Gfx::opSetFillGray},
    {"gs", 1, {tchkName}, &Gfx::opSetExtGState},
    {"h", 0, {N}, &Gfx::opClosePath},
    {"i", 1, {NUM}, &Gfx::opSetFlat},
    {"j", 1, {tchkInt}, &Gfx::opSetLineJoin},
    {"k", 4, {NUM4}, &Gfx::opSetFillCMYKColor},
    {"l", 2, {NUM2}, &Gfx::opLineTo},
    {"m", 2, {NUM2}, &Gfx::opMoveTo},
    {"n", 0, {N}, &Gfx::opEndPath},
    {"q", 0, {N}, &Gfx::opSave},
    {"re", 4, {NUM4}, &Gfx::opRectangle},
    {"rg", 3, {NUM2, NUM}, &Gfx::opSetFillRGBColor},
    {"ri", 1, {tchkName}, &Gfx::opSetRenderingIntent},
    {"s", 0, {N}, &Gfx::opCloseStroke},
    {"sc", -4, {NUM4}, &Gfx::opSetFillColor},
    {"scn", -5, {tchkSCN, tchkSCN, tchkSCN, tchkSCN, tchkSCN}, &Gfx::opSetFillColorN},
    {"sh", 1, {tchkName}, &Gfx::opShFill},
    {"v", 4, {NUM4}, &Gfx::opCurveTo1},
    {"w", 1, {NUM}, &Gfx::opSetLineWidth},
    {"y", 4, {NUM4}, &Gfx::opCurveTo2},
};

#undef N
#undef NUM
#undef NUM2
#undef NUM4
#undef NUM6
