#pragma once
// The folders of the users' stamp pictures ("Stampmarks" in each user's
// mark preferences folder under the root's "/Users"), and the files a
// stored mark may name.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dialog::preview {

// The console user's picture folder (whether or not it exists); none
// without a console user.
std::optional<std::filesystem::path> userPictureFolder();

// Whether the absolute path names an entry below some user's picture
// folder, judged on the text alone: "." and ".." components and empty
// ones are refused.
bool isInUsersPictureFolders(std::string_view path);

// Copies the regular file at source into the open file fd; false on any
// failure (the caller removes what it made).
bool copyPictureInto(const std::string& source, int fd);

class MarkResources;

// Whether a stored mark may name the file URL: empty, a user's picture, or
// the preset watermark of the mark's number (either set of presets).
bool isKnownMarkPicture(int32_t number, std::string_view url, MarkResources& resources);

}  // namespace dialog::preview
