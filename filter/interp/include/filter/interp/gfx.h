#pragma once
// Gfx: the content-stream interpreter. It reads operators and operands out
// of a content stream, checks them against the operator table and turns
// them into graphics-state changes and calls on the output device.

#include <array>
#include <concepts>
#include <map>
#include <memory>
#include <vector>

#include "filter/pdf/object.h"
#include "platform/pdf/memory_budget.h"

class Dict;
class GString;
class GfxAxialShading;
class GfxFunctionShading;
class GfxGouraudTriangleShading;
class GfxPatchMeshShading;
class GfxRadialShading;
class GfxShading;
class GfxTilingPattern;
struct GfxColor;
struct GfxPatch;
class GfxState;
class GfxResources;
class GfxPattern;
class GfxImageColorMap;
class OutputDev;
class Parser;
class PDFStream;

namespace filter::job {
class GlobalVPParams;
class TwoPass;
}  // namespace filter::job

namespace filter::params {
class PrintParameter;
}

namespace platform::gfx {
class Context;
}

// Frees image data handed to a cell drawing (gmalloc'ed; none is allowed).
void DataProviderReleaseDataCallback(void* info, const void* data, unsigned long size);

// Operand checks of the operator table.
enum TchkType {
    tchkBool = 0,
    tchkInt = 1,
    tchkNum = 2,
    tchkString = 3,
    tchkName = 4,
    tchkArray = 5,
    tchkProps = 6,  // dictionary or name
    tchkSCN = 7,    // number or name
    tchkNone = 8,   // accepts nothing
};

inline constexpr int maxArgs = 8;

class Gfx;

struct GfxOperator {
    char name[4];
    // n >= 0: exactly n operands; -n: up to n.
    int numArgs;
    TchkType tchk[maxArgs];
    void (Gfx::*func)(Object args[], int numArgs);
};

// A page or crop box as the interpreter takes it.
struct GfxBox {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
};

template <typename Rect>
concept GfxBoxLike = requires(Rect* r)
{
    r->x1 + r->y1 + r->x2 + r->y2;
};

class Gfx {
public:
    static constexpr int numOps = 73;
    // Forms (and every other nested content stream) deeper than this are
    // not interpreted: at most formNestingLimit + 1 levels run.
    static constexpr int formNestingLimit = 20;
    // Saved states beyond this depth are not made: q is ignored, and so is
    // the Q that matches it.
    static constexpr int maxSaveDepth = 512;
    // Points of one path; further segments are ignored.
    static constexpr int maxPathPoints = 1 << 22;
    // Device pixels a painted path may run through, in pages' areas: a
    // scan converter's work grows with the rows each segment crosses, and a
    // path of a million segments across the page would hold it for minutes.
    static constexpr double maxPathPages = 4;
    // Tile positions one pattern fill interprets; the rest are not drawn.
    static constexpr long maxTilesPerFill = 1 << 16;
    // Work a page may take, its nested content included, far above what
    // real pages need: past either the page ends the job with one
    // "ERROR:" line.
    static constexpr uint64_t maxOpsPerPage = uint64_t{1} << 24;
    static constexpr uint64_t maxNestedRunsPerPage = uint64_t{1} << 18;
    // Side of a registration cell in pixels at most (8 units at scale 16).
    static constexpr int maxPatternCellSide = 128;

