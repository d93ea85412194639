// Printer identification: the printing system's identifier of a queue, and
// the support lists that map printer names to identifiers, interfaces and
// browser information.

#include <dirent.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "common/cupsora_calls.h"
#include "common/results.h"
#include "common/versions.h"
#include "platform/cf/plist.h"
#include "platform/core/encoding.h"
#include "platform/core/root.h"

namespace {

namespace cf = platform::cf;

// Resolves printer names to identifiers, interface masks and browser text by searching support
// lists, which are property lists holding an array of entries. GetPrinterIDFromXml tries one given
// list first and then falls back to scanning a folder of lists; both routes end in lookUp, where
// the first matching entry wins. The reverse lookup, from identifier to name, uses only the
// default list. Lists are read anew on each call, so nothing is cached or shared. isParvoMode
// stands apart and asks the printing system about a queue.
constexpr const char* kDefaultList = "/Library/Printers/VORNA/ZavadEduzero/Generic/SupportPrinterList.xml";
// The functions here receive no size for browserInfo and name, so callers must supply at least
// this many bytes for each.
constexpr size_t kTextBuffer = 256;

struct Found {
    int16_t identifier = 0;
    int32_t interfaceMask = 0;
    std::string browserInfo;
};

// Converts to Mac Roman and copies at most 255 bytes and the terminator;
// empty when the text has no Mac Roman form.
void copyMacRoman(const std::string* text, char* buffer)
{
    // Emptied first, so a null text or a failed conversion leaves an empty string and not old
    // contents.
    buffer[0] = '\0';
    if (text == nullptr) {
        return;
    }
    const std::optional<std::string> converted =
        platform::core::convertText(*text, platform::core::kSystemEncoding, platform::core::kEncodingMacRoman);
    if (converted) {
        // Mac Roman has one byte per character, so the cut to 255 bytes cannot split one.
        const size_t length = std::min(converted->size(), kTextBuffer - 1);
        std::memcpy(buffer, converted->data(), length);
        buffer[length] = '\0';
    }
}

// Null both when the key is absent and when its value is not a string, so callers handle a
// malformed entry like an incomplete one.
const std::string* stringAt(const cf::Value& entry, std::string_view key)
{
    const cf::Value* value = entry.find(key);
    return value != nullptr ? value->asString() : nullptr;
}

std::optional<int64_t> numberAt(const cf::Value& entry, std::string_view key)
{
    const cf::Value* value = entry.find(key);
    return value != nullptr ? value->asInteger() : std::nullopt;
}

const cf::Array* supportEntries(const cf::Value& list)
{
    const cf::Value* entries = list.find("Support Printer List");
    return entries != nullptr ? entries->asArray() : nullptr;
}

// Finds the entry of the printer name and fills the outputs; false when the
// list holds none.
bool lookUp(const cf::Value& list, std::string_view printerName, int16_t* identifier, int32_t* interfaceMask,
            char* browserInfo)
{
    const cf::Array* entries = supportEntries(list);
    if (entries == nullptr) {
        return false;
    }
    for (const cf::Value& entry : *entries) {
        const std::string* name = stringAt(entry, "Support Printer Name");
        // The comparison is exact and case-sensitive; entries without a name are skipped.
        if (name == nullptr || *name != printerName) {
            continue;
        }
        // An entry that matches by name but has no integer identifier still counts as found and
        // reports 0.
        if (identifier != nullptr) {
            *identifier = static_cast<int16_t>(numberAt(entry, "Support PrinterID").value_or(0));
        }
        if (interfaceMask != nullptr) {
            // A missing interface text is treated as empty and gives a mask of 0.
            const std::string* interfaces = stringAt(entry, "Support Interface");
            *interfaceMask = CheckInterface(interfaces != nullptr ? interfaces->c_str() : "");
        }
        if (browserInfo != nullptr) {
            copyMacRoman(stringAt(entry, "Printer Browser Info"), browserInfo);
        }
        return true;
    }
    return false;
}

// Closes the directory on every return path. unique_ptr does not call it for a null pointer, so a
// failed opendir needs no special care.
struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

std::optional<cf::Value> CreateDictionaryFromSupportPrinters(const char* folder, const char* fileName)
{
    if (folder == nullptr || fileName == nullptr) {
        return std::nullopt;
    }
    cf::ReadResult read = cf::readPlistFile(std::string(folder) + "/" + fileName);
    if (!read.ok()) {
        return std::nullopt;
    }
    return std::move(read.value);
}

// Answers 1 for identifiers up to 9 and also when the queue's identifier cannot be obtained: 9
// gives 1, 10 gives 0.
extern "C" uint8_t isParvoMode(const char* queue)
{
    int16_t identifier = -1;
    if (c_CupsoraGetPrinterID(queue, &identifier) != 0) {
        return 1;
    }
    return identifier <= 9 ? 1 : 0;
}

// Searches for each name anywhere in the text, so separators and order do not matter, but case
// does. The position in the table is the bit: "USB,TCPIP" gives 1 + 4 = 5, and all four names give
// 15. Reordering the table changes the meaning of the mask.
extern "C" int32_t CheckInterface(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    const std::string_view interfaces(text);
    int32_t mask = 0;
    const char* const names[] = {"USB", "AppleTalk", "TCPIP", "FireWire"};
    for (int bit = 0; bit < 4; ++bit) {
        if (interfaces.find(names[bit]) != std::string_view::npos) {
            mask |= 1 << bit;
        }
    }
    return mask;
}

extern "C" int32_t getPrinterIDFromPrinterNameSub(const char* folder, const char* printerName, int16_t* identifier,
                                                  int32_t* interfaceMask, char* browserInfo)
{
    if (identifier != nullptr) {
        *identifier = 0;
    }
    if (browserInfo != nullptr) {
        browserInfo[0] = '\0';
    }
    // A null folder and one that cannot be opened both end as kNotFound, whereas a readable folder
    // without the printer gives kPrinterNotListed.
    const std::unique_ptr<DIR, DirCloser> dir(folder != nullptr ? ::opendir(folder) : nullptr);
    if (!dir) {
        return kernova::kNotFound;
    }
    if (printerName == nullptr) {
        return kernova::kPrinterNotListed;
    }
    // readdir promises no order, so if several lists name the same printer, which one answers is
    // not fixed.
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == ".." || name == ".DS_Store") {
            continue;
        }
        const std::optional<cf::Value> list = CreateDictionaryFromSupportPrinters(folder, entry->d_name);
        // A file that cannot be read as a property list is passed over and the scan goes on.
        if (list && lookUp(*list, printerName, identifier, interfaceMask, browserInfo)) {
            return 0;
        }
    }
    return kernova::kPrinterNotListed;
}

