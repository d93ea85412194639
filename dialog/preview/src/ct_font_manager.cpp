// One line of mark text drawn and measured with one set of settings.

#include "dialog/preview/ct_font_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "common/results.h"

using platform::gfx::AffineTransform;
using platform::gfx::Context;
using platform::gfx::Point;
using platform::gfx::Rect;
using platform::text::AttributedString;
using platform::text::Font;
using platform::text::Line;

namespace dialog::preview {

namespace {

// One byte less than the field. Both name setters clear the whole field and then copy at most this
// much, so the last byte stays zero and the name stays terminated.
constexpr size_t kFontNameBytes = sizeof(PDEDrawFontInfo::fontName) - 1;

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Worked in double and narrowed once at the end, so the float result carries one rounding; 90
// degrees gives about 1.5708.
float radiansOf(float degrees)
{
    return static_cast<float>(static_cast<double>(degrees) * std::numbers::pi / 180);
}

// Restores the caller's text matrix, which the graphics state does not hold.
class TextMatrixKeeper {
public:
    explicit TextMatrixKeeper(Context& context) : context_(context), saved_(context.textMatrix()) {}
    ~TextMatrixKeeper() { context_.setTextMatrix(saved_); }
    // A copy would write the saved matrix back a second time, when its own scope ends.
    TextMatrixKeeper(const TextMatrixKeeper&) = delete;
    TextMatrixKeeper& operator=(const TextMatrixKeeper&) = delete;

private:
    // Held by reference, so the context must outlive the keeper.
    Context& context_;
    AffineTransform saved_;
};

}  // namespace

void CTFontManager::SetDrawPosition(float x, float y)
{
    fontInfo_PDEDrawFontInfo.xPos_float = x;
    fontInfo_PDEDrawFontInfo.yPos_float = y;
}

// A name too long for the field is cut to fit, and null leaves the name empty. The bytes are not
// checked here; CM_GetAttributedStringRef refuses a name that is not ASCII.
void CTFontManager::SetFontName(const char* name)
{
    auto& field = fontInfo_PDEDrawFontInfo.fontName;
    std::memset(field, 0, sizeof field);
    if (name != nullptr) {
        std::memcpy(field, name, strnlen(name, kFontNameBytes));
    }
}

// Drops an unsuitable name whole where SetFontName would cut it: the field is left empty if the
// name is too long, not ASCII or holds a zero.
void CTFontManager::SetFontNameWithNSString(std::string_view name)
{
    auto& field = fontInfo_PDEDrawFontInfo.fontName;
    std::memset(field, 0, sizeof field);
    // A zero inside the name would end it early for the readers, which stop at the first one, and
    // so select a different font name.
    if (name.size() <= kFontNameBytes && isAscii(name) && name.find('\0') == std::string_view::npos) {
        std::memcpy(field, name.data(), name.size());
    }
}

void CTFontManager::SetFontSize(float size)
{
    fontInfo_PDEDrawFontInfo.fontSize_float = size;
}

// Kept in degrees and turned to radians only when drawing.
void CTFontManager::SetAngle(float degrees)
{
    fontInfo_PDEDrawFontInfo.angle_float = degrees;
}

void CTFontManager::SetFontColor(float red, float green, float blue, float alpha)
{
    fontInfo_PDEDrawFontInfo.redColor_float = red;
    fontInfo_PDEDrawFontInfo.greenColor_float = green;
    fontInfo_PDEDrawFontInfo.blueColor_float = blue;
    fontInfo_PDEDrawFontInfo.alpha_float = alpha;
}

// Centring needs both values: CM_DrawString shifts the line only when the flag is set and the
// width is not zero. The width is the space to centre in, measured from the x position.
void CTFontManager::SetIsDrawCenter(bool center, float lineWidth)
{
    fontInfo_PDEDrawFontInfo.isDrawCenter_BOOL = center ? 1 : 0;
    fontInfo_PDEDrawFontInfo.LineWidth_float = lineWidth;
}

void CTFontManager::SetIsUnderline(bool underline)
{
    // Stored as exactly 1 or 0, because the reader compares the flag with 1.
    fontInfo_PDEDrawFontInfo.isUnder_BOOL = underline ? 1 : 0;
}

void CTFontManager::SetIsBold(bool bold)
{
    fontInfo_PDEDrawFontInfo.isBold_BOOL = bold ? 1 : 0;
}

void CTFontManager::SetIsItalic(bool italic)
{
    fontInfo_PDEDrawFontInfo.isItalic_BOOL = italic ? 1 : 0;
}

int CTFontManager::GetStringFrameRect(Context* context, const std::u16string* text, Rect* rect, Point* point)
{
    return CM_GetStringFrameRect(context, text, rect, point);
}

int CTFontManager::DrawString(Context* context, const std::u16string* text)
{
    return CM_DrawString(context, text);
}

// The position stays in the settings, so later DrawString and GetStringFrameRect calls use it too.
int CTFontManager::DrawStringAtPoint(Context* context, const std::u16string* text, float x, float y)
{
    SetDrawPosition(x, y);
    return CM_DrawString(context, text);
}

void CTFontManager::ShowAllParameter() const
{
    const PDEDrawFontInfo& f = fontInfo_PDEDrawFontInfo;
    // The length is bounded by the field, so printing does not rely on a terminator inside it.
    const std::string name(f.fontName, strnlen(f.fontName, sizeof f.fontName));
    std::fprintf(stderr, "ERROR: CTFontManager:X position:%f\n", static_cast<double>(f.xPos_float));
    std::fprintf(stderr, "ERROR: CTFontManager:Y position:%f\n", static_cast<double>(f.yPos_float));
    std::fprintf(stderr, "ERROR: CTFontManager:FontName  :%s\n", name.c_str());
    std::fprintf(stderr, "ERROR: CTFontManager:fontSize  :%f\n", static_cast<double>(f.fontSize_float));
    std::fprintf(stderr, "ERROR: CTFontManager:Angle     :%f\n", static_cast<double>(f.angle_float));
    std::fprintf(stderr, "ERROR: CTFontManager:RedColor  :%f\n", static_cast<double>(f.redColor_float));
    std::fprintf(stderr, "ERROR: CTFontManager:GreenColor:%f\n", static_cast<double>(f.greenColor_float));
    std::fprintf(stderr, "ERROR: CTFontManager:BlueColor :%f\n", static_cast<double>(f.blueColor_float));
    std::fprintf(stderr, "ERROR: CTFontManager:Alpha     :%f\n", static_cast<double>(f.alpha_float));
    std::fprintf(stderr, "ERROR: CTFontManager:LineWidth :%f\n", static_cast<double>(f.LineWidth_float));
}

// Returns true because clearing the settings cannot fail. Afterwards alpha and font size are 0, so
// both must be set again before text can show.
bool CTFontManager::CM_Intialize()
{
    CM_IntializePDEDrawFontInfo();
    return true;
}

void CTFontManager::CM_IntializePDEDrawFontInfo()
{
    // The reserved tail is never used, so only the fields before it are
    // cleared.
    std::memset(&fontInfo_PDEDrawFontInfo, 0, offsetof(PDEDrawFontInfo, dummy));
}

bool CTFontManager::CM_IsStringContain2byteString(std::u16string_view text)
{
    // Any unit from 0x80 on stands for a character of two or more bytes.
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x80; });
}

