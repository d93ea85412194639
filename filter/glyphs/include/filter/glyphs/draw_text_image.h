#pragma once
// DrawTextImage: the glyphs of one shown string as 1-bit masks (or clip
// outlines) for the vector devices, drawn with the document's embedded font,
// an installed font of the same name or a substitute, and looked up in and
// added to the device's printer glyph cache.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "filter/core/gstring.h"
#include "filter/glyphs/font_cache.h"
#include "filter/pdffonts/gfx_font.h"
#include "platform/text/glyph.h"

class GfxState;
class UnicodeMap;
class EmbeddedFont;
class EmbeddedFontUnit;

namespace filter::job {
class GlobalVPParams;
}

// The job's character-clear (thickening) settings.
struct CharacterClear {
    int resolution = 0;         // dpi
    std::vector<int32_t> list;  // the model's modes at positions 1 to count; position 0 unused
    int level = 0;              // the user's level; 0 is off
    static CharacterClear fromJob(const filter::job::GlobalVPParams& params);
    // The mode of the level; 0 when the level lies outside the list.
    int modeAt(int levelA) const;
};

// Fonts already reported as not drawable; the device keeps one for the job
// so that each font is reported once.
struct GlyphWarnings {
    std::set<std::string> reported;
    // Writes one "WARNING:" line for the font the first time; true then.
    bool report(const std::string& font, const char* what);
};

class DrawTextImage {
public:
    // The text layer's glyph drawing; a null entry stands for a platform
    // without it, where nothing is drawn.
    using DrawGlyphsFn = bool (*)(const platform::text::GrayFrame&, const platform::text::Font&, uint32_t,
                                  const platform::gfx::AffineTransform&, const platform::gfx::AffineTransform&,
                                  platform::gfx::Point, platform::text::GlyphPaint,
                                  const platform::text::LineAttributes&);

    static constexpr int kMaxFrameSide = 32767;
    // Longest font name kept, terminator included.
    static constexpr size_t kNameBufferBytes = 256;

    // None of the arguments is owned. maxFrameSide caps each side of the
    // glyph frame (the device's largest frame; never above kMaxFrameSide).
    DrawTextImage(GfxState* state, GfxFont* font, GString* s, UnicodeMap* uMap, EmbeddedFont* embeddedFonts,
                  FontCache* cache, int stringLength, unsigned long page, int maxFrameSide = kMaxFrameSide);
    virtual ~DrawTextImage();
    DrawTextImage(const DrawTextImage&) = delete;
    DrawTextImage& operator=(const DrawTextImage&) = delete;

    bool IsOk() const { return ok != 0; }
    void SetResolution(short dpi) { resolution = static_cast<uint16_t>(dpi); }
    void SetCharacterClear(const CharacterClear& clear) { characterClear = clear; }
    void SetWarnings(GlyphWarnings* warningsA) { warnings = warningsA; }
    void SetDrawGlyphs(DrawGlyphsFn fn) { drawGlyphs = fn; }
    // Outlines stretched along the line by the state's horizontal scaling
    // (Tz), as a renderer draws glyphs; without it they keep their width.
    void SetOutlinesScaled(bool on) { outlinesScaled = on; }

    int isEmbeddedFont() const { return isEmbedded; }
    // The bitmap of the current character: the whole frame, or for a frame
    // larger than the glyph cache takes, the box of the glyph's ink within
    // it (so that the glyph can still be cached and sends no blank rows).
    // Before the first character, the frame.
    int GetWidth() const { return bitmapBox.width; }
    int GetFrameHeight() const { return bitmapBox.height; }
    int GetByteWidth() const { return (bitmapBox.width + 7) / 8; }
    // Rows of GetByteWidth bytes, most significant bit leftmost, 1 = ink.
    unsigned char* GetBasePtr()
    {
        if (cropped)
            return boxMask.data();
        return mask.empty() ? nullptr : mask.data();
    }
    // The frame itself, whatever the current character's bitmap.
    int frameWidthPixels() const { return frameWidth; }
    int frameHeightPixels() const { return frameHeight; }
    const GlyphBox& currentBitmapBox() const { return bitmapBox; }
    const unsigned short* GetRGBColor() const { return colour; }
    const unsigned short* GetStrokeRGB();
    bool IsStrokeAndFill() const;
    // Device dots of the bitmap's left edge and top for a glyph whose origin
    // lies (x, y) from the string's start, in text space before the font
    // size (the sum of getNextChar's advances); saturated to int.
    int GetXPosition(double x, double y) const;
    int GetYPosition(double x, double y) const;

    void SetData(unsigned codeA, unsigned* unicodeA, int uLenA, char* bytesA, double dxA, double dyA);
    void MakeFontImageData(int renderA);
    bool isCache() const { return cacheUnit != nullptr; }
    bool isNeedCache() const { return cacheUnit != nullptr && newlyCached != 0; }
    unsigned long GetID() const { return cacheUnit != nullptr ? cacheUnit->GetID() : 0; }

    // Appends the current character's outline to the state's path.
    void AcquisitionGrifOutLine();
    // The font and glyph index whose outline AcquisitionGrifOutLine takes
    // for the character set by SetData; false when there is none.
    bool outlineGlyph(std::shared_ptr<const platform::text::Font>* font, uint32_t* glyph);
    // One outline element into the state's path (info is this renderer).
    static void MyCGPathApplierFunc(void* info, const platform::text::OutlineElement* element);