// Each output pointer may be null when that value is not wanted. If the single list fails for
// whatever reason, the result code is that of the folder scan.
extern "C" int32_t GetPrinterIDFromXml(const char* listPath, const char* folder, const char* printerName,
                                       int16_t* identifier, int32_t* interfaceMask, char* browserInfo)
{
    if (listPath != nullptr && printerName != nullptr) {
        const cf::ReadResult list = cf::readPlistFile(listPath);
        if (list.ok() && lookUp(list.value, printerName, identifier, interfaceMask, browserInfo)) {
            return 0;
        }
    }
    return getPrinterIDFromPrinterNameSub(folder, printerName, identifier, interfaceMask, browserInfo);
}

// Fills name with the first entry carrying the identifier. A list without it also returns 0, with
// name left empty, so callers must check the text and not just the result.
extern "C" int32_t getCurrentPrinterIDToName(int16_t identifier, char* name)
{
    if (name == nullptr) {
        return platform::core::kParamErr;
    }
    name[0] = '\0';
    const cf::ReadResult list = cf::readPlistFile(platform::core::path(kDefaultList));
    const cf::Array* entries = list.ok() ? supportEntries(list.value) : nullptr;
    if (entries == nullptr) {
        return kernova::kNoSupportList;
    }
    if (entries->empty()) {
        return platform::core::kParamErr;
    }
    for (const cf::Value& entry : *entries) {
        // Stops at the first entry that is not a dictionary, but only if no earlier entry matched.
        if (!entry.is(cf::Type::Dict)) {
            return platform::core::kMemFullErr;
        }
        // An entry without an integer identifier yields nullopt, which equals no number, so it
        // cannot match even 0.
        if (numberAt(entry, "Support PrinterID") == identifier) {
            copyMacRoman(stringAt(entry, "Support Printer Name"), name);
            return 0;
        }
    }
    return 0;
}
