/*
 * Keeps painting parameters as plain values behind inline setters and getters, so code that paints
 * a pixel reads the current state without passing it along. State common to both page kinds sits
 * in a base class; one derived class adds four-byte colours with attribute words, the other single
 * gray bytes. Raster operations are looked up once in the services tables, kept as a function
 * pointer and then called per pixel, so the operation has to be chosen before painting. Patterns,
 * services and directly set palettes are borrowed through pointers, while colours, masks and boxes
 * are copied in.
 */
#pragma once
// Rendering environments: the drawing state a band's replay sets and the
// painters read back, with the extent boxes and the alpha tables.

#include <array>
#include <cstdint>

#include "render/core/primitives.h"
#include "render/core/services.h"

namespace render {

// Left and right column, top and bottom row, all inclusive.
class CBoundingBox {
public:
    int32_t GetLx() const { return lx_; }
    int32_t GetRx() const { return rx_; }
    int32_t GetTy() const { return ty_; }
    int32_t GetDy() const { return dy_; }
    void SetLx(int32_t v) { lx_ = v; }
    void SetRx(int32_t v) { rx_ = v; }
    void SetTy(int32_t v) { ty_ = v; }
    void SetDy(int32_t v) { dy_ = v; }
    // The order is left, right, top, bottom, not the two corners; all four are int32_t, so swapped
    // arguments still compile. A box over columns 10 to 20 and rows 5 to 6 is SetBBox(10, 20, 5,
    // 6).
    void SetBBox(int32_t lx, int32_t rx, int32_t ty, int32_t dy)
    {
        lx_ = lx;
        rx_ = rx;
        ty_ = ty;
        dy_ = dy;
    }
    // A null box leaves the current bounds as they are; it does not reset them to the empty state.
    void SetBBox(const CBoundingBox* other)
    {
        if (other != nullptr) {
            *this = *other;
        }
    }
    // The empty state: the first painted area replaces it through min/max.
    void InitBBox(int32_t width, int32_t height) { SetBBox(width - 1, 0, height - 1, 0); }
    // Widens the box over [x0..x1] x [y0..y1].
    void Grow(int32_t x0, int32_t x1, int32_t y0, int32_t y1);

private:
    // As the bounds are inclusive, these zeros describe the one pixel (0, 0), not an empty box.
    // Call InitBBox before collecting extents, or that pixel stays part of the result: for a 100 x
    // 50 area it stores 99, 0, 49, 0, with left beyond right and top beyond bottom.
    int32_t lx_ = 0;
    int32_t rx_ = 0;
    int32_t ty_ = 0;
    int32_t dy_ = 0;
};

// Red, green and blue masks and an alpha byte; 255 means the table is off.
class CTableAlpha {
public:
    void InitTableAlpha();
    void SetTableAlpha(const CTableAlpha* other);
    void SetTableAlpha(const ColorMask* red, const ColorMask* green, const ColorMask* blue, uint8_t alpha);
    int CompareTableAlpha(const CTableAlpha* other) const;
    // The mask getters return pointers into this object, so a later SetTableAlpha shows through
    // them and they end with the table.
    const ColorMask* GetRedMask() const { return &red_; }
    const ColorMask* GetGreenMask() const { return &green_; }
    const ColorMask* GetBlueMask() const { return &blue_; }
    uint8_t GetAlpha() const { return alpha_; }

private:
    ColorMask red_{0, 255};
    ColorMask green_{0, 255};
    ColorMask blue_{0, 255};
    uint8_t alpha_ = 255;
};
// Three 2-byte masks and the alpha byte without padding: 3 x 2 + 1 = 7. A wider member, or one
// with stricter alignment, stops the build here.
static_assert(sizeof(CTableAlpha) == 7);

// A pattern (screen) as the painters see it. Depth 0 is solid colour.
struct IMImage {
    // Borrowed: copying the record copies this pointer and not the pixels, so the pixel data must
    // outlive every environment that still holds the record.
    const void* data;
    int32_t width;
    int32_t height;
    int32_t rowLength;
    int32_t depth;
    int32_t word4;
    int32_t word5;
};

// Attribute word indexes of the colour environment.
enum tag_COLOR_ATTR : int {
    kAttrImage = 0,
    kAttrGraphics = 1,
    kAttrText = 2,
    kAttrLine = 3,
    kAttrSpare = 4,
    kAttrWhite = 5,
    kAttrSelected = 6,
    // Sizes attributes_, so it must stay one above the highest index; a new index goes before it,
    // and the range stated at GetAttribute changes with it.
    kAttrCount = 7
};

// State common to colour and gray painting. Nothing here is virtual, the destructor included, so
// an environment must be destroyed as the type it was created as, not through a pointer to this
// base.
class CEnvironment {
public:
    // The services table is kept by pointer and read again at each SetLogicalFunc of the derived
    // classes, so it must outlive the environment.
    explicit CEnvironment(const RenderServices* services) : services_(services) {}

