#pragma once
// The total-status text of a family-A page printer (the answer to its
// TOTALSTATUS question): 260 characters of hex items and raw text fields in
// the printer's order, written from the values a test sets. Hex digits are
// upper case; raw fields are cut or filled with spaces to their widths.

#include <array>
#include <cstdint>
#include <string>

namespace test_support {

struct TotalStatusA {
    uint8_t model = 0;     // byte 1
    uint8_t revision = 0;  // byte 2
    uint16_t word1 = 0;
    uint16_t word2 = 0;
    uint32_t pages = 0;                 // count 1
    uint32_t colourPages = 0;           // count 2
    uint16_t consumables = 0;           // word 3: installed consumables, one bit each
    std::array<uint8_t, 8> supplies{};  // bytes 3 to 10: remaining amounts
    uint8_t byte11 = 0;
    std::array<uint8_t, 4> paperSizes{};  // bytes 12 to 15: page-language paper codes
    uint16_t word4 = 0;
    uint8_t byte16 = 0;
    uint8_t byte17 = 0;
    uint8_t byte18 = 0;
    uint8_t byte19 = 0;
    uint8_t byte20 = 0;
    std::array<uint8_t, 6> settings{};    // bytes 21 to 26
    std::array<uint8_t, 4> paperTypes{};  // bytes 27 to 30
    std::string message;                  // raw 1, 90 characters
    uint8_t byte31 = 0;
    uint8_t supply9 = 0;          // byte 32
    uint8_t supply10 = 0;         // byte 33
    uint16_t memory = 0;          // word 5, megabytes
    uint8_t flags = 0;            // byte 34
    std::string raw2;             // 16 characters
    uint16_t serviceCount = 0;    // word 6
    uint16_t engineVersion = 0;   // word 7
    uint16_t networkVersion = 0;  // word 8
    std::string raw3;             // 16 characters
    std::string controller;       // raw 4, 12 characters
    std::string serial;           // raw 5, 10 characters
};

std::string totalStatusText(const TotalStatusA& status);

}  // namespace test_support
