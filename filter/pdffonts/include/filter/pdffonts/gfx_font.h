#pragma once
// GfxFont and its kinds: simple fonts (Gfx8BitFont, Gfx8BitFontCID) and
// composite fonts (GfxCIDFont) built from a PDF font dictionary.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "filter/core/gstring.h"
#include "filter/fonts/cmap.h"
#include "filter/pdf/object.h"

class CharCodeToUnicode;
class Dict;
class TrueTypeFontFile;
struct BuiltinFontRec;

namespace filter::params {
class PrintParameter;
}

namespace platform::text {
class Font;
}

using CharCode = unsigned;
using Unicode = unsigned;

// Font type codes.
using GfxFontType = int;
constexpr GfxFontType fontUnknownType = 0;
constexpr GfxFontType fontType1 = 1;
constexpr GfxFontType fontType1C = 2;
constexpr GfxFontType fontType3 = 3;
constexpr GfxFontType fontTrueType = 4;
constexpr GfxFontType fontCIDType0 = 5;
constexpr GfxFontType fontCIDType0C = 6;
constexpr GfxFontType fontCIDType2 = 7;
// A CIDFontType2 font named by one of the two fixed-substitution names.
constexpr GfxFontType fontCIDType2Subst = 255;

// FontDescriptor Flags bits.
constexpr int fontFixedWidth = 1 << 0;
constexpr int fontSerif = 1 << 1;
constexpr int fontSymbolic = 1 << 2;
constexpr int fontItalic = 1 << 6;
constexpr int fontBold = 1 << 18;

class GfxFont {
public:
    // A new font of the kind the dictionary's Subtype names; never null, but
    // a composite font that could not be built is not ok. params (not owned)
    // gives the font and CMap configuration; it may be null (no name tables,
    // no CMaps).
    static std::unique_ptr<GfxFont> makeFont(const char* tag, Ref id, Dict* fontDict,
                                             filter::params::PrintParameter* params);

    virtual ~GfxFont();
    GfxFont(const GfxFont&) = delete;
    GfxFont& operator=(const GfxFont&) = delete;

    virtual bool isCIDFont() const { return false; }
    // 0 horizontal, 1 vertical.
    virtual int getWMode() const { return 0; }
    // Decodes one character of the len bytes at s and returns the bytes it
    // took (0 when len is not positive). code is the character code, CID or
    // glyph index; up to uSize Unicode values go to u and their count to
    // uLen; dx, dy are the advance in text space before font size and
    // scaling, ox, oy the vertical-writing origin (also kept as originX,
    // originY).
    virtual int getNextChar(const char* s, int len, CharCode* code, Unicode* u, int uSize, int* uLen, double* dx,
                            double* dy, double* ox, double* oy) = 0;
    virtual int isMissing() const { return missing; }

    GString* getTag() const { return tag.get(); }
    const Ref* getID() const { return &id; }
    bool matches(const char* tagA) const { return tag->cmp(tagA) == 0; }
    // The font name (the standard name for an alias), or null.
    GString* getName() const { return name.get(); }
    // The BaseFont as given, or null.
    GString* getOrigName() const { return origName ? origName.get() : name.get(); }
    GfxFontType getType() const { return type; }
    GString* getEmbeddedFontName() const { return embFontName.get(); }
    GString* getExtFontFile() const { return extFontFile.get(); }
    int getFlags() const { return flags; }
    bool isFixedWidth() const { return flags & fontFixedWidth; }
    bool isSerif() const { return flags & fontSerif; }
    bool isSymbolic() const { return flags & fontSymbolic; }
    bool isItalic() const { return flags & fontItalic; }
    bool isBold() const { return flags & fontBold; }
    const double* getFontBBox() const { return fontBBox; }
    double getAscent() const { return ascent; }
    double getDescent() const { return descent; }
    const double* getFontMatrix() const { return fontMat; }
    double getMissingWidth() const { return missingWidth; }
    // The CMap name of a composite font, else null.
    GString* getEncodingName() const { return encodingName.get(); }
    unsigned char getIsCIDSubstitutionFont() const { return isCIDSubstitutionFont; }
    void setIsCIDSubstitutionFont(unsigned char v) { isCIDSubstitutionFont = v; }
    // The embedded program stream, or a null object; owned by the font.
    Object* GetFontStream() { return &fontFile; }
    double getCapHeight() const { return capHeight; }
    double getStemV() const { return stemV; }
    double getStemH() const { return stemH; }
    double getAvgWidth() const { return avgWidth; }
    // The descriptor's MaxWidth.
    double getMaxWidth() const { return descMaxWidth; }
    double GetOriginX() const { return originX; }
    double GetOriginY() const { return originY; }
    int IsExistFontFile() const { return existFontFile; }
    bool isOk() const { return ok; }
    filter::params::PrintParameter* getPrintParameter() const { return params; }
    // The whole embedded program stream; empty when it gives no data.
    std::vector<char> readEmbFontFile();

protected:
    GfxFont(const char* tagA, Ref idA, GString* nameA, filter::params::PrintParameter* paramsA);
    // Flags, names, metrics and the font program of a FontDescriptor.
    void readFontDescriptor(Dict* fontDict);

