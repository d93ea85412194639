#pragma once
// The data side of a status sheet: the plug-in's copy of the launch record,
// the family switches, the sheet information that family A decodes from the
// printer's total-status text, and the converters that turn status values
// into the sheet's texts. Texts written here are NUL-terminated unless a
// function says length-prefixed (a length byte, then up to 255 bytes).

#include <cstddef>
#include <cstdint>

#include "common/launch_params.h"
#include "common/zrk_status.h"
#include "sheet_model.h"

namespace statussheets {

// The sheet information record of family A.
inline constexpr size_t kSheetInfoSize = 252;
// The total-status text of the launch record.
inline constexpr size_t kTotalStatusBytes = 512;

// The plug-in's copy of the current call's launch record.
_LaunchParam3& launchParam();

int32_t GetLaunchParamSize();
// Copies 1296 bytes of the record into the plug-in's copy.
void SetLaunchParam(const _LaunchParam3* record);
int32_t GetLaunchParamMode();
int32_t GetLaunchParamID();
// Pointers into the plug-in's copy; each field ends in a NUL only when the
// caller wrote one (terminatedField gives a safe copy).
const uint8_t* GetLaunchParamPrinterQueueName();
const uint8_t* GetLaunchParamPrinterName();
const uint8_t* GetLaunchParamPrinterNameIOType();
const uint8_t* GetLaunchParamEntityName();
int32_t GetLaunchParamPIOXType();
uint32_t GetLaunchParamSignature();

// Family switches; the argument (the sheet information) is not read except
// by restTonerCheck.
int32_t useKLXPAGES02key(const uint8_t* information);
int32_t isColorMonoChange(const uint8_t* information);
int32_t isGetZRKStatusForPrinter(const uint8_t* information);
// Family A: 1 when one of the gauge values at positions 2, 4, 6, 8 and 16 of
// the information is 0; 0 otherwise and for a NULL record.
int32_t restTonerCheck(const uint8_t* information);

// kSheetInfoSize in family A, else 0.
int32_t GetStatusSheetInfoSize();
// Family A: decodes the launch record's total-status text into the zeroed
// information; 0, or -1 when the status is of I/O type 1 and the text holds
// no reply marker (the record stays zero). Families B and C: 0, nothing done.
int32_t GetStatusSheetInfo(const _ZRKStatus* status, uint8_t* information);
// Zeroes the record and fills it from the text, read up to its NUL and no
// further than kTotalStatusBytes.
void parseTotalStatusFromCommon(const char* text, uint8_t* information);
// Looks for a reply marker ("ST:" or "=") in the first size bytes; when one
// lies wholly inside them, moves what follows it to the start, clears the
// rest of the size bytes and answers 1; else 0 and the buffer is unchanged.
int32_t commandCheck(char* buffer, int32_t size);
// Copies "STATUS.pdf" into name.
void GetStatusFileName(const _ZRKStatus* status, const uint8_t* information, char* name);

// The record's values (host order) at a byte position.
int16_t sheetInfoShort(const uint8_t* information, size_t position);
int32_t sheetInfoLong(const uint8_t* information, size_t position);
// A raw text field of the record, at most width characters.
const char* sheetInfoText(const uint8_t* information, size_t position, size_t width, char* out);

// The gauge text of an amount in the plug-in's form as a length-prefixed
// string (empty in family C); tonerString for a given form.
void getTonerString(int32_t amount, unsigned char* buffer);
void tonerString(int32_t amount, GaugeForm form, unsigned char* buffer);

// Two upper-case hex digits and a NUL.
void get2DigitHexString(uint8_t value, char* buffer);
// '0'-'9', 'A'-'F'; '0' above 15.
char getHexChar(int32_t nibble);
// Nonzero when bit number bit of the flag word is set.
int32_t ConsumptionCheck(const int16_t* flags, int32_t bit);
// text left-padded with '0' to 9 characters, or to width; longer texts are
// copied unchanged. destination holds at least max(width, strlen) + 1.
void setMcVal(char* destination, const char* text);
void setLenVal(char* destination, const char* text, int32_t width);
// Eight upper-case hex digits, most significant first, and a NUL.
void hexToStr(int32_t value, char* buffer);
// '0'-'9', 'A'-'F'; '.' outside 0 to 15.
char hexchar(int32_t nibble);
// The short version text of an 8-character version field.
void setval(char* destination, const char* field);
// The driver's paper number of a page-language paper code; 1 when unknown.
int16_t klxPagePaperToDriverPaper(int16_t code);

// The sample status of launch mode 10, over a zeroed record.
void setDummyZRKStatus(_ZRKStatus* status);

}  // namespace statussheets