    void InitEnv(int32_t width, int32_t height);

    // The leading fields of the environment are the pattern record.
    const IMImage* GetPattern() const { return &pattern_; }
    // Copies the seven fields of the record. Unlike the palette and colour setters that take
    // pointers, it has no null check, so image must point at a record; solid colour is asked for
    // with a record of depth 0.
    void SetPattern(const IMImage* image) { pattern_ = *image; }
    int32_t GetPatOffset() const { return patternOffset_; }
    void SetPatternOffset(int32_t v) { patternOffset_ = v; }
    int32_t GetSrcMode() const { return srcMode_; }
    void SetSrcMode(int32_t v) { srcMode_ = v; }
    int32_t GetPatMode() const { return patMode_; }
    void SetPatMode(int32_t v) { patMode_ = v; }
    int32_t GetXMagnify() const { return xMagnify_; }
    void SetXMagnify(int32_t v) { xMagnify_ = v; }
    int32_t GetYMagnify() const { return yMagnify_; }
    void SetYMagnify(int32_t v) { yMagnify_ = v; }
    int32_t GetLeftMask() const { return leftMask_; }
    int32_t GetTopMask() const { return topMask_; }
    // Clears the top mask as well, so that a value left by an earlier SetMask2 does not carry over
    // into a paint that has a left mask alone.
    void SetMask1(int32_t left)
    {
        leftMask_ = left;
        topMask_ = 0;
    }
    // Takes top before left, the reverse of the order in which the fields are declared; both are
    // int32_t, so a swap goes unnoticed by the compiler.
    void SetMask2(int32_t top, int32_t left)
    {
        topMask_ = top;
        leftMask_ = left;
    }
    int32_t GetByteMask() const { return byteMask_; }
    void SetByteMask(int32_t v) { byteMask_ = v; }
    const IMRgbColor* GetColorPalette() const { return palette_; }
    // Installs a copy of count entries padded to 256 with black, so that any
    // index byte reads an entry.
    void InstallPalette(const IMRgbColor* entries, int32_t count);
    // Keeps the caller's pointer, with no copy and no padding, in contrast to InstallPalette. The
    // entries must therefore stay alive while painters read them and must cover each index the
    // image uses. Null keeps the palette already set, so this call cannot clear it.
    void SetColorPalette(const IMRgbColor* palette)
    {
        if (palette != nullptr) {
            palette_ = palette;
        }
    }
    // Hands out the box itself, so painters can widen it in place through Grow; the image box
    // below is separate and has to be widened on its own.
    CBoundingBox* GetBBox() { return &drawnBox_; }
    CBoundingBox* GetImageBBox() { return &imageBox_; }
    // Replaces the drawn box and leaves imageBox_ untouched.
    void SetBBox(int32_t lx, int32_t rx, int32_t ty, int32_t dy) { drawnBox_.SetBBox(lx, rx, ty, dy); }
    uint8_t GetExecuteAlphaBlend() const { return alphaBlendOn_; }
    // The switch and the constant alpha are independent fields: turning blending on or off does
    // not change constAlpha_, and setting an alpha does not turn blending on.
    void SetExecuteAlphaBlend(uint8_t v) { alphaBlendOn_ = v; }
    uint8_t GetConstAlphaBlend() const { return constAlpha_; }
    void SetConstAlphaBlend(uint8_t v) { constAlpha_ = v; }
    int32_t GetQuantType() const { return quantType_; }
    void SetQuantType(int32_t v) { quantType_ = v; }
    int32_t GetQuantThreshold() const { return quantThreshold_; }

protected:
    const RenderServices* services_;
    // There is no public setter: the value comes from this class or a derived one, which is why it
    // is protected and not private.
    int32_t quantThreshold_ = 0;

private:
    IMImage pattern_{};
    int32_t patternOffset_ = 0;
    int32_t srcMode_ = 1;
    int32_t patMode_ = 1;
    int32_t xMagnify_ = 0x10000;
    int32_t yMagnify_ = 0x10000;
    int32_t leftMask_ = 0;
    int32_t topMask_ = 0;
    int32_t byteMask_ = 0;
    const IMRgbColor* palette_ = nullptr;
    // One entry for each value of an index byte, 0 to 255. With a 16-entry palette installed,
    // index 200 lands in the black padding and not past the end of the table.
    std::array<IMRgbColor, 256> paddedPalette_{};
    CBoundingBox drawnBox_;
    CBoundingBox imageBox_;
    uint8_t alphaBlendOn_ = 0;
    uint8_t constAlpha_ = 255;
    int32_t quantType_ = 0;
};

class CRGBXEnvironment : public CEnvironment {
public:
    CRGBXEnvironment(const RenderServices* services, const uint8_t* table, int count);