    // Builds the interpreter for one page and starts the page on out.
    // resDict is the page's resource dictionary (none allowed, borrowed);
    // box the drawing box; with crop non-zero cropBox clips the page.
    // jobParams, when given, supplies the job's cancel flag and the model's
    // stroke-pattern support; without it the job never cancels.
    Gfx(OutputDev* out, int pageNum, Dict* resDict, double resolution, const GfxBox& box, int crop,
        const GfxBox& cropBox, int rotation, filter::params::PrintParameter* printParams,
        filter::job::GlobalVPParams* jobParams = nullptr);
    // The same over resources the page already built: pageRes (borrowed,
    // may be none) is the bottom level of the resource stack.
    Gfx(OutputDev* out, int pageNum, GfxResources* pageRes, double resolution, const GfxBox& box, int crop,
        const GfxBox& cropBox, int rotation, filter::params::PrintParameter* printParams,
        filter::job::GlobalVPParams* jobParams = nullptr);
    // The same from a page object that answers GetResources, and its boxes.
    template <typename Page, GfxBoxLike Rect>
    requires requires(Page* p)
    {
        {
            p->GetResources()
            } -> std::convertible_to<GfxResources*>;
    }
    Gfx(OutputDev* out, int pageNum, Page* page, double resolution, Rect* box, int crop, Rect* cropBox, int rotation,
        filter::params::PrintParameter* printParams, filter::job::GlobalVPParams* jobParams = nullptr)
        : Gfx(out, pageNum, page != nullptr ? page->GetResources() : nullptr, resolution, toBox(box), crop,
              toBox(cropBox), rotation, printParams, jobParams)
    {}
    // Restores every saved state, ends the page on the device and frees the
    // resource levels the interpreter pushed.
    ~Gfx();
    Gfx(const Gfx&) = delete;
    Gfx& operator=(const Gfx&) = delete;

    // Interprets one content stream (borrowed; reset and closed here).
    void display(PDFStream* str, int topLevel = 1);

    // Device saveState, then a copy of the state becomes current.
    void saveState();
    // The saved state becomes current (unchanged without one), then device
    // restoreState.
    void restoreState();
    // A new resource level over the current top (resDict may be none).
    void pushResources(Dict* resDict);
    void popResources();

    // Interprets a form's content with its matrix and resources; also the
    // way pattern cells and glyph procedures run. Every nested content
    // stream passes here, so one nesting count bounds forms, cells and
    // glyph procedures alike. A null matrix keeps the CTM as it is.
    // transpGroup: 0, kTransparencyGroup or kKnockoutGroup. With clipToBox
    // the content is clipped to bbox, in the form's space.
    static constexpr int kTransparencyGroup = 1;
    static constexpr int kKnockoutGroup = 2;
    void doForm1(Object* str, Dict* resDict, double* matrix, double* bbox, int transpGroup = 0, bool clipToBox = false);

    // The table entry of the operator, or none.
    static const GfxOperator* findOp(const char* name);
    static int checkArg(Object* arg, TchkType type);
    static const GfxOperator* getOpTable();

    GfxState* getState() { return state; }
    GfxResources* getResources() { return resStack; }
    const double* getPageMatrix() const { return pageMatrix; }
    int getFormNesting() const { return formNesting; }
    int getUndefDepth() const { return undefDepth; }
    int getClipMode() const { return clipMode; }
    int getFontUpdatePending() const { return fontUpdatePending; }

private:
    template <GfxBoxLike Rect>
    static GfxBox toBox(Rect* r)
    {
        return r != nullptr ? GfxBox{r->x1, r->y1, r->x2, r->y2} : GfxBox{};
    }

    // The initial state and the page start on the device, with the crop
    // clip when asked.
    void startPage(int pageNum, double resolution, const GfxBox& box, int crop, const GfxBox& cropBox, int rotation);
    void go(int topLevel);
    void execOp(Object* cmd, Object args[], int numArgs);
    bool isCancelled() const;
    // Whether the page's work stops: the job cancelled, or ended here by a
    // bound the page passed (a stream cut short, too much work).
    bool pageStopped();
    void failPage(const char* why);
    bool preScanBreak();
    // The pre-scan marking report of a painted object.
    void reportMarking();
    // Whether the path can reach the device: an invertible CTM, finite
    // device coordinates, all of it within the job's memory and a length
    // within the page's path cap.
    bool pathDrawable();
    // Whether the path's segments, summed in device pixels within the page,
    // stay within maxPathPages times its area; one "DEBUG:" line a page
    // when not.
    bool pathWithinCap();
    // Whether every point of the path is finite in device space.
    bool pathFinite();
    // Whether points more fit the current path, within maxPathPoints and
    // the job's memory; one "DEBUG:" line a path past the memory.
    bool pathRoom(int points);
    // The job's memory budget, or none.
    platform::pdf::MemoryBudget* jobMemory();

