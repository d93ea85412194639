// The guide's index is outside input: every name is checked against its
// fixed field before it is copied, and what has no room is left out.

#include "monitor/app/stm_quick_guide.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>

#include "monitor/app/stm_utility.h"
#include "platform/cf/plist.h"
#include "platform/core/root.h"

namespace statora {

namespace cf = platform::cf;

namespace {

// A lookup that finds no file.
constexpr int32_t kNotFound = -1;

constexpr const char* kRegister = "/Library/Preferences/TPMANUAL.plist";
// Used twice: as the component that ends a registered location and as the file read from the guide
// folder.
constexpr const char* kIndexFile = "PSOLVER.XML";
// The order matters: positions 0, 1 and 2 stand for iMNU001, iMNU002 and iMNU003 wherever a key is
// matched.
constexpr const char* kManualKeys[3] = {"MNU001", "MNU002", "MNU003"};

// Copies `text` with its terminator when it fits in `size` bytes; a longer
// text is never cut.
bool copyWhole(char* field, size_t size, std::string_view text)
{
    // The terminator needs a byte of its own, so a text of exactly `size` bytes is refused. An
    // embedded zero is refused too, since the field would read back shorter than the text. On
    // false the field keeps its old content, which callers must allow for.
    if (text.size() >= size || text.find('\0') != std::string_view::npos) {
        return false;
    }
    std::memcpy(field, text.data(), text.size());
    field[text.size()] = '\0';
    return true;
}

// The leading decimal number of a text, as a string's integer value is
// read: blanks, a sign, digits; 0 when there is none, clamped to int32.
int32_t leadingNumber(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n')) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Capping at every digit keeps a long run of digits from overflowing int64. The cap is one
        // above the int32 maximum so that "-2147483648" still comes out exact; the final clamp
        // brings a positive 2147483648 down to 2147483647.
        value = std::min<int64_t>(value * 10 + (text[at] - '0'), int64_t{std::numeric_limits<int32_t>::max()} + 1);
    }
    value = negative ? -value : value;
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A number given as an integer, a real or a string; 0 otherwise.
int32_t numberOf(const cf::Value* value)
{
    if (value == nullptr) {
        return 0;
    }
    if (value->is(cf::Type::Integer)) {
        return static_cast<int32_t>(std::clamp<int64_t>(*value->asInteger(), std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    }
    if (const std::optional<double> real = value->asReal()) {
        // The range is tested before the cast because converting an out-of-range or non-finite
        // double to an integer is undefined. The fraction is dropped, so 2.9 gives 2.
        return std::isfinite(*real) && *real > std::numeric_limits<int32_t>::min() &&
                       *real < std::numeric_limits<int32_t>::max()
                   ? static_cast<int32_t>(*real)
                   : 0;
    }
    if (const std::string* text = value->asString()) {
        return leadingNumber(*text);
    }
    return 0;
}

// A value for a 16-bit field; one that does not fit reads as 0.
int16_t shortOf(int32_t value)
{
    // A plain cast would turn 40000 into a negative number; here it becomes 0.
    return value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()
               ? int16_t{0}
               : static_cast<int16_t>(value);
}

bool isFolder(const std::string& path)
{
    // The error_code overload makes a path that cannot be examined count as no folder instead of
    // throwing.
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

extern "C" int _isDelimiter(char c, const char* set)
{
    // The zero character is ruled out first because strchr would find the set's own terminator and
    // report a match.
    return c != '\0' && set != nullptr && std::strchr(set, c) != nullptr ? 1 : 0;
}

STM_QuickGuide::STM_QuickGuide() : iQGuideTable(kQGuideEntries)
{
    clearTable();
}

void STM_QuickGuide::clearTable()
{
    // Entries are reset in place and the table keeps its size. A statusNo of 0 then marks the end
    // of the used entries for stm_isQuickGuideDisplay.
    for (_QGuideTable& entry : iQGuideTable) {
        entry.statusNo = 0;
        entry.tableNo.clear();
        entry.kind = 0;
        std::memset(entry.fileInfo, 0, sizeof(entry.fileInfo));
    }
    iMNU001[0] = iMNU002[0] = iMNU003[0] = '\0';
    iVersion = 0;
}

int16_t STM_QuickGuide::bitCount() const
{
    return STM_Utility::stm_getBitCount(iTabrixClass != nullptr ? iTabrixClass->stm_GetFlagForBitCount() : 0);
}

bool STM_QuickGuide::validEntry(int16_t entry) const
{
    // The sign is tested before the cast, since a negative entry would become a huge index. The
    // value -1 has its own meaning in the two Sub methods and is handled there before this check.
    return entry >= 0 && static_cast<size_t>(entry) < iQGuideTable.size();
}

// Works as a tokenizer over iSplitPath with iOriStr as its cursor, so stm_adjustInstallPath must
// set both before the first call. Runs of colons count as one separator: "A::B" gives "A", then
// "B", then nothing.
std::optional<std::string> STM_QuickGuide::nextObject()
{
    while (iOriStr < iSplitPath.size() && _isDelimiter(iSplitPath[iOriStr], ":") != 0) {
        ++iOriStr;
    }
    if (iOriStr >= iSplitPath.size()) {
        return std::nullopt;
    }
    const size_t start = iOriStr;
    while (iOriStr < iSplitPath.size() && _isDelimiter(iSplitPath[iOriStr], ":") == 0) {
        ++iOriStr;
    }
    return iSplitPath.substr(start, iOriStr - start);
}

// Turns a colon-separated location into a slash path. The first component, the volume, is dropped,
// and the walk stops at the index file: "Disk:Library:Guide:PSOLVER.XML" gives "/Library/Guide". A
// location with no component after the volume gives an empty string.
std::string STM_QuickGuide::stm_adjustInstallPath(const std::string& volumePath)
{
    iSplitPath = volumePath;
    iOriStr = 0;
    std::string folder;
    if (!nextObject()) {
        return folder;
    }
    while (std::optional<std::string> component = nextObject()) {
        if (*component == kIndexFile) {
            break;
        }
        folder += "/";
        folder += *component;
    }
    return folder;
}

std::optional<std::string> STM_QuickGuide::stm_loadQGuidePath(const std::string& modelName, char pdfFlag)
{
    const cf::ReadResult read = cf::readPlistFile(platform::core::path(kRegister));
    const cf::Value* guides = read.ok() ? read.value.find("Psolver") : nullptr;
    const cf::Array* list = guides != nullptr ? guides->asArray() : nullptr;
    if (list == nullptr) {
        return std::nullopt;
    }
    // The flag changes only the case of one letter, "Psolver" against "PSolver", and the
    // comparison below is case-sensitive, so the two forms find separate register entries.
    const std::string name = "VORNA " + modelName + (pdfFlag != 0 ? " Psolver" : " PSolver");
    for (const cf::Value& element : *list) {
        const cf::Array* pair = element.asArray();
        // A malformed element is passed over, so it does not hide a valid one further down the
        // list.
        if (pair == nullptr || pair->size() < 2) {
            continue;
        }
        const std::string* guide = (*pair)[0].asString();
        const std::string* location = (*pair)[1].asString();
        if (guide == nullptr || location == nullptr || *guide != name) {
            continue;
        }
        // The register is outside input: its folder stays below the root.
        const std::string folder = stm_adjustInstallPath(*location);
        // A parent step in the matching entry ends the whole search; later entries with the same
        // name are not tried.
        for (const auto& part : std::filesystem::path(folder)) {
            if (part == "..") {
                return std::nullopt;
            }
        }
        return platform::core::path(folder);
    }
    return std::nullopt;
}

// Fills one entry from its detail dictionary. iVersion and the three manual names must already be
// loaded, because they decide how each file is read.
void STM_QuickGuide::stm_setQGuideInfo(_QGuideTable* entry, const cf::Value& detail)
{
    const cf::Dict* keys = detail.asDict();
    if (entry == nullptr || keys == nullptr) {
        return;
    }
    size_t files = 0;
    for (const auto& [key, value] : *keys) {
        if (key == "kind") {
            entry->kind = shortOf(numberOf(&value));
            continue;
        }
        // No room for a bit number without its three-character prefix, nor
        // for a file past the entry's last.
        if (key.size() < 3 || files >= kQGuideFiles) {
            continue;
        }
        const cf::Value* fileName = value.find("filename");
        const std::string* name = fileName != nullptr ? fileName->asString() : nullptr;
        _QGuideFileInfo info{};
        // The number follows the prefix: "Bit5" gives 5. "BitNone" gives 0, as does a key with no
        // number after its third character.
        info.bit = key == "BitNone" ? int16_t{0} : shortOf(leadingNumber(std::string_view(key).substr(3)));
        if (iVersion == 4) {
            // In version 4 the priority field carries the page number, which later reaches
            // iPDFPageNo.
            info.priority = shortOf(numberOf(value.find("page")));
            for (size_t m = 0; m < 3; ++m) {
                // In version 4 the file name is one of the manual keys, which is replaced by the
                // name stored for that manual while the key itself becomes the title. With no
                // match both stay empty, yet the slot is still used.
                if (name != nullptr && *name == kManualKeys[m]) {
                    const char* manual = m == 0 ? iMNU001 : m == 1 ? iMNU002 : iMNU003;
                    copyWhole(info.fileName, sizeof(info.fileName), manual);
                    copyWhole(info.fileTitle, sizeof(info.fileTitle), kManualKeys[m]);
                }
            }
        } else {
            info.priority = shortOf(numberOf(value.find("priority")));
            // A name too long for the field drops the file and leaves its slot for the next one. A
            // file without a name is kept with an empty name.
            if (name != nullptr && !copyWhole(info.fileName, sizeof(info.fileName), *name)) {
                continue;
            }
        }
        entry->fileInfo[files++] = info;
    }
}

// `path` is both input and output: it may be rewritten with the folder found, so it must be a
// writable buffer as large as iQuickGuidePath. The outcome is left in iQuickGuideOK.
void STM_QuickGuide::stm_loadQuickGuide(const std::string& modelName, char* path, char pdfFlag, STM_Tabrix* modelHolder)
{
    iTabrixClass = modelHolder;
    iQuickGuideOK = 1;
    // Cleared before anything can fail, so no entry of an earlier guide remains after an
    // unsuccessful load.
    clearTable();
    if (path == nullptr) {
        iQuickGuideOK = 0;
        return;
    }
    // The bound stops the read inside the caller's buffer even if no terminator is there.
    std::string folder(path, strnlen(path, sizeof(iQuickGuidePath) - 1));
    if (!isFolder(folder)) {
        const std::optional<std::string> found = stm_loadQGuidePath(modelName, pdfFlag);
        // A folder the caller's 256 bytes cannot hold counts as none.
        if (!found || !isFolder(*found) || found->size() >= sizeof(iQuickGuidePath)) {
            iQuickGuideOK = 0;
            // Copies a blank and its terminator, so the caller's path becomes a one-character text
            // rather than an empty one.
            std::memcpy(path, " ", 2);
            return;
        }
        folder = *found;
        // The size check above leaves room for the terminator that the extra byte copies.
        std::memcpy(path, folder.c_str(), folder.size() + 1);
    }
    copyWhole(iQuickGuidePath, sizeof(iQuickGuidePath), folder);

    const cf::ReadResult read = cf::readPlistFile(folder + "/" + kIndexFile);
    const cf::Dict* index = read.ok() ? read.value.asDict() : nullptr;
    if (index == nullptr) {
        iQuickGuideOK = 0;
        return;
    }
    size_t entries = 0;
    // First pass: takes only the string values, which are manual names, the version and the pairs
    // of status number and table name. The detail dictionaries are not strings and wait for the
    // second pass.
    for (const auto& [key, value] : *index) {
        const std::string* text = value.asString();
        if (text == nullptr) {
            continue;
        }
        if (key == kManualKeys[0] || key == kManualKeys[1] || key == kManualKeys[2]) {
            char* manual = key == kManualKeys[0] ? iMNU001 : key == kManualKeys[1] ? iMNU002 : iMNU003;
            // A name that does not fit is cleared, so the manual counts as unnamed.
            if (!copyWhole(manual, sizeof(iMNU001), *text)) {
                manual[0] = '\0';
            }
        } else if (key == "version") {
            iVersion = shortOf(leadingNumber(*text));
        } else if (entries < iQGuideTable.size()) {
            iQGuideTable[entries].statusNo = static_cast<uint16_t>(leadingNumber(key));
            iQGuideTable[entries].tableNo = *text;
            ++entries;
        }
    }
    // Details need a second pass because their reading depends on the version and manual names,
    // which may come later in the index than the status numbers.
    for (size_t e = 0; e < entries; ++e) {
        const auto detail = index->find(iQGuideTable[e].tableNo);
        // The first entry without a detail dictionary ends the pass, so it and those after it keep
        // kind 0 and empty files.
        if (detail == index->end() || !detail->second.is(cf::Type::Dict)) {
            break;
        }
        stm_setQGuideInfo(&iQGuideTable[e], detail->second);
    }
}

void STM_QuickGuide::stm_isQuickGuideDisplay(uint16_t statusCode, char* found, int16_t* kind, int16_t* entry) const
{
    *found = 0;
    *entry = 0;
    // These two codes are looked up under another number: 20001 as 40001 and 20002 as 40002, both
    // within 16 bits.
    if (statusCode == 20001 || statusCode == 20002) {
        statusCode = static_cast<uint16_t>(statusCode + 20000);
    }
    // Stops at the first unused entry, and the first match wins. Without a match `found` and
    // `entry` are 0 and `kind` is not written, so callers must test `found` first.
    for (size_t e = 0; e < iQGuideTable.size() && iQGuideTable[e].statusNo != 0; ++e) {
        if (iQGuideTable[e].statusNo == statusCode) {
            *found = 1;
            *kind = iQGuideTable[e].kind;
            *entry = static_cast<int16_t>(e);
            return;
        }
    }
}

void STM_QuickGuide::stm_convertStatusCodeToBit(uint16_t statusCode, int16_t* array) const
{
    const int16_t count = bitCount();
    for (int16_t i = 0; i < count; ++i) {
        // The lowest bit comes first: a status code of 5 gives 1, 0, 1 and then zeros. Positions
        // from 16 up are set to 0 because the code has only 16 bits. The array must hold
        // bitCount() elements.
        array[i] = i < 16 ? static_cast<int16_t>((statusCode >> i) & 1) : int16_t{0};
    }
}

// Leaves its result in iHTMFile and, for version 4, also in iFileTitle and iPDFPageNo. Without a
// match these members stay as they were, which is why the public methods empty the name first.
void STM_QuickGuide::stm_getHighestPriorityFileName(const int16_t* array, int16_t entry)
{
    if (array == nullptr || !validEntry(entry)) {
        return;
    }
    const _QGuideTable& table = iQGuideTable[static_cast<size_t>(entry)];
    if (iVersion == 4) {
        const int16_t count = bitCount();
        // The order of the array decides: the first element with a matching file wins, and -1
        // marks an element to pass over.
        for (int16_t i = 0; i < count; ++i) {
            if (array[i] == -1) {
                continue;
            }
            for (int16_t j = 0; j < count; ++j) {
                const _QGuideFileInfo& file = table.fileInfo[j];
                // Unused slots are all zero, so without the page test an array value of 0 would
                // match one of them and end the search with an empty name.
                if (file.bit == array[i] && file.priority != 0) {
                    iPDFPageNo = file.priority;
                    std::memcpy(iFileTitle, file.fileTitle, sizeof(iFileTitle));
                    std::memcpy(iHTMFile, file.fileName, sizeof(iHTMFile));
                    return;
                }
            }
        }
        return;
    }
    // Other versions look only at the first array element and take the first slot with that bit.
    for (size_t j = 0; j < 16; ++j) {
        if (table.fileInfo[j].bit == array[0]) {
            std::memcpy(iHTMFile, table.fileInfo[j].fileName, sizeof(iHTMFile));
            return;
        }
    }
}

int32_t STM_QuickGuide::stm_GetHTMLFileNameSub(uint16_t statusCode, int16_t* bits, int16_t entry)
{
    // An entry of -1 asks for the guide's start page instead of a status entry.
    if (entry == -1) {
        copyWhole(iHTMFile, sizeof(iHTMFile), "INDEX.HTM");
        return 0;
    }
    if (!validEntry(entry)) {
        return kNotFound;
    }
    const _QGuideTable& table = iQGuideTable[static_cast<size_t>(entry)];
    int16_t statusBits[64] = {};
    // Kind 0 has a single fixed file, kind 1 searches with the caller's bits, and kind 2 ignores
    // those and derives its own from the status code.
    switch (table.kind) {
    case 0:
        std::memcpy(iHTMFile, table.fileInfo[0].fileName, sizeof(iHTMFile));
        break;
    case 1:
        stm_getHighestPriorityFileName(bits, entry);
        break;
    case 2:
        stm_convertStatusCodeToBit(statusCode, statusBits);
        stm_getHighestPriorityFileName(statusBits, entry);
        break;
    default:
        return kNotFound;
    }
    // An empty name means that nothing was found, which holds only if iHTMFile was emptied before
    // the call.
    return iHTMFile[0] != '\0' ? 0 : kNotFound;
}

int32_t STM_QuickGuide::stm_GetPDFFileNameSub(uint16_t statusCode, int16_t* bits, int16_t entry)
{
    if (entry == -1) {
        // Copies the whole field, so iMNU001 must be at least as large as iHTMFile. For PDF the
        // start page is page 1 of the first manual.
        std::memcpy(iHTMFile, iMNU001, sizeof(iHTMFile));
        copyWhole(iFileTitle, sizeof(iFileTitle), kManualKeys[0]);
        iPDFPageNo = 1;
        return 0;
    }
    if (!validEntry(entry)) {
        return kNotFound;
    }
    const _QGuideTable& table = iQGuideTable[static_cast<size_t>(entry)];
    // Handled here rather than in the HTML method because the title and page must be set along
    // with the name.
    if (table.kind == 0) {
        std::memcpy(iHTMFile, table.fileInfo[0].fileName, sizeof(iHTMFile));
        std::memcpy(iFileTitle, table.fileInfo[0].fileTitle, sizeof(iFileTitle));
        iPDFPageNo = table.fileInfo[0].priority;
        return iHTMFile[0] != '\0' ? 0 : kNotFound;
    }
    // Kinds 1 and 2 search the same way for both forms.
    return stm_GetHTMLFileNameSub(statusCode, bits, entry);
}

int32_t STM_QuickGuide::stm_GetHTMFileName(uint16_t statusCode, char* file, int16_t* bits, int16_t entry)
{
    // Without this, a name left from an earlier call would pass for a result of this one.
    iHTMFile[0] = '\0';
    if (stm_GetHTMLFileNameSub(statusCode, bits, entry) != 0) {
        return kNotFound;
    }
    // Copies the full field rather than just the text, so `file` needs room for all of iHTMFile.
    // On failure it is not touched.
    std::memcpy(file, iHTMFile, sizeof(iHTMFile));
    return 0;
}

int32_t STM_QuickGuide::stm_GetPDFFileName(uint16_t statusCode, char* file, char* title, int32_t* page, int16_t* bits,
                                           int16_t entry)
{
    iHTMFile[0] = '\0';
    // The title is emptied too, as a search outside version 4 sets only the file name and would
    // otherwise return an older title.
    iFileTitle[0] = '\0';
    if (stm_GetPDFFileNameSub(statusCode, bits, entry) != 0) {
        return kNotFound;
    }
    // Both output buffers must be as large as the members copied into them; they and `page` are
    // written only on success.
    std::memcpy(file, iHTMFile, sizeof(iHTMFile));
    std::memcpy(title, iFileTitle, sizeof(iFileTitle));
    *page = iPDFPageNo;
    return 0;
}

}  // namespace statora