    CRGBXEnvironment* SetParamEx(const uint8_t* table, int count);
    void InitEnvironment(int32_t width, int32_t height);

    // The operation code is used directly as the table index, so the table needs an entry for each
    // code that is set. The lookup happens here once, which leaves a single indirect call per
    // pixel.
    void SetLogicalFunc(uint8_t rop) { logicalFunc_ = services_->logicalFuncTable[rop]; }
    ColourRop GetLogicalFunc() const { return logicalFunc_; }
    // Calls through logicalFunc_ without a check. The pointer starts null, so an operation must
    // have been selected before the first pixel.
    uint32_t LogicalFunc(uint32_t s, uint32_t p, uint32_t d, uint32_t attr) const
    {
        return logicalFunc_(s, p, d, attr);
    }

    // The pointer forms of the colour setters go through copyIf: the colour is copied, so the
    // caller's may go away, and null keeps the previous one.
    void SetSrcFGColor(const IMRgbColor* c) { copyIf(srcFG_, c); }
    void SetSrcBGColor(const IMRgbColor* c) { copyIf(srcBG_, c); }
    void SetPatFGColor(const IMRgbColor* c) { copyIf(patFG_, c); }
    void SetPatBGColor(const IMRgbColor* c) { copyIf(patBG_, c); }
    void SetSrcFGColor(uint8_t r, uint8_t g, uint8_t b, uint8_t x) { srcFG_ = {r, g, b, x}; }
    void SetSrcBGColor(uint8_t r, uint8_t g, uint8_t b, uint8_t x) { srcBG_ = {r, g, b, x}; }
    void SetPatFGColor(uint8_t r, uint8_t g, uint8_t b, uint8_t x) { patFG_ = {r, g, b, x}; }
    void SetPatBGColor(uint8_t r, uint8_t g, uint8_t b, uint8_t x) { patBG_ = {r, g, b, x}; }
    // The colours ending in A have storage of their own; setting one leaves its counterpart
    // without the A unchanged, so a caller that needs both must set both.
    void SetSrcFGColorA(const IMRgbColor* c) { copyIf(srcFGA_, c); }
    void SetSrcBGColorA(const IMRgbColor* c) { copyIf(srcBGA_, c); }
    void SetPatFGColorA(const IMRgbColor* c) { copyIf(patFGA_, c); }
    void SetPatBGColorA(const IMRgbColor* c) { copyIf(patBGA_, c); }
    void SetScreenTable(const ColorMask* r, const ColorMask* g, const ColorMask* b, uint8_t alpha)
    {
        screenTable_.SetTableAlpha(r, g, b, alpha);
    }
    void SetImageTable(const ColorMask* r, const ColorMask* g, const ColorMask* b, uint8_t alpha)
    {
        imageTable_.SetTableAlpha(r, g, b, alpha);
    }

