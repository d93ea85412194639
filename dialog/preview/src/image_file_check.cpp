// Whether a user's stamp picture decodes, and the picture's read access for
// the job filter, which runs as another user.

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "dialog/preview/mark_geometry.h"
#include "dialog/preview/picture_folders.h"
#include "platform/cf/url.h"
#include "platform/core/unique_fd.h"
#include "platform/gfx/image.h"

namespace {

constexpr int16_t kPngPicture = 5;
constexpr int16_t kJpegPicture = 6;
constexpr mode_t kPictureMode = 0644;
// The folder of the user's stamp pictures, resolved.
std::optional<std::filesystem::path> pictureFolder()
{
    const std::optional<std::filesystem::path> folder = dialog::preview::userPictureFolder();
    if (!folder) {
        return std::nullopt;
    }
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(*folder, error);
    if (error) {
        return std::nullopt;
    }
    return resolved;
}

bool isInside(const std::filesystem::path& folder, const std::filesystem::path& path)
{
    const auto [end, rest] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end() && rest != path.end();
}

// Opens the picture up for the filter only when it is a regular file below
// the picture folder, reached without links at its last step; a file
// anywhere else, however named, is left alone.
void shareUserPicture(const std::string& path)
{
    const std::optional<std::filesystem::path> folder = pictureFolder();
    if (!folder) {
        return;
    }
    const std::filesystem::path file(path);
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::canonical(file.parent_path(), error);
    if (error || !file.has_filename() || !isInside(*folder, parent / file.filename())) {
        return;
    }
    const std::string resolved = (parent / file.filename()).string();
    const platform::core::UniqueFd fd(::open(resolved.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return;
    }
    ::fchmod(fd.get(), kPictureMode);
}

}  // namespace

extern "C" bool checkImageFileData(const char* url, int16_t imageType)
{
    if (url == nullptr || url[0] == '\0') {
        return true;
    }
    const std::optional<std::string> path = platform::cf::pathFromFileURL(url);
    bool decodes = true;
    if (imageType == kJpegPicture || imageType == kPngPicture) {
        decodes = path && (imageType == kJpegPicture ? platform::gfx::Image::fromJPEGFile(*path)
                                                     : platform::gfx::Image::fromPNGFile(*path)) != nullptr;
    }
    if (path) {
        shareUserPicture(*path);
    }
    return decodes;
}
