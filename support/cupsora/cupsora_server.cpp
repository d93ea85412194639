// The printer lookup over CUPS-Get-Printers.

#include "cupsora_server.h"

#include <array>
#include <memory>
#include <string>

#include "platform/printcore/cups_owners.h"

namespace cupsora {
namespace {

using Ipp = platform::printcore::IppPtr;

// Finds one printer by asking the server for its whole printer list and walking the reply's
// attributes. Each run of printer attributes is gathered into a group of views, matched by queue
// name or device URI, and the first match is turned into the answer. The views point into the
// reply, so the answer is copied into a string before the reply is freed.
struct LanguageDeleter {
    void operator()(cups_lang_t* language) const noexcept { cupsLangFree(language); }
};

// Limits the reply to the attributes that take() reads; a field added there needs its name here
// too.
constexpr std::array<const char*, 5> kRequested{"printer-name", "printer-uri-supported", "device-uri",
                                                "printer-state-message", "printer-state"};

Ipp getPrintersRequest()
{
    Ipp request(ippNew());
    ippSetOperation(request.get(), IPP_OP_CUPS_GET_PRINTERS);
    ippSetRequestId(request.get(), 1);
    const std::unique_ptr<cups_lang_t, LanguageDeleter> language(cupsLangDefault());
    // IPP wants the charset first and the natural language second among the operation attributes,
    // so these two calls keep their order.
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_CHARSET, "attributes-charset", nullptr,
                 cupsLangEncoding(language.get()));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_LANGUAGE, "attributes-natural-language", nullptr,
                 language->language);
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(kRequested.size()), nullptr, kRequested.data());
    return request;
}

std::string_view stringOf(ipp_attribute_t* attribute)
{
    // The view borrows the attribute's text and must not outlive the reply.
    const char* text = ippGetString(attribute, 0, nullptr);
    return text != nullptr ? std::string_view(text) : std::string_view();
}

// What one printer group of the reply says.
struct PrinterGroup {
    std::string_view name;
    std::string_view printerUri;
    std::string_view deviceUri;
    std::string_view stateMessage;
    int state = -1;
    bool matched = false;
};

void take(ipp_attribute_t* attribute, std::string_view wanted, Lookup mode, PrinterGroup& group)
{
    const char* rawName = ippGetName(attribute);
    if (rawName == nullptr) {
        return;
    }
    const std::string_view name(rawName);
    const ipp_tag_t tag = ippGetValueTag(attribute);
    // Name and value tag must both fit; otherwise the field keeps its default.
    if (name == "printer-name" && tag == IPP_TAG_NAME) {
        group.name = stringOf(attribute);
        // Only the match is noted here, since the attributes needed for the answer may still
        // follow in the group.
        if (mode != Lookup::QueueName && group.name == wanted) {
            group.matched = true;
        }
    } else if (name == "printer-uri-supported" && tag == IPP_TAG_URI) {
        group.printerUri = stringOf(attribute);
    } else if (name == "device-uri" && tag == IPP_TAG_URI) {
        group.deviceUri = stringOf(attribute);
        if (mode == Lookup::QueueName && group.deviceUri == wanted) {
            group.matched = true;
        }
    } else if (name == "printer-state-message" && tag == IPP_TAG_TEXT) {
        group.stateMessage = stringOf(attribute);
    } else if (name == "printer-state" && tag == IPP_TAG_ENUM) {
        group.state = ippGetInteger(attribute, 0);
    }
}

std::string answerOf(const PrinterGroup& group, Lookup mode)
{
    switch (mode) {
    case Lookup::StateMessage:
        return std::string(group.stateMessage);
    case Lookup::Uri:
        if (group.deviceUri.empty()) {
            return std::string(group.printerUri);
        }
        return std::string(group.deviceUri.starts_with("file:") ? group.deviceUri.substr(5) : group.deviceUri);
    case Lookup::QueueName:
        return std::string(group.name);
    }
    return {};
}

}  // namespace

LookupResult lookUp(http_t* http, std::string_view wanted, Lookup mode)
{
    LookupResult result;
    // Returns before a request is sent, in each lookup mode.
    if (wanted.empty() || wanted == "all") {
        return result;
    }
    // cupsDoRequest takes the request over.
    const Ipp reply(cupsDoRequest(http, getPrintersRequest().release(), "/printers/"));
    if (!reply) {
        return result;
    }
    ipp_attribute_t* attribute = ippFirstAttribute(reply.get());
    while (attribute != nullptr) {
        // Skips what lies between printer groups, such as the operation attributes at the start.
        if (ippGetGroupTag(attribute) != IPP_TAG_PRINTER) {
            attribute = ippNextAttribute(reply.get());
            continue;
        }
        PrinterGroup group;
        // Ends on the first attribute outside the group or at the end of the reply, so the outer
        // loop goes on from there without losing one.
        while (attribute != nullptr && ippGetGroupTag(attribute) == IPP_TAG_PRINTER) {
            take(attribute, wanted, mode, group);
            attribute = ippNextAttribute(reply.get());
        }
        // A group without a name is passed over even when its device URI matched.
        if (!group.name.empty() && group.matched) {
            result.listed = true;
            result.state = group.state;
            result.answer = answerOf(group, mode);
            return result;
        }
    }
    return result;
}

}  // namespace cupsora
