#pragma once
// CTFontManager: one line of mark text with one set of drawing settings
// (font by PostScript name through the font alias table, size, colour,
// angle, position, centring width, underline), drawn or measured through
// platform/text into a platform/gfx context. Texts are UTF-16; nullptr
// stands for a missing text. The caller's context is left as it was found,
// text position included.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/mark_records.h"
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/text/line.h"
#include "quorbel_preview_export.h"

namespace dialog::preview {

class QUORBEL_PREVIEW_EXPORT CTFontManager {
public:
    // Every field of the record zero: an empty font name, size 0, black
    // with alpha 0.
    CTFontManager() { CM_Intialize(); }
    ~CTFontManager() { CM_Cleanup(); }
    CTFontManager(const CTFontManager&) = default;
    CTFontManager& operator=(const CTFontManager&) = default;

    void SetDrawPosition(float x, float y);
    // At most 255 bytes of the terminated text are kept; null clears.
    void SetFontName(const char* name);
    // A name that is not ASCII or longer than 255 bytes gives an empty name.
    void SetFontNameWithNSString(std::string_view name);
    void SetFontSize(float size);
    void SetAngle(float degrees);
    void SetFontColor(float red, float green, float blue, float alpha);
    void SetIsDrawCenter(bool center, float lineWidth);
    void SetIsUnderline(bool underline);
    // Kept only; the drawing does not use them.
    void SetIsBold(bool bold);
    void SetIsItalic(bool italic);

    // The frame of the line at the drawing position: x the ink's left edge
    // (position included), y -1.5 × descent, width the largest of the ink
    // width, the ink's right edge and the typographic width, height ascent +
    // 1.5 × descent. The rectangle is zeroed first; point (optional) gets
    // the frame's origin. 0, or -1 when the text, font or line is missing.
    int GetStringFrameRect(platform::gfx::Context* context, const std::u16string* text, platform::gfx::Rect* rect,
                           platform::gfx::Point* point);
    // Draws the line at the position, centred in the line width when asked
    // (and the width is not 0), turned by the angle about the unshifted
    // position. 0, or -1 with nothing drawn.
    int DrawString(platform::gfx::Context* context, const std::u16string* text);
    int DrawStringAtPoint(platform::gfx::Context* context, const std::u16string* text, float x, float y);

    // Ten lines of the settings on standard error.
    void ShowAllParameter() const;

    const PDEDrawFontInfo& fontInfo() const { return fontInfo_PDEDrawFontInfo; }

    // Whether the text holds a character of more than one UTF-8 byte.
    static bool CM_IsStringContain2byteString(std::u16string_view text);

private:
    bool CM_Intialize();
    void CM_Cleanup() {}
    void CM_IntializePDEDrawFontInfo();
    std::optional<platform::text::AttributedString> CM_GetAttributedStringRef(const std::u16string* text) const;
    int CM_GetStringFrameRect(platform::gfx::Context* context, const std::u16string* text, platform::gfx::Rect* rect,
                              platform::gfx::Point* point) const;
    int CM_DrawString(platform::gfx::Context* context, const std::u16string* text) const;

    PDEDrawFontInfo fontInfo_PDEDrawFontInfo{};
};

}  // namespace dialog::preview
