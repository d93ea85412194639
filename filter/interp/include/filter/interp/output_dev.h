#pragma once
// OutputDev: the device the content interpreter drives, one virtual call per
// state change, painted path, string and image, with the base behaviour a
// device inherits where it does not override.

class GfxState;
struct GfxRGB;
class GfxImageColorMap;
class GString;
class Object;
class PDFStream;
class Link;
class Catalog;
struct _DrvInfo;

namespace filter::job {
class TwoPass;
class PageController;
}  // namespace filter::job

class OutputDev {
public:
    // twoPass is borrowed and outlives the device; the page controller
    // starts as none.
    explicit OutputDev(filter::job::TwoPass* twoPass);
    virtual ~OutputDev();
    OutputDev(const OutputDev&) = delete;
    OutputDev& operator=(const OutputDev&) = delete;

    // Every device answers these three.
    virtual int upsideDown() = 0;
    virtual int useDrawChar() = 0;
    virtual int useTilingPatternFill() { return 0; }
    virtual int useShadedFills() { return 0; }
    virtual int interpretType3Chars() = 0;
    virtual int needNonText() { return 1; }
    // Whether forms and soft-mask groups are clipped to their BBox: the
    // interpreter then clips their content to the box through clip.
    virtual int useFormBBoxClip() { return 0; }

    // Stores the six entries a, b, c, d, e, f and their inverse. A matrix
    // that cannot be inverted gets the zero matrix as its inverse, so no
    // conversion ever yields a non-finite value.
    virtual void setDefaultCTM(double* ctm);

    virtual void startPage(int /*pageNum*/, GfxState* /*state*/) {}
    // state is null for a side without a page.
    virtual void endPage(GfxState* /*state*/) {}
    virtual void dummyEndPage() {}
    virtual void dump() {}

    // Device to user space through the inverse matrix.
    virtual void cvtDevToUser(int dx, int dy, double* ux, double* uy);
    // User to device space: 0.5 added, then truncated toward zero; results
    // beyond the int range saturate and a non-finite result gives 0.
    virtual void cvtUserToDev(double ux, double uy, int* dx, int* dy);

    virtual void drawLink(Link* /*link*/, Catalog* /*catalog*/) {}

    virtual void saveState(GfxState* /*state*/) {}
    virtual void restoreState(GfxState* /*state*/) {}

    // The twelve updates from updateLineDash to updateBlendMode.
    virtual void updateAll(GfxState* state);
    virtual void updateCTM(GfxState* /*state*/, double /*m11*/, double /*m12*/, double /*m21*/, double /*m22*/,
                           double /*m31*/, double /*m32*/)
    {}
    virtual void updateLineDash(GfxState* /*state*/) {}
    virtual void updateFlatness(GfxState* /*state*/) {}
    virtual void updateLineJoin(GfxState* /*state*/) {}
    virtual void updateLineCap(GfxState* /*state*/) {}
    virtual void updateMiterLimit(GfxState* /*state*/) {}
    virtual void updateLineWidth(GfxState* /*state*/) {}
    virtual void updateFillColor(GfxState* /*state*/) {}
    virtual void updateStrokeColor(GfxState* /*state*/) {}
    virtual void updateFillOpacity(GfxState* /*state*/) {}
    virtual void updateStrokeOpacity(GfxState* /*state*/) {}
    virtual void updateBlendMode(GfxState* /*state*/) {}
    virtual void beginTransparencyGroup(GfxState* /*state*/) {}
    // A knockout group, whose objects replace each other instead of being
    // composited over each other; a device without knockout draws it as a
    // group. endTransparencyGroup ends it.
    virtual void beginKnockoutGroup(GfxState* state) { beginTransparencyGroup(state); }
    virtual void endTransparencyGroup(GfxState* /*state*/) {}
    // A graphics state's soft mask: its group is drawn between beginSoftMask
    // and endSoftMask, which makes the mask of later drawing from the group's
    // alpha (alpha non-zero) or from its luminosity over the backdrop colour,
    // each value v then mapped to transfer[v] when a transfer table (256
    // entries) is given. clearSoftMask drops it. A device without soft masks
    // answers 0 to beginSoftMask: the group is then not drawn and later
    // drawing is unmasked.
    virtual int beginSoftMask(GfxState* /*state*/) { return 0; }
    virtual void endSoftMask(GfxState* /*state*/, int /*alpha*/, const GfxRGB& /*backdrop*/,
                             const unsigned char* /*transfer*/)
    {}
    virtual void clearSoftMask(GfxState* /*state*/) {}

