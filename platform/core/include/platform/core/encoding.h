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
};

// UTF-8 is the system encoding.
constexpr uint32_t kSystemEncoding = kEncodingUTF8;

// Converts bytes from one encoding to another. nullopt when an encoding is
// unknown or the text does not convert exactly (no silent substitution).
std::optional<std::string> convertText(std::string_view bytes, uint32_t from, uint32_t to);

// Whether the encoding number is one we can convert.
bool isKnownEncoding(uint32_t encoding);

}  // namespace platform::core