    // Graphics-state stack and no-op operators.
    void opSave(Object args[], int numArgs);
    void opRestore(Object args[], int numArgs);
    void opBeginIgnoreUndef(Object args[], int numArgs);
    void opEndIgnoreUndef(Object args[], int numArgs);
    void opBeginMarkedContent(Object args[], int numArgs);
    void opEndMarkedContent(Object args[], int numArgs);
    void opMarkPoint(Object args[], int numArgs);

    // Path construction and painting.
    void opMoveTo(Object args[], int numArgs);
    void opLineTo(Object args[], int numArgs);
    void opCurveTo(Object args[], int numArgs);
    void opCurveTo1(Object args[], int numArgs);
    void opCurveTo2(Object args[], int numArgs);
    void opRectangle(Object args[], int numArgs);
    void opClosePath(Object args[], int numArgs);
    void opClip(Object args[], int numArgs);
    void opEOClip(Object args[], int numArgs);
    void opEndPath(Object args[], int numArgs);
    void opStroke(Object args[], int numArgs);
    void opCloseStroke(Object args[], int numArgs);
    void opFill(Object args[], int numArgs);
    void opEOFill(Object args[], int numArgs);
    void opFillStroke(Object args[], int numArgs);
    void opEOFillStroke(Object args[], int numArgs);
    void opCloseFillStroke(Object args[], int numArgs);
    void opCloseEOFillStroke(Object args[], int numArgs);
    void doEndPath();
    void doFillPath(int eo);
    void doFillAndStroke(int eo, int close);
    void doPatternFill(int eoFill);
    void doPatternStroke();
    void doFillColorPattern(GfxState* st);
    void storeLastStrokeRGB();

    // Pattern fills and registration cells. While a cell is drawn
    // (pattern-painting state 1) paths, dashes and images go to the cell
    // bitmap instead of the device.
    void doPathPattern(GfxState* st, int kind);
    void doDashPattern(GfxState* st, int flag);
    void doTilingPatternFill(GfxPattern* pattern, int stroke, int eoFill);
    void doShadingPatternFill(GfxPattern* pattern, int stroke, int eoFill);
    // Tiles the current path with the cell; m1 maps pattern space to device
    // space.
    void doTilingFill(GfxTilingPattern* tPat, const double* m1, const double* box, int eoFill);
    // Draws the cell once into a bitmap and hands it to the device.
    void doTilingRegistration(GfxTilingPattern* tPat, const double* m1, double* box);
    // 0 when a cell was started (even without pixels), 1 when the cell is
    // refused (not square). The matrix is not used.
    int beginRegistrationPattern(GfxState* st, double* matrix, double* box);
    // Hands the cell to the device and frees it.
    void endRegistrationPattern(GfxState* st);

    // Shading fills: the shading cut into flat pieces filled one by one.
    // Types 4 and 5 go to the triangle fill, 6 and 7 to the patch fill.
    void doShadingFill(GfxShading* shading);
    void doFunctionShFill(GfxFunctionShading* shading);
    void doFunctionShFill1(GfxFunctionShading* shading, double x0, double y0, double x1, double y1, GfxColor* colors,
                           int depth);
    void doAxialShFill(GfxAxialShading* shading);
    void doRadialShFill(GfxRadialShading* shading);
    void doGouraudTriangleShFill(GfxGouraudTriangleShading* shading);
    void gouraudFillTriangle(double x0, double y0, const GfxColor* color0, double x1, double y1, const GfxColor* color1,
                             double x2, double y2, const GfxColor* color2, int nComps, int depth);
    void doPatchMeshShFill(GfxPatchMeshShading* shading);
    void fillPatch(const GfxPatch* patch, int nComps, int depth);
    // Fills the piece built as the current path in color, reporting it to
    // the pre-scan with count; a piece with a non-finite point is dropped.
    // The path is cleared either way.
    void fillShadingPiece(const GfxColor* color, int count);

