#pragma once
// Type1FontFile: reads the font name and the built-in encoding from the
// clear-text part of a Type 1 font program.

#include <memory>

#include "filter/fonts/font_file.h"

class Type1FontFile : public FontFile {
public:
    // Parses at once. The reader does not keep the bytes.
    Type1FontFile(const char* file, int len);
    ~Type1FontFile() override = default;

    // The name after "/FontName", or null when the program names none.
    const char* getName() override { return name_.get(); }
    // Never null; empty when no encoding was recognised.
    char** getEncoding() override { return encoding_.data(); }

private:
    void readName(const char* line, const char* end);
    // Reads the array that starts at line; returns where reading stopped.
    const char* readEncodingArray(const char* line, const char* end);

    std::unique_ptr<char[]> name_;
    GlyphNameTable encoding_;
};
