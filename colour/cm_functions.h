#pragma once
// Every CM*___ function of the module. Those marked CMMRV_EXPORT are the
// names the job filter binds; the others stay inside the framework.
// All return kCMNoErr or the code given; a failing call changes nothing.

#include <cstdint>

#include "cm_control.h"
#include "cmmrv_core_export.h"
#include "colour/cm_api.h"

extern "C" {

// Writes the block's decision-table offset to *offsetOut and advances
// *table by it; 3 for a null pointer.
CMMRV_EXPORT int32_t CMOpen___(char** table, int32_t reserved1, int32_t reserved2, uint32_t* offsetOut);
// Allocates a handle with the defaults into *handleOut (null on failure):
// 1 out of memory, 3 for null pointers or decision-table defaults out of range.
CMMRV_EXPORT int32_t CMInitialize___(CMControl** handleOut, const char* cmdt, uint32_t offset);
// Frees *handlePtr and leaves the caller's pointer as it was; 3 when null.
CMMRV_EXPORT int32_t CMEnd___(CMControl** handlePtr);
// Clears the caller's block pointer; the block stays the caller's.
CMMRV_EXPORT int32_t CMClose___(char** table);

// Setters: 3 for a null handle or a value out of range.
CMMRV_EXPORT int32_t CMSetInputGamma___(CMControl* handle, int32_t value);
CMMRV_EXPORT int32_t CMSetBrightness___(CMControl* handle, int32_t value);
CMMRV_EXPORT int32_t CMSetContrast___(CMControl* handle, int32_t value);
CMMRV_EXPORT int32_t CMSetSaturation___(CMControl* handle, int32_t value);
CMMRV_EXPORT int32_t CMSetRedStrength___(CMControl* handle, int32_t value);
CMMRV_EXPORT int32_t CMSetGreenStrength___(CMControl* handle, int32_t value);
CMMRV_EXPORT int32_t CMSetBlueStrength___(CMControl* handle, int32_t value);
CMMRV_EXPORT int32_t CMSetMediaType___(CMControl* handle, int32_t value);
CMMRV_EXPORT int32_t CMSetHalftoneType___(CMControl* handle, int32_t value);
CMMRV_EXPORT int32_t CMSetColorMatchIntent___(CMControl* handle, int32_t value);
CMMRV_EXPORT int32_t CMSetTransformMethod___(CMControl* handle, int32_t value);

// Builds the curves and the LUT from the settings: 2 when the LUT to be
// used is malformed (the handle is then unchanged), 3 for a null handle.
CMMRV_EXPORT int32_t CMSettingEnable___(CMControl* handle);
CMMRV_EXPORT int32_t CMGetDataVersion___(uint32_t* versionOut, const char* cmdt, uint32_t offset);
CMMRV_EXPORT int32_t CMGetAttributeX___(CMControl* handle, uint8_t* attributeOut);
// Copies the 256-byte gray table (the K control curve).
CMMRV_EXPORT int32_t CMGetGrayTable___(CMControl* handle, uint8_t* tableOut);

// The band transforms. Each sets the four empty-plane flags (plane order
// 2, 1, 0, 3) to -1, then clears the flag of every plane that receives a
// non-zero ink byte. Output rows are padded to a multiple of 8 bytes; the
// ink planes' padding is never written. `planes` names five planes: inks
// 0 to 2, black, then one attribute bit per pixel. A band of 0 rows or 0
// pixels reads nothing and returns 0. 3 for a null flag, plane or input
// pointer, a null handle of a single-handle form, or a negative size.
//
// Up to four handles, chosen per pixel by its attribute byte (the first
// whose LUT attribute matches, else handle0; a null handle counts as
// attribute 255). RGBX words, input rows of width rounded up to even.
// 2 when a pixel selects a null handle: the planes then hold a partial band.
CMMRV_EXPORT int32_t CMBlockTransformRGBXtoCMYKX64___(CMControl* handle0, CMControl* handle1, CMControl* handle2,
                                                      CMControl* handle3, int32_t rows, int32_t width,
                                                      const uint32_t* pixels, uint8_t** planes, int32_t* emptyFlags);
// One handle, XRGB words, input rows of exactly `width` words.
CMMRV_EXPORT int32_t CMinteporatXRGBtoCMYKX___(CMControl* handle, int32_t rows, int32_t width, const uint32_t* pixels,
                                               uint8_t** planes, int32_t* emptyFlags);

// A band of gray levels (a colour page's band that holds only black and
// white) into the black plane as their complements: reads `gray` and writes
// planes 3 and 4 (the latter with the byte `fill`) over rows × (width rounded
// up to 8) bytes each; planes 0 to 2 are not touched. Flags: -1 for planes 0
// to 2, 0 for black.
CMMRV_EXPORT int32_t CMinteporatRGBXtoCMYKX_PSEUDO___(int32_t rows, int32_t width, const uint8_t* gray,
                                                      uint8_t** planes, int32_t fill, int32_t* emptyFlags);
// The four handles of a multi-level job made to take their settings, as
// CMSettingEnable___ does for one: 3 when a handle is null, 2 when the LUT
// one of them would use is malformed; either way no handle changes.
CMMRV_EXPORT int32_t CMSettingEnableForXNbit___(CMControl* text, CMControl* graphics, CMControl* image,
                                                CMControl* lineArt);

// Not exported.
int32_t CMSetDefault___(CMControl* handle);
int32_t CMClearCMYKDefaultTable___(CMControl* handle);
int32_t CMSetCyanStrength___(CMControl* handle, int32_t value);
int32_t CMSetMagentaStrength___(CMControl* handle, int32_t value);
int32_t CMSetYellowStrength___(CMControl* handle, int32_t value);
int32_t CMSetBlackStrength___(CMControl* handle, int32_t value);
// 80 to 120 percent, taken as a byte.
int32_t CMSetLutOutRate___(CMControl* handle, int32_t value);
int32_t CMGetMediaKinds___(const char* cmdt, uint8_t* mediaKindsOut);
int32_t CMGetProductID___(uint32_t productID, uint32_t* productIDOut);
// Copies an n-point LUT (n 9 or 17): 4 planes of n³ bytes and n node levels.
int32_t CMChangeLUT___(CMControl* handle, int32_t n, const uint8_t* planes, const uint8_t* nodes);
int32_t CMSetRGBControlTable___(CMControl* handle, const uint8_t* table768);
int32_t CMSetCMYKControlTable___(CMControl* handle, const uint8_t* table1024);
int32_t CMGetCMYKControlTable___(CMControl* handle, uint8_t* table1024);
int32_t CMSetCMYKDefaultTable___(CMControl* handle, const uint8_t* table1024);
int32_t CMGetCMYKDefaultTable___(CMControl* handle, uint8_t* table1024);
// Marks all 4096 entries of a colour cache invalid; 3 for null.
int32_t CMClearCache___(colour::CMCacheEntry* cache);

// One pixel, RGBX or XRGB word, into four ink bytes through the handle's
// LUT, or through the four planes `lutPlanes` names when it is not null.
// 2 for a null handle, 3 for a null output.
int32_t CMTransformRGBtoCMYK___(CMControl* handle, uint32_t pixel, uint8_t* out0, uint8_t* out1, uint8_t* out2,
                                uint8_t* out3, const uint8_t* const* lutPlanes);
int32_t CMTransformXRGBtoCMYK___(CMControl* handle, uint32_t pixel, uint8_t* out0, uint8_t* out1, uint8_t* out2,
                                 uint8_t* out3, const uint8_t* const* lutPlanes);
// The input stage of one pixel: input curves, then saturation.
int32_t CMRGBControl___(CMControl* handle, uint8_t* red, uint8_t* green, uint8_t* blue);

// The single-handle RGBX form, input rows of exactly `width` words.
int32_t CMinteporatRGBXtoCMYKX___(CMControl* handle, int32_t rows, int32_t width, const uint32_t* pixels,
                                  uint8_t** planes, int32_t* emptyFlags);
// The run-coded RGBX form, input rows of exactly `width` words: bits 1-2 of
// the attribute byte give a count of pixels to fill (0 fills one), bit 4
// takes the count from the next word (one when that word is past the row),
// bit 5 on a row's first word blanks the row. Runs stop at the row end.
int32_t CMinteporatRGBXtoCMYKX_C___(CMControl* handle, int32_t rows, int32_t width, const uint32_t* pixels,
                                    uint8_t** planes, int32_t* emptyFlags);
// black[j] = gray table[gray[j]] for `width` levels per row; both rows
// advance by width rounded up to 8 and the padding is not written.
// 3 for a null handle or pointer or a negative size.
int32_t CMBlockTransformGraytoK64___(CMControl* handle, int32_t rows, int32_t width, const uint8_t* gray,
                                     uint8_t* black);
// Does nothing; 0.
int32_t CMBlockTransformRGBDtoCMYK32___();

// The adjustment tables.
int32_t CMCalculateGamma1Table___(CMControl* handle);
int32_t CMCalculateGamma2Table___(CMControl* handle);
int32_t CMCombineGamma2Table___(CMControl* handle);
int32_t CMCMYKControl___(CMControl* handle, uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t* out0, uint8_t* out1,
                         uint8_t* out2, uint8_t* out3);
}