    // The colour and table getters point at live members: a later setter changes what an already
    // fetched pointer reads. The Pack getters return a value, which stays as it was when fetched.
    const IMRgbColor* GetSrcFGColor() const { return &srcFG_; }
    const IMRgbColor* GetPatFGColor() const { return &patFG_; }
    uint32_t GetSrcFGColorPack() const { return pack(srcFG_); }
    uint32_t GetSrcBGColorPack() const { return pack(srcBG_); }
    uint32_t GetPatFGColorPack() const { return pack(patFG_); }
    uint32_t GetPatBGColorPack() const { return pack(patBG_); }
    const IMRgbColor* GetSrcFGColorA() const { return &srcFGA_; }
    const IMRgbColor* GetSrcBGColorA() const { return &srcBGA_; }
    const IMRgbColor* GetPatFGColorA() const { return &patFGA_; }
    const IMRgbColor* GetPatBGColorA() const { return &patBGA_; }
    const CTableAlpha* GetScreenTableAlpha() const { return &screenTable_; }
    const CTableAlpha* GetImageTableAlpha() const { return &imageTable_; }

    // Indexes 0..6; any other index answers 0 and selects nothing.
    uint32_t GetAttribute(int index) const;
    void SelectAttribute(int index);
    int CheckPSEUDO() const;

private:
    static void copyIf(IMRgbColor& to, const IMRgbColor* from)
    {
        if (from != nullptr) {
            to = *from;
        }
    }
    static uint32_t pack(const IMRgbColor& c);

    uint32_t attributes_[kAttrCount] = {};
    ColourRop logicalFunc_ = nullptr;
    CTableAlpha screenTable_;
    CTableAlpha imageTable_;
    IMRgbColor srcFG_{};
    IMRgbColor srcBG_{};
    IMRgbColor patFG_{};
    IMRgbColor patBG_{};
    IMRgbColor srcFGA_{};
    IMRgbColor srcBGA_{};
    IMRgbColor patFGA_{};
    IMRgbColor patBGA_{};
};

// Each colour is one byte here, so its alpha has a field of its own with a separate setter, and
// one mask each for image and pattern stands where the colour class has a table of three.
class CGrayEnvironment : public CEnvironment {
public:
    explicit CGrayEnvironment(const RenderServices* services) : CEnvironment(services) {}

    void InitEnvironment(int32_t width, int32_t height);

    // Reads the gray table, whose functions take three bytes and no attribute word; the same
    // operation code therefore gives a different function type than in the colour class.
    void SetLogicalFunc(uint8_t rop) { logicalFunc_ = services_->graylogicalFuncTable[rop]; }
    GrayRop GetLogicalFunc() const { return logicalFunc_; }
    uint8_t LogicalFunc(uint8_t s, uint8_t p, uint8_t d) const { return logicalFunc_(s, p, d); }

