#pragma once
// GfxImageColorMap: an image's samples turned into colours through one
// lookup table per component, built from the bits, Decode and colour space.

#include <array>
#include <memory>
#include <vector>

#include "filter/interp/gfx_color.h"
#include "filter/interp/gfx_color_space.h"
#include "filter/pdf/object.h"

class GfxImageColorMap {
public:
    // Takes colorSpace, also when the map is not ok. decode may be a null
    // object (the space's default ranges) or an array of number pairs, one
    // pair per component of the space.
    GfxImageColorMap(int bits, Object* decode, GfxColorSpace* colorSpace);
    // A deep copy of other; the copy is ok.
    explicit GfxImageColorMap(GfxImageColorMap* other);
    ~GfxImageColorMap();
    GfxImageColorMap(const GfxImageColorMap&) = delete;
    GfxImageColorMap& operator=(const GfxImageColorMap&) = delete;

    int isOk() const { return ok; }
    GfxColorSpace* getColorSpace() const { return colorSpace.get(); }
    int getNumPixelComps() const { return nComps; }
    int getBits() const { return bits; }
    // The largest sample a table covers: 2^bits - 1 up to 8 bits, else 255.
    int getMaxPixel() const { return maxPixel; }

    // One pixel of getNumPixelComps() bytes (only the first for Indexed and
    // Separation images). Bytes above getMaxPixel() count as getMaxPixel(),
    // since JPEG samples are 8 bits whatever the dictionary says.
    // Where one sample decides the colour (one component, Indexed,
    // Separation), and for DeviceRGB, the converted colours are tabled on
    // first use, so those pixels cost table reads only.
    void getGray(const unsigned char* x, int* gray)
    {
        if (grayBySample != nullptr) {
            *gray = grayBySample[x[0]];
            return;
        }
        getGraySlow(x, gray);
    }
    void getRGB(const unsigned char* x, GfxRGB* rgb)
    {
        if (rgbBySample != nullptr) {
            *rgb = rgbBySample[x[0]];
            return;
        }
        getRGBSlow(x, rgb);
    }
    void getCMYK(const unsigned char* x, GfxCMYK* cmyk)
    {
        if (cmykBySample != nullptr) {
            *cmyk = cmykBySample[x[0]];
            return;
        }
        getCMYKSlow(x, cmyk);
    }
    // n pixels one after the other, as getRGB and getGray convert them.
    void getRGBLine(const unsigned char* x, GfxRGB* rgb, int n);
    // n pixels as R, G, B bytes (colToByte of getRGB) straight from byte
    // tables, where the map has them: 8-bit DeviceRGB and one-sample maps.
    // false, writing nothing, where it has none.
    bool getRGBBytesLine(const unsigned char* x, unsigned char* rgb, int n);
    void getGrayLine(const unsigned char* x, int* gray, int n);
    // The decoded colour in the image's own space, without the tables.
    void getColor(const unsigned char* x, GfxColor* color);

private:
    // Per-component tables of decoded values, built on the first lookup past
    // the first few.
    void buildTables();
    // Component k's decoded value for a sample: what the tables hold.
    GfxColorComp decoded(int k, int sample) const;
    void lookUp(const unsigned char* x, GfxColor* color, GfxColorSpace** space);
    // One sample decides the colour.
    bool bySample() const { return colorSpace2 != nullptr || nComps == 1; }
    void getGraySlow(const unsigned char* x, int* gray);
    void getRGBSlow(const unsigned char* x, GfxRGB* rgb);
    // Builds the RGB table this map can have; false when it has none.
    bool buildRGBTables();
    void getCMYKSlow(const unsigned char* x, GfxCMYK* cmyk);

    std::unique_ptr<GfxColorSpace> colorSpace;
    int bits;
    int nComps = 0;
    GfxColorSpace* colorSpace2 = nullptr;  // borrowed from colorSpace
    int nComps2 = 0;
    int maxPixel;
    std::array<std::vector<GfxColorComp>, gfxColorMaxComps> lookup;
    double decodeLow[gfxColorMaxComps] = {};
    double decodeRange[gfxColorMaxComps] = {};
    int ok = 1;
    bool tablesBuilt = false;
    int lookupsDirect = 0;

    // Converted colours by byte value (entries past maxPixel repeat it),
    // built once the first pixel is converted; a copy builds its own.
    bool grayTried = false;
    bool rgbTried = false;
    // Pixels converted without the tables so far; past the limit they are built.
    static constexpr int kPixelsBeforeTables = 64;
    int rgbDirect = 0;
    bool cmykTried = false;
    std::vector<int> grayTable;
    std::vector<GfxRGB> rgbTable;
    std::vector<GfxCMYK> cmykTable;
    std::vector<GfxColorComp> rgbCompTable;  // DeviceRGB: r, g, b tables of 256
    const int* grayBySample = nullptr;
    const GfxRGB* rgbBySample = nullptr;
    const GfxCMYK* cmykBySample = nullptr;
    const GfxColorComp* rgbByComp = nullptr;
    // colToByte of the RGB tables: 3 x 256 bytes by component, or 256
    // R, G, B triples by sample.
    std::vector<unsigned char> rgbByteTable;
};
