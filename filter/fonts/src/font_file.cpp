// The shared parts of the font program readers: owned glyph-name tables and line stepping.

#include "filter/fonts/font_file.h"

#include <cstring>

// Keeps a copy of each glyph name and a parallel array of plain pointers to the copies, which must
// change together; codes outside 0 to 255 are ignored.
void GlyphNameTable::set(int code, std::string_view name)
{
    if (code < 0 || code > 255)
        return;
    auto copy = std::make_unique<char[]>(name.size() + 1);
    std::memcpy(copy.get(), name.data(), name.size());
    copy[name.size()] = '\0';
    ptrs_[code] = copy.get();
    names_[code] = std::move(copy);
}

void GlyphNameTable::clear(int code)
{
    if (code < 0 || code > 255)
        return;
    ptrs_[code] = nullptr;
    names_[code].reset();
}

void GlyphNameTable::setAll(const char* const* names)
{
    for (int code = 0; code < 256; ++code) {
        if (names[code])
            set(code, names[code]);
    }
}

// Passes a whole run of line ends, so CR LF counts once and blank lines are skipped. Returns end
// when no line follows.
const char* nextLine(const char* line, const char* end)
{
    if (line >= end)
        return line;
    while (line < end && *line != '\r' && *line != '\n')
        ++line;
    while (line < end && (*line == '\r' || *line == '\n'))
        ++line;
    return line;
}
