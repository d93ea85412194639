// The alias table of the standard fonts and its binary search.

#include "font_aliases.h"

#include <algorithm>
#include <cstring>

namespace {

// Maps alternative names of standard fonts, such as the Arial, CourierNew and TimesNewRoman
// families, to the standard names. One constant table serves both functions: one exposes it whole,
// the other binary-searches it. The search relies on the rows being in strcmp order of the alias,
// where a comma sorts before a hyphen and a hyphen before letters, so "Arial,Italic" precedes
// "Arial-Bold" and "ArialMT" comes last of its group. A row out of order can make lookups miss
// names that are present.
constexpr FontAlias kAliases[] = {
    {"Arial", "Helvetica"},
    {"Arial,Bold", "Helvetica-Bold"},
    {"Arial,BoldItalic", "Helvetica-BoldOblique"},
    {"Arial,Italic", "Helvetica-Oblique"},
    {"Arial-Bold", "Helvetica-Bold"},
    {"Arial-BoldItalic", "Helvetica-BoldOblique"},
    {"Arial-BoldItalicMT", "Helvetica-BoldOblique"},
    {"Arial-BoldMT", "Helvetica-Bold"},
    {"Arial-Italic", "Helvetica-Oblique"},
    {"Arial-ItalicMT", "Helvetica-Oblique"},
    {"ArialMT", "Helvetica"},
    {"Courier,Bold", "Courier-Bold"},
    {"Courier,BoldItalic", "Courier-BoldOblique"},
    {"Courier,Italic", "Courier-Oblique"},
    {"CourierNew", "Courier"},
    {"CourierNew,Bold", "Courier-Bold"},
    {"CourierNew,BoldItalic", "Courier-BoldOblique"},
    {"CourierNew,Italic", "Courier-Oblique"},
    {"CourierNew-Bold", "Courier-Bold"},
    {"CourierNew-BoldItalic", "Courier-BoldOblique"},
    {"CourierNew-Italic", "Courier-Oblique"},
    {"CourierNewPS-BoldItalicMT", "Courier-BoldOblique"},
    {"CourierNewPS-BoldMT", "Courier-Bold"},
    {"CourierNewPS-ItalicMT", "Courier-Oblique"},
    {"CourierNewPSMT", "Courier"},
    {"Helvetica,Bold", "Helvetica-Bold"},
    {"Helvetica,BoldItalic", "Helvetica-BoldOblique"},
    {"Helvetica,Italic", "Helvetica-Oblique"},
    {"Helvetica-BoldItalic", "Helvetica-BoldOblique"},
    {"Helvetica-Italic", "Helvetica-Oblique"},
    {"Symbol,Bold", "Symbol"},
    {"Symbol,BoldItalic", "Symbol"},
    {"Symbol,Italic", "Symbol"},
    {"TimesNewRoman", "Times-Roman"},
    {"TimesNewRoman,Bold", "Times-Bold"},
    {"TimesNewRoman,BoldItalic", "Times-BoldItalic"},
    {"TimesNewRoman,Italic", "Times-Italic"},
    {"TimesNewRoman-Bold", "Times-Bold"},
    {"TimesNewRoman-BoldItalic", "Times-BoldItalic"},
    {"TimesNewRoman-Italic", "Times-Italic"},
    {"TimesNewRomanPS", "Times-Roman"},
    {"TimesNewRomanPS-Bold", "Times-Bold"},
    {"TimesNewRomanPS-BoldItalic", "Times-BoldItalic"},
    {"TimesNewRomanPS-BoldItalicMT", "Times-BoldItalic"},
    {"TimesNewRomanPS-BoldMT", "Times-Bold"},
    {"TimesNewRomanPS-Italic", "Times-Italic"},
    {"TimesNewRomanPS-ItalicMT", "Times-Italic"},
    {"TimesNewRomanPSMT", "Times-Roman"},
    {"TimesNewRomanPSMT,Bold", "Times-Bold"},
    {"TimesNewRomanPSMT,BoldItalic", "Times-BoldItalic"},
    {"TimesNewRomanPSMT,Italic", "Times-Italic"},
};
// Adding or removing a row stops the build until this count is changed too; it does not check the
// order.
static_assert(std::size(kAliases) == 51);

}  // namespace

std::span<const FontAlias> fontAliases()
{
    // The span views the static table without copying, so it stays valid for the whole run.
    return kAliases;
}

// Matching is exact and case-sensitive, and name must be a non-null C string. Null means "not an
// alias", which includes names already standard, such as "Helvetica".
const char* lookupFontAlias(const char* name)
{
    const auto* end = std::end(kAliases);
    const auto* it = std::lower_bound(std::begin(kAliases), end, name,
                                      [](const FontAlias& a, const char* n) { return std::strcmp(a.alias, n) < 0; });
    // lower_bound gives the first alias not less than name, which need not be equal: "Arial-Black"
    // lands on "Arial-Bold" and yields null. The end test must come first, since a name past the
    // last alias has no row to read.
    return it != end && std::strcmp(it->alias, name) == 0 ? it->name : nullptr;
}
