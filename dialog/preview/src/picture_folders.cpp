// Where users' stamp pictures may be: the console user's folder as the
// common library names it, and the same place in every other user's home.

#include "dialog/preview/picture_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include "common/preference_files.h"
#include "dialog/preview/mark_resources.h"
#include "platform/cf/url.h"
#include "platform/core/root.h"
#include "platform/core/unique_fd.h"

namespace dialog::preview {

namespace {

// Decides whether a stamp mark's picture is one the dialog knows, and copies picture files.
// isKnownMarkPicture accepts a preset's path from MarkResources or a file below a user's picture
// folder; for the latter, isInUsersPictureFolders compares path components with the console user's
// folder, less the user name. These path checks work on text alone and do not look at the disk.
constexpr const char* kPictureFolder = "Stampmarks";

// The picture folder's place inside a home folder, taken from the console
// user's folder: "Library/.../Stampmarks".
std::optional<std::filesystem::path> folderInHome()
{
    const std::optional<std::filesystem::path> folder = userPictureFolder();
    if (!folder) {
        return std::nullopt;
    }
    const std::filesystem::path users = platform::core::path("/Users");
    const std::filesystem::path inUsers = folder->lexically_relative(users);
    // A folder outside /Users starts with .. here, and then no home can be matched.
    if (inUsers.empty() || *inUsers.begin() == "..") {
        return std::nullopt;
    }
    // Drop the user's own name.
    std::filesystem::path inHome;
    for (auto part = std::next(inUsers.begin()); part != inUsers.end(); ++part) {
        inHome /= *part;
    }
    return inHome.empty() ? std::nullopt : std::optional(inHome);
}

bool isPlainComponent(const std::filesystem::path& part)
{
    // A trailing slash leaves an empty last component, which this refuses along with . and ..
    // steps.
    return !part.empty() && part != "." && part != "..";
}

}  // namespace

std::optional<std::filesystem::path> userPictureFolder()
{
    std::array<char, 1024> prefs{};
    if (getUserPrefFolderName(prefs.data(), static_cast<int32_t>(prefs.size())) != 0 || prefs[0] == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(prefs.data()) / kPictureFolder;
}

bool isInUsersPictureFolders(std::string_view path)
{
    const std::filesystem::path file(path);
    // Double slashes must be sought in the text, as splitting into components would hide them.
    if (!file.is_absolute() || path.find("//") != std::string_view::npos) {
        return false;
    }
    const std::optional<std::filesystem::path> inHome = folderInHome();
    const std::filesystem::path relative = file.lexically_relative(platform::core::path("/Users"));
    if (!inHome || relative.empty()) {
        return false;
    }
    // The first component is the user's name: with Library/X/Stampmarks as the place in a home,
    // name/Library/X/Stampmarks/a.png passes, but the bare folder is refused below.
    auto part = relative.begin();
    if (!isPlainComponent(*part)) {
        return false;
    }
    ++part;
    for (const std::filesystem::path& folderPart : *inHome) {
        if (part == relative.end() || *part != folderPart) {
            return false;
        }
        ++part;
    }
    if (part == relative.end()) {
        return false;
    }
    for (; part != relative.end(); ++part) {
        if (!isPlainComponent(*part)) {
            return false;
        }
    }
    return true;
}

bool copyPictureInto(const std::string& source, int fd)
{
    // Non-blocking, so that opening a pipe does not wait for a writer; fstat then checks the very
    // file that is read. The caller keeps fd, which may hold part of the data after a failure.
    const platform::core::UniqueFd in(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!in.valid() || ::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
        if (n == 0) {
            return true;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // write may take fewer bytes than asked, so the rest is sent again from done.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(fd, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) {
                continue;
            }
            if (w <= 0) {
                return false;
            }
            done += w;
        }
    }
}

bool isKnownMarkPicture(int32_t number, std::string_view url, MarkResources& resources)
{
    constexpr int32_t kFirstPreset = 2;
    constexpr int32_t kLastPreset = 29;
    constexpr int32_t kDomesticCode = 0x4000;
    constexpr int32_t kOverseasCode = 0xC000;
    // No picture at all is acceptable.
    if (url.empty()) {
        return true;
    }
    if (number >= kFirstPreset && number <= kLastPreset) {
        for (const int32_t set : {kDomesticCode, kOverseasCode}) {
            // Number 2 is looked up as 0x4002 and 0xC002.
            if (url == resources.waterMarkPath(number | set)) {
                return true;
            }
        }
    }
    const std::optional<std::string> path = platform::cf::pathFromFileURL(url);
    return path && isInUsersPictureFolders(*path);
}

}  // namespace dialog::preview
