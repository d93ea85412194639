// The collection: the walk over pages and their forms, units shared by
// font object, and the lookup by (tag, page).

#include "filter/embfonts/embedded_font.h"

#include <unordered_set>
#include <utility>
#include <vector>

#include "filter/pdf/dict.h"
#include "filter/pdf/pdf_stream.h"
#include "filter/pdffonts/gfx_font_dict.h"

namespace {

// A font object's identity; direct fonts (made-up generations) have none.
bool objectKey(const GfxFont* font, uint64_t* key)
{
    const Ref* id = font->getID();
    // A real object number is above 0. Generations from kDirectFontGenBase up are the made-up
    // ones, so such a font is never shared between pages.
    if (id->num <= 0 || id->gen < 0 || id->gen >= GfxFontDict::kDirectFontGenBase)
        return false;
    *key = (static_cast<uint64_t>(static_cast<uint32_t>(id->num)) << 32) | static_cast<uint32_t>(id->gen);
    return true;
}

}  // namespace

// Registers the fonts of the pages' own resources first and those of their forms in a second pass.
// AppendEmbeddedFont and takeKnownFonts leave an existing (tag, page) entry alone, so a page's own
// font wins over a form's font with the same tag. The resources callback runs twice for each page
// and may return null.
EmbeddedFont::EmbeddedFont(int numPages, const PageResources& resources, filter::params::PrintParameter* paramsA)
    : params(paramsA)
{
    for (int p = 1; p <= numPages; ++p) {
        Dict* res = resources(p);
        if (res == nullptr)
            continue;
        Object fonts;
        if (res->lookup("Font", &fonts)->isDict())
            appendFontsOf(fonts.getDict(), static_cast<unsigned long>(p));
        fonts.free();
    }
    for (int p = 1; p <= numPages; ++p)
        if (Dict* res = resources(p)) {
            // A new set for each page: a form used on two pages has to be walked for both, because
            // its fonts are registered under the page number.
            std::unordered_set<const PDFStream*> walked;
            walkForms(res, static_cast<unsigned long>(p), 0, walked);
        }
}

EmbeddedFont::~EmbeddedFont() = default;

// Looks up by a view of the tag's bytes, so no string is built for a query. The result is a plain
// pointer to a unit that the collection owns, or null for a null tag or an unknown pair.
EmbeddedFontUnit* EmbeddedFont::lookupEmbeddedFont(GString* tag, unsigned long page) const
{
    if (tag == nullptr)
        return nullptr;
    const auto it =
        byTagPage.find(KeyView{std::string_view(tag->getCString(), static_cast<size_t>(tag->getLength())), page});
    return it == byTagPage.end() ? nullptr : it->second;
}

// Registers one font under (tag, page). A font object met before gives a clone of its unit;
// otherwise a new unit reads the program. Fonts without an embedded stream or without a tag are
// ignored.
void EmbeddedFont::AppendEmbeddedFont(GfxFont* font, unsigned long page)
{
    if (font == nullptr || !font->GetFontStream()->isStream() || font->getTag() == nullptr)
        return;
    Key key{std::string(font->getTag()->getCString(), static_cast<size_t>(font->getTag()->getLength())), page};
    // The first font registered for a pair stays; later ones with the same tag on that page are
    // dropped.
    if (byTagPage.contains(key))
        return;
    uint64_t object = 0;
    const bool shared = objectKey(font, &object);
    std::unique_ptr<EmbeddedFontUnit> unit;
    if (shared) {
        const auto it = byObject.find(object);
        // A unit is cloned only if its type matches, since the type decides which class reads the
        // program and maps codes to glyphs.
        if (it != byObject.end() && it->second->getFontType() == font->getType())
            unit = it->second->cloneFor(font->getTag(), page);
    }
    if (!unit) {
        switch (font->getType()) {
        case fontTrueType:
        case fontCIDType2:
            unit = std::make_unique<EmbeddedFontUnitCIDType2>(font, page);
            break;
        case fontCIDType0C:
            unit = std::make_unique<EmbeddedFontUnitCIDType0C>(font, page);
            break;
        case fontType1C:
            unit = std::make_unique<EmbeddedFontUnitType1C>(font, page);
            break;
        case fontType1:
            unit = std::make_unique<EmbeddedFontUnitType1>(font, page);
            break;
        default:
            return;
        }
        // Counts programs that loaded as a face. Clones do not get here, so a font object used on
        // ten pages through clones counts once.
        if (unit->madeFace())
            ++faces;
        if (shared)
            byObject.emplace(object, unit.get());
    }
    // The raw pointer has to be taken before the move in the next line, which leaves unit empty.
    // The maps only point at units; the units list owns them.
    byTagPage.emplace(std::move(key), unit.get());
    units.push_back(std::move(unit));
}

