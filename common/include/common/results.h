#pragma once
// Result codes of the common library beyond the platform's (see
// platform/core/errors.h, which the library also returns as they are).
// Several codes share a value: callers see only the value, the names tell
// the reader why it is returned.

#include <cstdint>

#include "platform/core/errors.h"

namespace kernova {

// Arguments the function cannot use: a null pointer, a name that is not a
// plain file name, a size out of range.
inline constexpr int32_t kUnusableArgument = -1;
// What was asked for is not there: a file, folder, key, entry or separator.
inline constexpr int32_t kNotFound = -1;
// A file could not be opened or read, or does not hold a whole record.
inline constexpr int32_t kNotRead = -1;
// A folder or file could not be made, written or removed, or its path does
// not fit the caller's buffer.
inline constexpr int32_t kNotWritten = -1;
// Text that cannot be formatted or converted.
inline constexpr int32_t kBadText = -1;
// A drawing the platform could not make (a text line, a bitmap, an image).
inline constexpr int32_t kNotDrawn = -1;
// Compressed data that does not decode within its bounds.
inline constexpr int32_t kBadCompressedData = -1;
// A query this system does not answer (processor type, memory size).
inline constexpr int32_t kNotAvailable = -1;
// The I/O plug-in gave no interface, or the handler is not bound or not open.
inline constexpr int32_t kNoInterface = -1;
inline constexpr int32_t kNotReady = -1;

// A status file was opened but its record could not be written.
inline constexpr int32_t kStatusNotWritten = -2;
// A data file is busy or changing under us: try again.
inline constexpr int32_t kTryAgain = -2;
// The printer is in no list, or no printer name was given.
inline constexpr int32_t kPrinterNotListed = -2;
// The file holds fewer bytes than the value.
inline constexpr int32_t kShortFile = -2;
// The text is longer than the caller's buffer of units.
inline constexpr int32_t kTextTooLong = -2;
// A property-list file that does not parse.
inline constexpr int32_t kPlistNotParsed = -2;
// A property-list file that is missing or cannot be read, or no path or
// place for the answer.
inline constexpr int32_t kPlistNotRead = -3;
// The marker's settings file could not be written.
inline constexpr int32_t kSettingsNotWritten = -4;
// A version value that is no text in Mac Roman.
inline constexpr int32_t kVersionNotText = -5;
// A version key that is missing, or a value without a dot.
inline constexpr int32_t kVersionNotFound = -6;
// The tint-block XML has no URL.
inline constexpr int32_t kNoURL = -10;
// The stamp's picture file cannot be read.
inline constexpr int32_t kUnreadablePicture = -100;
// The I/O plug-in instance offers no connection-check interface.
inline constexpr int32_t kNoCheckInterface = -9786;
// The printer-support list is missing or has no entries array.
inline constexpr int32_t kNoSupportList = -9786;

}  // namespace kernova