    std::unique_ptr<GString> tag;
    Ref id;
    std::unique_ptr<GString> name;
    std::unique_ptr<GString> origName;  // only when name was replaced
    GfxFontType type = fontUnknownType;
    int flags = fontSerif;
    std::unique_ptr<GString> embFontName;
    std::unique_ptr<GString> extFontFile;
    double fontMat[6] = {1, 0, 0, 1, 0, 0};
    double fontBBox[4] = {0, 0, 0, 0};
    double missingWidth = 0;
    double ascent = 0.95;
    double descent = -0.35;
    bool ok = false;
    int missing = 1;
    Object fontFile;
    double capHeight = 0, stemV = 0, descMaxWidth = 0, stemH = 0, avgWidth = 0;
    double originX = 0, originY = 0;
    int existFontFile = 1;
    std::unique_ptr<GString> encodingName;
    unsigned char isCIDSubstitutionFont = 0;
    filter::params::PrintParameter* params;
};

class Gfx8BitFont : public GfxFont {
public:
    Gfx8BitFont(const char* tagA, Ref idA, GString* nameA, GfxFontType typeA, Dict* fontDict,
                filter::params::PrintParameter* paramsA);
    ~Gfx8BitFont() override;

    int getNextChar(const char* s, int len, CharCode* code, Unicode* u, int uSize, int* uLen, double* dx, double* dy,
                    double* ox, double* oy) override;

    // The 256 glyph names (null: none), owned by the font.
    char** getEncoding() { return enc.data(); }
    int getHasEncoding() const { return hasEncoding; }
    int getUsesMacRomanEnc() const { return usesMacRomanEnc; }
    int getHasDifferences() const { return hasDifferences; }
    // The largest entry of the Widths array.
    double getMaxWidth() const { return maxWidth; }
    double getWidth(int code) const { return widths[code & 0xFF]; }
    // The standard font the name stands for, or null.
    const BuiltinFontRec* getBuiltinFont() const { return builtinFont; }
    // The code-to-Unicode map with one reference for the caller.
    CharCodeToUnicode* getToUnicode();
    // The Type 3 CharProcs and Resources dictionaries, or null.
    Dict* getCharProcs();
    Dict* getResources();
    // The CharProcs entry of the code's glyph name, or a null object.
    Object* getCharProc(int code, Object* obj);
    // TrueType glyph indexes of the 256 codes.
    std::vector<unsigned short> getCodeToGIDMap(TrueTypeFontFile* ff);

protected:
    unsigned char drawAsCID = 1;

private:
    void setEncodingName(int code, const char* glyphName);
    void mapCodesToUnicode(Dict* fontDict);
    void readWidths(Dict* fontDict);

    std::array<char*, 256> enc{};
    std::array<std::unique_ptr<char[]>, 256> encOwned;  // entries of enc the font owns
    CharCodeToUnicode* ctu = nullptr;
    bool hasEncoding = false;
    bool usesMacRomanEnc = false;
    double widths[256];
    Object charProcs;
    Object resources;
    bool hasDifferences = false;
    double maxWidth = 0;
    const BuiltinFontRec* builtinFont = nullptr;
};

// A TrueType simple font with a Differences array, drawn like a CID font
// unless its glyph names could not all be turned into numbers.
class Gfx8BitFontCID : public Gfx8BitFont {
public:
    using Gfx8BitFont::Gfx8BitFont;
    bool isCIDFont() const override { return drawAsCID != 0; }
};

// Horizontal and vertical width exceptions of a CID font.
struct GfxFontCIDWidthExcep {
    CID first;
    CID last;
    double width;
};

struct GfxFontCIDWidthExcepV {
    CID first;
    CID last;
    double height;
    double vx, vy;
};

struct GfxFontCIDWidths {
    double defWidth = 1.0;
    double defHeight = -1.0;
    double defVY = 0.88;
    std::vector<GfxFontCIDWidthExcep> exceps;
    std::vector<GfxFontCIDWidthExcepV> excepsV;
};

class GfxCIDFont : public GfxFont {
public:
    GfxCIDFont(const char* tagA, Ref idA, GString* nameA, Dict* fontDict, filter::params::PrintParameter* paramsA);
    ~GfxCIDFont() override;

    bool isCIDFont() const override { return true; }
    int getWMode() const override;
    int getNextChar(const char* s, int len, CharCode* code, Unicode* u, int uSize, int* uLen, double* dx, double* dy,
                    double* ox, double* oy) override;

    // The CID-to-glyph map, or null when the font has no map stream.
    const unsigned short* getCIDToGID() const { return hasCIDToGID ? cidToGID.data() : nullptr; }
    int getCIDToGIDLen() const { return static_cast<int>(cidToGID.size()); }
    double getDW() const { return widths.defWidth; }
    const GfxFontCIDWidths& getWidths() const { return widths; }
    // The CMap's collection, or null without a CMap.
    GString* getCollection() const;
    // The CID-to-Unicode map with one reference for the caller, or null.
    CharCodeToUnicode* getToUnicode();
    // The platform text encoding (platform::core::Encoding) that decodes
    // strings of the named CMap, 0 for none.
    static uint32_t getCFStringEncording(const char* cmapName);

    // CIDToGIDMap streams are cut after this many entries (16-bit glyph indexes).
    static constexpr size_t kMaxCIDToGIDLen = 65536;

private:
    void readWidthArrays(Dict* desc);
    // Type 7 without a map: the glyph of the character in a platform font
    // of the font's name, or the CID when there is none.
    CharCode platformGlyph(const char* s, int n, CID cid);

    CMap* cMap = nullptr;
    CharCodeToUnicode* ctu = nullptr;
    GfxFontCIDWidths widths;
    std::vector<unsigned short> cidToGID;
    bool hasCIDToGID = false;
    // The platform font of the type 7 step, made once.
    std::shared_ptr<const platform::text::Font> platformFont;
    bool platformFontTried = false;
    uint32_t platformEncoding = 0;
};
