#pragma once
// Font names that stand for one of the 14 standard fonts.

#include <span>

struct FontAlias {
    const char* alias;
    const char* name;
};

// The alias table, sorted by alias (strcmp order).
std::span<const FontAlias> fontAliases();
// The standard name for an alias, or null.
const char* lookupFontAlias(const char* name);
