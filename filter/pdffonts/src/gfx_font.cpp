// GfxFont: the factory by Subtype, the font descriptor and the embedded program.

#include "filter/pdffonts/gfx_font.h"

#include <cmath>

#include "filter/pdf/array.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/pdf_stream.h"
#include "read_stream.h"

namespace {

// Numbers of a descriptor that are not finite read as absent.
bool finiteNum(const Object& obj)
{
    return obj.isNum() && std::isfinite(obj.getNum());
}

}  // namespace

std::unique_ptr<GfxFont> GfxFont::makeFont(const char* tag, Ref id, Dict* fontDict,
                                           filter::params::PrintParameter* params)
{
    // Reads BaseFont and Subtype and builds the matching class, whose constructor does the rest of
    // the loading. Every branch creates a font, so the result is not null; whether loading
    // succeeded shows in its ok member.
    Object obj;
    // Stays null when BaseFont is absent. The allocated string is handed to the font, which owns
    // it from then on, so it must not be deleted here.
    GString* name = nullptr;
    if (fontDict->lookup("BaseFont", &obj)->isName())
        name = new GString(obj.getName());
    obj.free();

    std::unique_ptr<GfxFont> font;
    fontDict->lookup("Subtype", &obj);
    if (obj.isName("Type1") || obj.isName("MMType1")) {
        font = std::make_unique<Gfx8BitFont>(tag, id, name, fontType1, fontDict, params);
    } else if (obj.isName("Type1C")) {
        font = std::make_unique<Gfx8BitFont>(tag, id, name, fontType1C, fontDict, params);
    } else if (obj.isName("Type3")) {
        font = std::make_unique<Gfx8BitFont>(tag, id, name, fontType3, fontDict, params);
    } else if (obj.isName("TrueType")) {
        Object enc, diffs;
        bool withDifferences = false;
        // Only a Differences array selects the CID variant; an Encoding that is a name, or a
        // dictionary without that array, keeps the plain simple font.
        if (fontDict->lookup("Encoding", &enc)->isDict())
            withDifferences = enc.dictLookup("Differences", &diffs)->isArray();
        diffs.free();
        enc.free();
        if (withDifferences)
            font = std::make_unique<Gfx8BitFontCID>(tag, id, name, fontTrueType, fontDict, params);
        else
            font = std::make_unique<Gfx8BitFont>(tag, id, name, fontTrueType, fontDict, params);
    } else if (obj.isName("Type0")) {
        font = std::make_unique<GfxCIDFont>(tag, id, name, fontDict, params);
    } else {
        // An absent or unknown Subtype is still handled as a one-byte font, so its text can be
        // decoded.
        font = std::make_unique<Gfx8BitFont>(tag, id, name, fontUnknownType, fontDict, params);
    }
    obj.free();
    return font;
}

GfxFont::GfxFont(const char* tagA, Ref idA, GString* nameA, filter::params::PrintParameter* paramsA)
    : tag(new GString(tagA)), id(idA), name(nameA), params(paramsA)
{
    // Set to null at once, so the isStream tests and the destructor work for fonts that never get
    // a program.
    fontFile.initNull();
}

GfxFont::~GfxFont()
{
    fontFile.free();
}

void GfxFont::readFontDescriptor(Dict* fontDict)
{
    // These defaults stand when there is no descriptor. The serif flag then steers readWidths to
    // the serif substitutes.
    flags = fontSerif;
    missingWidth = capHeight = stemV = descMaxWidth = stemH = avgWidth = 0;

    Object desc;
    if (!fontDict->lookup("FontDescriptor", &desc)->isDict()) {
        desc.free();
        return;
    }
    Object obj;
    // Flags replaces the default whole, so a descriptor without the serif bit makes the font sans
    // serif.
    if (desc.dictLookup("Flags", &obj)->isInt())
        flags = obj.getInt();
    obj.free();
    if (desc.dictLookup("FontName", &obj)->isName())
        embFontName = std::make_unique<GString>(obj.getName());
    obj.free();

    // The font program, when its kind fits the font's type.
    Object prog;
    // The three keys are tried in turn, each one only for the types it can serve, and prog is
    // freed before it is used again. If nothing fits, fontFile stays null and the font counts as
    // not embedded.
    if (type == fontType1 && desc.dictLookup("FontFile", &prog)->isStream()) {
        prog.copy(&fontFile);
    } else {
        prog.free();
        if ((type == fontTrueType || type == fontCIDType2) && desc.dictLookup("FontFile2", &prog)->isStream()) {
            prog.copy(&fontFile);
        } else {
            prog.free();
            if (desc.dictLookup("FontFile3", &prog)->isStream()) {
                Object sub;
                prog.streamGetDict()->lookup("Subtype", &sub);
                // FontFile3 says what it holds in its own Subtype. A compact program changes the
                // type to its C variant, and later code chooses the parser and the meaning of
                // character codes by that.
                if (sub.isName("Type1") && type == fontType1) {
                    prog.copy(&fontFile);
                } else if (sub.isName("Type1C") && (type == fontType1 || type == fontType1C)) {
                    type = fontType1C;
                    prog.copy(&fontFile);
                } else if (sub.isName("TrueType") && type == fontTrueType) {
                    prog.copy(&fontFile);
                } else if (sub.isName("CIDFontType0C") && type == fontCIDType0) {
                    type = fontCIDType0C;
                    prog.copy(&fontFile);
                }
                sub.free();
            }
        }
    }
    prog.free();

    // Kept in thousandths, unlike the metrics below; readWidths does the scaling.
    if (finiteNum(*desc.dictLookup("MissingWidth", &obj)))
        missingWidth = obj.getNum();
    obj.free();
    // A zero counts as absent, so an ascent set earlier from a built-in font survives. Descent
    // follows the same rule.
    if (finiteNum(*desc.dictLookup("Ascent", &obj)) && obj.getNum() * 0.001 != 0)
        ascent = obj.getNum() * 0.001;
    obj.free();
    if (finiteNum(*desc.dictLookup("Descent", &obj)) && obj.getNum() * 0.001 != 0) {
        descent = obj.getNum() * 0.001;
        // Descent is kept at or below the baseline whatever sign the file uses: 212 becomes
        // -0.212.
        if (descent > 0)
            descent = -descent;
    }
    obj.free();
    if (desc.dictLookup("FontBBox", &obj)->isArray()) {
        // Each coordinate is replaced on its own, so a bad or missing one keeps its earlier value.
        for (int i = 0; i < 4 && i < obj.arrayGetLength(); ++i) {
            Object x;
            if (finiteNum(*obj.arrayGet(i, &x)))
                fontBBox[i] = x.getNum() * 0.001;
            x.free();
        }
    }
    obj.free();
    const struct {
        const char* key;
        double* field;
    } metrics[] = {{"CapHeight", &capHeight},
                   {"StemV", &stemV},
                   {"MaxWidth", &descMaxWidth},
                   {"StemH", &stemH},
                   {"AvgWidth", &avgWidth}};
    // Each key is paired with the address of its member, so a further metric needs one more row
    // and no new code. Values that are not finite leave the zero set at the start.
    for (const auto& m : metrics) {
        if (finiteNum(*desc.dictLookup(m.key, &obj)))
            *m.field = obj.getNum() * 0.001;
        obj.free();
    }
    desc.free();
}

std::vector<char> GfxFont::readEmbFontFile()
{
    // An empty result can mean no program or a program without data; callers that care test
    // fontFile.isStream() as well.
    return fontFile.isStream() ? readStreamBytes(fontFile.getStream()) : std::vector<char>();
}
