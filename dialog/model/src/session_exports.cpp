// The plug-in's exported functions over the print session.

#include <cstring>
#include <string_view>

#include "dialog/model/ppd_access.h"
#include "dialog/model/results.h"
#include "platform/base/utf8_text.h"
#include "platform/printcore/scheduler.h"

namespace {

using namespace dialog::model;

// Copies the text into the buffer, cut on a character boundary so that the
// terminator fits.
int32_t copyOut(std::string_view text, char* buffer, int32_t length)
{
    // One byte is the least that works, as the terminator is always written; a length of 1 yields
    // an empty string.
    if (buffer == nullptr || length < 1) {
        return platform::core::kParamErr;
    }
    // With a length of 8 at most 7 bytes of text are copied, fewer if the seventh would split a
    // character.
    const size_t cut = platform::base::utf8CutLength(text, static_cast<size_t>(length) - 1);
    std::memcpy(buffer, text.data(), cut);
    buffer[cut] = '\0';
    return platform::core::kNoErr;
}

}  // namespace

// Reads one number from the session's data. A missing session, key or entry and a value that is no
// integer all give kPMKeyNotFound and leave the output untouched; only a null output pointer is a
// parameter error.
extern "C" int32_t getTicketFromSession(PMPrintSession session, const char* key, int32_t* value)
{
    if (value == nullptr) {
        return platform::core::kParamErr;
    }
    if (session == nullptr || key == nullptr) {
        return kPMKeyNotFound;
    }
    const auto it = session->data.find(std::string_view(key));
    const std::optional<int64_t> number = it != session->data.end() ? it->second.asInteger() : std::nullopt;
    if (!number) {
        return kPMKeyNotFound;
    }
    *value = static_cast<int32_t>(*number);
    return platform::core::kNoErr;
}

extern "C" int32_t checkPPDFile(void)
{
    return platform::core::kNoErr;
}

// Copies the current printer's display name. Unlike getCurrentPrinterNameIOType(), it accepts an
// empty name and tells its failures apart by code.
extern "C" int32_t forCreatePrinterList(PMPrintSession session, char* buffer, int32_t length)
{
    if (buffer == nullptr || length < 1) {
        return platform::core::kParamErr;
    }
    // Negative indexes end here, so the null check below is left with an index past the end: with
    // two printers, index 2 gives kPMGeneralError.
    if (session == nullptr || session->printers.empty() || session->currentIndex < 0) {
        return kPMInvalidPrinter;
    }
    const HostPrinter* current = session->currentPrinter();
    if (current == nullptr) {
        return kPMGeneralError;
    }
    return copyOut(current->displayName, buffer, length);
}

extern "C" int32_t getCurrentPrinterIndex(PMPrintSession session, int32_t* index)
{
    if (index == nullptr) {
        return platform::core::kParamErr;
    }
    // The index is handed out only if it names an existing printer, so a caller can use it on the
    // printer list directly.
    if (session == nullptr || session->currentPrinter() == nullptr) {
        return kPMInvalidPrinter;
    }
    *index = session->currentIndex;
    return platform::core::kNoErr;
}

// Asks the scheduler for the queue names, independent of any session. The vector's old contents
// are replaced on success; on failure neither output is changed.
extern "C" int32_t PDEServerGetPMPrinter(std::vector<std::string>* printers, int32_t* count)
{
    if (printers == nullptr) {
        return platform::core::kParamErr;
    }
    platform::printcore::Scheduler scheduler;
    std::optional<std::vector<std::string>> names = scheduler.queueNames();
    if (!names) {
        return kPMInvalidPrinter;
    }
    *printers = std::move(*names);
    // The count is optional; callers may pass null and use the vector's size.
    if (count != nullptr) {
        *count = static_cast<int32_t>(printers->size());
    }
    return platform::core::kNoErr;
}

extern "C" int32_t getCurrentQueueName(PMPrintSession session, char* buffer, int32_t length)
{
    const HostPrinter* current = session != nullptr ? session->currentPrinter() : nullptr;
    // No current printer and an empty queue ID return the same code as an unusable buffer, so
    // callers cannot tell these cases apart.
    if (current == nullptr || current->queueID.empty()) {
        return platform::core::kParamErr;
    }
    return copyOut(current->queueID, buffer, length);
}

extern "C" int32_t getCurrentPrinterNameIOType(PMPrintSession session, char* buffer, int32_t length)
{
    const HostPrinter* current = session != nullptr ? session->currentPrinter() : nullptr;
    // An empty display name is an error here, while forCreatePrinterList() would copy it.
    if (current == nullptr || current->displayName.empty()) {
        return platform::core::kParamErr;
    }
    return copyOut(current->displayName, buffer, length);
}
