// GfxCIDFont: composite fonts: descendant, CMap, CID-to-glyph map, width
// exceptions, character decoding and the CMap's platform text encoding.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "filter/fonts/cfont.h"
#include "filter/fonts/char_code_to_unicode.h"
#include "filter/params/print_parameter.h"
#include "filter/pdf/array.h"
#include "filter/pdf/dict.h"
#include "filter/pdffonts/gfx_font.h"
#include "platform/core/encoding.h"
#include "platform/text/font.h"
#include "read_stream.h"

namespace {

// The names after a subset tag that select the fixed substitution.
constexpr const char* kSubstNames[] = {"Ryumin-Light-83pv-RKSJ-H", "GothicBBB-Medium-83pv-RKSJ-H"};

// CMap names are matched by fragments, so a suffix such as "-H" or "-V" makes no difference. The
// casts keep bytes above 127 from reaching tolower as negative values.
bool containsNoCase(std::string_view hay, std::string_view needle)
{
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           }) != hay.end();
}

bool finiteNum(const Object& obj)
{
    return obj.isNum() && std::isfinite(obj.getNum());
}

// The first code point of UTF-8 text, or 0.
char32_t firstCodePoint(const std::string& utf8)
{
    if (utf8.empty())
        return 0;
    const auto b0 = static_cast<unsigned char>(utf8[0]);
    // The lead byte tells how many bytes follow, and the mask keeps its payload bits: 0x1F, 0x0F
    // or 0x07 for one, two or three.
    int extra = b0 < 0x80 ? 0 : b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : 1;
    char32_t c = extra == 0 ? b0 : b0 & (0x3F >> extra);
    // Text that ends inside the character gives 0, which platformGlyph treats as undecoded.
    if (utf8.size() < static_cast<size_t>(extra) + 1)
        return 0;
    // Each further byte adds six bits: E3 81 82 starts at 3, becomes 0xC1 and ends as 0x3042.
    for (int i = 1; i <= extra; ++i)
        c = (c << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    return c;
}

}  // namespace

GfxCIDFont::GfxCIDFont(const char* tagA, Ref idA, GString* nameA, Dict* fontDict,
                       filter::params::PrintParameter* paramsA)
    : GfxFont(tagA, idA, nameA, paramsA)
{
    // Loads a composite font in dependent steps: descendant and type, descriptor, character
    // collection, Unicode map, CMap, glyph map, widths. Just the last line sets ok, so a return on
    // the way leaves the font marked unusable, though the destructor still releases what was
    // loaded. getNextChar later combines these parts for each character.
    CFont* cfont = params != nullptr ? params->GetFont() : nullptr;

    Object descendants, desc, obj;
    if (!fontDict->lookup("DescendantFonts", &descendants)->isArray() || !descendants.arrayGet(0, &desc)->isDict()) {
        desc.free();
        descendants.free();
        return;
    }
    Dict* desc1 = desc.getDict();
    desc1->lookup("Subtype", &obj);
    if (obj.isName("CIDFontType0")) {
        type = fontCIDType0;
    } else if (obj.isName("CIDFontType2")) {
        type = fontCIDType2;
        // A subset tag is six letters and a plus sign, so the real name starts at index 7. The
        // length test keeps the pointer inside the string.
        if (name != nullptr && name->getLength() > 7) {
            for (const char* subst : kSubstNames)
                if (std::strcmp(name->getCString() + 7, subst) == 0)
                    type = fontCIDType2Subst;
        }
    } else {
        obj.free();
        desc.free();
        descendants.free();
        return;
    }
    obj.free();

    // The descriptor belongs to the descendant, not to the outer font. The type must be known by
    // now: it decides which program is taken, may become fontCIDType0C, and for fontCIDType2Subst
    // matches none.
    readFontDescriptor(desc1);

    // Character collection.
    GString collection;
    Object info, registry, ordering;
    bool haveCollection = false;
    if (desc1->lookup("CIDSystemInfo", &info)->isDict() && info.dictLookup("Registry", &registry)->isString() &&
        info.dictLookup("Ordering", &ordering)->isString()) {
        // Joins the two strings into a key such as "Adobe-Japan1", which selects both the Unicode
        // table and the CMap.
        collection.append(registry.getString())->append('-')->append(ordering.getString());
        haveCollection = true;
    }
    ordering.free();
    registry.free();
    info.free();
    // Without a collection neither table can be found, so construction ends here.
    if (!haveCollection) {
        desc.free();
        descendants.free();
        return;
    }

    GString toUnicodeText;
    // The font's own ToUnicode wins over the collection's table. Identity and UCS collections are
    // not looked up, which leaves ctu null, and the methods that use it allow for that.
    if (readStreamEntry(fontDict, "ToUnicode", &toUnicodeText)) {
        ctu = CharCodeToUnicode::parseCMap(&toUnicodeText, 16, cfont);
    } else if (cfont != nullptr && collection.cmp("Adobe-Identity") != 0 && collection.cmp("Adobe-UCS") != 0) {
        ctu = cfont->getCIDToUnicode(&collection);
    }

    // The CMap.
    if (!fontDict->lookup("Encoding", &obj)->isName()) {
        obj.free();
        desc.free();
        descendants.free();
        return;
    }
    encodingName = std::make_unique<GString>(obj.getName());
    obj.free();
    if (cfont != nullptr)
        cMap = cfont->getCMap(&collection, encodingName.get());
    // With no CMap, codes cannot be split or turned into CIDs, so the font stays unusable.
    if (cMap == nullptr) {
        desc.free();
        descendants.free();
        return;
    }
    // This is used for TrueType-based fonts without a CIDToGIDMap stream, where platformGlyph
    // finds the glyph through the character. Zero means that no text encoding fits.
    if (type == fontCIDType2)
        platformEncoding = getCFStringEncording(encodingName->getCString());

    // CID to glyph: 16-bit big-endian entries; a trailing odd byte is
    // dropped and the map is cut at what a glyph index can address.
    if (type == fontCIDType2 || type == fontCIDType2Subst) {
        // The flag is set by the stream's presence, even if it turns out empty; getNextChar then
        // gives glyph 0 for CIDs past the end. A name such as Identity leaves the flag unset. The
        // bytes 01 02 make entry 0x0102 = 258.
        if (desc1->lookup("CIDToGIDMap", &obj)->isStream()) {
            hasCIDToGID = true;
            const std::vector<char> bytes = readStreamBytes(obj.getStream());
            const size_t n = std::min(bytes.size() / 2, kMaxCIDToGIDLen);
            cidToGID.resize(n);
            for (size_t i = 0; i < n; ++i)
                cidToGID[i] = static_cast<unsigned short>((static_cast<unsigned char>(bytes[2 * i]) << 8) |
                                                          static_cast<unsigned char>(bytes[2 * i + 1]));
        }
        obj.free();
    }

    readWidthArrays(desc1);
    desc.free();
    descendants.free();
    ok = true;
}

