#pragma once
// GfxState: the interpreter's graphics state (matrix, colours, line and text
// attributes, the current path and the clip box) with the chain of states
// saved by q.

#include <array>
#include <memory>
#include <vector>

#include "filter/interp/gfx_color.h"

class GfxColorSpace;
class GfxPattern;
class GfxPath;
class GfxFont;
class Object;

class GfxState {
public:
    // The state of a new page: resolutions in dots per inch, the page box
    // (x1, y1, x2, y2) in user space, the rotation in degrees (other than
    // 90, 180 and 270 taken as 0) and the upside-down flag.
    GfxState(double hRes, double vRes, double x1, double y1, double x2, double y2, int rotation, int upsideDown);
    // The same from the page's rectangle, whose type the page module (built
    // on this one) defines.
    template <typename Rect>
    requires requires(Rect* r) { r->x1 + r->y1 + r->x2 + r->y2; }
    GfxState(double hRes, double vRes, Rect* page, int rotation, int upsideDown)
        : GfxState(hRes, vRes, page->x1, page->y1, page->x2, page->y2, rotation, upsideDown)
    {}
    // A deep copy without saved states.
    explicit GfxState(const GfxState* other);
    ~GfxState();
    GfxState(const GfxState&) = delete;
    GfxState& operator=(const GfxState&) = delete;

    // Owned by the caller.
    GfxState* copy() const { return new GfxState(this); }
    // A copy whose saved state is this one; the caller makes it current.
    // Without copyPath the path moves to the copy, and the saved state
    // keeps none for a restore.
    GfxState* save(bool copyPath = true);
    // Deletes this state and returns the saved one, which keeps this state's
    // current point and line start; without a saved state, this state.
    GfxState* restore();
    int hasSaves() const { return saved != nullptr; }

    double* getCTM() { return ctm; }
    double getX1() const { return px1; }
    double getY1() const { return py1; }
    double getX2() const { return px2; }
    double getY2() const { return py2; }
    double getPageWidth() const { return pageWidth; }
    double getPageHeight() const { return pageHeight; }
    int getRotate() const { return rotate; }

    GfxColorSpace* getFillColorSpace() const { return fillColorSpace.get(); }
    GfxColorSpace* getStrokeColorSpace() const { return strokeColorSpace.get(); }
    GfxColor* getFillColor() { return &fillColor; }
    GfxColor* getStrokeColor() { return &strokeColor; }
    GfxPattern* getFillPattern() const { return fillPattern.get(); }
    GfxPattern* getStrokePattern() const { return strokePattern.get(); }
    // Through the colour space; without one (set to none) black.
    void getFillGray(int* gray);
    void getStrokeGray(int* gray);
    void getFillRGB(GfxRGB* rgb);
    void getStrokeRGB(GfxRGB* rgb);
    void getFillCMYK(GfxCMYK* cmyk);
    void getStrokeCMYK(GfxCMYK* cmyk);

    GfxBlendMode getBlendMode() const { return blendMode; }
    double getFillOpacity() const { return fillOpacity; }
    double getStrokeOpacity() const { return strokeOpacity; }
    double getLineWidth() const { return lineWidth; }
    // The array stays owned by the state; none when the length is 0.
    void getLineDash(double** dash, int* length, double* phase);
    int getFlatness() const { return flatness; }
    int getLineJoin() const { return lineJoin; }
    int getLineCap() const { return lineCap; }
    double getMiterLimit() const { return miterLimit; }

    GfxFont* getFont() const { return font; }
    double getFontSize() const { return fontSize; }
    double* getTextMat() { return textMat; }
    double getCharSpace() const { return charSpace; }
    double getWordSpace() const { return wordSpace; }
    double getHorizScaling() const { return horizScaling; }
    double getLeading() const { return leading; }
    double getRise() const { return rise; }
    int getRender() const { return render; }

    GfxPath* getPath() const { return path.get(); }
    double getCurX() const { return curX; }
    double getCurY() const { return curY; }
    double getLineX() const { return lineX; }
    double getLineY() const { return lineY; }
    int isCurPt() const;
    int isPath() const;

    void getClipBBox(double* xMin, double* yMin, double* xMax, double* yMax) const;
    // The device box of the path last handed to clip, before intersection.
    void getClipBBox2(double* xMin, double* yMin, double* xMax, double* yMax) const;
    // The clip box in user space; a singular matrix, which draws nothing,
    // gives the empty box at the origin rather than non-finite bounds.
    void getUserClipBBox(double* xMin, double* yMin, double* xMax, double* yMax) const;
    int getGSPatternState() const { return patternState; }

