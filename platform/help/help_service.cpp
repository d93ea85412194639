// The help service: registered books and anchors opened through the
// program's URL opener.

#include "platform/help/help_service.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/bundle/bundle.h"
#include "platform/cf/plist.h"
#include "platform/core/root.h"
#include "platform/locale/localization.h"

namespace {

namespace fs = std::filesystem;

// Registers help books under the name in their Info.plist and turns a book name and anchor into a
// file URL for the program's opener. Registration reduces the path to its real form, accepts it
// only below a help folder and records it in one process-wide map. A lookup needs an earlier
// registration: it takes the path from the map, reopens the bundle, reads the anchor index for the
// reader's language and checks the page before calling the opener. The map is touched only under
// its mutex, while files are read and the opener runs without it.
constexpr int32_t kFileNotFound = -43;
constexpr int32_t kParameterError = -50;
constexpr int32_t kNoOpener = -1;

// The books registered so far, by book name: the service's own record.
struct Registry {
    std::mutex mutex;
    // Maps the declared book name to the bundle's canonical path. The transparent comparison lets
    // a lookup search with a string_view without building a string.
    std::map<std::string, std::string, std::less<>> books;
};

Registry& registry()
{
    static Registry r;
    return r;
}

// The path a file URL or path names; nullopt for another scheme.
std::optional<std::string> pathOf(std::string_view urlOrPath)
{
    constexpr std::string_view kFile = "file://";
    constexpr std::string_view kLocalhost = "localhost";
    if (urlOrPath.starts_with(kFile)) {
        urlOrPath.remove_prefix(kFile.size());
        if (urlOrPath.starts_with(kLocalhost)) {
            urlOrPath.remove_prefix(kLocalhost.size());
        }
    } else if (urlOrPath.find("://") != std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(urlOrPath);
}

// Compares whole components, so "/x/Help25" is not below "/x/Help2". A folder counts as below
// itself, and ".." is not resolved, so callers pass canonical paths.
bool below(const fs::path& path, const fs::path& folder)
{
    const auto [end, unused] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

// The book's real path when it lies inside one of the help folders.
std::optional<fs::path> helpBookPath(const std::string& path)
{
    std::error_code error;
    // Resolves links and dots before the folder test, so the book is judged by where it really
    // lies. A path that does not exist fails here too, which makes registerBook answer -50 rather
    // than -43.
    const fs::path real = fs::canonical(path, error);
    if (error) {
        return std::nullopt;
    }
    for (const char* folder : {platform::help::kModelHelpFolder, platform::help::kGeneralHelpFolder}) {
        // The weak form tolerates a help folder that does not exist, so the loop can go on to the
        // other one.
        const fs::path base = fs::weakly_canonical(platform::core::path(folder), error);
        if (!error && real != base && below(real, base)) {
            return real;
        }
    }
    return std::nullopt;
}

int32_t registerBook(const char* urlOrPath)
{
    if (urlOrPath == nullptr) {
        return kParameterError;
    }
    const std::optional<std::string> path = pathOf(urlOrPath);
    if (!path) {
        return kParameterError;
    }
    const std::optional<fs::path> book = helpBookPath(*path);
    if (!book) {
        return kParameterError;
    }
    const std::optional<platform::bundle::Bundle> bundle = platform::bundle::Bundle::open(book->string());
    if (!bundle) {
        return kFileNotFound;
    }
    const platform::cf::Value* name = bundle->infoDictionary().find("CFBundleHelpBookName");
    if (name == nullptr || name->asString() == nullptr || name->asString()->empty()) {
        return kFileNotFound;
    }
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    // A second book with the same name replaces the first, and registering the same book again
    // simply succeeds.
    r.books.insert_or_assign(*name->asString(), book->string());
    return 0;
}

// A page named by the index: relative, without "..", a regular file inside
// the index's folder.
std::optional<fs::path> pageOf(const fs::path& folder, std::string_view relative)
{
    const fs::path page(relative);
    if (relative.empty() || page.is_absolute() || page.has_root_name()) {
        return std::nullopt;
    }
    // Refuses ".." even where the result would stay inside, as in "pages/../page.html".
    for (const fs::path& part : page) {
        if (part == "..") {
            return std::nullopt;
        }
    }
    std::error_code error;
    const fs::path real = fs::canonical(folder / page, error);
    // The second error test covers the folder's own canonical call. On failure that call gives an
    // empty path, and below() accepts every path for an empty folder, so its result counts only
    // once the error is known to be clear.
    if (error || !below(real, fs::canonical(folder, error)) || error || !fs::is_regular_file(real, error)) {
        return std::nullopt;
    }
    return real;
}

// Characters kept as they are in a file URL's path and fragment.
bool plainURLCharacter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-._~/").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string escaped(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // Unsigned, because a negative char would index outside kHex after the shift. A space,
        // 0x20, becomes "%20" and the byte 0xE3 becomes "%E3".
        const auto c = static_cast<unsigned char>(ch);
        if (plainURLCharacter(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

}  // namespace

// The service's calls are the framework's only exports.
#define HELP_SERVICE_EXPORT __attribute__((visibility("default")))

extern "C" HELP_SERVICE_EXPORT int32_t AHRegisterHelpBook(const char* bookPath)
{
    return registerBook(bookPath);
}

extern "C" HELP_SERVICE_EXPORT int32_t AHRegisterHelpBookWithURL(const char* bookURL)
{
    return registerBook(bookURL);
}

extern "C" HELP_SERVICE_EXPORT int32_t AHLookupAnchor(const char* bookName, const char* anchorName)
{
    if (bookName == nullptr || anchorName == nullptr) {
        return kParameterError;
    }
    // The path is copied out so the lock ends before the file work and the opener call; an opener
    // that registers a book would otherwise block on the mutex its own caller holds.
    std::string bookPath;
    {
        Registry& r = registry();
        const std::lock_guard lock(r.mutex);
        const auto found = r.books.find(std::string_view(bookName));
        if (found == r.books.end()) {
            return kParameterError;
        }
        bookPath = found->second;
    }
    const std::optional<platform::bundle::Bundle> bundle = platform::bundle::Bundle::open(bookPath);
    if (!bundle) {
        return kFileNotFound;
    }
    const std::optional<std::string> index = platform::locale::localizedResourcePath(*bundle, "AnchorIndex.plist");
    if (!index) {
        return kFileNotFound;
    }
    const platform::cf::ReadResult anchors = platform::cf::readPlistFile(*index);
    const platform::cf::Value* entry = anchors.ok() ? anchors.value.find(anchorName) : nullptr;
    if (entry == nullptr || entry->asString() == nullptr) {
        return kFileNotFound;
    }
    const std::optional<fs::path> page = pageOf(fs::path(*index).parent_path(), *entry->asString());
    if (!page) {
        return kFileNotFound;
    }
    platform::help::HelpURLOpener* open = nullptr;
    platform::bundle::processFunction(platform::help::kHelpURLOpener, &open);
    if (open == nullptr) {
        return kNoOpener;
    }
    // A '#' or '%' inside the path or anchor is escaped, so the one bare '#' separates page from
    // fragment.
    const std::string url = "file://" + escaped(page->string()) + "#" + escaped(anchorName);
    return open(url.c_str());
}
