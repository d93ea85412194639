#pragma once
// Resource files of the security marks: preset watermark PDFs and their
// default angles, and the localized pattern table of a printer model.
//
// A mark number is taken as 16 bits: the low byte is the watermark's number,
// bit 0x8000 an overseas mark (from the localized resources), bit 0x4000 a
// domestic one (from the Japanese resources). Out texts are 256 bytes.

#include <cstdint>

#include "sedlow_export.h"

extern "C" {

// The file URL of the watermark PDF. An overseas mark's file is looked up in
// the user's language and the text stays empty when there is none; a
// domestic mark's URL names its file whether or not it exists.
SEDLOW_EXPORT void getWaterMarkPath(int32_t markNumber, char* url);
// The same, but an overseas mark's language folder comes from the first
// preferred language by its first letters, and its file is not checked.
SEDLOW_EXPORT void getWaterMarkPathFromOSLanguages(int32_t markNumber, char* url);
// The mark's default angle from "StampAngle.plist": 0, or -1 when there is no
// such file, key or angle (the angle is then not written).
SEDLOW_EXPORT int32_t getWaterMarkDefaultAngle(int32_t markNumber, int16_t* angle);
// The file-system path of the model's pattern table "VPPTB<ID>.tbl" in its
// pattern bundle, in Mac Roman; not written when there is none. The pattern
// name (Mac Roman) must name a ".bundle" in the model's resources.
SEDLOW_EXPORT void getLocalePatternPathForPDE(int32_t printerID, const char* patternName, char* path);
// The name of the pattern bundle's localization that the user's languages
// choose (at most 15 characters and the terminator, Mac Roman): 0, or -1
// with nothing written. 0 at once for a NULL out text.
SEDLOW_EXPORT int32_t getLocalePatternFolderNameForPDE(int32_t printerID, const char* patternName, char* folderName);
}
