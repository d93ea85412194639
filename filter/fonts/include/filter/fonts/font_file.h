#pragma once
// FontFile: the common face of the embedded font program readers, their
// output function type and the line stepping they share.

#include <array>
#include <memory>
#include <string_view>

// "None" for a position, table or map index: a CFF position that is not
// within the data, a table or character map that is not there.
constexpr int kFontNone = -1;

// The converters' output: called with (stream, bytes, length).
using FontWriteFunc = void (*)(void* stream, const char* data, int len);

// 256 glyph names by code, owned; a null entry means no glyph.
class GlyphNameTable {
public:
    GlyphNameTable() { ptrs_.fill(nullptr); }
    GlyphNameTable(const GlyphNameTable&) = delete;
    GlyphNameTable& operator=(const GlyphNameTable&) = delete;

    // Replaces the name of code (0..255) with a copy of name (null clears it).
    void set(int code, std::string_view name);
    void clear(int code);
    // A copy of every non-null name of a 256-entry table.
    void setAll(const char* const* names);
    char** data() { return ptrs_.data(); }

private:
    std::array<std::unique_ptr<char[]>, 256> names_;
    std::array<char*, 256> ptrs_;
};

class FontFile {
public:
    virtual ~FontFile() = default;
    // The font's own name, NUL-terminated and owned by the reader, or null.
    virtual const char* getName() = 0;
    // The built-in encoding: 256 names owned by the reader (null: no glyph).
    virtual char** getEncoding() = 0;
    virtual bool isBitMap() { return false; }
};

// From line, past the next CR or LF and every CR and LF after it; end when
// none comes. A position at or after end comes back unchanged.
const char* nextLine(const char* line, const char* end);
