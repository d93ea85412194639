#pragma once
// Text conversion between the platform's encodings, named by their numbers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::core {

// Encoding numbers as the original platform numbers them.
enum Encoding : uint32_t {
    kEncodingMacRoman = 0,
    kEncodingMacJapanese = 1,
    kEncodingUTF16 = 0x0100,  // input: a BOM decides, else big-endian; output: big-endian, no BOM
    kEncodingISOLatin1 = 0x0201,
    kEncodingWindowsLatin1 = 0x0500,  // CP1252
    kEncodingASCII = 0x0600,
    kEncodingShiftJIS = 0x0A01,
    // East Asian encodings that CID fonts' CMaps name.
    kEncodingWindowsJapanese = 0x0420,  // CP932
    kEncodingWindowsKorean = 0x0422,    // CP949
    kEncodingISO2022JP = 0x0820,
    kEncodingEUCJP = 0x0920,
    kEncodingEUCTW = 0x0931,
    kEncodingEUCKR = 0x0940,
    kEncodingGBK = 0x0631,
    kEncodingBig5 = 0x0A03,
    kEncodingUTF8 = 0x08000100,
    kEncodingUTF16BE = 0x10000100,
    kEncodingUTF16LE = 0x14000100,
    // Western and eastern European, Cyrillic and Greek, which the dialog's
    // measuring of text tries in turn.
    kEncodingISOLatin2 = 0x0202,
    kEncodingWindowsLatin2 = 0x0501,    // CP1250
    kEncodingWindowsCyrillic = 0x0502,  // CP1251
    kEncodingWindowsGreek = 0x0503,     // CP1253
    kEncodingWindowsLatin5 = 0x0504,    // CP1254
    kEncodingMacSymbol = 0x0021,
    kEncodingNextStepLatin = 0x0B01,
    // ASCII in which every other character is an escape: "\\" for a
    // backslash, "\ooo" (octal) below U+0100, "\uxxxx" (hex, UTF-16 units)
    // above.
    kEncodingNonLossyASCII = 0x0BFF,
};

// The dialog framework's own numbers for encodings, 1 to 15 and 30.
enum StringEncoding : uint32_t {
    kStringEncodingASCII = 1,
    kStringEncodingNEXTSTEP = 2,
    kStringEncodingJapaneseEUC = 3,
    kStringEncodingUTF8 = 4,
    kStringEncodingISOLatin1 = 5,
    kStringEncodingSymbol = 6,
    kStringEncodingNonLossyASCII = 7,
    kStringEncodingShiftJIS = 8,
    kStringEncodingISOLatin2 = 9,
    kStringEncodingUnicode = 10,
    kStringEncodingWindowsCP1251 = 11,
    kStringEncodingWindowsCP1252 = 12,
    kStringEncodingWindowsCP1253 = 13,
    kStringEncodingWindowsCP1254 = 14,
    kStringEncodingWindowsCP1250 = 15,
    kStringEncodingMacOSRoman = 30,
};

// The encoding number above of a StringEncoding; nullopt for a number that
// is none of them.
std::optional<uint32_t> encodingOfStringEncoding(uint32_t stringEncoding);

// UTF-8 is the system encoding.
constexpr uint32_t kSystemEncoding = kEncodingUTF8;

// Converts bytes from one encoding to another. nullopt when an encoding is
// unknown or the text does not convert exactly (no silent substitution).
std::optional<std::string> convertText(std::string_view bytes, uint32_t from, uint32_t to);

// Whether the encoding number is one we can convert.
bool isKnownEncoding(uint32_t encoding);

}  // namespace platform::core
