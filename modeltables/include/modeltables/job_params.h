/*
 * Describes a print job as a tree of plain structures gathered by value in _VP4Param, so a whole
 * job can be created, copied or passed as one block. Page setup, printing, colour, layout and
 * halftone settings sit in separate groups, with security and font data nested inside the layout
 * group. The types have no initializers, so a local variable holds indeterminate values until it
 * is filled. Spare areas named reserve end most groups and count towards their size, so the layout
 * depends on them too.
 */
#pragma once
// One print job's settings (see tabrix.h).

#include <cstdint>

#include "modeltables/capability_record.h"

// A rectangle of doubles: origin and size.
struct TabrixDoubleRect {
    // Doubles, unlike the integer fields of the job groups, so fractional positions and sizes
    // survive.
    struct {
        double x;
        double y;
    } origin;
    struct {
        double width;
        double height;
    } size;
};

// One print job's settings; PPGetDefaultVP4Param2 fills the model's defaults.
// Text fields hold NUL-terminated strings.
struct _PageSetupParam {
    int16_t paper;
    int16_t orientation;
    uint8_t rotate180;
    uint16_t enlarge;
    uint8_t photocopy;
    uint8_t precise;
    // Part of the group's size even when unused. With the usual alignment, one padding byte
    // follows rotate180, this area starts at offset 10 and the structure takes 266 bytes.
    int8_t reserve[256];
};

struct _PrintParam {
    int16_t copies;
    uint8_t pageAll;
    // Unsigned, so page numbers reach 65535, while copies and the paper types beside it are signed
    // and stop at 32767.
    uint16_t startPage;
    uint16_t endPage;
    uint8_t useRecommended;
    int16_t presetMono;
    int16_t presetColor;
    int16_t presetUserMono;
    int16_t presetUserColor;
    uint8_t preview;
    int16_t frontTrayPaperType;
    int16_t cassette1PaperType;
    int16_t cassette2PaperType;
    int16_t cassette3PaperType;
    int16_t cassette4PaperType;
    int16_t cassette5PaperType;
    int16_t startPageCopy;
    int16_t settingMode;
    int8_t reserve[256];
};

struct _PrintCommonParam {
    int16_t drawingMode;
    int16_t printModeMono;
    int16_t paperType;
    uint8_t colorMode;
    uint8_t kanjiFont;
    uint8_t romanFont;
    int16_t densityLevel;
    uint8_t shift;
    int16_t mailBinNo;
    uint8_t bothside;
    int16_t feeder;
    int16_t stacker;
    uint8_t store;
    uint8_t reverseMode;
    int16_t printingMode;
    uint8_t replaceFont;
    uint8_t mfeed;
    uint8_t mfeedCnt;
    uint8_t reserveJob;
    int16_t reserveJobMode;
    // Each of these three texts has room for 15 bytes and the terminating NUL. A longer text must
    // be cut before it is copied in, or it runs into the next field.
    char reserveJobUserName[16];
    char reserveJobJobName[16];
    char reserveJobJobPassword[16];
    uint8_t reserveJobMakePreviewImage;
    uint8_t ecoColorMode;
    int16_t outputDirection;
    // The spare areas differ in length from group to group, 253 bytes here and 238 in
    // _PrintSettingParam, so take sizeof and never assume 256.
    int8_t reserve[253];
};

struct _PrintSettingParam {
    int16_t halftone;
    int16_t output;
    int16_t fontSet;
    uint8_t useMXT;
    uint8_t flip;
    uint8_t tonerSave;
    int16_t bothSideBind;
    int16_t bindingFThread;
    int16_t bindingBThread;
    uint8_t bindingFirstFace;
    int16_t papers;
    int16_t topOffset;
    int16_t leftOffset;
    uint8_t paperSizeFree;
    uint8_t skipBlankPage;
    uint8_t autoDiscrim;
    uint8_t addCoatMode;
    uint8_t polygonLine;
    uint8_t panelPriority;
    uint8_t dotAdjust;
    uint8_t autoContinue;
    uint8_t pageProtect;
    // Offsets for the back are kept apart from topOffset and leftOffset above, so a change to one
    // pair does not move the other.
    int16_t backTopOffset;
    int16_t backLeftOffset;
    uint8_t avoidMemory;
    uint8_t monoPriority;
    int16_t detaCompressForm;
    int16_t luminosityConv;
    uint8_t noFlyingStart;
    uint8_t flyingStartTiming;
    uint8_t webSmoothing;
    uint16_t LUTOutRate;
    uint8_t bookletMode;
    int16_t bookletOpenForm;
    int16_t bookletSeparate;
    int16_t bookletSeparateSheet;
    int16_t textPrintedBlack;
    int16_t characterClear;
    int16_t dotCorrectionMulti;
    int8_t reserve[238];
};