    void SetSrcFGColor(uint8_t v) { srcFG_ = v; }
    void SetSrcBGColor(uint8_t v) { srcBG_ = v; }
    void SetPatFGColor(uint8_t v) { patFG_ = v; }
    void SetPatBGColor(uint8_t v) { patBG_ = v; }
    void SetSrcFGColorA(uint8_t v) { srcFGA_ = v; }
    void SetSrcBGColorA(uint8_t v) { srcBGA_ = v; }
    void SetPatFGColorA(uint8_t v) { patFGA_ = v; }
    void SetPatBGColorA(uint8_t v) { patBGA_ = v; }
    void SetSrcFGColorAlpha(uint8_t v) { srcFGAlpha_ = v; }
    void SetSrcBGColorAlpha(uint8_t v) { srcBGAlpha_ = v; }
    void SetPatFGColorAlpha(uint8_t v) { patFGAlpha_ = v; }
    void SetPatBGColorAlpha(uint8_t v) { patBGAlpha_ = v; }
    void SetImageAlpha(uint8_t v) { imageAlpha_ = v; }
    void SetScreenAlpha(uint8_t v) { screenAlpha_ = v; }
    // Null keeps the mask already set, as for the pattern mask below; the plain byte setters have
    // no such "leave as is" value.
    void SetIGrayMask(const ColorMask* m)
    {
        if (m != nullptr) {
            imageGrayMask_ = *m;
        }
    }
    void SetPGrayMask(const ColorMask* m)
    {
        if (m != nullptr) {
            patternGrayMask_ = *m;
        }
    }

    uint8_t GetSrcFGColor() const { return srcFG_; }
    uint8_t GetSrcBGColor() const { return srcBG_; }
    uint8_t GetPatFGColor() const { return patFG_; }
    uint8_t GetPatBGColor() const { return patBG_; }
    uint8_t GetSrcFGColorA() const { return srcFGA_; }
    uint8_t GetSrcBGColorA() const { return srcBGA_; }
    uint8_t GetPatFGColorA() const { return patFGA_; }
    uint8_t GetPatBGColorA() const { return patBGA_; }
    uint8_t GetSrcFGColorAlpha() const { return srcFGAlpha_; }
    uint8_t GetSrcBGColorAlpha() const { return srcBGAlpha_; }
    uint8_t GetPatFGColorAlpha() const { return patFGAlpha_; }
    uint8_t GetPatBGColorAlpha() const { return patBGAlpha_; }
    uint8_t GetImageTableAlpha() const { return imageAlpha_; }
    uint8_t GetScreenTableAlpha() const { return screenAlpha_; }
    const ColorMask* GetImageGrayMask() const { return &imageGrayMask_; }
    const ColorMask* GetPatternGrayMask() const { return &patternGrayMask_; }

private:
    GrayRop logicalFunc_ = nullptr;
    // These two start at 0, whereas a CTableAlpha starts at 255, so the colour class's default
    // must not be assumed for a gray environment that has not been set up.
    uint8_t imageAlpha_ = 0;
    uint8_t screenAlpha_ = 0;
    ColorMask imageGrayMask_{};
    ColorMask patternGrayMask_{};
    uint8_t srcFG_ = 0, srcBG_ = 0, patFG_ = 0, patBG_ = 0;
    uint8_t srcFGA_ = 0, srcBGA_ = 0, patFGA_ = 0, patBGA_ = 0;
    uint8_t srcFGAlpha_ = 0, srcBGAlpha_ = 0, patFGAlpha_ = 0, patBGAlpha_ = 0;
};

// Source-over blending of one pixel; keeps the alpha it produced.
class CBlend {
public:
    uint8_t Blender(uint8_t source, uint8_t sourceAlpha, uint8_t band, uint8_t bandAlpha);
    uint32_t Blender(const IMRgbColor* source, uint8_t sourceAlpha, const IMRgbColor* band, uint8_t bandAlpha,
                     const uint32_t* attributeWord);
    // Belongs to the latest Blender call on this object, so read it before blending the next
    // pixel; before the first call it is 255. As the result lives in the object, concurrent
    // painters each need their own CBlend.
    uint8_t getAlpha() const { return resultAlpha_; }

private:
    uint8_t resultAlpha_ = 255;
};

}  // namespace render
