// The 14 standard fonts' records and the hash of their width tables.
#include "filter/fonts/builtin_fonts.h"

#include <cstring>

#include "filter/core/gmem.h"
#include "filter/fonts/font_encodings.h"

// Keeps the records of the built-in fonts and finds a glyph's width in them by name.
// initBuiltinFontTables builds one chained hash per font from the static width arrays and hangs it
// on the font's record; before that, and after freeBuiltinFontTables, the record's widths pointer
// is null. The hashes do not copy entries: the constructor threads the chains through the next
// fields of the arrays themselves, so a hash owns just its bucket array and the entries must
// outlive it.
BuiltinFontWidths::BuiltinFontWidths(BuiltinFontWidth* widths, int n) : size(n)
{
    tab = static_cast<BuiltinFontWidth**>(gmallocn(size, sizeof(BuiltinFontWidth*)));
    for (int i = 0; i < size; ++i)
        tab[i] = nullptr;
    // Each entry goes to the front of its chain, so of two entries with the same name the later
    // one is found.
    for (int i = 0; i < n; ++i) {
        int h = hash(widths[i].name);
        widths[i].next = tab[h];
        tab[h] = &widths[i];
    }
}

BuiltinFontWidths::~BuiltinFontWidths()
{
    gfree(tab);
}

// Multiplies by 17 and adds each byte, wrapping modulo 2^32: "AB" gives 17 * 65 + 66 = 1171,
// bucket 71 in a table of size 100. size is the divisor, so a table that is searched needs at
// least one entry.
int BuiltinFontWidths::hash(const char* name) const
{
    unsigned h = 0;
    for (const char* p = name; *p; ++p)
        h = 17 * h + static_cast<unsigned char>(*p);
    return static_cast<int>(h % static_cast<unsigned>(size));
}

// On false, *width keeps whatever the caller had put there.
bool BuiltinFontWidths::getWidth(const char* name, unsigned short* width)
{
    for (BuiltinFontWidth* p = tab[hash(name)]; p; p = p->next) {
        if (std::strcmp(p->name, name) == 0) {
            *width = p->width;
            return true;
        }
    }
    return false;
}

// builtinFontSubst refers to these rows by index and widthTables follows their order, so moving a
// row means changing both.
BuiltinFontRec builtinFonts[nBuiltinFonts] = {
    {"Courier", standardEncoding, 624, -207, {-40, -290, 640, 795}, nullptr},
    {"Courier-Bold", standardEncoding, 674, -257, {-100, -350, 700, 855}, nullptr},
    {"Courier-BoldOblique", standardEncoding, 674, -257, {-145, -350, 817, 855}, nullptr},
    {"Courier-Oblique", standardEncoding, 624, -207, {-85, -290, 759, 795}, nullptr},
    {"Helvetica", standardEncoding, 729, -219, {-174, -220, 1001, 944}, nullptr},
    {"Helvetica-Bold", standardEncoding, 729, -219, {-173, -221, 1003, 936}, nullptr},
    {"Helvetica-BoldOblique", standardEncoding, 729, -219, {-177, -221, 1107, 936}, nullptr},
    {"Helvetica-Oblique", standardEncoding, 729, -219, {-178, -220, 1108, 944}, nullptr},
    {"Symbol", symbolEncoding, 1010, -293, {-180, -293, 1090, 1010}, nullptr},
    {"Times-Bold", standardEncoding, 670, -210, {-172, -256, 1008, 965}, nullptr},
    {"Times-BoldItalic", standardEncoding, 682, -203, {-168, -232, 1014, 894}, nullptr},
    {"Times-Italic", standardEncoding, 684, -206, {-176, -252, 990, 930}, nullptr},
    {"Times-Roman", standardEncoding, 682, -217, {-170, -223, 1024, 896}, nullptr},
    {"ZapfDingbats", zapfDingbatsEncoding, 820, -143, {-1, -143, 981, 820}, nullptr},
};

// Four entries per family, in the order plain, italic, bold, bold italic. Helvetica bold italic is
// 4 + 2 + 1 = 7, which holds builtinFonts[6], Helvetica-BoldOblique.
BuiltinFontRec* const builtinFontSubst[nBuiltinFontSubsts] = {
    &builtinFonts[0], &builtinFonts[3], &builtinFonts[1],  &builtinFonts[2],  &builtinFonts[4], &builtinFonts[7],
    &builtinFonts[5], &builtinFonts[6], &builtinFonts[12], &builtinFonts[11], &builtinFonts[9], &builtinFonts[10],
};

namespace {

struct WidthTable {
    BuiltinFontWidth* widths;
    const int* size;
};

// In the order of builtinFonts.
const WidthTable widthTables[nBuiltinFonts] = {
    {courierWidthsTab, &courierWidthsTabSize},
    {courierBoldWidthsTab, &courierBoldWidthsTabSize},
    {courierBoldObliqueWidthsTab, &courierBoldObliqueWidthsTabSize},
    {courierObliqueWidthsTab, &courierObliqueWidthsTabSize},
    {helveticaWidthsTab, &helveticaWidthsTabSize},
    {helveticaBoldWidthsTab, &helveticaBoldWidthsTabSize},
    {helveticaBoldObliqueWidthsTab, &helveticaBoldObliqueWidthsTabSize},
    {helveticaObliqueWidthsTab, &helveticaObliqueWidthsTabSize},
    {symbolWidthsTab, &symbolWidthsTabSize},
    {timesBoldWidthsTab, &timesBoldWidthsTabSize},
    {timesBoldItalicWidthsTab, &timesBoldItalicWidthsTabSize},
    {timesItalicWidthsTab, &timesItalicWidthsTabSize},
    {timesRomanWidthsTab, &timesRomanWidthsTabSize},
    {zapfDingbatsWidthsTab, &zapfDingbatsWidthsTabSize},
};

}  // namespace

void initBuiltinFontTables()
{
    for (int i = 0; i < nBuiltinFonts; ++i) {
        // Lets a repeated call rebuild the tables without a leak; pointers to the earlier ones
        // become invalid.
        delete builtinFonts[i].widths;
        builtinFonts[i].widths = new BuiltinFontWidths(widthTables[i].widths, *widthTables[i].size);
    }
}

void freeBuiltinFontTables()
{
    for (auto& font : builtinFonts) {
        delete font.widths;
        // Null again, so a later init or free does not delete the same table twice.
        font.widths = nullptr;
    }
}
