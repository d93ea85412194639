#pragma once
// Decoding the host-based printers' replies into the protocol's status, the
// status codes of generations 00 and 01, and the "ST:" status text pushed
// to the status file whenever it changes.
//
// Replies are outside input: every block has a least length, and a reply
// shorter than the blocks its code calls for is left alone (it counts as no
// reply). Decoders take the reply and the count of bytes the read gave.

#include <cstddef>
#include <cstdint>

#include "common/zrk_status.h"
#include "hb_protocol.h"

namespace ferlay {

// Least reply lengths: the common block of each generation and the blocks of
// each request.
constexpr size_t kStdBlock00 = 14;
constexpr size_t kStdBlock01 = 17;
constexpr size_t kStdBlock02 = 16;
constexpr size_t kConfigBlock00 = 21;
constexpr size_t kSettingBlock00 = 19;
constexpr size_t kMainteBlock00 = 28;
constexpr size_t kConfigBlock01 = 32;
constexpr size_t kSettingBlock01 = 35;
constexpr size_t kStatusBlock02 = 124;
constexpr size_t kConfigBlock02 = 120;

// The least length of a reply with this first byte in this generation.
size_t replyLeastLength(int generation, unsigned char code);

// An n-byte big-endian unsigned value.
uint32_t setvalue(const unsigned char* bytes, int n);

// Common and request blocks. The common decoders do only the field reading
// (the page counting is AnalizeResponse's).
void ParseStdStatus00(const unsigned char* reply, _ZRKStatus& status);
void ParseStdStatus01(const unsigned char* reply, _ZRKStatus& status);
void ParseStdStatus02(const unsigned char* reply, _ZRKStatus& status);
void ParseRequestConfig00(const unsigned char* reply, _ZRKStatus& status);
void ParseRequestSetting00(const unsigned char* reply, _ZRKStatus& status);
void ParseRequestMainte00(const unsigned char* reply, _ZRKStatus& status);
void ParseRequestConfig01(const unsigned char* reply, _ZRKStatus& status, int& numberOfSources);
void ParseRequestSetting01(const unsigned char* reply, _ZRKStatus& status);
void ParseRequestStatus02(const unsigned char* reply, _ZRKStatus& status);
void ParseConfigStatus02(const unsigned char* reply, _ZRKStatus& status, int& numberOfSources);
void ParseWorkingStatus02(uint32_t word, _ZRKStatus& status);
void ParseOptions02(uint8_t byte, _ZRKStatus& status);

// The code tables over the protocol's status and state.
int16_t SetStatusCode00(const HBProtocol& p);
int16_t SetStatusCode01(const HBProtocol& p);

// Decodes one reply into the protocol record, sets the code and pushes the
// text. Nothing for a short reply, nor (00, 01) while updates are suppressed.
void AnalizeResponse00(const unsigned char* reply, size_t length, unsigned char code);
void AnalizeResponse01(const unsigned char* reply, size_t length, unsigned char code);
void AnalizeResponse02(const unsigned char* reply, size_t length, unsigned char code);
void AnalizeResponse(const unsigned char* reply, size_t length, unsigned char code);

// The 233-byte status text: byte 0 is 232, then "ST:" and the fields, NUL
// last. colour is the model's colour flag.
void MakeStatusString(const _ZRKStatus& status, uint8_t colour, char* out);
// Builds the text and sends it (write mode 5) when it differs from the last
// one sent, or always when forced.
void pushStatusText(bool force = false);
// Writes the text, its length byte first, through the write function with
// mode 5 (length: the length byte's value).
int16_t SendStatus(const char* text);
inline int16_t SendStatusString(const char* text)
{
    return SendStatus(text);
}

// Generation 00's paper-size check of the current page; sets sizeErrorFlag on
// a mismatch.
void checkPaperSize00(HBProtocol& p);
// Removes the spool files of the pages printed since the last removal (at
// most up to the pages received).
void removePrintedPages(HBProtocol& p, int32_t printed);

}  // namespace ferlay
