#pragma once
// Versions of installed components, printer identification through support
// lists, and the small name, number and time helpers that build file and
// spool names and job information.
//
// Paths that callers pass are file-system paths (system paths already
// placed under the root).

#include <cstdint>
#include <optional>

#include "kernova_common_export.h"
#include "platform/cf/value.h"

// The support list "<folder>/<fileName>" as read; nullopt when it cannot be
// read or parsed.
KERNOVA_EXPORT std::optional<platform::cf::Value> CreateDictionaryFromSupportPrinters(const char* folder,
                                                                                      const char* fileName);

extern "C" {

// Version readers: "major.minor" of a version key into *major and, when
// given, *minor. 0; -50 NULL major; -3 the file cannot be read or parsed;
// -5 the value is no text (in Mac Roman); -6 the key is missing or the
// value has no dot.
// "CFBundleVersion" of "<page-libraries folder>/<name>/Resources/Info.plist".
KERNOVA_EXPORT int32_t getFrameworkVersion(const char* name, int32_t* major, int32_t* minor);
// "CFBundleVersion" of "<path>/Contents/Info.plist".
KERNOVA_EXPORT int32_t getAPPVersion(const char* path, int32_t* major, int32_t* minor);
KERNOVA_EXPORT int32_t getVPWVersion(const char* path, int32_t* major, int32_t* minor);
KERNOVA_EXPORT int32_t getPluginVersion(const char* path, int32_t* major, int32_t* minor);
// The print-dialog extension's version.
KERNOVA_EXPORT int32_t getPMPluginVersion(int32_t* major, int32_t* minor);
// "XmlVersion" of the property list at the path.
KERNOVA_EXPORT int32_t getXMLVersion(const char* path, int32_t* major, int32_t* minor);

// 1 when the queue's printer identifier is 9 or less or cannot be had.
KERNOVA_EXPORT uint8_t isParvoMode(const char* queue);

// Interface mask of a text: bit 0 "USB", 1 "AppleTalk", 2 "TCPIP",
// 3 "FireWire" (case-sensitive, anywhere in the text).
KERNOVA_EXPORT int32_t CheckInterface(const char* text);
// Looks the printer name up in the support list at listPath and stores its
// identifier, interface mask and browser information (Mac Roman, at most
// 255 bytes and the terminator); 0. Otherwise the result of
// getPrinterIDFromPrinterNameSub on the folder.
KERNOVA_EXPORT int32_t GetPrinterIDFromXml(const char* listPath, const char* folder, const char* printerName,
                                           int16_t* identifier, int32_t* interfaceMask, char* browserInfo);
// The same over every support list of the folder (identifier 0 and empty
// browser information first). 0; -1 the folder cannot be opened; -2 no list
// holds the name.
KERNOVA_EXPORT int32_t getPrinterIDFromPrinterNameSub(const char* folder, const char* printerName, int16_t* identifier,
                                                      int32_t* interfaceMask, char* browserInfo);
// The name (Mac Roman, at most 255 bytes and the terminator) of the
// identifier in the default support list; empty when no entry has it. 0;
// -9786 the list cannot be read; -50 it is empty; -108 an entry is no
// dictionary.
KERNOVA_EXPORT int32_t getCurrentPrinterIDToName(int16_t identifier, char* name);

// Length-prefixed results: the four upper-case hexadecimal digits of the
// number and the four decimal digits of count modulo 10000.
KERNOVA_EXPORT void mekeSpoolName(uint16_t number, int32_t count, unsigned char* result);
KERNOVA_EXPORT void hexAscii(uint16_t value, unsigned char* result);
// '0'-'9', 'A'-'F'; '.' for any other value.
KERNOVA_EXPORT char hexChar(int32_t value);
// The four decimal digits of value modulo 10000.
KERNOVA_EXPORT void shortAscii(uint16_t value, unsigned char* result);

// Shortens a document name in place for the printer's job information: a
// text of at most length bytes stays; a longer one keeps, of its first
// length bytes, the ASCII letters and digits and the whole UTF-8 characters
// beyond ASCII that fit, and drops every other byte. Never longer than
// length bytes.
KERNOVA_EXPORT void restrictionString(char* text, int32_t length);

// Modification time (seconds since 1970) of the machine-wide preferences
// folder's "<name>_<ioType as 4 digits>_VP4ZRK"; 0 when there is none.
KERNOVA_EXPORT long getFileTime(const char* name, int16_t ioType);
// Seconds since 1970.
KERNOVA_EXPORT long getSystemTime(void);
}