    virtual void updateFont(GfxState* /*state*/) {}
    virtual void updateTextMat(GfxState* /*state*/) {}
    virtual void updateCharSpace(GfxState* /*state*/) {}
    virtual void updateRender(GfxState* /*state*/) {}
    virtual void updateRise(GfxState* /*state*/) {}
    virtual void updateWordSpace(GfxState* /*state*/) {}
    virtual void updateHorizScaling(GfxState* /*state*/) {}
    virtual void updateTextPos(GfxState* /*state*/) {}
    virtual void updateTextShift(GfxState* /*state*/, double /*shift*/) {}

    virtual void stroke(GfxState* /*state*/) {}
    virtual void fill(GfxState* /*state*/) {}
    virtual void eoFill(GfxState* /*state*/) {}
    virtual void clip(GfxState* /*state*/) {}
    virtual void eoClip(GfxState* /*state*/) {}
    virtual void clipToStrokePath(GfxState* /*state*/) {}

    virtual void beginString(GfxState* /*state*/, GString* /*s*/) {}
    virtual void endString(GfxState* /*state*/) {}
    virtual void drawChar(GfxState* /*state*/, double /*x*/, double /*y*/, double /*dx*/, double /*dy*/,
                          double /*originX*/, double /*originY*/, unsigned int /*code*/, unsigned int* /*u*/,
                          int /*uLen*/)
    {}
    virtual void drawString(GfxState* /*state*/, GString* /*s*/) {}
    // The text object ends ("ET"): what its strings gathered to clip with
    // becomes the clip.
    virtual void endTextObject(GfxState* /*state*/) {}
    virtual int beginType3Char(GfxState* /*state*/, unsigned int /*code*/, unsigned int* /*u*/, int /*uLen*/)
    {
        return 0;
    }
    virtual void endType3Char(GfxState* /*state*/) {}

    // The bases consume the data of an inline image (inlineImg non-zero) so
    // the content stream goes on after it; otherwise they do nothing.
    virtual void drawImageMask(GfxState* state, Object* ref, PDFStream* str, int width, int height, int invert,
                               int inlineImg);
    virtual void drawImage(GfxState* state, Object* ref, PDFStream* str, int width, int height,
                           GfxImageColorMap* colorMap, int* maskColors, int inlineImg, int kind);

    virtual void type3D0(GfxState* /*state*/, double /*wx*/, double /*wy*/) {}
    virtual void type3D1(GfxState* /*state*/, double /*wx*/, double /*wy*/, double /*llx*/, double /*lly*/,
                         double /*urx*/, double /*ury*/)
    {}
    virtual void psXObject(PDFStream* /*psStream*/, PDFStream* /*level1Stream*/) {}

    virtual void preRegistrationPattern(_DrvInfo* /*info*/) {}
    virtual void registrationPattern(GfxState* /*state*/, char* /*pixels*/, unsigned long /*width*/,
                                     unsigned long /*height*/, short /*id*/)
    {}
    virtual void postRegistrationPattern(GfxState* /*state*/, short /*id*/) {}
    // True once the device has ended the job on its own "ERROR:" line (a
    // side it could not print): the page loop stops and the job fails.
    virtual bool jobFailed() const { return false; }
    virtual int writePreCommands() { return 0; }
    virtual int writeDummyPageCommand() { return 0; }
    virtual int writeMDuplexPassCommand() { return 0; }
    virtual int isSupportAlphaBlend() { return 0; }

    // The pre-scan object given to the constructor (not owned).
    filter::job::TwoPass* getTwoPass() { return twoPass; }

    // The page controller of the running pass (not owned); valid only while
    // the page loop runs.
    void setPageController(filter::job::PageController* controller) { pageController = controller; }
    filter::job::PageController* getPageController() { return pageController; }

    // The default matrix and its inverse as setDefaultCTM left them.
    const double* getDefCTM() const { return defCTM; }
    const double* getDefICTM() const { return defICTM; }

private:
    filter::job::PageController* pageController = nullptr;
    filter::job::TwoPass* twoPass;
    double defCTM[6] = {1, 0, 0, 1, 0, 0};
    double defICTM[6] = {1, 0, 0, 1, 0, 0};
};