    // Colour, dash and graphics-state operators.
    void opConcat(Object args[], int numArgs);
    void opSetLineWidth(Object args[], int numArgs);
    void opSetLineCap(Object args[], int numArgs);
    void opSetLineJoin(Object args[], int numArgs);
    void opSetMiterLimit(Object args[], int numArgs);
    void opSetDash(Object args[], int numArgs);
    void opSetFlat(Object args[], int numArgs);
    void opSetRenderingIntent(Object args[], int numArgs);
    void opSetExtGState(Object args[], int numArgs);
    void opSetFillColorSpace(Object args[], int numArgs);
    void opSetStrokeColorSpace(Object args[], int numArgs);
    void opSetFillColor(Object args[], int numArgs);
    void opSetStrokeColor(Object args[], int numArgs);
    void opSetFillColorN(Object args[], int numArgs);
    void opSetStrokeColorN(Object args[], int numArgs);
    void opSetFillGray(Object args[], int numArgs);
    void opSetStrokeGray(Object args[], int numArgs);
    void opSetFillRGBColor(Object args[], int numArgs);
    void opSetStrokeRGBColor(Object args[], int numArgs);
    void opSetFillCMYKColor(Object args[], int numArgs);
    void opSetStrokeCMYKColor(Object args[], int numArgs);
    void setColorSpace(Object args[], bool stroke);
    void setColor(Object args[], int numArgs, bool stroke);
    void setColorN(Object args[], int numArgs, bool stroke);
    void setDeviceColor(Object args[], int nComps, bool stroke);
    void tellColor(bool stroke, int hint);

    // XObjects and forms.
    void opXObject(Object args[], int numArgs);
    void doForm(Object* str);
    // A graphics state's SMask dictionary: its group drawn as the device's
    // soft mask.
    void doSoftMask(Object* smask);

    // Text operators; the shading operator and the image operators follow
    // them.
    void opMoveSetShowText(Object args[], int numArgs);
    void opMoveShowText(Object args[], int numArgs);
    void opBeginText(Object args[], int numArgs);
    void opEndText(Object args[], int numArgs);
    void opTextNextLine(Object args[], int numArgs);
    void opTextMoveSet(Object args[], int numArgs);
    void opShowSpaceText(Object args[], int numArgs);
    void opSetTextLeading(Object args[], int numArgs);
    void opSetCharSpacing(Object args[], int numArgs);
    void opTextMove(Object args[], int numArgs);
    void opSetFont(Object args[], int numArgs);
    void opShowText(Object args[], int numArgs);
    void opSetTextMatrix(Object args[], int numArgs);
    void opSetTextRender(Object args[], int numArgs);
    void opSetTextRise(Object args[], int numArgs);
    void opSetWordSpacing(Object args[], int numArgs);
    void opSetHorizScaling(Object args[], int numArgs);
    void opSetCharWidth(Object args[], int numArgs);
    void opSetCacheDevice(Object args[], int numArgs);
    // Shows one string with the current font and text state and advances
    // the text position by the string's whole advance.
    void doShowText(GString* s);
    void doShowWholeString(GString* s, int wMode);
    void doShowChars(GString* s, int wMode);
    void doShowType3Chars(GString* s);
    // A string filled with the state's fill pattern: the device turns it
    // into the current path, which the pattern fill then paints.
    void doPatternText(GString* s);
    // Whether the text position and the glyph matrix are finite in device
    // space, so that a device can place the string.
    bool textDrawable();
    void opBeginImage(Object args[], int numArgs);
    void opImageData(Object args[], int numArgs);
    void opEndImage(Object args[], int numArgs);
    void opShFill(Object args[], int numArgs);

