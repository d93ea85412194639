#pragma once
// Printer replies as they come over the wire, shared by the decoder and
// writer tests.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/zrk_status.h"

namespace replies_test {

// A version-145 status line: header 91 2A 03E8, then 68 data bytes.
inline const std::string kVersion145Line = std::string("@ZRK STATUS CODE=") +
                                           "912A03E8"  // version, printerID, statusCode
                                           "0200"
                                           "0A"  // memorySize, printStatus
                                           "80000001"
                                           "1234567890"    // printStatusBit, consumptionWarningStatus3 (2 + 8 digits)
                                           "503C2814FF05"  // toner block
                                           "5A46"
                                           "414243"    // exposure K rule, C M Y
                                           "64320401"  // tray block
                                           "10FA0502"
                                           "11FF0603"
                                           "12200704"
                                           "13210805"  // cassettes 1-4
                                           "00012345"
                                           "00000678"  // counters
                                           "A5"
                                           "6B"                            // option flags A and B
                                           "0102030405060708090A0B0C0D0E"  // transcription ... maintenance5
                                           "1E"                            // statusRemainingTime
                                           "\r\n";

// A host-based status line in the command-job reply layout (245 characters).
inline const std::string kHostBasedLine =
    std::string("@ZRK STATUS CODE=") +
    "02"
    "5A"
    "0BB8"
    "34"
    "FE"  // version, printerID, statusCode, printStatus low, protocol error
    "00010000"
    "03000101"  // currentBuffSize, printingStaus
    "FFFE"
    "1234"
    "8000"                                                              // numberOfPrinted, printDocID, printedPaperNum
    "printhost.example                                               "  // 64 characters
    "0186A0"
    "00C350"
    "0041"  // countOfPrint, colour pages, consumptionWarningStatus
    "0A141E28323C46"
    "FF"  // Y M C K toner, exposure, waste, oil; fixed
    "01020304"
    "7F"  // size codes; printStatus high
    "05060708"
    "FF"  // tray rests; fixed
    "0F"
    "01"
    "00"
    "C8"
    "00"  // sleep, MP priority, toner-out stop, capacity; fixed
    "01020304"
    "00000105"
    "00000206"  // ROM, colour manager, table versions
    "0100"
    "00200000"  // memorySize, sizeOfInitBuff
    "01"
    "02"  // colour flag, maxResolution
    "FAFBFCFD"
    "80"
    "64"
    "C8"  // amounts, band head, face-up, face-down
    "0055"
    "0D"
    "03";  // options, largest paper, interface mode

// The bytes of a hex text ("0A1B" -> 0A 1B).
inline std::vector<unsigned char> bytesOf(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// Bytes as upper-case hex digits.
inline std::string hexOf(const std::vector<unsigned char>& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 0x0F];
    }
    return hex;
}

inline _ZRKStatus zeroRecord()
{
    _ZRKStatus status;
    std::memset(&status, 0, sizeof status);
    return status;
}

}  // namespace replies_test
