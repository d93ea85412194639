#pragma once
// GfxImageColorMap: the bits and component count of an image's samples, as
// the output devices read them.

class GfxImageColorMap {
public:
    GfxImageColorMap(int bits, int nComps) : bits(bits), nComps(nComps) {}
    GfxImageColorMap(const GfxImageColorMap&) = delete;
    GfxImageColorMap& operator=(const GfxImageColorMap&) = delete;

    int getNumPixelComps() const { return nComps; }
    int getBits() const { return bits; }

private:
    int bits;
    int nComps;
};