// Drawing and measuring both build their text here, so they agree on font and attributes. There is
// no result for null or empty text, a name that is not ASCII, or a font that cannot be created.
std::optional<AttributedString> CTFontManager::CM_GetAttributedStringRef(const std::u16string* text) const
{
    const PDEDrawFontInfo& f = fontInfo_PDEDrawFontInfo;
    if (text == nullptr || text->empty()) {
        return std::nullopt;
    }
    const std::string_view name(f.fontName, strnlen(f.fontName, sizeof f.fontName));
    if (!isAscii(name)) {
        return std::nullopt;
    }
    auto font = Font::create(name, f.fontSize_float);
    if (!font) {
        return std::nullopt;
    }
    AttributedString string;
    string.text = *text;
    string.attributes.font = std::move(font);
    string.attributes.color = {f.redColor_float, f.greenColor_float, f.blueColor_float, f.alpha_float};
    string.attributes.underline = f.isUnder_BOOL == 1;
    return string;
}

// Returns 0 once drawn, otherwise kNotDrawn. The context is not touched until the text, the line
// and the context itself have passed their checks.
int CTFontManager::CM_DrawString(Context* context, const std::u16string* text) const
{
    const PDEDrawFontInfo& f = fontInfo_PDEDrawFontInfo;
    const auto string = CM_GetAttributedStringRef(text);
    if (!string) {
        return kernova::kNotDrawn;
    }
    const auto line = Line::create(*string);
    if (!line || context == nullptr) {
        return kernova::kNotDrawn;
    }
    // A separate copy takes the centring shift, as the stored position is still needed as the
    // pivot below.
    double x = f.xPos_float;
    if (f.isDrawCenter_BOOL == 1 && f.LineWidth_float != 0) {
        x += line->penOffsetForFlush(0.5, f.LineWidth_float);
    }
    // Built before the state is saved and destroyed on return, after it is restored, so putting
    // back the text matrix is the last thing done to the context.
    const TextMatrixKeeper keeper(*context);
    context->saveGState();
    context->setTextPosition(x, f.yPos_float);
    if (f.angle_float != 0) {
        // The pivot is the unshifted position, also for a centred line.
        context->translateCTM(f.xPos_float, f.yPos_float);
        context->rotateCTM(radiansOf(f.angle_float));
        context->translateCTM(-f.xPos_float, -f.yPos_float);
    }
    line->draw(*context);
    context->restoreGState();
    return 0;
}

