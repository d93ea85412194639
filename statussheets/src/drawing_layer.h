#pragma once
// The sheet drawing layer every status-sheet plug-in exports: a text state
// with a position, font and size, moves in sheet coordinates, strings,
// lines and pictures, and the sheet's localized texts by string ID.
//
// Sheet coordinates are 1/600 inch, x to the right and y downward from the
// model's page top; a sheet point (x, y) is drawn at the context point
// (x + gOffsetX, page top - y + gOffsetY). Strings passed in are
// length-prefixed (a length byte, then up to 255 bytes of UTF-8); text
// buffers are 256 bytes and are filled with at most 255 bytes cut on a
// character boundary. Nothing here takes ownership of what it is given.

#include <cstdint>

#include "common/zrk_status.h"
#include "vorna_statussheet_core_export.h"

extern "C" {

// A rectangle in sheet coordinates, in the platform's field order.
struct SheetRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// The page context (a platform::gfx::Context) for all drawing, valid until
// the page ends; it also starts a new sheet for the font warning.
STATUSSHEET_EXPORT void MySetContext(void* context);
// Flushes the context's drawing.
STATUSSHEET_EXPORT void MyDrawEnd(void);
// The font by name (length-prefixed) and its size in sheet units; 0.
STATUSSHEET_EXPORT int32_t MySetTextFont(const unsigned char* fontName, int16_t size);
STATUSSHEET_EXPORT int32_t MySetTextSize(int16_t size);
// Clears the face flags, then 4 sets underline, 2 italic, 1 bold (any other
// value leaves them clear); the flags do not change the drawing. 0.
STATUSSHEET_EXPORT int32_t MySetTextFace(int16_t face);
// gOffsetX := offsetX, gOffsetY := 2 x offsetY.
STATUSSHEET_EXPORT void MySetOffset(int16_t offsetX, int16_t offsetY);
// The text position := the context point of the sheet point.
STATUSSHEET_EXPORT void MyMoveTo(int16_t x, int16_t y);
// Strokes a black line from the text position to the sheet point.
STATUSSHEET_EXPORT void MyLineTo(int16_t x, int16_t y);
STATUSSHEET_EXPORT void MySetLineWidth(float width);
// Draws the string at the text position in opaque black; the position does
// not advance.
STATUSSHEET_EXPORT void MyDrawString(const unsigned char* text);
STATUSSHEET_EXPORT void MyDrawTonerString(const unsigned char* text);
// MyMoveTo of x and y truncated, then MyDrawString.
STATUSSHEET_EXPORT void MyDrawStringAtPoint(const unsigned char* text, float x, float y);
// Draws "PICT_<id>.pdf" of the running program's resources into the
// rectangle, growing up and to the right from its top-left point with the
// horizontal extent bottom - top and the vertical extent right - left. A
// missing picture, a NULL rectangle or an empty art box draws nothing.
STATUSSHEET_EXPORT void MyDrawPicture(int16_t pictureID, const SheetRect* rect);
// The decimal text of the number, length-prefixed.
STATUSSHEET_EXPORT void MyNumToString(int32_t number, unsigned char* buffer);
// The single string "STR_<id>" (length-prefixed or NUL-terminated) and the
// list entry "STRN_<id>_<index>"; empty when the table lacks the key or
// holds the key itself (letter case aside).
STATUSSHEET_EXPORT void MyGetPSTR(int16_t id, unsigned char* buffer);
STATUSSHEET_EXPORT void MyGetCSTR(int16_t id, char* buffer);
STATUSSHEET_EXPORT void MyGetPSTRS(int16_t id, int16_t index, unsigned char* buffer);
STATUSSHEET_EXPORT void MyGetCSTRS(int16_t id, int16_t index, char* buffer);

// The plug-in's item layout: writes the values and labels over the drawn
// template. information is the family A sheet information (252 bytes) or
// NULL in families B and C.
STATUSSHEET_EXPORT void DoPrintStatusSheetItems(const _ZRKStatus* status, const uint8_t* information);
}
