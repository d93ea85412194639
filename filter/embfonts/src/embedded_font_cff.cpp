// The CFF units: CID-keyed (CIDFontType0C) and simple (Type 1C) programs.

#include <cstring>

#include "filter/embfonts/embedded_font.h"
#include "filter/fonts/font_program_tables.h"
#include "platform/text/font.h"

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
    std::vector<uint8_t> repaired = embfonts::SetFDSelect(*program, *tables);
    if (!repaired.empty()) {
        embfonts::CFFTables again;
        if (embfonts::GetCharsets(repaired, again) &&
            platform::text::Font::createFromProgram(std::make_shared<const std::vector<uint8_t>>(repaired), 0)) {
            *program = std::move(repaired);
            *tables = std::move(again);
        }
    }
    programLength = program->size();
    cgFont = makeFace(std::move(program));
    checkGlyphsAndSetInternalFont(font);
}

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
    if (internalFont)
        return code;
    const auto& cs = tables_->charset;
    for (size_t i = 0; i < cs.size(); ++i)
        if (cs[i] == code)
            return static_cast<int>(i + 1);
    return 0;
}

EmbeddedFontUnitType1C::EmbeddedFontUnitType1C(GfxFont* font, unsigned long pageA)
    : EmbeddedFontUnitCIDType0C(font, pageA)
{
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
    // Copied: the font object goes away before the unit does.
    auto* simple = dynamic_cast<Gfx8BitFont*>(font);
    char** names = simple != nullptr ? simple->getEncoding() : nullptr;
    if (names == nullptr) {
        encoding.reset();
        return;
    }
    auto copy = std::make_shared<std::vector<std::string>>(256);
    for (size_t c = 0; c < 256; ++c)
        if (names[c] != nullptr)
            (*copy)[c] = names[c];
    encoding = std::move(copy);
}

int EmbeddedFontUnitType1C::GetIndex(int code, unsigned int* /*unicode*/)
{
    if (internalFont)
        return code;
    if (encoding == nullptr || code < 0 || code > 255 || (*encoding)[static_cast<size_t>(code)].empty())
        return 0;
    const char* name = (*encoding)[static_cast<size_t>(code)].c_str();
    const auto& cs = tables_->charset;
    for (size_t i = 0; i < cs.size(); ++i) {
        const unsigned sid = cs[i];
        const char* s = nullptr;
        if (sid < 391)
            s = type1CStdStrings[sid];
        else if (sid - 391 < tables_->strings.size())
            s = tables_->strings[sid - 391].c_str();
        if (s != nullptr && std::strcmp(s, name) == 0)
            return static_cast<int>(i + 1);
    }
    return 0;
}
