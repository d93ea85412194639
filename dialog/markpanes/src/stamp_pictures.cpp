// The user's stamp pictures, copied into the user's own picture folder
// without following links or taking over another user's file.

#include "dialog/markpanes/stamp_pictures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "common/shared_folder.h"
#include "common/system_queries.h"
#include "dialog/markpanes/stamp_pane_rules.h"
#include "dialog/preview/mark_geometry.h"
#include "dialog/preview/picture_folders.h"
#include "dialog/shell/pde_base.h"
#include "platform/cf/url.h"
#include "platform/gfx/image.h"
#include "platform/ui/file_chooser.h"
#include "platform/ui/view_factory.h"

namespace dialog::markpanes {
namespace {

// Read by the filter and the queue's other users.
constexpr mode_t kFolderMode = 0755;
constexpr mode_t kPictureMode = 0644;
constexpr uint32_t kOS106 = 0x100600;
constexpr int32_t kAlertBadURL = 7990;
constexpr int32_t kAlertBadPicture = 7991;

// Whether the picture opens: a PDF must be a readable file, the others
// must decode.
bool opensAsImage(const std::string& path, int32_t type)
{
    // PDF and unknown types share the default branch, where the file is only tested for read
    // access and its content is not looked at.
    switch (type) {
    case kStampUserPNG:
        return platform::gfx::Image::fromPNGFile(path) != nullptr;
    case kStampUserJPEG:
        return platform::gfx::Image::fromJPEGFile(path) != nullptr;
    default:
        return ::access(path.c_str(), R_OK) == 0;
    }
}

bool isPlainName(std::string_view name)
{
    // The name becomes one component of a path. A slash or a dot name would lead to another
    // folder, and an embedded null would cut the name short once it is passed on as a C string.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::string lowerExtension(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder, so "/a.b/c" has no extension. A path ending
    // in a dot gives an empty result too, which copyStampmarkImage refuses.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Removes the user's own entry (a file or a link, not a folder) from the
// open folder; true when the name is free afterwards.
bool removeOwnEntry(int folder, const std::string& name)
{
    struct stat info {};
    // Without following links, the owner and type tested below are those of the link itself, and
    // unlinkat then removes the link and leaves its target alone.
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        // A missing entry means the name is already free. Other failures tell nothing about the
        // entry, so they count as not free.
        return errno == ENOENT;
    }
    // Another user's entry stays in place, and so does a folder, whoever owns it.
    if (info.st_uid != ::geteuid() || S_ISDIR(info.st_mode)) {
        return false;
    }
    return ::unlinkat(folder, name.c_str(), 0) == 0;
}

}  // namespace

// Gives no path when there is no picture folder or when the model name is not a single plain
// component. It only builds the path and does not create the folder.
std::optional<std::string> stampPictureFolder(std::string_view modelName)
{
    const std::optional<std::filesystem::path> folder = preview::userPictureFolder();
    if (!folder || !isPlainName(modelName)) {
        return std::nullopt;
    }
    return (*folder / std::string(modelName)).string();
}

bool checkStampmarkImage(const std::string& path)
{
    struct stat info {};
    // Tests only that an entry exists at the path. A link counts even when its target is gone, and
    // the picture is not opened.
    return ::lstat(path.c_str(), &info) == 0;
}

bool removeStampmarkImage(const std::string& path)
{
    const std::optional<kernova::SharedFilePath> parts = kernova::splitSharedPath(path);
    if (!parts) {
        return false;
    }
    const kernova::SharedFd folder = kernova::openSharedFolder(parts->folder);
    if (!folder.valid()) {
        // A folder that does not exist holds no picture, so the removal counts as done. errno must
        // be read before another call can overwrite it.
        return errno == ENOENT;
    }
    return removeOwnEntry(folder.get(), parts->name);
}

// Stores the source under the stamp's number with its extension in lower case: "A.PNG" for number
// "31" becomes "31.png". The user's earlier entry of that exact name is removed before the new one
// is created; one with a different extension is left. Returns the path of the copy, or nothing on
// failure.
std::optional<std::string> copyStampmarkImage(const std::string& source, std::string_view modelName,
                                              std::string_view number)
{
    const std::optional<std::string> folderPath = stampPictureFolder(modelName);
    const std::string extension = lowerExtension(source);
    if (!folderPath || !isPlainName(number) || extension.empty()) {
        return std::nullopt;
    }
    const kernova::FolderMaking making{true, kFolderMode, kFolderMode, std::nullopt};
    // Removal, creation and cleanup all work through this one descriptor, so they act on the same
    // folder even if its path is changed in between.
    const kernova::SharedFd folder = kernova::openSharedFolder(*folderPath, making);
    const std::string name = std::string(number) + "." + extension;
    if (!folder.valid() || !removeOwnEntry(folder.get(), name)) {
        return std::nullopt;
    }
    const kernova::SharedFd copy = kernova::createInSharedFolder(folder.get(), name, O_WRONLY, kPictureMode);
    if (!copy.valid()) {
        return std::nullopt;
    }
    // A failed copy may have written part of the file, so the entry is taken away again instead of
    // being left under the stamp's name.
    if (!preview::copyPictureInto(source, copy.get())) {
        ::unlinkat(folder.get(), name.c_str(), 0);
        return std::nullopt;
    }
    return *folderPath + "/" + name;
}

std::optional<std::string> selectStampPicture(platform::ui::ViewFactory& views)
{
    platform::ui::FileChooserOptions options;
    options.mode = platform::ui::FileChooserMode::Open;
    options.extensions = {"pdf", "png", "jpg"};
    // The starting folder is set only below this version and only if HOME exists; otherwise the
    // chooser's own default stands.
    if (getOSVersion(nullptr) < kOS106) {
        if (const char* home = std::getenv("HOME"); home != nullptr) {
            options.folder = home;
        }
    }
    return views.fileChooser("StampImageChooser")->run(options);
}

bool checkStampPicture(shell::PDEBase& hub, int32_t type, std::string_view url)
{
    // An empty URL skips the conversion and ends in the same alert as one that gives no path.
    const std::optional<std::string> path = url.empty() ? std::nullopt : platform::cf::pathFromFileURL(url);
    if (!path) {
        hub.okAlertPanel(kAlertBadURL);
        return false;
    }
    const std::string text(url);
    // The first check takes the converted path and the second the URL text. The second runs only
    // if the first succeeds, and failing either one shows the same alert.
    if (!opensAsImage(*path, type) || !checkImageFileData(text.c_str(), static_cast<int16_t>(type))) {
        hub.okAlertPanel(kAlertBadPicture);
        return false;
    }
    return true;
}

std::string pictureBaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // Only the last extension is dropped, so "a.b.png" gives "a.b". A name whose only dot comes
    // first, such as ".png", is kept whole, since cutting it would leave nothing.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace dialog::markpanes
