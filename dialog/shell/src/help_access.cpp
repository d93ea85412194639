// Finding the help book of the pane shown and opening it at its anchor
// through the help service.

#include "dialog/shell/help_access.h"

#include <sys/stat.h>

#include "common/framework_bundles.h"
#include "common/system_queries.h"
#include "platform/bundle/bundle.h"
#include "platform/cf/plist.h"
#include "platform/core/root.h"
#include "platform/help/help_service.h"

namespace dialog::shell {

namespace {

constexpr std::string_view kGeneralBook = "ZavadEduzero";
// Part of the folder name: the general book is ZavadEduzero.4.0.help directly under the help path,
// while a pane's book has a folder of its own.
constexpr std::string_view kBookVersion = ".4.0";
constexpr int32_t kFileNotFound = -108;
// Status when the registration could not be bound.
constexpr int32_t kNoRegistration = -1;
// The classic registration serves systems before this one.
constexpr uint32_t kURLRegistrationVersion = 0x100900;
// The longest file-system path the service takes.
constexpr size_t kMostPathBytes = 512;

// A book name is one folder name: no separators, no "." or "..".
bool plainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace

// Turns the name into a book folder, reads the book's registered name from its property list and
// hands both to LaunchHelpFile2. True means the book was found and handed over; the launch status
// is not passed on.
bool PPHelpAccess::actionHelpButton(std::string_view name, std::string_view anchorName) const
{
    const std::optional<std::string> path = getHelpPath(name);
    if (!path) {
        return false;
    }
    const platform::cf::ReadResult info = platform::cf::readPlistFile(*path + "/" + "Contents/Info.plist");
    if (!info.ok()) {
        return false;
    }
    // The help service looks books up by this name, not by their folder, so a list without it, or
    // with a value that is no string, ends the attempt.
    const platform::cf::Value* book = info.value.find("CFBundleHelpBookName");
    if (book == nullptr || book->asString() == nullptr) {
        return false;
    }
    LaunchHelpFile2(path->c_str(), std::string(anchorName).c_str(), book->asString()->c_str());
    return true;
}

// An empty name selects the general book. Any other name must pass plainName before it enters a
// path, which keeps the result below the help path. The path is returned only if it opens as a
// bundle.
std::optional<std::string> PPHelpAccess::getHelpPath(std::string_view name) const
{
    std::string path;
    if (name.empty()) {
        path = platform::core::path(iHelpPath) + "/" + std::string(kGeneralBook) + std::string(kBookVersion) + ".help";
    } else if (plainName(name)) {
        path = createHelpPath(name);
    } else {
        return std::nullopt;
    }
    return checkHelpFolderPath(path) ? std::optional<std::string>(path) : std::nullopt;
}

std::string PPHelpAccess::createHelpPath(std::string_view name) const
{
    const std::string n(name);
    // The name appears twice: "Foo" gives <help path>/Foo/Foo.4.0.help.
    return platform::core::path(iHelpPath) + "/" + n + "/" + n + std::string(kBookVersion) + ".help";
}

bool PPHelpAccess::checkHelpFolderPath(const std::string& path)
{
    return platform::bundle::Bundle::open(path).has_value();
}

LaunchHelpViewer::LaunchHelpViewer()
{
    LoadAHRegisterHelpBookWithURL();
}

LaunchHelpViewer::~LaunchHelpViewer()
{
    // The service's framework stays mapped, and its registrations with it.
    UnloadFrameworkBundle(framework_);
}

// Binds the three service functions. The registration by URL is the required one: without it the
// framework is given up, while the other two may stay unbound.
void LaunchHelpViewer::LoadAHRegisterHelpBookWithURL()
{
    if (LoadFrameworkBundlePathAndName(platform::help::kHelpFramework, &framework_) != 0) {
        return;
    }
    const platform::bundle::Bundle& bundle = framework_->bundle;
    if (bundle.function("AHRegisterHelpBookWithURL", &registerHelpBookWithURL_) != 0) {
        UnloadFrameworkBundle(framework_);
        // Cleared so that the destructor does not hand over the same bundle a second time.
        framework_ = nullptr;
        return;
    }
    // These two results go unchecked because LaunchHelpFile tests the pointers it needs before
    // calling them.
    bundle.function("AHRegisterHelpBook", &registerHelpBook_);
    bundle.function("AHLookupAnchor", &lookupAnchor_);
}

// Registers the book, then looks up the anchor in it; the lookup works on registered books, so the
// order matters. A non-zero registration status is returned as it is and skips the lookup.
int32_t LaunchHelpViewer::LaunchHelpFile(const std::string& helpBookPath, const std::string& anchorName,
                                         const std::string& bookName)
{
    if (helpBookPath.empty() || helpBookPath.front() != '/') {
        return kFileNotFound;
    }
    // The version picks which function must be bound: below 0x100900 the classic one, from there
    // on the one by URL.
    const bool classic = getOSVersion(nullptr) < kURLRegistrationVersion;
    RegisterFunction* registration = classic ? registerHelpBook_ : registerHelpBookWithURL_;
    if (!classic) {
        struct stat status {};
        // Checked on the URL route alone. A path of 511 bytes passes and one of 512 is refused
        // before the file system is asked.
        if (helpBookPath.size() >= kMostPathBytes || stat(helpBookPath.c_str(), &status) != 0) {
            return kFileNotFound;
        }
    }
    if (registration == nullptr || lookupAnchor_ == nullptr) {
        return kNoRegistration;
    }
    const int32_t registered = registration(helpBookPath.c_str());
    if (registered != 0) {
        return registered;
    }
    return lookupAnchor_(bookName.c_str(), anchorName.c_str());
}

}  // namespace dialog::shell

extern "C" int32_t LaunchHelpFile2(const char* helpBookPath, const char* anchorName, const char* bookName)
{
    // The viewer lives for this one call, so the service is bound and released each time, even for
    // a null path, which answers 0.
    dialog::shell::LaunchHelpViewer viewer;
    if (helpBookPath == nullptr) {
        return 0;
    }
    return viewer.LaunchHelpFile(helpBookPath, anchorName != nullptr ? anchorName : "",
                                 bookName != nullptr ? bookName : "");
}