// Works all or nothing: the first loop only checks and collects, so a return of false has
// registered nothing and appendFontsOf can take the full path. True means that no entry needs its
// font made.
bool EmbeddedFont::takeKnownFonts(Dict* fonts, unsigned long page)
{
    std::vector<std::pair<int, EmbeddedFontUnit*>> known;
    for (int i = 0; i < fonts->getLength(); ++i) {
        Object entry;
        const bool isDict = fonts->getVal(i, &entry)->isDict();
        // The id is copied out before entry is freed, because it is read through the entry's
        // dictionary.
        const platform::pdf::ObjectId id = isDict ? entry.getDict()->objectId() : platform::pdf::ObjectId{};
        entry.free();
        if (!isDict)
            continue;  // not a font: nothing to read either way
        // A font without an object identity cannot be recognised again, so the whole dictionary
        // takes the full path.
        if (id.isDirect() || id.num <= 0 || id.gen < 0 || id.gen >= GfxFontDict::kDirectFontGenBase)
            return false;
        const uint64_t object =
            (static_cast<uint64_t>(static_cast<uint32_t>(id.num)) << 32) | static_cast<uint32_t>(id.gen);
        if (const auto it = byObject.find(object); it != byObject.end())
            known.emplace_back(i, it->second);
        else if (!withoutUnit.contains(object))
            return false;
    }
    for (const auto& [i, shared] : known) {
        // The tag comes from this dictionary's key, not from the shared unit: one object may be F1
        // on page 1 and F3 on page 2. The local string may end with the loop body because the
        // clone copies it.
        GString tag(fonts->getKey(i));
        Key key{std::string(tag.getCString(), static_cast<size_t>(tag.getLength())), page};
        if (byTagPage.contains(key))
            continue;
        std::unique_ptr<EmbeddedFontUnit> unit = shared->cloneFor(&tag, page);
        byTagPage.emplace(std::move(key), unit.get());
        units.push_back(std::move(unit));
    }
    return true;
}

void EmbeddedFont::appendFontsOf(Dict* fonts, unsigned long page)
{
    // Font objects met on an earlier page are taken over without making
    // their fonts again, which would read their programs again.
    if (takeKnownFonts(fonts, page))
        return;
    // The fonts made here do not outlive this call, while the units do. Whatever a unit needs
    // later, such as tag, names and encoding, it must copy while it is being built.
    GfxFontDict dict(nullptr, fonts, params);
    for (int i = 0; i < dict.getNumFonts(); ++i) {
        GfxFont* f = dict.getFont(i);
        if (f == nullptr)
            continue;
        AppendEmbeddedFont(f, page);
        uint64_t object = 0;
        if (objectKey(f, &object) && !byObject.contains(object))
            withoutUnit.insert(object);
    }
}

// Adds the fonts of one resource dictionary and of the forms below it to a page. The walk starts
// at depth 1, so it goes one level less deep than a walk from a page. Null resources add nothing.
void EmbeddedFont::SetupXObjectFont(Dict* resources, unsigned long page)
{
    std::unordered_set<const PDFStream*> walked;
    Object fonts;
    if (resources != nullptr && resources->lookup("Font", &fonts)->isDict())
        appendFontsOf(fonts.getDict(), page);
    fonts.free();
    if (resources != nullptr)
        walkForms(resources, page, 1, walked);
}

// Goes depth first through the forms. A form's own fonts are added before those of the forms
// inside it, so the outer font keeps a tag that both use. The walked set is shared by the whole
// recursion, and kMaxFormDepth bounds the nesting.
void EmbeddedFont::walkForms(Dict* resources, unsigned long page, int depth,
                             std::unordered_set<const PDFStream*>& walked)
{
    if (depth >= kMaxFormDepth)
        return;
    Object xobjects;
    if (!resources->lookup("XObject", &xobjects)->isDict()) {
        xobjects.free();
        return;
    }
    Dict* x = xobjects.getDict();
    for (int i = 0; i < x->getLength(); ++i) {
        Object form;
        // The Subtype is not looked at: any stream with a dictionary is considered, and one
        // without Resources simply adds nothing.
        if (x->getVal(i, &form)->isStream() && form.getStream()->getDict() != nullptr) {
            Dict* formDict = form.getStream()->getDict();
            // Each form once per page: a form that uses itself ends here, and
            // forms used many times over do not multiply the walk. A form
            // object is one stream however often it is referred to.
            const bool seen = !walked.insert(form.getStream()).second;
            Object res;
            if (!seen && formDict->lookup("Resources", &res)->isDict()) {
                Object fonts;
                if (res.getDict()->lookup("Font", &fonts)->isDict())
                    appendFontsOf(fonts.getDict(), page);
                fonts.free();
                walkForms(res.getDict(), page, depth + 1, walked);
            }
            res.free();
        }
        form.free();
    }
    xobjects.free();
}
