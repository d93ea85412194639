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
    void getGray(const unsigned char* x, int* gray);
    void getRGB(const unsigned char* x, GfxRGB* rgb);
    void getCMYK(const unsigned char* x, GfxCMYK* cmyk);
    // The decoded colour in the image's own space, without the tables.
    void getColor(const unsigned char* x, GfxColor* color);

private:
    void buildTables();
    void lookUp(const unsigned char* x, GfxColor* color, GfxColorSpace** space);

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
};
