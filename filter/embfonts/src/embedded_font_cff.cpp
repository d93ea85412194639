// The CFF units: CID-keyed (CIDFontType0C) and simple (Type 1C) programs.

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "filter/embfonts/embedded_font.h"
#include "filter/fonts/font_program_tables.h"
#include "platform/text/font.h"

// Reads the tables, repairs the program if needed, then makes the face and checks it. tables_ is
// set before the first return, so GetIndex finds an empty charset rather than a null pointer when
// the program is missing or too large.
EmbeddedFontUnitCIDType0C::EmbeddedFontUnitCIDType0C(GfxFont* font, unsigned long pageA) : EmbeddedFontUnit(font, pageA)
{
    auto tables = std::make_shared<embfonts::CFFTables>();
    tables_ = tables;
    const std::vector<char> data = font->readEmbFontFile();
    if (data.empty() || data.size() > platform::text::Font::kMaxProgramBytes)
        return;
    auto program = std::make_shared<std::vector<uint8_t>>(data.begin(), data.end());
    if (!embfonts::GetCharsets(*program, *tables)) {
        // Positions outside the program: the renderer substitutes by name.
        *tables = {};
        return;
    }
    // An empty result means there was nothing to repair, and the program is used as it came.
    std::vector<uint8_t> repaired = embfonts::SetFDSelect(*program, *tables);
    if (!repaired.empty()) {
        embfonts::CFFTables again;
        // The repaired bytes are taken only if their tables read again and a face loads from them;
        // otherwise the original goes on. Bytes and tables are replaced together, because the
        // table offsets belong to one particular program.
        if (embfonts::GetCharsets(repaired, again) &&
            platform::text::Font::createFromProgram(std::make_shared<const std::vector<uint8_t>>(repaired), 0)) {
            *program = std::move(repaired);
            *tables = std::move(again);
        }
    }
    // Taken before the move below, after which program no longer points at the bytes.
    programLength = program->size();
    cgFont = makeFace(std::move(program));
    checkGlyphsAndSetInternalFont(font);
}

// The clone shares the tables through the pointer, so another tag or page costs no second reading
// of the program.
EmbeddedFontUnitCIDType0C::EmbeddedFontUnitCIDType0C(const EmbeddedFontUnitCIDType0C& o, GString* tagA,
                                                     unsigned long pageA)
    : EmbeddedFontUnit(o, tagA, pageA), tables_(o.tables_), programLength(o.programLength)
{}

std::unique_ptr<EmbeddedFontUnit> EmbeddedFontUnitCIDType0C::cloneFor(GString* tagA, unsigned long pageA) const
{
    return std::unique_ptr<EmbeddedFontUnit>(new EmbeddedFontUnitCIDType0C(*this, tagA, pageA));
}

int EmbeddedFontUnitCIDType0C::GetIndex(int code, unsigned int* /*unicode*/)
{
    // The tables describe the embedded program, not a substitute face, so the code is passed on
    // unchanged.
    if (internalFont)
        return code;
    const auto& cs = tables_->charset;
    // The charset leaves out glyph 0, so entry i belongs to glyph i + 1. With a charset of {7, 9},
    // code 9 gives glyph 2, while code 8 is not found and gives 0.
    for (size_t i = 0; i < cs.size(); ++i)
        if (cs[i] == code)
            return static_cast<int>(i + 1);
    return 0;
}

EmbeddedFontUnitType1C::EmbeddedFontUnitType1C(GfxFont* font, unsigned long pageA)
    : EmbeddedFontUnitCIDType0C(font, pageA)
{
    // Needs tables_, which the base constructor has filled by now.
    setEncoding(font);
}

EmbeddedFontUnitType1C::EmbeddedFontUnitType1C(const EmbeddedFontUnitType1C& o, GString* tagA, unsigned long pageA)
    : EmbeddedFontUnitCIDType0C(o, tagA, pageA), encoding(o.encoding)
{}

std::unique_ptr<EmbeddedFontUnit> EmbeddedFontUnitType1C::cloneFor(GString* tagA, unsigned long pageA) const
{
    return std::unique_ptr<EmbeddedFontUnit>(new EmbeddedFontUnitType1C(*this, tagA, pageA));
}

void EmbeddedFontUnitType1C::setEncoding(GfxFont* font)
{
    // Copied: the font object goes away before the unit does. Every text
    // draw sets it again, mostly with the names it already holds.
    auto* simple = dynamic_cast<Gfx8BitFont*>(font);
    // A font that is not an 8-bit font has no name table. The encoding is then dropped, and
    // GetIndex answers 0 unless a substitute face is in use.
    char** names = simple != nullptr ? simple->getEncoding() : nullptr;
    if (names == nullptr) {
        encoding.reset();
        return;
    }
    // A null name in the font counts as equal to an empty stored one. If all 256 agree, the glyph
    // lookup below is spared.
    if (encoding != nullptr) {
        bool same = true;
        for (size_t c = 0; c < 256 && same; ++c)
            same = names[c] != nullptr ? encoding->names[c] == names[c] : encoding->names[c].empty();
        if (same)
            return;
    }
    // A new table is built instead of changing the old one, because clones share it and would
    // otherwise change along with this unit.
    auto copy = std::make_shared<Encoding>();
    for (size_t c = 0; c < 256; ++c)
        if (names[c] != nullptr)
            copy->names[c] = names[c];
    // Each code's glyph, found once by its name: the first charset entry
    // of that name.
    std::unordered_map<std::string_view, int> byName;
    const auto& cs = tables_->charset;
    for (size_t i = 0; i < cs.size(); ++i) {
        const unsigned sid = cs[i];
        const char* s = nullptr;
        // String ids below 391 are the CFF standard strings; higher ones count on into the
        // program's own strings, so 392 is strings[1]. An id past the end names no glyph.
        if (sid < 391)
            s = type1CStdStrings[sid];
        else if (sid - 391 < tables_->strings.size())
            s = tables_->strings[sid - 391].c_str();
        if (s != nullptr)
            byName.emplace(s, static_cast<int>(i + 1));
    }
    for (size_t c = 0; c < 256; ++c)
        if (!copy->names[c].empty())
            if (const auto it = byName.find(copy->names[c]); it != byName.end())
                copy->index[c] = it->second;
    encoding = std::move(copy);
}

int EmbeddedFontUnitType1C::GetIndex(int code, unsigned int* /*unicode*/)
{
    if (internalFont)
        return code;
    // The range check comes before the cast, as the index table has one entry for each code from 0
    // to 255.
    if (encoding == nullptr || code < 0 || code > 255)
        return 0;
    return encoding->index[static_cast<size_t>(code)];
}
