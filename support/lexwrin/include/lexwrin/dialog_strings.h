#pragma once
// The print dialog's localized texts: alerts, paper-type and printing-mode
// wording, the paper-source tool tip and default stamp angles, from the
// strings table of this framework's bundle in the user's language.
//
// Texts are UTF-8. Every result is a new text that the caller frees with
// free(); NULL stands for "no text". Flags count as set when they are 1.
// NULL inserts count as empty texts.

#include <cstdint>

#include "lexwrin_export.h"

extern "C" {

// The text of "Alert Message <n>" (empty when the table has none) with the
// four inserts in its "%@" / "%n$@" placeholders; with the paper-type flag,
// the first paper-type word is exchanged for its alternative. NULL when the
// bundle cannot be found.
LEXWRIN_EXPORT char* PDEWPgetAlertString(int32_t alertNumber, uint8_t paperTypeFlag, const char* str1, const char* str2,
                                         const char* str3, const char* str4);
// As above; then, with the printing-mode flag, the printing-mode words are
// exchanged for their colour (colour flag) or mono alternatives.
LEXWRIN_EXPORT char* PDEWPgetAlertOfTrustString(int32_t alertNumber, uint8_t paperTypeFlag, uint8_t printingModeFlag,
                                                uint8_t colorFlag, uint8_t unusedMode, const char* str1,
                                                const char* str2, const char* str3, const char* str4);
// The alert filled with the field-length limit of the option keyword (twice)
// and the kind of password characters. NULL when that kind has no text or
// the bundle cannot be found. mode2, mode3: the colour flag and the password
// character length, either of which raises the name limits.
LEXWRIN_EXPORT char* PDEWPgetPasswordAlertString(int32_t alertNumber, uint8_t paperTypeFlag, uint8_t alphanumericFlag,
                                                 uint8_t mode2, uint8_t mode3, const char* keyword);
// "Paper Type Str_<type>_<form>", form 2 with the flag, else 1; the type is
// taken as a signed byte. NULL when the bundle cannot be found.
LEXWRIN_EXPORT char* getPaperTypeString(uint8_t alternativeFlag, int32_t paperType);
// Empty when the bundle cannot be found.
LEXWRIN_EXPORT char* getTipPaperSourceStr(void);
// "Stamp Mark Angle_<n>", or of 99 when n has no text.
LEXWRIN_EXPORT char* PDEWPgetStampMarkDefaultAngle(int32_t stampMarkNumber);
}
