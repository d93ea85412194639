#pragma once
// Records of the security marks, shared by the common library, the job
// filter and the print dialog: the text-drawing record, the stamp record
// that the filter measures, and the mark-settings record with its string
// list. Rectangles and points are pairs of doubles, like the original
// platform's geometry types.

#include <cstddef>
#include <cstdint>

#include "platform/gfx/geometry.h"

// Text-drawing record; always passed by value.
struct PDEDrawFontInfo {
    float xPos_float;
    float yPos_float;
    char fontName[256];  // terminated, system encoding
    float fontSize_float;
    float angle_float;  // degrees about the position, toward the y axis
    float redColor_float;
    float greenColor_float;
    float blueColor_float;
    float alpha_float;
    float LineWidth_float;  // slot in which the line is centred
    uint8_t isDrawCenter_BOOL;
    uint8_t isUnder_BOOL;
    uint8_t isBold_BOOL;
    uint8_t isItalic_BOOL;
    char dummy[512];
};

// First-generation stamp record of the job filter.
struct _UserStampInfo {
    uint16_t markNo;
    char stampName[256];
    char stampText[264];  // UTF-8, terminated
    char stampFileURL[256];
    int16_t angle;
    int16_t density;
    int16_t color;
    int16_t reserved1;
    uint32_t stampType;
    platform::gfx::Rect markRect;
    char fontName[256];  // UTF-8, terminated
    char reserved2[2];
    float fontSize;
    uint8_t isBold;
    uint8_t isItalic;
    uint8_t isUnder;
    uint8_t isFrame;
    uint8_t isCircle;
    platform::gfx::Rect textRect;
    uint32_t encoding;
    uint32_t fontID;
    platform::gfx::Rect measureRect;
    char reserved3[88];
};

// Size of the security strings and of getDrawString's output buffer.
constexpr size_t kSecurityStringSize = 264;

// One security string; the list belongs to the caller.
struct _SecurityStringInfo {
    uint16_t textNo;
    char drawString[kSecurityStringSize];  // in the record's systemEncoding, terminated
    _SecurityStringInfo* next;
};

struct _SecurityFontInfo {
    char fontName[256];
    float fontSize;
    uint8_t isBold;
    uint8_t isItalic;
    uint8_t isUnderLine;
    uint8_t isSquare;
    uint8_t isCircle;
    uint32_t systemEncoding;  // encoding number of the security strings
    uint32_t fontID;
    char text[512];
};

struct _SettingInfo {
    int16_t position;
    int16_t tileSize;
    int16_t backPattern;
    int16_t copyResult;
    platform::gfx::Rect orgRect;
    platform::gfx::Rect frameRect;
    char reserved[128];
};

// One trust or stamp mark as the drawers take it.
struct _TilingSecurityInfo {
    char fileName[256];
    uint16_t tilingType;    // trust marks: 1 once over the area, 2 tiled
    uint32_t securityType;  // stamp marks: 4 PDF, 5 PNG, 6 JPEG picture, 7 text
    platform::gfx::Rect markImageRect;
    platform::gfx::Rect previewPaperRect;
    float angle;
    uint16_t density;
    float alpha;
    int16_t densityMax;
    uint16_t colorNo;
    float strBlank;
    platform::gfx::Point movePoint;
    uint8_t isChangeString;
    _SecurityFontInfo fontInfo;
    platform::gfx::Rect trustMarkTileRect;
    uint16_t stringCount;
    _SecurityStringInfo* stringList;
    uint16_t markNo;
    char markName[264];
    _SettingInfo settingInfo;
    uint8_t reserved1;
    uint8_t isBitmapTarget;
    void* tileBuffer;  // pixel memory of the last picture stamp, handed to the caller
    char reserved2[507];
};

static_assert(sizeof(PDEDrawFontInfo) == 808);
static_assert(offsetof(PDEDrawFontInfo, fontSize_float) == 264);
static_assert(offsetof(PDEDrawFontInfo, isDrawCenter_BOOL) == 292);
static_assert(sizeof(_UserStampInfo) == 1256);
static_assert(offsetof(_UserStampInfo, stampType) == 788);
static_assert(offsetof(_UserStampInfo, markRect) == 792);
static_assert(offsetof(_UserStampInfo, fontSize) == 1084);
static_assert(offsetof(_UserStampInfo, isUnder) == 1090);
static_assert(offsetof(_UserStampInfo, measureRect) == 1136);
static_assert(sizeof(_SecurityStringInfo) == 280);
static_assert(sizeof(_SecurityFontInfo) == 788);
static_assert(sizeof(_SettingInfo) == 200);
static_assert(offsetof(_TilingSecurityInfo, movePoint) == 352);
static_assert(offsetof(_TilingSecurityInfo, fontInfo) == 372);
static_assert(offsetof(_TilingSecurityInfo, stringList) == 1200);
static_assert(offsetof(_TilingSecurityInfo, settingInfo) == 1480);
static_assert(offsetof(_TilingSecurityInfo, tileBuffer) == 1688);
static_assert(sizeof(_TilingSecurityInfo) == 2208);
