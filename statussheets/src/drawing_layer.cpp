// The sheet drawing layer: text state, moves, strings, lines and pictures.

#include "drawing_layer.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/mark_records.h"
#include "common/mark_text.h"
#include "drawing_state.h"
#include "platform/base/utf8_text.h"
#include "platform/gfx/context.h"
#include "plugin_bundle.h"
#include "sheet_model.h"

namespace statussheets {
namespace {

// Keeps one text state, offset and page context for the whole plug-in and draws sheet items
// through them. MySetContext has to come before drawing, since without a context the drawing calls
// do nothing. MySetOffset must precede the moves it should affect, because MyMoveTo stores a
// finished context point. A string goes through drawString, which copies the state, settles the
// font and hands the copy to the common library as its own record. Pictures and lines go to the
// context directly.
struct DrawingLayer {
    DrawCTFontInfo text;
    int16_t offsetX = 0;
    int16_t offsetY = 0;
    platform::gfx::Context* context = nullptr;
    // The missing font is reported once a sheet.
    bool fontMissReported = false;
};

DrawingLayer& layer()
{
    static DrawingLayer state;
    return state;
}

// The common library's text record of the state: no angle, not centred,
// and the face flags left out (they do not change the drawing).
PDEDrawFontInfo markRecord(const DrawCTFontInfo& info)
{
    // The braces zero the whole record, so the fields not set below stay at zero.
    PDEDrawFontInfo record{};
    record.xPos_float = info.x;
    record.yPos_float = info.y;
    // The length is that of the record's field, so the name in DrawCTFontInfo must be at least as
    // long.
    std::memcpy(record.fontName, info.fontName, sizeof record.fontName);
    record.fontName[sizeof record.fontName - 1] = '\0';
    record.fontSize_float = info.size;
    record.redColor_float = info.red;
    record.greenColor_float = info.green;
    record.blueColor_float = info.blue;
    record.alpha_float = info.alpha;
    return record;
}

// The context point of a sheet point, in integers.
platform::gfx::Point contextPoint(int32_t x, int32_t y)
{
    const DrawingLayer& l = layer();
    // Sheet y runs down and context y runs up, hence the subtraction: with a page top of 7000 and
    // an offset of 10, y 133 becomes 6877. The sums are made in int, so int16_t inputs cannot
    // overflow them.
    return {static_cast<double>(x + l.offsetX), static_cast<double>(thisSheet().pageTop - y + l.offsetY)};
}

// The font the state names, or after one "ERROR:" line a sheet the
// fallback face, whose name then stands in the record drawn with.
void chooseFont(DrawCTFontInfo& info)
{
    const std::string name(info.fontName, strnlen(info.fontName, sizeof info.fontName));
    // An empty name or one that is not UTF-8 is passed on unchanged; only a valid name that yields
    // no font is replaced.
    if (name.empty() || !platform::base::isUtf8(name) || platform::text::Font::create(name, info.size)) {
        return;
    }
    DrawingLayer& l = layer();
    if (!l.fontMissReported) {
        std::fputs("ERROR:CTFontCreateWithName() is NULL\n", stderr);
        l.fontMissReported = true;
    }
    std::memset(info.fontName, 0, sizeof info.fontName);
    std::strcpy(info.fontName, kFallbackFontName);
}

void drawString(const unsigned char* text)
{
    DrawingLayer& l = layer();
    // The colour is reset before the checks, so a call that draws nothing still leaves the state
    // opaque black.
    l.text.red = 0;
    l.text.green = 0;
    l.text.blue = 0;
    l.text.alpha = 1;
    l.text.unusedFloat = 0;
    l.text.unusedInt = 0;
    l.text.unusedByte = 0;
    if (text == nullptr || l.context == nullptr) {
        return;
    }
    // The first byte is the length, so the text needs no terminator and may hold at most 255
    // bytes.
    const std::optional<std::u16string> units =
        platform::base::utf16FromUtf8(std::string_view(reinterpret_cast<const char*>(text + 1), text[0]));
    if (!units) {
        return;
    }
    // The fallback name goes into this copy only. The state keeps the name asked for, which is
    // looked up again for the next string.
    DrawCTFontInfo info = l.text;
    chooseFont(info);
    // Text is set upright at the state's point whatever the template's
    // drawing left in the text matrix.
    l.context->setTextMatrix(platform::gfx::AffineTransform());
    CTFont_DrawString(l.context, &*units, info);
}

}  // namespace

void fillTextBuffer(std::string_view text, unsigned char* buffer, bool lengthPrefixed)
{
    // Clearing all 256 bytes also supplies the terminator of the unprefixed form. With the prefix,
    // one length byte and 255 bytes of text fill the buffer exactly.
    std::memset(buffer, 0, 256);
    const size_t length = platform::base::utf8CutLength(text, 255);
    if (lengthPrefixed) {
        buffer[0] = static_cast<unsigned char>(length);
        std::memcpy(buffer + 1, text.data(), length);
    } else {
        std::memcpy(buffer, text.data(), length);
    }
}

const DrawCTFontInfo& textState()
{
    return layer().text;
}

int16_t sheetOffsetX()
{
    return layer().offsetX;
}

int16_t sheetOffsetY()
{
    return layer().offsetY;
}

platform::gfx::Context* sheetContext()
{
    return layer().context;
}

std::unique_ptr<platform::text::AttributedString> CTFont_GetAttributedStringRef(const std::u16string* text,
                                                                                DrawCTFontInfo info)
{
    return ::CTFont_CreateAttributedStringRef(text, markRecord(info));
}

int32_t CTFont_DrawString(platform::gfx::Context* context, const std::u16string* text, DrawCTFontInfo info)
{
    return ::CTFont_DrawString(context, text, markRecord(info));
}

}  // namespace statussheets