    // Images: image XObjects (ref is the stream object) and inline images
    // (ref none, inlineImg 1). Bad parameters drop the image silently.
    void doImage(Object* ref, PDFStream* str, int inlineImg);
    // One "WARNING:" line a page, naming it, once an image drawn on it had
    // data that could not be decoded.
    void tellUndecodable(PDFStream* str);
    // Reads an inline image's dictionary up to ID and its data up to EI, and
    // returns a stream over the data with the dictionary's filters applied
    // (owned by the caller); none when the content ends before ID, or when
    // the data cannot be read or decoded (the data is stepped over then).
    PDFStream* buildImagePDFStream();
    // Image drawing inside a registration cell.
    void doImagePattern(GfxState* st, Object* ref, PDFStream* str, int width, int height, GfxImageColorMap* colorMap,
                        int* maskColors, int inlineImg, int kind);
    void doMaskImagePattern(GfxState* st, PDFStream* str, int width, int height, int invert, int inlineImg);
    void doMaskImagePatternType1(GfxState* st, PDFStream* str, int width, int height, int invert, int inlineImg);

    static const GfxOperator opTab[numOps];

    // Holds a form's or a pattern cell's content stream until the page
    // ends: its data are decoded once for the page, however often drawn.
    void holdForPage(const Object* stream);
    // Each held stream by its identity, with a reference of the page's.
    std::map<PDFStream*, Object> pageStreams;

    filter::job::TwoPass* twoPass;
    GfxResources* resStack = nullptr;
    OutputDev* out;
    GfxState* state = nullptr;
    int fontUpdatePending = 0;
    // updateFont calls made by string showing; a glyph procedure that
    // announces a font of its own leaves the device to hear the outer font
    // again.
    unsigned fontAnnouncements = 0;
    int clipMode = 0;  // 0 none, 1 non-zero winding, 2 even-odd
    int undefDepth = 0;
    double pageMatrix[6] = {1, 0, 0, 1, 0, 0};
    int formNesting = 0;
    Parser* contentParser = nullptr;

    int patWidth = 1;
    int patHeight = 1;
    int patCellKind = 0;
    int patFillBackground = 0;
    double lastStrokeRGB[3] = {1.0, 1.0, 1.0};
    int patPaintType = 2;
    double lastFillRGB[3] = {1.0, 1.0, 1.0};
    struct PatContextDeleter {
        void operator()(platform::gfx::Context* context) const;
    };
    // The cell being drawn and its pixels (4 x patWidth x patHeight bytes).
    std::unique_ptr<platform::gfx::Context, PatContextDeleter> patContext;
    std::vector<unsigned char> patPixels;
    // The patch mesh being filled when its patches hold parametric values.
    GfxPatchMeshShading* patchFuncShading = nullptr;

    filter::params::PrintParameter* printParams;
    filter::job::GlobalVPParams* jobParams;

    // The resource levels this interpreter built, bottom first; resStack is
    // the last.
    std::vector<std::unique_ptr<GfxResources>> resLevels;
    // States saved by saveState and not yet restored.
    int saveDepth = 0;
    // q operators ignored at the depth cap, whose Q are ignored in turn.
    int ignoredSaves = 0;
    // saveDepth when the content stream being run started.
    int streamBaseDepth = 0;
    // Nested content streams now running (display calls).
    int displayDepth = 0;
    // Points in the current path.
    int pathPoints = 0;
    // The current path's points on the job's memory, taken in steps as it
    // grows; whether the path ran past it.
    platform::pdf::MemoryHold pathHold;
    bool pathRefused = false;
    // The memory of the path each saved state keeps, innermost last.
    std::vector<platform::pdf::MemoryHold> savedPathHolds;
    // Whether a path was left out at the path cap on this page.
    bool pathCapMet = false;
    // Whether this page told of an image it could not decode.
    bool undecodableTold = false;
    // The page's area in device space (GfxState::pageDeviceBox).
    std::array<double, 4> pageBox{};
    // The nested streams running now, outermost first.
    std::vector<PDFStream*> runningForms;
    // The page's number, and the work done on it so far.
    int pageNumber = 0;
    uint64_t pageOps = 0;
    uint64_t nestedRuns = 0;
};
