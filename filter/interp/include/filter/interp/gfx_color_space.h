#pragma once
// GfxColorSpace and its kinds: parsed from PDF colour-space objects, each
// knowing its component count, default colour and ranges, and converting a
// colour to gray, RGB and CMYK.

#include <memory>
#include <string>
#include <vector>

#include "filter/interp/gfx_color.h"
#include "filter/pdf/object.h"

class Function;
class GString;

enum GfxColorSpaceMode {
    csDeviceGray = 0,
    csCalGray = 1,
    csDeviceRGB = 2,
    csCalRGB = 3,
    csDeviceCMYK = 4,
    csLab = 5,
    csICCBased = 6,
    csIndexed = 7,
    csSeparation = 8,
    csDeviceN = 9,
    csPattern = 10,
};

// Nesting of spaces inside spaces (Indexed bases, alternates, Pattern
// underlying spaces).
inline constexpr int gfxColorSpaceMaxDepth = 8;

class GfxColorSpace {
public:
    GfxColorSpace() = default;
    virtual ~GfxColorSpace() = default;
    GfxColorSpace(const GfxColorSpace&) = delete;
    GfxColorSpace& operator=(const GfxColorSpace&) = delete;

    // A space from a name or an array; none on any failure. Owned by the
    // caller.
    static GfxColorSpace* parse(Object* csObj);
    // The same, depth spaces down.
    static GfxColorSpace* parse(Object* csObj, int depth);

    // A deep copy, owned by the caller.
    virtual GfxColorSpace* copy() = 0;
    virtual GfxColorSpaceMode getMode() = 0;
    virtual void getGray(GfxColor* color, int* gray) = 0;
    virtual void getRGB(GfxColor* color, GfxRGB* rgb) = 0;
    virtual void getCMYK(GfxColor* color, GfxCMYK* cmyk) = 0;
    virtual int getNComps() = 0;
    virtual void getDefaultColor(GfxColor* color) = 0;
    // Per component the value of sample 0 and the span to sample largest.
    virtual void getDefaultRanges(double* decodeLow, double* decodeRange, int largest);
    virtual int isNonMarking() { return 0; }

    static int getNumColorSpaceModes() { return 11; }
    // The name of a mode 0 .. 10; none otherwise.
    static const char* getColorSpaceModeName(int mode);
};

class GfxDeviceGrayColorSpace : public GfxColorSpace {
public:
    GfxColorSpace* copy() override { return new GfxDeviceGrayColorSpace(); }
    GfxColorSpaceMode getMode() override { return csDeviceGray; }
    void getGray(GfxColor* color, int* gray) override;
    void getRGB(GfxColor* color, GfxRGB* rgb) override;
    void getCMYK(GfxColor* color, GfxCMYK* cmyk) override;
    int getNComps() override { return 1; }
    void getDefaultColor(GfxColor* color) override { color->c[0] = 0; }
};

class GfxCalGrayColorSpace : public GfxColorSpace {
public:
    // From a dictionary's WhitePoint, BlackPoint and Gamma; defaults for
    // entries missing or mistyped.
    static GfxColorSpace* parse(Object* dictObj);
    GfxColorSpace* copy() override;
    GfxColorSpaceMode getMode() override { return csCalGray; }
    void getGray(GfxColor* color, int* gray) override;
    void getRGB(GfxColor* color, GfxRGB* rgb) override;
    void getCMYK(GfxColor* color, GfxCMYK* cmyk) override;
    int getNComps() override { return 1; }
    void getDefaultColor(GfxColor* color) override { color->c[0] = 0; }

    double whiteX = 1, whiteY = 1, whiteZ = 1;
    double blackX = 0, blackY = 0, blackZ = 0;
    double gamma = 1;
};

class GfxDeviceRGBColorSpace : public GfxColorSpace {
public:
    GfxColorSpace* copy() override { return new GfxDeviceRGBColorSpace(); }
    GfxColorSpaceMode getMode() override { return csDeviceRGB; }
    void getGray(GfxColor* color, int* gray) override;
    void getRGB(GfxColor* color, GfxRGB* rgb) override;
    void getCMYK(GfxColor* color, GfxCMYK* cmyk) override;
    int getNComps() override { return 3; }
    void getDefaultColor(GfxColor* color) override;
};

