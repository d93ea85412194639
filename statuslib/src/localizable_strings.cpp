// Language folders, the joined strings text of the library and the model,
// and the lookup of one key in it.

#include "localizable_strings.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "platform/cf/plist.h"
#include "platform/core/encoding.h"
#include "platform/core/root.h"
#include "platform/core/unique_fd.h"
#include "platform/locale/preferred_languages.h"
#include "statlet_results.h"

namespace statlet {

namespace {

namespace locale = platform::locale;

struct StringsFolder {
    std::string_view identifier;  // matched whole
    std::string_view folder;
};

constexpr StringsFolder kStringsFolders[] = {
    {"ja", "Japanese"},   {"en", "English"}, {"fr", "French"},     {"it", "Italian"},
    {"de", "German"},     {"es", "Spanish"}, {"pt", "Portuguese"}, {"nl", "Dutch"},
    {"zh-Hans", "zh_CN"}, {"ko", "Korean"},  {"zh-Hant", "zh_TW"},
};

constexpr std::string_view kEnglish = "English";
constexpr std::string_view kJapanese = "Japanese";
constexpr std::string_view kStringsFile = ".lproj/Localizable.strings";
constexpr std::string_view kTypicalSettings = "TypicalSettings.plist";
constexpr std::string_view kPartsCodeKey = "PartsCode";

// "<data folder>Printer<ID>Data.bundle/Contents/Resources/"
std::string printerDataResources(int16_t printerID)
{
    return std::string(kPrinterDataFolder) + "Printer" + std::to_string(printerID) + "Data.bundle/Contents/Resources/";
}

struct StringsFile {
    std::string bytes;  // UTF-16
    int32_t size = 0;
};

// The first of the folders' strings files that is a regular file, is not
// empty, reads whole and holds whole UTF-16 units.
std::optional<StringsFile> firstStringsFile(const std::string& resources, std::string_view chosen)
{
    // When chosen is English or Japanese, that folder comes up twice in the list; the second try
    // only matters after the first has failed.
    for (const std::string_view folder : {chosen, kEnglish, kJapanese}) {
        const std::string path = platform::core::path(resources + std::string(folder) + std::string(kStringsFile));
        std::optional<std::string> bytes = readStringsFileBytes(path);
        // A UTF-16 unit takes two bytes, so an odd size means the last unit is cut. Such a file is
        // passed over like an unreadable one and the next folder is tried.
        if (!bytes || bytes->size() % 2 != 0) {
            continue;
        }
        // Taken before bytes is moved into the result. The cast cannot overflow, since map_file
        // refuses anything above kMaxStringsFileSize (4194304 bytes).
        const auto size = static_cast<int32_t>(bytes->size());
        return StringsFile{std::move(*bytes), size};
    }
    return std::nullopt;
}

std::optional<std::string> decode(const StringsFile& file)
{
    return platform::core::convertText(file.bytes, platform::core::kEncodingUTF16, platform::core::kSystemEncoding);
}

// The "PartsCode" entries of a status-list model as strings-file lines;
// nullopt when its settings file cannot be read.
std::optional<std::string> partsCodeLines(int16_t printerID)
{
    const std::string path = platform::core::path(printerDataResources(printerID) + std::string(kTypicalSettings));
    // This file is read by readPlistFile and not through map_file, so the path limit that map_file
    // applies has to be checked here as well.
    if (path.size() > kMaxPathLength) {
        return std::nullopt;
    }
    const platform::cf::ReadResult settings = platform::cf::readPlistFile(path);
    if (!settings.ok()) {
        return std::nullopt;
    }
    std::string lines;
    const platform::cf::Value* partsCode = settings.value.find(kPartsCodeKey);
    const platform::cf::Dict* entries = partsCode != nullptr ? partsCode->asDict() : nullptr;
    // Settings that read well but have no "PartsCode" dictionary give an empty text, not nullopt:
    // the caller then succeeds with the library's strings alone.
    if (entries == nullptr) {
        return lines;
    }
    for (const auto& [key, value] : *entries) {
        if (const std::string* code = value.asString()) {
            // The spacing must stay exactly as it is: GetValueFromLocalizableStrings searches for
            // a quote, space, equals sign, space and quote in a row. Key K1 with code A7 becomes
            // "K1" = "A7"; and entries whose value is not a string are skipped.
            lines += '"' + key + "\" = \"" + *code + "\";";
        }
    }
    return lines;
}

}  // namespace

std::string_view localizableStringsFolder(std::string_view identifier)
{
    // The comparison covers the whole identifier, with no fallback to its language part: "fr"
    // gives French, but "fr-CA" equals no entry and gives English.
    for (const StringsFolder& entry : kStringsFolders) {
        if (identifier == entry.identifier) {
            return entry.folder;
        }
    }
    return kEnglish;
}

int32_t GetLocalizableStringsFromBundle(int16_t printerID, std::optional<std::string>& out,
                                        const _TabrixEnvironment* env)
{
    return localizableStringsText(kStatletResources, printerID, out, env);
}

int32_t localizableStringsText(std::string_view resources, int16_t printerID, std::optional<std::string>& out,
                               const _TabrixEnvironment* env)
{
    // Cleared before any check, so each early return below leaves out empty; it is set only once
    // the whole joined text is ready.
    out.reset();
    const std::vector<std::string> languages = locale::preferredLanguages();
    if (env == nullptr || languages.empty()) {
        return kNoStrings;
    }
    // Only the first preferred language counts. The view points into the static table or at
    // kEnglish, so it does not depend on the languages vector.
    const std::string_view chosen = localizableStringsFolder(languages.front());

    const std::optional<StringsFile> library = firstStringsFile(std::string(resources), chosen);
    // Decoding comes after the folder has been chosen, so a file that reads whole but does not
    // decode ends the call with kNoStrings; the remaining folders are not tried.
    std::optional<std::string> text = library ? decode(*library) : std::nullopt;
    if (!text) {
        return kNoStrings;
    }
    if (env->mVPWVersion == kStatusListVersion) {
        const std::optional<std::string> lines = partsCodeLines(printerID);
        if (!lines) {
            return kNoStrings;
        }
        *text += *lines;
        out = std::move(text);
        // The size counts the bytes of the UTF-16 file as read, not the length of the joined text
        // in out, and the appended lines have no share in it.
        return library->size;
    }
    const std::optional<StringsFile> model = firstStringsFile(printerDataResources(printerID), chosen);
    const std::optional<std::string> modelText = model ? decode(*model) : std::nullopt;
    if (!modelText) {
        return kNoStrings;
    }
    *text += *modelText;
    // The library's text stands first, and GetValueFromLocalizableStrings takes the first place a
    // key occurs, so the library's value wins for a key that both texts hold.
    out = std::move(text);
    return model->size;
}

int32_t GetValueFromLocalizableStrings(const std::string* text, const char* key, std::optional<std::string>& out)
{
    out.reset();
    if (text == nullptr || key == nullptr) {
        return kNoStrings;
    }
    const size_t at = text->find(key);
    if (at == std::string::npos) {
        return kKeyNotFound;
    }
    constexpr std::string_view kAssign = "\" = \"";
    const size_t assign = text->find(kAssign, at);
    if (assign == std::string::npos) {
        return kKeyNotFound;
    }
    // In the text "K1" = "Paper"; the key K1 is found at 1 and the five-character separator at 3,
    // so start is 8. The closing quote is at 13, which gives the 5 characters of Paper.
    const size_t start = assign + kAssign.size();
    const size_t end = text->find('"', start);
    if (end == std::string::npos) {
        return kKeyNotFound;
    }
    out = text->substr(start, end - start);
    return 0;
}

std::optional<std::string> readStringsFileBytes(const std::string& path)
{
    struct stat info {};
    // The size is checked for zero or less before the cast below, where a negative value would
    // turn into a huge unsigned length.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
        return std::nullopt;
    }
    return map_file(path, static_cast<size_t>(info.st_size));
}

std::optional<std::string> map_file(const std::string& path, size_t length)
{
    // Both limits are tested before the file is opened and before a buffer of the requested length
    // is allocated.
    if (path.size() > kMaxPathLength || length > kMaxStringsFileSize) {
        return std::nullopt;
    }
    const platform::core::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        return std::nullopt;
    }
    std::string bytes(length, '\0');
    size_t done = 0;
    // One read may deliver fewer bytes than asked for, so the loop goes on from done: with length
    // 10, a read of 6 is followed by a request for 4. An interrupted read is repeated, while end
    // of file before length fails the whole call.
    while (done < length) {
        const ssize_t n = ::read(fd.get(), bytes.data() + done, length - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return std::nullopt;
        }
        done += static_cast<size_t>(n);
    }
    return bytes;
}

}  // namespace statlet