    // What the set-up chose, for the device's log and the tests.
    const std::shared_ptr<const platform::text::Font>& drawingFont() const { return drawFont; }
    EmbeddedFontUnit* getUnit() const { return unit; }
    int getRender() const { return render; }
    unsigned char isTransformed() const { return transformed; }
    double getOriginOffsetX() const { return originOffsetX; }
    double getOriginOffsetY() const { return originOffsetY; }
    // The font and glyph index drawn last (null before any drawing).
    const std::shared_ptr<const platform::text::Font>& lastDrawnFont() const { return lastFont; }
    uint32_t lastDrawnGlyph() const { return lastGlyph; }
    double getDeviceX() const { return deviceX; }
    double getDeviceY() const { return deviceY; }
    // The gray frame (rows of grayRowBytes).
    const std::vector<uint8_t>& grayFrame() const { return gray; }

    // The installed font for a font the document does not embed; in buffer.
    void GetSubstitutionFontName(GfxFont* fontA, char* buffer);
    static const char* substituteForCMap(const char* cmapName);
    static const char* substituteForFlags(bool serif, bool symbolic, bool bold, bool italic);

private:
    void SetupFontAndCG();
    bool computeFrame(double box[4]);
    void chooseFont();
    void SelectCTFont(const char* name);
    void SetCTFont(const std::shared_ptr<const platform::text::Font>& cgFont);
    bool IsFindFontFromCMapName(GfxFont* fontA, char* buffer);

    void Draw(int renderA, int path, int cacheCode);
    void DrawTextImageCIDFont(int renderA);
    void DrawTextImageCIDType0Font(int renderA);
    bool substituteGlyphByUnicode(int* glyph) const;
    void DrawTextImage1ByteUnicodeFont(int renderA);
    // Clears the frame; false when there is nothing to draw into.
    bool beginFrame();
    bool drawOne(const std::shared_ptr<const platform::text::Font>& fontA, uint32_t glyph, platform::gfx::Point at,
                 int renderA);
    platform::text::GlyphPaint paintFor(int renderA) const;
    void ConvertToTickCharactor(const std::shared_ptr<const platform::text::Font>& fontA, uint32_t glyph, int renderA);
    void ConvertToTickCharactorAtPositions(const std::shared_ptr<const platform::text::Font>& fontA, uint32_t glyph,
                                           platform::gfx::Point at, int renderA);
    void ConvertGrayToBit();
    // The bitmap back to the whole frame.
    void useWholeFrame();
    // The bitmap cut to the box of the frame's ink (a blank 1 x 1 bitmap
    // when there is none).
    void cropToInk();
    void warn(const char* what);

    GfxState* state;
    GfxFont* font;
    UnicodeMap* uMap;
    EmbeddedFont* embeddedFonts;
    int stringLength;

    unsigned code = 0;
    unsigned* unicode = nullptr;
    int uLen = 0;
    char* bytes = nullptr;
    double dx = 0;
    double dy = 0;

    int render = 0;
    unsigned short colour[3] = {0, 0, 0};
    unsigned short strokeColour[3] = {0, 0, 0};
    int isEmbedded = 0;
    std::string codeBytes;
    std::string unicodeBytes;
    std::string charBytes;
    int wMode = 0;
    EmbeddedFontUnit* unit = nullptr;

    short frameWidth = 0;
    short frameHeight = 0;
    short frameByteWidth = 0;
    uint32_t grayRowBytes = 0;
    uint32_t grayBytes = 0;
    std::vector<uint8_t> gray;
    double originOffsetX = 0;
    double originOffsetY = 0;
    std::vector<unsigned char> mask;
    GlyphBox bitmapBox;
    bool cropped = false;
    std::vector<unsigned char> boxMask;
    double deviceX = 0;
    double deviceY = 0;
    double m11 = 0;
    double m12 = 0;
    double m21 = 0;
    double m22 = 0;
    // (m11, m12, m21, m22), the key of a transformed glyph in the cache.
    GlyphMatrix glyphMatrix{};
    unsigned char ok = 0;

    FontCache* cache;
    FontCacheUnit* cacheUnit = nullptr;
    GString* origName = nullptr;
    GString* embFontName = nullptr;
    GString* tag = nullptr;
    unsigned char newlyCached = 0;
    unsigned char transformed = 0;
    unsigned char strokeEqualsFill = 0;
    unsigned long page;
    uint16_t resolution = 0;
    int maxFrameSide;

    // The drawing font at the state's font size (the text layer's font in
    // place of the platform's), and the glyph drawing entry.
    std::shared_ptr<const platform::text::Font> drawFont;
    // The font outlines come from, once chosen (none: drawFont).
    std::shared_ptr<const platform::text::Font> outlineFont;
    bool outlineChosen = false;
    DrawGlyphsFn drawGlyphs;
    CharacterClear characterClear;
    GlyphWarnings* warnings = nullptr;
    std::shared_ptr<const platform::text::Font> lastFont;
    uint32_t lastGlyph = 0;

    bool outlinesScaled = false;
    // The outline walk's origin and last point.
    double walkX = 0;
    double walkY = 0;
    double lastX = 0;
    double lastY = 0;
};
