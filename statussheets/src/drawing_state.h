#pragma once
// The drawing layer's state and its text functions, for the print job and
// the tests.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/locale/localized_strings.h"
#include "platform/text/line.h"

namespace platform::gfx {
class Context;
}

namespace statussheets {

// The text state of the next string.
struct DrawCTFontInfo {
    float x = 0;
    float y = 0;
    char fontName[256] = {};
    float size = 0;
    float unusedFloat = 0;
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
    int32_t unusedInt = 0;
    uint8_t unusedByte = 0;
    uint8_t underline = 0;
    uint8_t bold = 0;
    uint8_t italic = 0;
};

const DrawCTFontInfo& textState();
int16_t sheetOffsetX();
int16_t sheetOffsetY();
platform::gfx::Context* sheetContext();

// The face taken, after one "ERROR:" line a sheet, when the named font is
// not installed: the alias table's entry for it.
inline constexpr const char* kFallbackFontName = "Helvetica";

// The attributed string of a text in the state's font, size and colour,
// and the drawing of one string at the state's point (0, or not 0 with the
// common library's "ERROR:" line): the common library's text primitives
// over the state.
std::unique_ptr<platform::text::AttributedString> CTFont_GetAttributedStringRef(const std::u16string* text,
                                                                                DrawCTFontInfo info);
int32_t CTFont_DrawString(platform::gfx::Context* context, const std::u16string* text, DrawCTFontInfo info);

// Writes text into a 256-byte buffer: cleared, then at most 255 bytes cut
// on a character boundary, length-prefixed or NUL-terminated.
void fillTextBuffer(std::string_view text, unsigned char* buffer, bool lengthPrefixed);

// The two kinds of key.
std::string CFStringCreateWithSTR(int16_t id);
std::string CFStringCreateWithSTRS(int16_t id, int16_t index);
// The table's text of the key, empty when it has none or holds the key
// itself apart from letter case.
std::string localizedText(const platform::locale::LocalizedStrings& table, std::string_view key);
// The same from the plug-in's own string table.
std::string sheetText(std::string_view key);

}  // namespace statussheets