using namespace statussheets;

extern "C" {

void MySetContext(void* context)
{
    // The pointer is only borrowed. Font, position and offsets carry over from the previous sheet,
    // so a new sheet has to set its own.
    layer().context = static_cast<platform::gfx::Context*>(context);
    layer().fontMissReported = false;
}

void MyDrawEnd(void)
{
    // Drawing goes straight to the page's surface: there is nothing to
    // flush before the page ends.
}

int32_t MySetTextFont(const unsigned char* fontName, int16_t size)
{
    DrawCTFontInfo& text = layer().text;
    // Clearing first removes the tail of a longer earlier name and ends the new one, as 255 bytes
    // at most are copied into 256. A null name leaves the field empty.
    std::memset(text.fontName, 0, sizeof text.fontName);
    if (fontName != nullptr) {
        std::memcpy(text.fontName, fontName + 1, fontName[0]);
    }
    text.size = size;
    return 0;
}

int32_t MySetTextSize(int16_t size)
{
    layer().text.size = size;
    return 0;
}

int32_t MySetTextFace(int16_t face)
{
    DrawCTFontInfo& text = layer().text;
    // The values are compared whole and not as bits, so 3 sets no flag at all.
    text.underline = face == 4 ? 1 : 0;
    text.italic = face == 2 ? 1 : 0;
    text.bold = face == 1 ? 1 : 0;
    return 0;
}

void MySetOffset(int16_t offsetX, int16_t offsetY)
{
    layer().offsetX = offsetX;
    // Only the vertical offset is doubled. The product is made in 32 bits, where 20000 gives
    // 40000, and is then clamped to fit the int16_t field.
    layer().offsetY = clampToSheet(2 * static_cast<int32_t>(offsetY));
}

void MyMoveTo(int16_t x, int16_t y)
{
    // The offsets are applied here once, so a later MySetOffset does not shift a position already
    // stored.
    const platform::gfx::Point at = contextPoint(x, y);
    layer().text.x = static_cast<float>(at.x);
    layer().text.y = static_cast<float>(at.y);
}

void MyLineTo(int16_t x, int16_t y)
{
    platform::gfx::Context* context = layer().context;
    if (context == nullptr) {
        return;
    }
    platform::gfx::Path path;
    // The line starts at the stored position and does not move it. Two calls in a row both start
    // from the same point, so a connected line needs a MyMoveTo in between.
    path.moveTo({layer().text.x, layer().text.y});
    path.lineTo(contextPoint(x, y));
    path.closeSubpath();
    context->setStrokeColor({0, 0, 0, 1});
    context->strokePath(path);
}

void MySetLineWidth(float width)
{
    if (platform::gfx::Context* context = layer().context) {
        context->setLineWidth(width);
    }
}

void MyDrawString(const unsigned char* text)
{
    drawString(text);
}

void MyDrawTonerString(const unsigned char* text)
{
    drawString(text);
}

void MyDrawStringAtPoint(const unsigned char* text, float x, float y)
{
    // The move changes the shared position, so a later MyDrawString or MyLineTo starts from this
    // point.
    MyMoveTo(truncToSheet(x), truncToSheet(y));
    drawString(text);
}

void MyDrawPicture(int16_t pictureID, const SheetRect* rect)
{
    platform::gfx::Context* context = layer().context;
    const std::optional<platform::bundle::Bundle> program = platform::bundle::Bundle::main();
    if (context == nullptr || rect == nullptr || !program) {
        return;
    }
    const std::string path = program->resourcesPath() + "/PICT_" + std::to_string(pictureID) + ".pdf";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return;
    }
    // A box is returned only with a width and height above zero, which the divisions below rely
    // on.
    const std::optional<PageBox> box = firstPageArtBox(path);
    if (!box) {
        return;
    }
    const platform::gfx::Point corner = contextPoint(rect->left, rect->top);
    context->saveGState();
    // The calls apply to the picture in reverse order: its box origin is moved to zero, then
    // scaled, then put at the corner. A box 100 wide in a rectangle with top 200 and bottom 250 is
    // scaled by 0.5 across.
    context->translateCTM(corner.x, corner.y);
    // The picture's width follows bottom - top and its height right - left.
    context->scaleCTM((rect->bottom - rect->top) / box->width, (rect->right - rect->left) / box->height);
    context->translateCTM(-box->x, -box->y);
    // The result is not looked at, so the saved state is restored whether or not the page was
    // drawn.
    drawFirstPage(*context, path);
    context->restoreGState();
}

void MyNumToString(int32_t number, unsigned char* buffer)
{
    // The longest int32_t text, -2147483648, has 11 characters, so a number is never cut.
    fillTextBuffer(std::to_string(number), buffer, true);
}

void MyGetPSTR(int16_t id, unsigned char* buffer)
{
    // The id becomes a key, the key a text of the plug-in's table, and the text fills the buffer.
    // A missing text gives a length byte of 0.
    fillTextBuffer(sheetText(CFStringCreateWithSTR(id)), buffer, true);
}

void MyGetCSTR(int16_t id, char* buffer)
{
    fillTextBuffer(sheetText(CFStringCreateWithSTR(id)), reinterpret_cast<unsigned char*>(buffer), false);
}

void MyGetPSTRS(int16_t id, int16_t index, unsigned char* buffer)
{
    fillTextBuffer(sheetText(CFStringCreateWithSTRS(id, index)), buffer, true);
}

void MyGetCSTRS(int16_t id, int16_t index, char* buffer)
{
    // The buffer must be 256 bytes however short the entry is, because fillTextBuffer clears that
    // much first.
    fillTextBuffer(sheetText(CFStringCreateWithSTRS(id, index)), reinterpret_cast<unsigned char*>(buffer), false);
}

}  // extern "C"
