// Gfx8BitFont: simple fonts (one byte a character): names, encoding,
// Unicode, widths, Type 3 procedures and the TrueType code-to-glyph map.

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "filter/core/ghash.h"
#include "filter/fonts/builtin_fonts.h"
#include "filter/fonts/cfont.h"
#include "filter/fonts/char_code_to_unicode.h"
#include "filter/fonts/font_encodings.h"
#include "filter/fonts/truetype_font_file.h"
#include "filter/fonts/type1_font_file.h"
#include "filter/fonts/type1c_font_file.h"
#include "filter/params/print_parameter.h"
#include "filter/pdf/array.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/pdf_stream.h"
#include "filter/pdffonts/gfx_font.h"
#include "font_aliases.h"
#include "read_stream.h"

namespace {

// Builds a one-byte font from its dictionary and answers what a text renderer asks of it. The
// constructor settles the name, metrics, embedded program and the table of glyph names by code;
// that table then drives the Unicode map, the fallback widths, Type 3 procedure lookup and the
// TrueType glyph map. Each stage reads what earlier ones left in the shared members, so the order
// of the constructor's steps matters. Afterwards, decoding a character is a plain table lookup by
// its byte.
bool isHexLetter(char c)
{
    return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isHex(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The number a glyph name such as "g31", "cid12" or "A1" carries.
std::optional<long> numericCharName(const char* n, bool hexNames)
{
    // The result depends on hexNames, which the caller decides for the whole font: "C41" gives
    // 0x41 = 65 when it is set and 41 when it is not.
    const size_t len = std::strlen(n);
    if (hexNames) {
        // Exactly one letter and two hex digits: "C4F" gives 0x4F = 79. Other lengths carry no
        // number in hex mode, apart from the bare pair tested next.
        if (len == 3 && std::isalpha(static_cast<unsigned char>(n[0])) && isHex(n[1]) && isHex(n[2]))
            return std::strtol(n + 1, nullptr, 16);
        if (len == 2 && isHex(n[0]) && isHex(n[1]))
            return std::strtol(n, nullptr, 16);
        return std::nullopt;
    }
    // Decimal names may have no prefix, one character or two before the digits, tried in that
    // order. Two digits must follow the prefix, so "31", "g31" and "ab31" all give 31 while "g3"
    // gives nothing. Letters after the digits are ignored, because atol stops at them.
    if (len >= 2 && len <= 4 && isDigit(n[0]) && isDigit(n[1]))
        return std::atol(n);
    if (len >= 3 && len <= 5 && isDigit(n[1]) && isDigit(n[2]))
        return std::atol(n + 1);
    if (len >= 4 && len <= 6 && isDigit(n[2]) && isDigit(n[3]))
        return std::atol(n + 2);
    return std::nullopt;
}

// A name that may stand for a hexadecimal code: "Axx" or "xx" with one of
// the two digits a letter.
bool looksHex(const char* n)
{
    const size_t len = std::strlen(n);
    // d points at the two candidate digits, or is null when the length or the first character
    // rules the name out. A pair of decimal digits such as "41" does not count, since it reads
    // equally well as decimal.
    const char* d = len == 3 && std::isalpha(static_cast<unsigned char>(n[0])) ? n + 1 : len == 2 ? n : nullptr;
    return d != nullptr && isHex(d[0]) && isHex(d[1]) && (isHexLetter(d[0]) || isHexLetter(d[1]));
}

const BuiltinFontRec* findBuiltinFont(const GString* name)
{
    // A font without BaseFont has a null name and so matches no built-in record. The match is
    // exact, which is why aliases must be replaced by the standard name before this is called.
    if (name == nullptr)
        return nullptr;
    for (const BuiltinFontRec& rec : builtinFonts)
        if (std::strcmp(rec.name, name->getCString()) == 0)
            return &rec;
    return nullptr;
}

}  // namespace

Gfx8BitFont::Gfx8BitFont(const char* tagA, Ref idA, GString* nameA, GfxFontType typeA, Dict* fontDict,
                         filter::params::PrintParameter* paramsA)
    : GfxFont(tagA, idA, nameA, paramsA)
{
    // The type must be set before readFontDescriptor runs, because that method picks the font
    // program by type and may change fontType1 to fontType1C.
    type = typeA;
    charProcs.initNull();
    resources.initNull();
    CFont* cfont = params != nullptr ? params->GetFont() : nullptr;

    // Alias names stand for a standard font; the name as given is kept.
    if (name != nullptr) {
        // The given name moves to origName before name is replaced, so the lookup below and later
        // users of name see the standard one.
        if (const char* standard = lookupFontAlias(name->getCString())) {
            origName = std::move(name);
            name = std::make_unique<GString>(standard);
        }
    }
    builtinFont = findBuiltinFont(name.get());
    // Built-in metrics are per thousand of the em and are scaled here: an ascent of 718 becomes
    // 0.718. They go in before the descriptor is read, so usable descriptor values replace them.
    if (builtinFont != nullptr) {
        drawAsCID = 0;
        ascent = 0.001 * builtinFont->ascent;
        descent = 0.001 * builtinFont->descent;
        for (int i = 0; i < 4; ++i)
            fontBBox[i] = 0.001 * builtinFont->bbox[i];
    }

    readFontDescriptor(fontDict);

    Object obj;
    // An entry that is missing or not finite keeps the matrix value already there. This has to
    // precede readWidths, which scales Type 3 widths by fontMat[0].
    if (fontDict->lookup("FontMatrix", &obj)->isArray()) {
        for (int i = 0; i < 6 && i < obj.arrayGetLength(); ++i) {
            Object x;
            if (obj.arrayGet(i, &x)->isNum() && std::isfinite(x.getNum()))
                fontMat[i] = x.getNum();
            x.free();
        }
    }
    obj.free();
    if (type == fontType3) {
        // A Type 3 box is in the font's own glyph space, so it is stored without the factor 0.001
        // and replaces what the descriptor gave.
        if (fontDict->lookup("FontBBox", &obj)->isArray()) {
            for (int i = 0; i < 4 && i < obj.arrayGetLength(); ++i) {
                Object x;
                if (obj.arrayGet(i, &x)->isNum() && std::isfinite(x.getNum()))
                    fontBBox[i] = x.getNum();
                x.free();
            }
        }
        obj.free();
        if (fontDict->lookup("CharProcs", &obj)->isDict())
            obj.copy(&charProcs);
        obj.free();
        if (fontDict->lookup("Resources", &obj)->isDict())
            obj.copy(&resources);
        obj.free();
    }

    // Base encoding.
    const char* const* baseEnc = nullptr;
    bool baseEncFromFontFile = false;
    // Encoding is either a name or a dictionary with an optional BaseEncoding. obj stays alive
    // until after the Differences are read further down, so it must not be reused or freed in
    // between.
    fontDict->lookup("Encoding", &obj);
    Object base;
    if (obj.isDict())
        obj.dictLookup("BaseEncoding", &base);
    else
        obj.copy(&base);
    // hasEncoding records that the encoding was stated rather than assumed. getCodeToGIDMap relies
    // on it to choose between lookup by name and lookup by raw code, and usesMacRomanEnc makes it
    // prefer the Mac cmap.
    if (base.isName("MacRomanEncoding")) {
        baseEnc = macRomanEncoding;
        hasEncoding = usesMacRomanEnc = true;
    } else if (base.isName("MacExpertEncoding")) {
        baseEnc = macExpertEncoding;
        hasEncoding = true;
    } else if (base.isName("WinAnsiEncoding")) {
        baseEnc = winAnsiEncoding;
        hasEncoding = true;
    } else if (base.isName("StandardEncoding")) {
        baseEnc = standardEncoding;
        hasEncoding = true;
    }
    base.free();

    // The embedded program's name and built-in encoding.
    if (type == fontType1 || type == fontType1C) {
        std::vector<char> data = readEmbFontFile();
        // A program that is present but yields no bytes is marked as not existing, which differs
        // from a font that never had one.
        if (fontFile.isStream() && data.empty()) {
            existFontFile = 0;
        } else if (!data.empty()) {
            const int len = static_cast<int>(data.size());
            // The bytes outweigh the declared kind: data that begins with "%!" is Type 1 text, so
            // the type goes back to fontType1 and the matching parser is used.
            if (type == fontType1C && len >= 2 && data[0] == '%' && data[1] == '!')
                type = fontType1;
            std::unique_ptr<FontFile> ff;
            if (type == fontType1) {
                ff = std::make_unique<Type1FontFile>(data.data(), len);
            } else {
                auto cff = std::make_unique<Type1CFontFile>(data.data(), len);
                // A CFF program that does not parse leaves ff null, and the font goes on with a
                // default encoding as if nothing were embedded.
                if (cff->isOk())
                    ff = std::move(cff);
            }
            if (ff != nullptr) {
                if (const char* ffName = ff->getName())
                    embFontName = std::make_unique<GString>(ffName);
                // The program's own encoding counts only when the dictionary names no base
                // encoding. The names are copied, because ff and its table are gone at the end of
                // this block.
                if (baseEnc == nullptr) {
                    char** ffEnc = ff->getEncoding();
                    for (int code = 0; code < 256; ++code)
                        if (ffEnc[code] != nullptr)
                            setEncodingName(code, ffEnc[code]);
                    baseEncFromFontFile = true;
                }
            }
        }
    }

    // Last resort for the base encoding. A built-in font's default counts as a stated encoding,
    // but the WinAnsi and Standard guesses leave hasEncoding as it is, so a TrueType font without
    // Encoding is still mapped by raw code.
    if (baseEnc == nullptr && !baseEncFromFontFile) {
        if (builtinFont != nullptr && builtinFont->defaultBaseEnc != nullptr) {
            baseEnc = builtinFont->defaultBaseEnc;
            hasEncoding = true;
        } else if (type == fontTrueType) {
            baseEnc = winAnsiEncoding;
        } else {
            baseEnc = standardEncoding;
        }
    }
    // These entries point into the shared encoding tables, so they must not be written through or
    // freed. Names the font owns go through setEncodingName instead.
    if (baseEnc != nullptr)
        for (int code = 0; code < 256; ++code)
            enc[code] = const_cast<char*>(baseEnc[code]);

    // Differences; codes outside 0..255 are passed over.
    if (obj.isDict()) {
        Object diffs;
        if (obj.dictLookup("Differences", &diffs)->isArray()) {
            hasEncoding = true;
            long code = 0;
            // A number sets the current code and each name takes that code and moves on: [65 /A /B
            // 200 /x] names codes 65, 66 and 200. The code advances past names out of range too,
            // so [-1 /a /b] puts b at code 0.
            for (int i = 0; i < diffs.arrayGetLength(); ++i) {
                Object entry;
                diffs.arrayGet(i, &entry);
                if (entry.isInt()) {
                    code = entry.getInt();
                } else if (entry.isName()) {
                    if (code >= 0 && code <= 255) {
                        setEncodingName(static_cast<int>(code), entry.getName());
                        hasDifferences = true;
                    }
                    ++code;
                }
                entry.free();
            }
        }
        diffs.free();
    }
    obj.free();

    // The names are final from here on. The Unicode map and the width fallback both look glyphs up
    // by them, so neither can be moved above the Differences.
    mapCodesToUnicode(fontDict);
    if (cfont != nullptr && name != nullptr) {
        // No configuration keyword fills this map; asked all the same.
        if (CharCodeToUnicode* utu = cfont->getUnicodeToUnicode(name.get()))
            utu->decRefCnt();
    }
    readWidths(fontDict);
    ok = true;
}

Gfx8BitFont::~Gfx8BitFont()
{
    // Gives up this font's own reference; a caller of getToUnicode holds a separate one, so its
    // map outlives the font.
    if (ctu != nullptr)
        ctu->decRefCnt();
    charProcs.free();
    resources.free();
}

void Gfx8BitFont::setEncodingName(int code, const char* glyphName)
{
    // The copy lives in encOwned and enc points at it, so the name may come from a parsed object
    // or a font program that is freed soon after. Setting a code twice releases the earlier copy.
    // The caller must keep code within 0..255.
    const size_t n = std::strlen(glyphName) + 1;
    encOwned[code] = std::make_unique<char[]>(n);
    std::memcpy(encOwned[code].get(), glyphName, n);
    enc[code] = encOwned[code].get();
}

void Gfx8BitFont::mapCodesToUnicode(Dict* fontDict)
{
    CFont* cfont = params != nullptr ? params->GetFont() : nullptr;
    // Zero stands for "no Unicode known" throughout this method.
    unsigned toUnicode[256] = {};
    bool missingNames = false;
    bool hexNames = false;
    for (int code = 0; code < 256; ++code) {
        const char* n = enc[code];
        if (n == nullptr)
            continue;
        toUnicode[code] = cfont != nullptr ? cfont->mapNameToUnicode(n) : 0;
        // The first pass finds out whether names are unknown and whether one of them must be
        // hexadecimal. A single name such as "C4F" switches the whole font to hex, so that its
        // neighbour "C41" is read the same way.
        if (toUnicode[code] == 0 && std::strcmp(n, ".notdef") != 0) {
            missingNames = true;
            if (looksHex(n))
                hexNames = true;
        }
    }
    // The second pass needs the finished hexNames, so it cannot be merged with the first. It fills
    // codes still at zero and leaves names that were recognised alone.
    if (missingNames && cfont != nullptr && cfont->getMapNumericCharNames()) {
        for (int code = 0; code < 256; ++code) {
            const char* n = enc[code];
            if (n == nullptr || toUnicode[code] != 0 || std::strcmp(n, ".notdef") == 0)
                continue;
            const std::optional<long> value = numericCharName(n, hexNames);
            // Without Differences a number counts only up to 255. With them it may be any 16-bit
            // value, and a name that gives no usable number turns drawAsCID off for the font.
            if (!hasDifferences) {
                if (value && *value >= 0 && *value <= 255)
                    toUnicode[code] = static_cast<unsigned>(*value);
            } else if (value && *value >= 0 && *value <= 65535) {
                toUnicode[code] = static_cast<unsigned>(*value);
            } else {
                drawAsCID = 0;
            }
        }
    }
    ctu = CharCodeToUnicode::make8BitToUnicode(toUnicode);

    GString buf;
    // The font's ToUnicode CMap is merged into the map built from names, so the map must exist
    // first. The 8 is the code length in bits.
    if (readStreamEntry(fontDict, "ToUnicode", &buf))
        ctu->mergeCMap(&buf, 8, cfont);
}

void Gfx8BitFont::readWidths(Dict* fontDict)
{
    // Every code starts at the descriptor's MissingWidth, scaled from thousandths: 500 becomes
    // 0.5. Codes no later step reaches keep this value.
    for (double& w : widths)
        w = missingWidth * 0.001;

    Object obj;
    int firstChar = 0;
    if (fontDict->lookup("FirstChar", &obj)->isInt())
        firstChar = obj.getInt();
    obj.free();
    // Both ends are forced into 0..255 because they index widths directly; a value out of range
    // falls back to the full range's end.
    if (firstChar < 0 || firstChar > 255)
        firstChar = 0;
    int lastChar = 255;
    if (fontDict->lookup("LastChar", &obj)->isInt())
        lastChar = obj.getInt();
    obj.free();
    if (lastChar < 0 || lastChar > 255)
        lastChar = 255;
    // Type 3 widths are in glyph space and use the font matrix; the other types use thousandths of
    // the em.
    const double mult = type == fontType3 ? fontMat[0] : 0.001;

    fontDict->lookup("Widths", &obj);
    if (obj.isArray()) {
        maxWidth = 0;
        // A single width tells nothing about fixed pitch, so the flag from the descriptor is left
        // alone here.
        if (firstChar == lastChar) {
            Object w;
            if (obj.arrayGet(0, &w)->isNum() && std::isfinite(w.getNum() * mult)) {
                widths[firstChar] = w.getNum() * mult;
                maxWidth = widths[firstChar];
            }
            w.free();
        } else {
            // Fixed pitch is assumed and cleared at the first width that differs from that of
            // firstChar, overriding the descriptor's flag.
            flags |= fontFixedWidth;
            // A short array lowers lastChar: FirstChar 32 with 96 widths ends at 32 + 96 - 1 =
            // 127, and the codes above keep the missing width.
            if (obj.arrayGetLength() < lastChar - firstChar + 1)
                lastChar = firstChar + obj.arrayGetLength() - 1;
            for (int code = firstChar; code <= lastChar; ++code) {
                Object w;
                if (obj.arrayGet(code - firstChar, &w)->isNum() && std::isfinite(w.getNum() * mult)) {
                    widths[code] = w.getNum() * mult;
                    if (widths[code] != widths[firstChar])
                        flags &= ~fontFixedWidth;
                    if (widths[code] > maxWidth)
                        maxWidth = widths[code];
                }
                w.free();
            }
        }
        obj.free();
        return;
    }
    obj.free();

    const BuiltinFontRec* table = builtinFont;
    if (table == nullptr) {
        // Without Widths or a built-in record, a substitute is picked by style: 0 for fixed pitch,
        // 8 for serif, 4 otherwise, plus 2 for bold and 1 for italic. A serif bold italic font
        // thus takes entry 11.
        int index = isFixedWidth() ? 0 : isSerif() ? 8 : 4;
        if (isBold())
            index += 2;
        if (isItalic())
            index += 1;
        table = builtinFontSubst[index];
    }
    if (table->widths == nullptr)
        return;
    // Code 32 gets the width of "space" even if the encoding gives it no name; the loop below then
    // overrides it when code 32 is named and that glyph has a width.
    unsigned short w = 0;
    if (table->widths->getWidth("space", &w))
        widths[32] = 0.001 * w;
    for (int code = 0; code < 256; ++code)
        if (enc[code] != nullptr && table->widths->getWidth(enc[code], &w))
            widths[code] = 0.001 * w;
}

int Gfx8BitFont::getNextChar(const char* s, int len, CharCode* code, Unicode* u, int uSize, int* uLen, double* dx,
                             double* dy, double* ox, double* oy)
{
    *dy = *ox = *oy = originX = originY = 0;
    // Returning 0 tells the caller that nothing was consumed. Otherwise one byte is used, and the
    // vertical advance and origin stay zero.
    if (len < 1) {
        *code = 0;
        *uLen = 0;
        *dx = 0;
        return 0;
    }
    const auto c = static_cast<unsigned char>(*s);
    *code = c;
    *uLen = ctu->mapToUnicode(c, u, uSize);
    *dx = widths[c];
    return 1;
}

CharCodeToUnicode* Gfx8BitFont::getToUnicode()
{
    // The caller receives a reference of its own and has to release it with decRefCnt.
    ctu->incRefCnt();
    return ctu;
}

Dict* Gfx8BitFont::getCharProcs()
{
    // The dictionary still belongs to the font; null means the font has no CharProcs.
    return charProcs.isDict() ? charProcs.getDict() : nullptr;
}

Dict* Gfx8BitFont::getResources()
{
    return resources.isDict() ? resources.getDict() : nullptr;
}

Object* Gfx8BitFont::getCharProc(int code, Object* obj)
{
    // The code is turned into a glyph name first, since CharProcs is keyed by name. An unnamed
    // code, or a font without procedures, gives a null object.
    if (code < 0 || code > 255 || enc[code] == nullptr || !charProcs.isDict())
        return obj->initNull();
    return charProcs.dictLookup(enc[code], obj);
}

std::vector<unsigned short> Gfx8BitFont::getCodeToGIDMap(TrueTypeFontFile* ff)
{
    // Zero means "no glyph yet", and the last pass depends on that to find the codes it still has
    // to fill.
    std::vector<unsigned short> map(256, 0);
    CFont* cfont = params != nullptr ? params->GetFont() : nullptr;

    // An index of -1 means the table is absent. Platform 0 and the pair 3/1 share the Unicode
    // slot, and when several tables fit a slot the last one wins.
    int unicodeCmap = -1, macRomanCmap = -1, msSymbolCmap = -1;
    for (int i = 0; i < ff->getNumCmaps(); ++i) {
        const int platform = ff->getCmapPlatform(i);
        const int encoding = ff->getCmapEncoding(i);
        if ((platform == 3 && encoding == 1) || platform == 0)
            unicodeCmap = i;
        else if (platform == 1 && encoding == 0)
            macRomanCmap = i;
        else if (platform == 3 && encoding == 0)
            msSymbolCmap = i;
    }

    auto byMacRomanNames = [&] {
        for (int code = 0; code < 256; ++code) {
            if (enc[code] == nullptr || cfont == nullptr)
                continue;
            // The glyph name becomes a Mac Roman code, which may differ from the font's own code,
            // and that is looked up in the cmap. Names without a Mac code stay at 0 for the name
            // pass at the end.
            if (const unsigned macCode = cfont->getMacRomanCharCode(enc[code]))
                map[code] = static_cast<unsigned short>(ff->mapCodeToGID(macRomanCmap, static_cast<int>(macCode)));
        }
    };
    auto directly = [&](int cmap) {
        for (int code = 0; code < 256; ++code) {
            // Symbol fonts often place their glyphs at 0xF000 plus the code, so code 0x41 is tried
            // as 0x41 and then as 0xF041.
            int gid = ff->mapCodeToGID(cmap, code);
            if (gid == 0)
                gid = ff->mapCodeToGID(cmap, 0xF000 + code);
            map[code] = static_cast<unsigned short>(gid);
        }
    };

    // With a stated encoding the glyph name decides where possible: by the Mac cmap for MacRoman,
    // else by Unicode. Raw codes serve symbolic fonts that have no Unicode cmap, and the case
    // where none of the three tables was found.
    if (hasEncoding) {
        if (usesMacRomanEnc && macRomanCmap >= 0) {
            byMacRomanNames();
        } else if (unicodeCmap >= 0) {
            for (int code = 0; code < 256; ++code) {
                unsigned u = 0;
                if (enc[code] != nullptr && cfont != nullptr)
                    u = cfont->mapNameToUnicode(enc[code]);
                // A name without a known Unicode value falls back to the font's Unicode map, which
                // may hold ToUnicode entries. If that gives several characters, the first one
                // selects the glyph.
                if (u == 0) {
                    Unicode us[8];
                    if (ctu->mapToUnicode(static_cast<unsigned>(code), us, 8) > 0)
                        u = us[0];
                }
                if (u != 0)
                    map[code] = static_cast<unsigned short>(ff->mapCodeToGID(unicodeCmap, static_cast<int>(u)));
            }
        } else if (isSymbolic() && msSymbolCmap >= 0) {
            directly(msSymbolCmap);
        } else if (macRomanCmap >= 0) {
            if (isSymbolic())
                directly(macRomanCmap);
            else
                byMacRomanNames();
        } else {
            directly(0);
        }
    } else if (macRomanCmap >= 0) {
        // With no stated encoding the names are just a guess, so the codes go to the cmap
        // unchanged, the Mac table before the symbol one.
        directly(macRomanCmap);
    } else if (msSymbolCmap >= 0) {
        directly(msSymbolCmap);
    } else {
        directly(0);
    }

    // Codes still without a glyph, by the font's own glyph names.
    bool anyMissing = false;
    // Unnamed codes do not count as missing, so the name table is not fetched on their account.
    for (int code = 0; code < 256; ++code)
        anyMissing |= map[code] == 0 && enc[code] != nullptr;
    if (anyMissing) {
        // The unique_ptr takes over the returned hash and deletes it; a null result skips the
        // pass.
        if (std::unique_ptr<GHash> names{ff->getNameToGID()}) {
            for (int code = 0; code < 256; ++code) {
                if (map[code] != 0 || enc[code] == nullptr)
                    continue;
                // The glyph index is stored in the hash as the pointer value itself, not as an
                // address. A name that is absent reads as null, and the code stays at glyph 0.
                if (void* gid = names->lookup(enc[code]))
                    map[code] = static_cast<unsigned short>(reinterpret_cast<intptr_t>(gid));
            }
        }
    }
    return map;
}