    void transform(double x, double y, double* x2, double* y2) const;
    // The page box through the current CTM: least x and y, then greatest.
    // Taken as a page starts, it is the page's area in device space.
    std::array<double, 4> pageDeviceBox() const;
    void transformDelta(double x, double y, double* x2, double* y2) const;
    void textTransform(double x, double y, double* x2, double* y2) const;
    void textTransformDelta(double x, double y, double* x2, double* y2) const;
    double transformWidth(double w) const;
    double getTransformedLineWidth() const { return transformWidth(lineWidth); }
    double getTransformedFontSize() const;
    void getFontTransMat(double* m11, double* m12, double* m21, double* m22) const;

    // Each entry is clamped into -1e10 .. 1e10.
    void setCTM(double a, double b, double c, double d, double e, double f);
    void concatCTM(double a, double b, double c, double d, double e, double f);
    void shiftCTM(double tx, double ty);

    // These take ownership and delete what was held; none is allowed.
    void setFillColorSpace(GfxColorSpace* colorSpace);
    void setStrokeColorSpace(GfxColorSpace* colorSpace);
    void setFillPattern(GfxPattern* pattern);
    void setStrokePattern(GfxPattern* pattern);
    void setFillColor(const GfxColor* color) { fillColor = *color; }
    void setStrokeColor(const GfxColor* color) { strokeColor = *color; }

    void setBlendMode(GfxBlendMode mode) { blendMode = mode; }
    void setFillOpacity(double opacity) { fillOpacity = opacity; }
    void setStrokeOpacity(double opacity) { strokeOpacity = opacity; }
    void setLineWidth(double width) { lineWidth = width; }
    // Takes dash (new[]-allocated, or none).
    void setLineDash(double* dash, int length, double phase);
    void setFlatness(int value) { flatness = value; }
    void setLineJoin(int value) { lineJoin = value; }
    void setLineCap(int value) { lineCap = value; }
    void setMiterLimit(double limit) { miterLimit = limit; }
    void setFont(GfxFont* newFont, double size)
    {
        font = newFont;
        fontSize = size;
    }
    void setTextMat(double a, double b, double c, double d, double e, double f);
    void setCharSpace(double value) { charSpace = value; }
    void setWordSpace(double value) { wordSpace = value; }
    // percent · 0.01.
    void setHorizScaling(double percent) { horizScaling = 0.01 * percent; }
    void setLeading(double value) { leading = value; }
    void setRise(double value) { rise = value; }
    void setRender(int value) { render = value; }
    void setGSPatternState(int value) { patternState = value; }

    void setCurX(double x) { curX = x; }
    void setCurY(double y) { curY = y; }
    void textSetPos(double tx, double ty);
    void textMoveTo(double tx, double ty);
    void textShift(double tx, double ty);
    void shift(double dx, double dy);

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void closePath();
    void clearPath();
    // Takes the path.
    void setPath(GfxPath* newPath);

    void clip();
    void clipToStrokePath();

    // A name or an array of names; 1 when mode was set.
    static int parseBlendMode(Object* obj, GfxBlendMode* mode);

private:
    // The device bounding box of the current path, control points included.
    void pathBox(double* xMin, double* yMin, double* xMax, double* yMax) const;
    void intersectClip(double xMin, double yMin, double xMax, double yMax);

    double ctm[6];
    double px1, py1, px2, py2;
    double pageWidth, pageHeight;
    int rotate;

    std::unique_ptr<GfxColorSpace> fillColorSpace;
    std::unique_ptr<GfxColorSpace> strokeColorSpace;
    GfxColor fillColor{};
    GfxColor strokeColor{};
    std::unique_ptr<GfxPattern> fillPattern;
    std::unique_ptr<GfxPattern> strokePattern;
    GfxBlendMode blendMode = gfxBlendNormal;
    double fillOpacity = 1.0;
    double strokeOpacity = 1.0;

    double lineWidth = 1.0;
    std::unique_ptr<double[]> lineDash;
    int lineDashLength = 0;
    double lineDashStart = 0;
    int flatness = 1;
    int lineJoin = 0;
    int lineCap = 0;
    double miterLimit = 10.0;

    GfxFont* font = nullptr;
    double fontSize = 0;
    double textMat[6] = {1, 0, 0, 1, 0, 0};
    double charSpace = 0;
    double wordSpace = 0;
    double horizScaling = 1.0;
    double leading = 0;
    double rise = 0;
    int render = 0;

    std::unique_ptr<GfxPath> path;
    double curX = 0;
    double curY = 0;
    double lineX = 0;
    double lineY = 0;

    double clipXMin, clipYMin, clipXMax, clipYMax;
    int patternState = 0;
    double lastClipXMin = 0, lastClipYMin = 0, lastClipXMax = 0, lastClipYMax = 0;

    std::unique_ptr<GfxState> saved;
};
