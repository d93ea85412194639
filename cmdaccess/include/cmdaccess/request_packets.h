#pragma once
// The fixed request and reset packets of the host-based printers and the
// framing of free commands: GS (0x1D), the payload's length in decimal
// digits, "vrn{I", then the payload, whose first byte is the function code.
// The oldest generation takes the bare payload.
//
// Each table entry is a length byte followed by the packet; only the packet
// is sent (packetOf gives it).

#include <cstddef>
#include <cstdint>
#include <span>

#include "cmdaxa_core_export.h"
#include "common/zrk_status.h"
#include "modeltables/tabrix.h"

// The job-language status request.
inline constexpr unsigned char kZRKSTATUSREQUESTCMD[] = {20,  0x1B, 0x01, '@', 'Z', 'R', 'K', ' ', 'R',  'Q', ' ',
                                                         'S', 'T',  'A',  'T', 'U', 'S', '=', '1', 0x0D, 0x0A};
// Generation 02: configuration ('Q') and status ('P').
inline constexpr unsigned char kREQCONFIG02[] = {9, 0x1D, '2', 'v', 'r', 'n', '{', 'I', 0x51, 0x01};
inline constexpr unsigned char kREQSTATUS02[] = {9, 0x1D, '2', 'v', 'r', 'n', '{', 'I', 0x50, 0x01};
// Generation 01: configuration (0x10), settings (0x11) and USB identity (0x14).
inline constexpr unsigned char kREQCONFIGINFO01[] = {9, 0x1D, '2', 'v', 'r', 'n', '{', 'I', 0x10, 0x01};
inline constexpr unsigned char kREQSETTINGINFO01[] = {9, 0x1D, '2', 'v', 'r', 'n', '{', 'I', 0x11, 0x01};
inline constexpr unsigned char kREQUSB01[] = {9, 0x1D, '2', 'v', 'r', 'n', '{', 'I', 0x14, 0x01};
// Generation 00: configuration (5), maintenance (7) and settings (6).
inline constexpr unsigned char kREQCONFIGINFO00[] = {2, 0x05, 0x01};
inline constexpr unsigned char kREQMAINTEINFO00[] = {2, 0x07, 0x01};
inline constexpr unsigned char kREQSETTINGINFO00[] = {2, 0x06, 0x01};
// Resets of generations 02, 01 and 00. The generation-01 reset travels
// framed with the command header (frameCommandPacket with header).
inline constexpr unsigned char kRESETPRINTER02[] = {11, 0x1D, '4', 'v', 'r', 'n', '{', 'I', 0x70, 0x01, 0x01, 0x00};
inline constexpr unsigned char kDRESETPRINTER01[] = {3, 0x25, 0x01, 0x01};
inline constexpr unsigned char kRESETPRINTER00[] = {3, 0x0E, 0x01, 0x01};

namespace cmdaccess {

// The packet of a table entry, without its length byte.
template <size_t N>
constexpr std::span<const unsigned char> packetOf(const unsigned char (&entry)[N])
{
    static_assert(N >= 1);
    return {entry + 1, entry[0] < N ? entry[0] : N - 1};
}

// A framed command is built in a buffer of this size; its Base64 text in
// another of the same size, so an encoded command holds at most 192 framed
// bytes; a decoded command is at most this long.
inline constexpr int32_t kCommandBufferBytes = 256;
inline constexpr int32_t kCommandSlotBytes = 256;

// Whether the model's commands carry the header: the generation-02 models
// and every host-based model that is not of the classic generation 00.
bool commandNeedsHeader(const _TabrixEnvironment& environment);

// Writes the payload, framed or bare, into out; the framed length, or -1
// (nothing written) when it would not fit in capacity bytes, the length is
// negative or a pointer is NULL.
int32_t frameCommandPacket(bool header, const void* payload, int32_t length, unsigned char* out, int32_t capacity);

// Decodes one Base64 command text into out; the number of bytes, or -1 when
// the decoded command would not fit in capacity bytes (out is then left
// alone).
int32_t decodeCommandText(const char* text, size_t textLength, unsigned char* out, int32_t capacity);

// Decodes the reply to a free command whose function code was code, by the
// model's generation: the standard status of every reply, then the request
// part the code asks for; generations 01 and 00 also get their status code.
// The reply and length follow the rules of binary_status.h.
void decodeCommandReply(const _TabrixEnvironment& environment, unsigned char code, const unsigned char* reply,
                        int32_t length, _ZRKStatus* status);

}  // namespace cmdaccess

extern "C" {

// Appends the encoded command text of count 256-byte slots (byte 0 the
// payload length, bytes 1 to 255 the payload) to the terminated string out,
// which has room for outSize bytes: each command framed for the model and
// Base64-encoded on its own, the groups joined by single blanks. Nothing is
// appended for a count below 1, a model that is not host-based or an S04
// model (result 0). A command that does not fit the framing or encoding
// buffer, or a text that would not fit out with its terminator, appends
// nothing at all and gives -1; NULL arguments give -50.
CMDAXA_EXPORT int32_t makeEncodeCommandData(_TabrixEnvironment* environment, const void* list, int32_t count, char* out,
                                            int32_t outSize);
}
