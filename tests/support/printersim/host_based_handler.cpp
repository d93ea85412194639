// The printer's side of the host-based binary packets.

#include <algorithm>
#include <cctype>

#include "test_support/printer_protocols.h"

namespace test_support {
namespace {

constexpr std::string_view kMnemonic = "vrn{I";
constexpr char kGS = 0x1D;

enum class Scan { Packet, Incomplete, NotAPacket };

struct Found {
    Scan scan = Scan::NotAPacket;
    size_t length = 0;       // of the whole packet
    unsigned char code = 0;  // its first payload byte
};

// GS, decimal length, "vrn{I", payload.
Found framedPacket(std::string_view bytes, size_t at)
{
    size_t p = at + 1;
    size_t payload = 0;
    size_t digits = 0;
    while (p < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[p])) != 0 && digits < 4) {
        payload = payload * 10 + static_cast<size_t>(bytes[p] - '0');
        ++p;
        ++digits;
    }
    if (p == bytes.size()) {
        return {Scan::Incomplete};
    }
    if (digits == 0 || payload == 0) {
        return {};
    }
    const std::string_view mnemonic = bytes.substr(p, kMnemonic.size());
    if (kMnemonic.substr(0, mnemonic.size()) != mnemonic) {
        return {};
    }
    if (mnemonic.size() < kMnemonic.size() || p + kMnemonic.size() + payload > bytes.size()) {
        return {Scan::Incomplete};
    }
    const size_t start = p + kMnemonic.size();
    return {Scan::Packet, start + payload - at, static_cast<unsigned char>(bytes[start])};
}

// The bare packets of generation 00.
Found barePacket(std::string_view bytes, size_t at)
{
    const auto code = static_cast<unsigned char>(bytes[at]);
    const size_t length = code == 0x0E ? 3 : (code >= 0x05 && code <= 0x07) ? 2 : 0;
    if (length == 0) {
        return {};
    }
    const std::string_view rest = bytes.substr(at + 1, length - 1);
    const std::string_view ones("\x01\x01", length - 1);
    if (ones.substr(0, rest.size()) != rest) {
        return {};
    }
    if (rest.size() < ones.size()) {
        return {Scan::Incomplete};
    }
    return {Scan::Packet, length, code};
}

bool isReset(PrinterKind kind, unsigned char code)
{
    switch (kind) {
    case PrinterKind::HostBased02:
    case PrinterKind::HostBased03:
        return code == 0x70;
    case PrinterKind::HostBased01:
        return code == 0x25;
    case PrinterKind::HostBased00:
        return code == 0x0E;
    case PrinterKind::PageLanguage:
        break;
    }
    return false;
}

}  // namespace

unsigned char otherReplyCode(unsigned char code)
{
    switch (code) {
    case 'Q':
        return 'P';
    case 'P':
        return 'Q';
    case 0x10:
        return 0x11;
    case 0x11:
    case 0x14:
    case 0x25:
        return 0x10;
    case 0x05:
        return 0x06;
    default:
        return 0x05;
    }
}

size_t HostBasedHandler::scan(std::string_view received, size_t from, PrinterModel& printer, std::string& reply)
{
    if (!printer.state || printer.state->kind == PrinterKind::PageLanguage) {
        return received.size();
    }
    PrinterState& state = *printer.state;
    const bool framed = state.kind != PrinterKind::HostBased00;
    size_t position = from;
    while (position < received.size()) {
        if (framed && received[position] != kGS) {
            const size_t next = received.find(kGS, position);
            position = next == std::string_view::npos ? received.size() : next;
            continue;
        }
        const Found found = framed ? framedPacket(received, position) : barePacket(received, position);
        if (found.scan == Scan::Incomplete) {
            break;
        }
        if (found.scan == Scan::NotAPacket) {
            ++position;
            continue;
        }
        ++printer.packets[found.code];
        if (isReset(state.kind, found.code)) {
            ++printer.resets;
            resetFaults(state);
        }
        const unsigned char code = printer.takeWrongReply() ? otherReplyCode(found.code) : found.code;
        const std::vector<unsigned char> answer = binaryReply(state, code);
        reply.append(answer.begin(), answer.end());
        position += found.length;
    }
    return position;
}

}  // namespace test_support
