// The units of the embedded-font collection: the base with the face check,
// Type 1 and TrueType units.

#include <algorithm>
#include <cstring>

#include "filter/embfonts/embedded_font.h"
#include "filter/fonts/truetype_font_file.h"
#include "filter/params/log_message.h"
#include "platform/text/font.h"

namespace {

// Drops a subset prefix: "ABCDEF+Foo" gives "Foo". Without a plus the whole name is returned, and
// a null name gives an empty string.
std::string afterLastPlus(GString* name)
{
    if (name == nullptr)
        return {};
    const std::string s(name->getCString(), static_cast<size_t>(name->getLength()));
    const size_t plus = s.rfind('+');
    return plus == std::string::npos ? s : s.substr(plus + 1);
}

bool containsNoCase(const std::string& hay, const char* needle)
{
    const std::string n(needle);
    return std::search(hay.begin(), hay.end(), n.begin(), n.end(), [](char a, char b) {
               // The casts matter: tolower is undefined for negative values, which a plain char
               // above 127 can be.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           }) != hay.end();
}

// Copies the program into a shared buffer for the face; null stands for a font without a readable
// program.
std::shared_ptr<const std::vector<uint8_t>> programBytes(GfxFont* font)
{
    const std::vector<char> data = font->readEmbFontFile();
    if (data.empty())
        return nullptr;
    return std::make_shared<const std::vector<uint8_t>>(data.begin(), data.end());
}

}  // namespace

// nameRef is built from trueName, so trueName has to be declared before it in the class; the order
// of this list does not decide that. The tag is copied because the font goes away first, and a
// missing one becomes an empty string.
EmbeddedFontUnit::EmbeddedFontUnit(GfxFont* font, unsigned long pageA)
    : fontType(font->getType()), trueName(afterLastPlus(font->getEmbeddedFontName())), nameRef(trueName),
      tag(font->getTag() ? font->getTag()->copy() : new GString()), page(pageA)
{}

// Makes the same font known under another tag and page. The face is shared, while the tag is the
// clone's own copy. madeFace_ is not carried over, since the clone loaded nothing itself.
EmbeddedFontUnit::EmbeddedFontUnit(const EmbeddedFontUnit& other, GString* tagA, unsigned long pageA)
    : cgFont(other.cgFont), fontType(other.fontType), trueName(other.trueName), nameRef(other.nameRef),
      internalFont(other.internalFont), ok(other.ok), tag(tagA ? tagA->copy() : new GString()), page(pageA)
{}

EmbeddedFontUnit::~EmbeddedFontUnit() = default;

// Loads a face from program bytes and logs a failure with the name, size and error code. madeFace_
// tells only whether the program loaded; a substitute chosen later does not change it.
CGFontRef EmbeddedFontUnit::makeFace(std::shared_ptr<const std::vector<uint8_t>> bytes)
{
    int error = 0;
    // The size is read here because the bytes are moved away before the message needs it.
    const size_t size = bytes ? bytes->size() : 0;
    CGFontRef face = platform::text::Font::createFromProgram(std::move(bytes), 0, &error);
    if (!face)
        filter::params::LogMessageWithCFString("WARNING", "font %s: its program (%zu bytes) does not load (error %d)",
                                               trueName.empty() ? "(unnamed)" : trueName.c_str(), size, error);
    madeFace_ = face != nullptr;
    return face;
}

// Keeps a face only if it has glyphs and a bounding box with positive width and height. Otherwise,
// also when the program did load, it looks for a substitute by the font's own name and then by a
// fixed choice. Call it after makeFace.
void EmbeddedFontUnit::checkGlyphsAndSetInternalFont(GfxFont* font)
{
    if (cgFont && cgFont->glyphCount() > 0 && cgFont->boundingBox().size.width > 0 &&
        cgFont->boundingBox().size.height > 0)
        return;
    cgFont = platform::text::Font::create(nameRef, 0);
    if (!cgFont) {
        std::string name = font->getName() ? font->getName()->getCString() : trueName;
        const char* subst = nullptr;
        // The name decides before the serif flag does: a name with both "Gothic" and "W6" gives
        // HiraKakuPro-W6, even for a font marked as serif. Other names follow the flag and get
        // weight W3.
        if (containsNoCase(name, "Kaku") || containsNoCase(name, "Gothic"))
            subst = containsNoCase(name, "W6") ? "HiraKakuPro-W6" : "HiraKakuPro-W3";
        else
            subst = font->isSerif() ? "HiraMinPro-W3" : "HiraKakuPro-W3";
        cgFont = platform::text::Font::create(subst, 0);
    }
    // From here on the face is not the embedded one, and the CFF units' GetIndex hands codes
    // through instead of using the program's tables.
    internalFont = 1;
}

// ---- Type 1 ----

EmbeddedFontUnitType1::EmbeddedFontUnitType1(GfxFont* font, unsigned long pageA) : EmbeddedFontUnit(font, pageA)
{
    // All 256 entries exist from the start, so GetIndex can index by any code from 0 to 255. Codes
    // without a name, or a font that is not an 8-bit font, leave empty strings.
    auto names = std::make_shared<std::vector<std::string>>(256);
    if (auto* simple = dynamic_cast<Gfx8BitFont*>(font)) {
        char** enc = simple->getEncoding();
        for (size_t i = 0; i < 256; ++i)
            if (enc[i] != nullptr)
                (*names)[i] = enc[i];
    }
    encoding = std::move(names);
    auto bytes = programBytes(font);
    if (bytes)
        cgFont = makeFace(std::move(bytes));
    // Any face that loads is kept here; the check of glyph count and bounding box is not used for
    // Type 1.
    if (cgFont) {
        glyphNames = std::make_shared<const std::vector<std::string>>(cgFont->glyphNames(256));
        return;
    }
    // An empty list, not a null pointer, because GetIndex searches it without a check.
    glyphNames = std::make_shared<const std::vector<std::string>>();
    cgFont = platform::text::Font::create(nameRef, 0);
    if (!cgFont) {
        const char* subst = nullptr;
        // Weight and slant matter only for fonts that are not symbolic: a bold upright serif font
        // gives Times-Bold, while a symbolic serif font gives HiraMinPro-W3 whether bold or not.
        const bool bold = font->isBold(), italic = font->isItalic();
        if (font->isSerif() && font->isSymbolic())
            subst = "HiraMinPro-W3";
        else if (font->isSerif())
            subst = bold && italic ? "Times-BoldItalic" : bold ? "Times-Bold" : italic ? "Times-Italic" : "Times-Roman";
        else if (font->isSymbolic())
            subst = "HiraKakuPro-W3";
        else
            subst = bold && italic ? "Helvetica-BoldOblique"
                    : bold         ? "Helvetica-Bold"
                    : italic       ? "Helvetica-Oblique"
                                   : "Helvetica";
        cgFont = platform::text::Font::create(subst, 0);
    }
    internalFont = 1;
}

// Encoding and glyph names are shared with the source unit, not copied.
EmbeddedFontUnitType1::EmbeddedFontUnitType1(const EmbeddedFontUnitType1& o, GString* tagA, unsigned long pageA)
    : EmbeddedFontUnit(o, tagA, pageA), encoding(o.encoding), glyphNames(o.glyphNames)
{}

std::unique_ptr<EmbeddedFontUnit> EmbeddedFontUnitType1::cloneFor(GString* tagA, unsigned long pageA) const
{
    return std::unique_ptr<EmbeddedFontUnit>(new EmbeddedFontUnitType1(*this, tagA, pageA));
}

int EmbeddedFontUnitType1::GetIndex(int code, unsigned int* /*unicode*/)
{
    if (code < 0 || code > 255 || (*encoding)[static_cast<size_t>(code)].empty())
        return 0;
    const std::string& name = (*encoding)[static_cast<size_t>(code)];
    // The position in the name list is the glyph index. If code 65 is named "A" and the list is
    // {".notdef", "A"}, the result is 1. A name that is not in the list gives 0.
    const auto it = std::find(glyphNames->begin(), glyphNames->end(), name);
    return it == glyphNames->end() ? 0 : static_cast<int>(it - glyphNames->begin());
}

// ---- TrueType ----

EmbeddedFontUnitCIDType2::EmbeddedFontUnitCIDType2(GfxFont* font, unsigned long pageA) : EmbeddedFontUnit(font, pageA)
{
    // Set before the early returns below, since GetIndex dereferences it even for a unit whose ok
    // is 0.
    codeToGID = std::make_shared<const std::vector<unsigned short>>();
    const std::vector<char> data = font->readEmbFontFile();
    if (data.empty() || data.size() > platform::text::Font::kMaxProgramBytes) {
        // The unit still exists and is registered; ok is how a failed program shows.
        ok = 0;
        return;
    }
    // The reader gets a bare pointer into data, so data must stay unchanged while the reader is in
    // use.
    TrueTypeFontFile reader(data.data(), static_cast<int>(data.size()));
    if (!reader.isOK()) {
        ok = 0;
        return;
    }
    bitMap = reader.isBitMap() ? 1 : 0;
    // Only simple TrueType fonts with a cmap get a code map. CID fonts use the code itself as the
    // glyph index.
    if (fontType == fontTrueType && reader.getNumCmaps() > 0)
        if (auto* simple = dynamic_cast<Gfx8BitFont*>(font))
            codeToGID = std::make_shared<const std::vector<unsigned short>>(simple->getCodeToGIDMap(&reader));
    GString rewritten;
    reader.writeTTF(&rewritten);
    // The face is made from the rewritten program, not from the bytes in the document. The copy
    // goes by length because the data may contain zero bytes.
    auto bytes = std::make_shared<const std::vector<uint8_t>>(reinterpret_cast<const uint8_t*>(rewritten.getCString()),
                                                              reinterpret_cast<const uint8_t*>(rewritten.getCString()) +
                                                                  rewritten.getLength());
    cgFont = makeFace(std::move(bytes));
    checkGlyphsAndSetInternalFont(font);
}

EmbeddedFontUnitCIDType2::EmbeddedFontUnitCIDType2(const EmbeddedFontUnitCIDType2& o, GString* tagA,
                                                   unsigned long pageA)
    : EmbeddedFontUnit(o, tagA, pageA), codeToGID(o.codeToGID), bitMap(o.bitMap)
{}

std::unique_ptr<EmbeddedFontUnit> EmbeddedFontUnitCIDType2::cloneFor(GString* tagA, unsigned long pageA) const
{
    return std::unique_ptr<EmbeddedFontUnit>(new EmbeddedFontUnitCIDType2(*this, tagA, pageA));
}

// Three cases in order: a CID font returns the code, a font with a map looks the code up, and one
// without a map returns the first Unicode value, or 0 if there is none. With a map of 256 entries,
// code 300 gives 0.
int EmbeddedFontUnitCIDType2::GetIndex(int code, unsigned int* unicode)
{
    if (fontType == fontCIDType2)
        return code;
    if (!codeToGID->empty())
        return code >= 0 && static_cast<size_t>(code) < codeToGID->size() ? (*codeToGID)[static_cast<size_t>(code)] : 0;
    return unicode != nullptr ? static_cast<int>(unicode[0]) : 0;
}