void GfxCIDFont::readWidthArrays(Dict* desc)
{
    Object obj;
    // Widths are stored as fractions of the em, so a DW of 1000 becomes 1.0. Without DW the
    // initial default stays.
    if (desc->lookup("DW", &obj)->isInt())
        widths.defWidth = obj.getInt() * 0.001;
    obj.free();

    // W: "first last width" and "first [w1 w2 ...]"; widths that are not
    // finite are passed over.
    if (desc->lookup("W", &obj)->isArray()) {
        const int n = obj.arrayGetLength();
        // Each turn reads one group and moves on by its size. [1 3 500 10 [600 700]] gives CIDs 1
        // to 3 the width 0.5, CID 10 the width 0.6 and CID 11 the width 0.7.
        for (int i = 0; i < n;) {
            Object a, b;
            obj.arrayGet(i, &a);
            obj.arrayGet(i + 1, &b);
            if (a.isInt() && b.isInt() && i + 2 < n) {
                Object w;
                if (finiteNum(*obj.arrayGet(i + 2, &w)))
                    widths.exceps.push_back(
                        {static_cast<CID>(a.getInt()), static_cast<CID>(b.getInt()), w.getNum() * 0.001});
                w.free();
                i += 3;
            } else if (a.isInt() && b.isArray()) {
                CID cid = static_cast<CID>(a.getInt());
                // The CID advances even when an entry is skipped, so the widths after it stay with
                // their own characters.
                for (int j = 0; j < b.arrayGetLength(); ++j, ++cid) {
                    Object w;
                    if (finiteNum(*b.arrayGet(j, &w)))
                        widths.exceps.push_back({cid, cid, w.getNum() * 0.001});
                    w.free();
                }
                i += 2;
            } else {
                // An element that starts no valid group is stepped over alone, so reading can pick
                // up again at the next good group.
                ++i;
            }
            b.free();
            a.free();
        }
        // getNextChar searches by binary search and needs the ranges ordered by first. The stable
        // sort keeps ranges with equal starts in file order, and the search takes the last of
        // them, so the later entry wins.
        std::stable_sort(widths.exceps.begin(), widths.exceps.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
    }
    obj.free();

    // DW2 holds the vertical origin first and the vertical advance second; each is taken on its
    // own if it is a finite number.
    if (desc->lookup("DW2", &obj)->isArray() && obj.arrayGetLength() == 2) {
        Object a;
        if (finiteNum(*obj.arrayGet(0, &a)))
            widths.defVY = a.getNum() * 0.001;
        a.free();
        if (finiteNum(*obj.arrayGet(1, &a)))
            widths.defHeight = a.getNum() * 0.001;
        a.free();
    }
    obj.free();

    // W2: "first last height vx vy" and "first [h vx vy ...]".
    if (desc->lookup("W2", &obj)->isArray()) {
        const int n = obj.arrayGetLength();
        // Same scheme as W, but a range group has five elements: two CIDs, the advance and the two
        // origin coordinates.
        for (int i = 0; i < n;) {
            Object a, b;
            obj.arrayGet(i, &a);
            obj.arrayGet(i + 1, &b);
            if (a.isInt() && b.isInt() && i + 4 < n) {
                Object v[3];
                bool good = true;
                for (int k = 0; k < 3; ++k)
                    good &= finiteNum(*obj.arrayGet(i + 2 + k, &v[k]));
                // All three numbers must be finite before they are read; a partly valid entry is
                // dropped whole.
                if (good)
                    widths.excepsV.push_back({static_cast<CID>(a.getInt()), static_cast<CID>(b.getInt()),
                                              v[0].getNum() * 0.001, v[1].getNum() * 0.001, v[2].getNum() * 0.001});
                for (Object& x : v)
                    x.free();
                i += 5;
            } else if (a.isInt() && b.isArray()) {
                CID cid = static_cast<CID>(a.getInt());
                // The array is read in threes, one CID for each, and an incomplete group at the
                // end is left out.
                for (int j = 0; j + 2 < b.arrayGetLength(); j += 3, ++cid) {
                    Object v[3];
                    bool good = true;
                    for (int k = 0; k < 3; ++k)
                        good &= finiteNum(*b.arrayGet(j + k, &v[k]));
                    if (good)
                        widths.excepsV.push_back(
                            {cid, cid, v[0].getNum() * 0.001, v[1].getNum() * 0.001, v[2].getNum() * 0.001});
                    for (Object& x : v)
                        x.free();
                }
                i += 2;
            } else {
                ++i;
            }
            b.free();
            a.free();
        }
        // Ordered for the same binary search as the horizontal ranges, with the same rule for
        // equal starts.
        std::stable_sort(widths.excepsV.begin(), widths.excepsV.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
    }
    obj.free();
}

GfxCIDFont::~GfxCIDFont()
{
    // Either pointer may be null after an early return from the constructor.
    if (cMap != nullptr)
        cMap->decRefCnt();
    if (ctu != nullptr)
        ctu->decRefCnt();
}

int GfxCIDFont::getWMode() const
{
    // A font without a CMap counts as horizontal, which is mode 0.
    return cMap != nullptr ? cMap->getWMode() : 0;
}

GString* GfxCIDFont::getCollection() const
{
    // The string belongs to the CMap and must not be deleted by the caller.
    return cMap != nullptr ? cMap->getCollection() : nullptr;
}

CharCodeToUnicode* GfxCIDFont::getToUnicode()
{
    // The caller has to release the reference it gets, and must expect null when the font has no
    // Unicode map.
    if (ctu != nullptr)
        ctu->incRefCnt();
    return ctu;
}

int GfxCIDFont::getNextChar(const char* s, int len, CharCode* code, Unicode* u, int uSize, int* uLen, double* dx,
                            double* dy, double* ox, double* oy)
{
    // A font without a CMap still reports one byte used when there is input, so a caller that
    // loops over the string moves forward.
    if (cMap == nullptr || len < 1) {
        *code = 0;
        *uLen = 0;
        *dx = *dy = *ox = *oy = originX = originY = 0;
        return len < 1 ? 0 : 1;
    }
    int n = 0;
    // The CMap decides how many bytes form the character and reports it in n, which is also the
    // return value.
    const CID cid = cMap->getCID(s, len, &n);

    // For these types code is a glyph index and no Unicode is returned; for the others it stays
    // the CID and ctu supplies the text. An explicit CIDToGIDMap comes before the platform lookup.
    if (type == fontCIDType0C || type == fontCIDType2 || type == fontCIDType2Subst) {
        if (hasCIDToGID)
            *code = cid < cidToGID.size() ? cidToGID[cid] : 0;
        else if (type == fontCIDType2)
            *code = platformGlyph(s, n, cid);
        else
            *code = cid;
        *uLen = 0;
    } else {
        *code = cid;
        *uLen = ctu != nullptr ? ctu->mapToUnicode(cid, u, uSize) : 0;
    }

    double w = widths.defWidth, h = widths.defHeight, vx = widths.defWidth / 2, vy = widths.defVY;
    if (cMap->getWMode() == 0) {
        const auto& ex = widths.exceps;
        // The test against the first range guarantees that stepping back from upper_bound stays
        // inside the vector. With ranges 1 to 3 and 10 to 10, CID 5 lands on the first one, fails
        // the check against its last and keeps the default.
        if (!ex.empty() && cid >= ex.front().first) {
            auto it = std::upper_bound(ex.begin(), ex.end(), cid, [](CID c, const auto& e) { return c < e.first; });
            --it;
            if (cid <= it->last)
                w = it->width;
        }
        *dx = w;
        *dy = *ox = *oy = 0;
    } else {
        // Vertical writing advances along y alone, and the origin offset comes from the same range
        // as the advance. Widths from W are not consulted here.
        const auto& ex = widths.excepsV;
        if (!ex.empty() && cid >= ex.front().first) {
            auto it = std::upper_bound(ex.begin(), ex.end(), cid, [](CID c, const auto& e) { return c < e.first; });
            --it;
            if (cid <= it->last) {
                h = it->height;
                vx = it->vx;
                vy = it->vy;
            }
        }
        *dx = 0;
        *dy = h;
        *ox = vx;
        *oy = vy;
    }
    // The offset is also kept in the font, so it describes the character decoded last.
    originX = *ox;
    originY = *oy;
    return n;
}

CharCode GfxCIDFont::platformGlyph(const char* s, int n, CID cid)
{
    // Finds a glyph by decoding the character's bytes to Unicode and asking the platform font for
    // it. Each step that fails returns the CID as the glyph index.
    if (platformEncoding == 0 || name == nullptr)
        return cid;
    // The flag is set before the attempt, so a font that cannot be created is not tried again for
    // every character.
    if (!platformFontTried) {
        platformFontTried = true;
        platformFont = platform::text::Font::create(name->getCString(), 0);
    }
    if (platformFont == nullptr)
        return cid;
    // Only the bytes of this character are decoded: the string after it may
    // be long, and need not be valid text.
    std::string bytes;
    // The escape switches the decoder to two-byte codes: 24 22 then reads as one hiragana letter,
    // where without it the bytes would be two ASCII characters.
    if (platformEncoding == platform::core::kEncodingISO2022JP)
        bytes = "\x1b$B";  // the H and V CMaps carry JIS X 0208 codes without escapes
    bytes.append(s, static_cast<size_t>(n));
    const auto text = platform::core::convertText(bytes, platformEncoding, platform::core::kEncodingUTF8);
    if (!text)
        return cid;
    const char32_t c = firstCodePoint(*text);
    // A glyph of 0 from the platform font is returned as it is; the CID steps in just when no
    // character was decoded.
    return c != 0 ? platformFont->glyphForCharacter(c) : cid;
}

uint32_t GfxCIDFont::getCFStringEncording(const char* cmapName)
{
    using namespace platform::core;
    // The tests run from special to general and the first match wins, so a new rule must go above
    // any shorter fragment that its names also contain. A null name is treated as empty and gives
    // 0.
    const std::string_view n = cmapName != nullptr ? cmapName : "";
    auto has = [&](std::string_view part) { return containsNoCase(n, part); };
    // Zero makes platformGlyph use the CID itself.
    if (has("83pv-RKSJ"))
        return 0;
    if (has("90ms-RKSJ") || has("90msp-RKSJ"))
        return kEncodingWindowsJapanese;
    if (has("90pv-RKSJ"))
        return 0;
    if (has("Add-RKSJ"))
        return kEncodingShiftJIS;
    // Korean and Chinese EUC CMaps before the Japanese EUC rule, which
    // would otherwise take them.
    if (has("KSC-EUC") || has("KSCpc-EUC"))
        return kEncodingEUCKR;
    if (has("GB-EUC") || has("GBpc-EUC") || has("GBK-EUC"))
        return kEncodingGBK;
    if (has("CNS-EUC"))
        return kEncodingEUCTW;
    // Takes the plain "EUC-H" and "EUC-V" and whatever EUC names the rules above let through.
    if (has("EUC"))
        return kEncodingEUCJP;
    if (has("Ext-RKSJ"))
        return kEncodingShiftJIS;
    if (has("UniJIS"))
        return kEncodingUTF16;
    // Compared as a whole, since a search for "H" or "V" would match nearly every CMap name by its
    // suffix.
    if (n == "H" || n == "V")
        return kEncodingISO2022JP;
    if (has("KSCms"))
        return kEncodingWindowsKorean;
    if (has("B5-pc") || has("B5pc") || has("ETen-B5") || has("ETenms-B5"))
        return kEncodingBig5;
    if (has("UniKS-UCS2") || has("UniGB-UCS2") || has("UniCNS"))
        return kEncodingUTF16;
    // Names such as "Identity-H" end here, as they imply no text encoding.
    return 0;
}
