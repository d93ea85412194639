#pragma once
// The built-in glyph-name table: Unicode value and glyph name, ended by a row without a name.

struct NameToUnicodeRow {
    unsigned u;
    const char* name;
};

extern const NameToUnicodeRow nameToUnicodeTab[];
// Rows with a name (the end row not counted).
extern const int nameToUnicodeTabSize;
