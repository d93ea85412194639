// Queues of the scheduler, asked over IPP with the CUPS client library.

#include "cups_print_core.h"

#include <cups/cups.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/core/unique_fd.h"

namespace platform::printcore {
namespace {

struct IppDeleter {
    void operator()(ipp_t* ipp) const noexcept { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDeleter>;

using Fd = platform::core::UniqueFd;

// Queue names travel in URIs and resource paths: anything that could change
// the path (a slash, control bytes) or is empty names no queue.
bool isQueueName(std::string_view name)
{
    if (name.empty()) {
        return false;
    }
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/') {
            return false;
        }
    }
    return true;
}

std::string percentEncoded(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string queueResource(std::string_view name)
{
    return "/printers/" + percentEncoded(name);
}

// Get-Printer-Attributes for the queue; nullptr when the scheduler does not
// answer or knows no such queue.
IppPtr printerAttributes(std::string_view name, std::initializer_list<const char*> wanted)
{
    const std::string uri = "ipp://localhost" + queueResource(name);
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(wanted.size()), nullptr, wanted.begin());
    // cupsDoRequest frees the request.
    IppPtr response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        return nullptr;
    }
    return response;
}

class CupsPrinter final : public Printer {
public:
    CupsPrinter(std::string name, bool remote) : name_(std::move(name)), remote_(remote) {}

    const std::string& name() const override { return name_; }
    bool isRemote() const override { return remote_; }

    std::optional<PrinterState> copyState() const override
    {
        const IppPtr response = printerAttributes(name_, {"printer-state"});
        ipp_attribute_t* attr =
            response ? ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM) : nullptr;
        if (attr == nullptr) {
            return std::nullopt;
        }
        const int value = ippGetInteger(attr, 0);
        if (value < static_cast<int>(PrinterState::Idle) || value > static_cast<int>(PrinterState::Stopped)) {
            return std::nullopt;
        }
        return static_cast<PrinterState>(value);
    }

    std::optional<std::string> copyDeviceURI() const override
    {
        const IppPtr response = printerAttributes(name_, {"device-uri"});
        ipp_attribute_t* attr = response ? ippFindAttribute(response.get(), "device-uri", IPP_TAG_URI) : nullptr;
        const char* text = attr ? ippGetString(attr, 0, nullptr) : nullptr;
        if (text == nullptr) {
            return std::nullopt;
        }
        return std::string(text);
    }

    std::optional<std::string> copyPPDData() const override
    {
        // The PPD is fetched into memory: no temporary file is left behind.
        const Fd fd(memfd_create("ppd", MFD_CLOEXEC));
        if (fd.get() < 0) {
            return std::nullopt;
        }
        const std::string resource = queueResource(name_) + ".ppd";
        if (cupsGetFd(CUPS_HTTP_DEFAULT, resource.c_str(), fd.get()) != HTTP_STATUS_OK) {
            return std::nullopt;
        }
        if (::lseek(fd.get(), 0, SEEK_SET) != 0) {
            return std::nullopt;
        }
        std::string data;
        std::array<char, 8192> chunk{};
        for (;;) {
            const ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
            if (got < 0) {
                return std::nullopt;
            }
            if (got == 0) {
                break;
            }
            data.append(chunk.data(), static_cast<size_t>(got));
        }
        return data;
    }

private:
    std::string name_;
    bool remote_;
};

class CupsPrintCore final : public PrintCore {
public:
    std::unique_ptr<Printer> createPrinter(std::string_view queueName) override
    {
        if (!isQueueName(queueName)) {
            return nullptr;
        }
        const IppPtr response = printerAttributes(queueName, {"printer-name", "printer-type"});
        if (!response) {
            return nullptr;
        }
        ipp_attribute_t* type = ippFindAttribute(response.get(), "printer-type", IPP_TAG_ENUM);
        const bool remote = type != nullptr && (ippGetInteger(type, 0) & CUPS_PRINTER_REMOTE) != 0;
        ipp_attribute_t* name = ippFindAttribute(response.get(), "printer-name", IPP_TAG_NAME);
        const char* nameText = name ? ippGetString(name, 0, nullptr) : nullptr;
        return std::make_unique<CupsPrinter>(nameText ? std::string(nameText) : std::string(queueName), remote);
    }
};

}  // namespace

PrintCore& cupsPrintCore()
{
    static CupsPrintCore core;
    return core;
}

}  // namespace platform::printcore
