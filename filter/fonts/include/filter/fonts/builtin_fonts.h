#pragma once
// The 14 standard fonts: metrics records, the substitution order and the width hash.

#include "filter/fonts/builtin_font_widths_tables.h"

// Hash of one font's width entries by glyph name; the entries stay constant
// data except for their bucket links.
class BuiltinFontWidths {
public:
    BuiltinFontWidths(BuiltinFontWidth* widths, int n);
    BuiltinFontWidths(const BuiltinFontWidths&) = delete;
    BuiltinFontWidths& operator=(const BuiltinFontWidths&) = delete;
    ~BuiltinFontWidths();

    // true with *width set when the name is in the table; *width untouched otherwise.
    bool getWidth(const char* name, unsigned short* width);
    int hash(const char* name) const;

private:
    BuiltinFontWidth** tab;
    int size;
};

struct BuiltinFontRec {
    const char* name;
    const char* const* defaultBaseEnc;
    short ascent;
    short descent;
    short bbox[4];
    BuiltinFontWidths* widths;  // owned; null until initBuiltinFontTables
};

constexpr int nBuiltinFonts = 14;
constexpr int nBuiltinFontSubsts = 12;
extern BuiltinFontRec builtinFonts[nBuiltinFonts];
extern BuiltinFontRec* const builtinFontSubst[nBuiltinFontSubsts];

// Hashes the width tables of the 14 fonts into their records.
void initBuiltinFontTables();
// Deletes the hashes and clears the records' references.
void freeBuiltinFontTables();