struct _ColorCorrectionParam {
    int8_t colorCorrectionType;
    int16_t method;
    int16_t brightness;
    int16_t contrast;
    int16_t chroma;
    int16_t cyan;
    int16_t magenta;
    int16_t yellow;
    uint8_t reserveByte;
    uint8_t qwdDCamera;
    uint8_t toneMode;
    uint8_t effectMode;
    int16_t qwdTone;
    int16_t qwdEffect;
    int16_t qwdEffectLevel;
    int16_t qwdMemColor;
    int16_t gammaRevision;
    int8_t reserve[256];
};

struct _SecurityParam {
    uint8_t passwordPrint;
    uint8_t isTrustMark;
    int16_t trustMarkString;
    int16_t trustMarkColor;
    // Names hold 31 bytes plus NUL here but only 15 plus NUL in _PrintCommonParam; copying from
    // this group to that one needs a length limit. The password fields are 16 bytes in both.
    char passwordUserName[32];
    char passwordJobName[32];
    char passwordJobPassword[16];
    int8_t trustMarkAlignment;
    char trustMarkLocalizeName[16];
    int8_t reserveName[16];
    uint8_t trustMarkOrderChange;
    int16_t trustMarkPosition;
    int16_t trustMarkSize;
    int16_t trustMarkPattern;
    int16_t trustMarkDensity;
    int16_t trustMarkCopy;
    int16_t trustMarkAngle;
    uint16_t trustMarkStyle;
    int16_t reserveValue;
    int8_t reserve[13];
};

// Two numbers and three text areas of growing size, 392 bytes in total. The texts are int8_t
// arrays, so string functions that take char pointers need a cast.
struct _FontInformation {
    uint32_t fontValue1;
    uint32_t fontValue2;
    int8_t fontText1[64];
    int8_t fontText2[128];
    int8_t fontText3[192];
};

struct _LayoutParam {
    uint8_t fitPage;
    int16_t fitPageSize;
    // Holds up to 255 bytes and the NUL. The limit counts bytes, so a multibyte encoding fits
    // fewer characters.
    char stampName[256];
    int16_t stampColor;
    int16_t stampDensity;
    int16_t layoutPage;
    int16_t layoutMode2Page;
    int16_t layoutMode4Page;
    int16_t printFrame;
    int16_t pageSelection;
    uint8_t printHeader;
    // The six header and footer positions hold numbers, not text.
    int16_t headerLeft;
    int16_t headerCenter;
    int16_t headerRight;
    int16_t footerLeft;
    int16_t footerCenter;
    int16_t footerRight;
    int8_t reserveText1[256];
    int8_t reserveText2[256];
    uint16_t stampRotateAngle;
    int16_t stampType;
    int16_t rotateAngle;
    uint8_t mouseRotate;
    // TabrixRect is not declared in this header and comes through the include; stampMarkRect below
    // uses the double version instead.
    TabrixRect reserveRect;
    uint8_t stampMark;
    uint8_t layoutSet;
    uint8_t stampOnlyOne;
    uint8_t fitPageCenter;
    uint8_t staple;
    int16_t staplepos;
    int16_t stampMarkNo;
    _SecurityParam security;
    TabrixDoubleRect stampMarkRect;
    _FontInformation fontInformation;
    int8_t reserveArea[412];
    uint8_t stampOrderChange;
    int16_t stampPosition;
    int16_t stampBetweenLine;
    int8_t reserve[250];
};

struct _PGIParam {
    int16_t PGIQuality;
    int16_t PGIImageAdjust;
    int16_t PGIBrightnessAdjust;
    int8_t reserve[256];
};

struct _HalftoneParam {
    int16_t HTImageAdjust;
    int16_t HTBrightnessAdjust;
    int8_t reserve[256];
};

// The job as a whole. Assigning one _VP4Param to another copies each group in full, nested ones
// included.
struct _VP4Param {
    _PageSetupParam pageSetup;
    _PrintParam print;
    _PrintCommonParam printCommon;
    _PrintSettingParam printSetting;
    _ColorCorrectionParam colorCorrection;
    _LayoutParam layout;
    _PGIParam pgiParam;
    _HalftoneParam halftoneParam;
    // The one pointer in the job. Copying the structure copies only the address, and the pointer's
    // width makes the layout differ between 32-bit and 64-bit builds.
    void* reservePointer;
    int8_t reserve[256];
};