// Four-byte pixels whose fourth byte is padding; a copy is plain DeviceRGB.
class GfxDeviceRGBXColorSpace : public GfxDeviceRGBColorSpace {
public:
    int getNComps() override { return 4; }
};

class GfxCalRGBColorSpace : public GfxColorSpace {
public:
    static GfxColorSpace* parse(Object* dictObj);
    GfxColorSpace* copy() override;
    GfxColorSpaceMode getMode() override { return csCalRGB; }
    void getGray(GfxColor* color, int* gray) override;
    void getRGB(GfxColor* color, GfxRGB* rgb) override;
    void getCMYK(GfxColor* color, GfxCMYK* cmyk) override;
    int getNComps() override { return 3; }
    void getDefaultColor(GfxColor* color) override;

    double whiteX = 1, whiteY = 1, whiteZ = 1;
    double blackX = 0, blackY = 0, blackZ = 0;
    double gammaR = 1, gammaG = 1, gammaB = 1;
    double mat[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

class GfxDeviceCMYKColorSpace : public GfxColorSpace {
public:
    GfxColorSpace* copy() override { return new GfxDeviceCMYKColorSpace(); }
    GfxColorSpaceMode getMode() override { return csDeviceCMYK; }
    void getGray(GfxColor* color, int* gray) override;
    // Multilinear interpolation over the 16 corners of the CMYK cube.
    void getRGB(GfxColor* color, GfxRGB* rgb) override;
    void getCMYK(GfxColor* color, GfxCMYK* cmyk) override;
    int getNComps() override { return 4; }
    void getDefaultColor(GfxColor* color) override;
};

class GfxLabColorSpace : public GfxColorSpace {
public:
    static GfxColorSpace* parse(Object* dictObj);
    GfxColorSpace* copy() override;
    GfxColorSpaceMode getMode() override { return csLab; }
    void getGray(GfxColor* color, int* gray) override;
    void getRGB(GfxColor* color, GfxRGB* rgb) override;
    void getCMYK(GfxColor* color, GfxCMYK* cmyk) override;
    int getNComps() override { return 3; }
    void getDefaultColor(GfxColor* color) override;
    void getDefaultRanges(double* decodeLow, double* decodeRange, int largest) override;

    double whiteX = 1, whiteY = 1, whiteZ = 1;
    double blackX = 0, blackY = 0, blackZ = 0;
    double aMin = -100, aMax = 100, bMin = -100, bMax = 100;
    double kr = 1, kg = 1, kb = 1;
};

class GfxICCBasedColorSpace : public GfxColorSpace {
public:
    // Takes alt; nComps is cut to 1 .. 32. profile may be none.
    GfxICCBasedColorSpace(int nComps, GfxColorSpace* alt, Ref* profile);
    static GfxColorSpace* parse(Object* arr, int depth);
    GfxColorSpace* copy() override;
    GfxColorSpaceMode getMode() override { return csICCBased; }
    void getGray(GfxColor* color, int* gray) override { alt->getGray(color, gray); }
    void getRGB(GfxColor* color, GfxRGB* rgb) override { alt->getRGB(color, rgb); }
    void getCMYK(GfxColor* color, GfxCMYK* cmyk) override { alt->getCMYK(color, cmyk); }
    int getNComps() override { return nComps; }
    void getDefaultColor(GfxColor* color) override;
    void getDefaultRanges(double* decodeLow, double* decodeRange, int largest) override;

    GfxColorSpace* getAlt() const { return alt.get(); }
    Ref getProfile() const { return profile; }
    double getRangeMin(int i) const { return rangeMin[i]; }
    double getRangeMax(int i) const { return rangeMax[i]; }

private:
    int nComps;
    std::unique_ptr<GfxColorSpace> alt;
    // One pair for every component, so N up to 32 keeps its ranges.
    double rangeMin[gfxColorMaxComps];
    double rangeMax[gfxColorMaxComps];
    Ref profile{0, 0};
};

class GfxIndexedColorSpace : public GfxColorSpace {
public:
    // Takes base; indexHigh is cut to 0 .. 255; the lookup table starts as
    // zeros.
    GfxIndexedColorSpace(GfxColorSpace* base, int indexHigh);
    static GfxColorSpace* parse(Object* arr, int depth);
    GfxColorSpace* copy() override;
    GfxColorSpaceMode getMode() override { return csIndexed; }
    void getGray(GfxColor* color, int* gray) override;
    void getRGB(GfxColor* color, GfxRGB* rgb) override;
    void getCMYK(GfxColor* color, GfxCMYK* cmyk) override;
    int getNComps() override { return 1; }
    void getDefaultColor(GfxColor* color) override { color->c[0] = 0; }
    void getDefaultRanges(double* decodeLow, double* decodeRange, int largest) override;

    GfxColorSpace* getBase() const { return base.get(); }
    int getIndexHigh() const { return indexHigh; }
    // (indexHigh + 1) · base components bytes.
    unsigned char* getLookup() { return lookup.data(); }
    // The base colour of the index in color; an index outside 0 ..
    // indexHigh is clamped into it. Returns baseColor.
    GfxColor* mapColorToBase(GfxColor* color, GfxColor* baseColor);

private:
    std::unique_ptr<GfxColorSpace> base;
    int indexHigh;
    std::vector<unsigned char> lookup;
};

class GfxSeparationColorSpace : public GfxColorSpace {
public:
    // Takes name, alt and func.
    GfxSeparationColorSpace(GString* name, GfxColorSpace* alt, Function* func);
    ~GfxSeparationColorSpace() override;
    static GfxColorSpace* parse(Object* arr, int depth);
    GfxColorSpace* copy() override;
    GfxColorSpaceMode getMode() override { return csSeparation; }
    void getGray(GfxColor* color, int* gray) override;
    void getRGB(GfxColor* color, GfxRGB* rgb) override;
    void getCMYK(GfxColor* color, GfxCMYK* cmyk) override;
    int getNComps() override { return 1; }
    void getDefaultColor(GfxColor* color) override { color->c[0] = gfxColorComp1; }
    int isNonMarking() override { return nonMarking; }

    GString* getName() const { return name.get(); }
    GfxColorSpace* getAlt() const { return alt.get(); }
    Function* getFunc() const { return func.get(); }
    // The alternate colour of color through the tint transform; components
    // the transform does not give are 0.
    void toAlt(GfxColor* color, GfxColor* altColor);

private:
    std::unique_ptr<GString> name;
    std::unique_ptr<GfxColorSpace> alt;
    std::unique_ptr<Function> func;
    int nonMarking;
};

class GfxDeviceNColorSpace : public GfxColorSpace {
public:
    // Takes alt and func; nComps is cut to 1 .. 32. The names start as none
    // and are set with setName.
    GfxDeviceNColorSpace(int nComps, GfxColorSpace* alt, Function* func);
    ~GfxDeviceNColorSpace() override;
    static GfxColorSpace* parse(Object* arr, int depth);
    GfxColorSpace* copy() override;
    GfxColorSpaceMode getMode() override { return csDeviceN; }
    void getGray(GfxColor* color, int* gray) override;
    void getRGB(GfxColor* color, GfxRGB* rgb) override;
    void getCMYK(GfxColor* color, GfxCMYK* cmyk) override;
    int getNComps() override { return nComps; }
    void getDefaultColor(GfxColor* color) override;
    int isNonMarking() override;

    // Takes name.
    void setName(int i, GString* name);
    GString* getColorantName(int i) const { return names[i].get(); }
    GfxColorSpace* getAlt() const { return alt.get(); }
    Function* getTintTransformFunc() const { return func.get(); }
    void toAlt(GfxColor* color, GfxColor* altColor);

private:
    int nComps;
    std::unique_ptr<GString> names[gfxColorMaxComps];
    std::unique_ptr<GfxColorSpace> alt;
    std::unique_ptr<Function> func;
};

class GfxPatternColorSpace : public GfxColorSpace {
public:
    // Takes under (none allowed).
    explicit GfxPatternColorSpace(GfxColorSpace* under);
    GfxColorSpace* copy() override;
    GfxColorSpaceMode getMode() override { return csPattern; }
    void getGray(GfxColor* color, int* gray) override;
    void getRGB(GfxColor* color, GfxRGB* rgb) override;
    void getCMYK(GfxColor* color, GfxCMYK* cmyk) override;
    int getNComps() override { return 0; }
    void getDefaultColor(GfxColor* color) override { color->c[0] = 0; }

    GfxColorSpace* getUnder() const { return under.get(); }

private:
    std::unique_ptr<GfxColorSpace> under;
};
