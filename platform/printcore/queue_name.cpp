// Queue names and the printer resource and URIs built from them.

#include "platform/printcore/queue_name.h"

namespace platform::printcore {
namespace {

// What the scheduler refuses in a name, and what would change the meaning of
// a resource, a URI or a file path built from it.
constexpr std::string_view kRefusedBytes = " /\\?#%'\"";

bool refusedByte(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F || kRefusedBytes.find(static_cast<char>(byte)) != std::string_view::npos;
}

constexpr std::string_view kPrinters = "/printers/";

bool unreserved(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

std::string percentEncoded(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (unreserved(byte)) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string localhost(int port)
{
    return "ipp://localhost:" + std::to_string(port);
}

}  // namespace

bool isQueueName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxQueueNameBytes || name == "." || name == "..") {
        return false;
    }
    for (const char c : name) {
        if (refusedByte(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> printerResource(std::string_view queue)
{
    if (!isQueueName(queue)) {
        return std::nullopt;
    }
    return std::string(kPrinters).append(queue);
}

std::optional<std::string> printerURI(std::string_view queue, int port)
{
    if (!isQueueName(queue)) {
        return std::nullopt;
    }
    return localhost(port) + std::string(kPrinters) + percentEncoded(queue);
}

std::string jobURI(int jobId, int port)
{
    return localhost(port) + "/jobs/" + std::to_string(jobId);
}

}  // namespace platform::printcore
