#pragma once
// The relay's write functions (the FerlayInfo write-function contract) and
// the reset packets sent on cancel.

#include <cstdint>

namespace ferlay {

constexpr uint64_t kStatusPollIntervalMs = 5000;

// The device through the job's I/O handler.
int16_t directPrintXIO(char* data, long* length, int32_t mode);
// The capture file: modes 0 and 2 append; everything else is ignored.
int16_t directPrintFile(char* data, long* length, int32_t mode);
// Standard output: mode 0 writes, 2 writes and flushes, 1 flushes. A write
// or flush that fails stops the job's writers with one "ERROR:" line.
int16_t directPrint(char* data, long* length, int32_t mode);

// Reset packets: a length byte, then the bytes sent.
inline constexpr unsigned char kResetPrinter00[] = {3, 0x0E, 0x01, 0x01};
inline constexpr unsigned char kResetPrinter01[] = {10, 0x1D, '3', 'v', 'r', 'n', '{', 'I', 0x25, 0x01, 0x01};
inline constexpr unsigned char kResetPrinter02[] = {11, 0x1D, '4', 'v', 'r', 'n', '{', 'I', 0x70, 0x01, 0x01, 0x00};
inline constexpr unsigned char kZRK_EndAndEJ[] = {29,   0x1B, 0x01, '@', 'Z', 'R', 'K',  ' ',  0x0D, 0x0A,
                                                  0x1B, 0x01, '@',  'Z', 'R', 'K', ' ',  0x0D, 0x0A, '@',
                                                  'Z',  'R',  'K',  ' ', 'E', 'J', 0x0D, 0x0A, 0x1B, 0x01};
static_assert(sizeof kResetPrinter00 == 4 && sizeof kResetPrinter01 == 11 && sizeof kResetPrinter02 == 12);
static_assert(sizeof kZRK_EndAndEJ == 30);

}  // namespace ferlay