// On failure the rectangle is left zeroed, while the point keeps whatever the caller had in it.
// Either output may be null.
int CTFontManager::CM_GetStringFrameRect(Context* context, const std::u16string* text, Rect* rect, Point* point) const
{
    const PDEDrawFontInfo& f = fontInfo_PDEDrawFontInfo;
    if (rect != nullptr) {
        *rect = {};
    }
    const auto string = CM_GetAttributedStringRef(text);
    const auto line = string ? Line::create(*string) : std::nullopt;
    if (!line) {
        return kernova::kNotDrawn;
    }
    // The ink is measured under the text matrix alone, so the angle, which
    // turns the context, does not change the frame; a missing context
    // measures with the text position as its only matrix.
    AffineTransform textMatrix = context != nullptr ? context->textMatrix() : AffineTransform{};
    // Only the offset of this local copy is replaced, so scaling in the caller's text matrix still
    // counts and the context is unchanged.
    textMatrix.tx = f.xPos_float;
    textMatrix.ty = f.yPos_float;
    float minX = 0;
    float maxX = 0;
    float width = 0;
    float ascent = 0;
    float descent = 0;
    const size_t runs = line->runs().size();
    if (runs > 0) {
        // The left edge comes from the first run and the right edge from the last. With no runs
        // everything stays 0.
        minX = static_cast<float>(line->runImageBounds(0, textMatrix).minX());
        maxX = static_cast<float>(line->runImageBounds(runs - 1, textMatrix).maxX());
        const auto bounds = line->typographicBounds();
        width = static_cast<float>(bounds.width);
        ascent = static_cast<float>(bounds.ascent);
        descent = static_cast<float>(bounds.descent);
    }
    // Measured from the baseline, without yPos_float. With ascent 12 and descent 4, y is -6 and
    // the height 18, which puts the top at the ascent, 12.
    const float y = -1.5f * descent;
    if (rect != nullptr) {
        *rect = Rect::make(minX, y, std::max({maxX - minX, maxX, width}), ascent + 1.5f * descent);
    }
    if (point != nullptr) {
        *point = {minX, y};
    }
    return 0;
}

}  // namespace dialog::preview
