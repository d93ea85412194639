#pragma once
// The user's stamp pictures: copies of the files the user chose, kept in
// the user's picture folder under the printer model's name and the stamp's
// number. The job filter and the queue's other users read them, so the
// folders are 0755 and the copies 0644, all the user's own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dialog::shell {
class PDEBase;
}
namespace platform::ui {
class ViewFactory;
}

namespace dialog::markpanes {

// The folder of the model's pictures: "<user prefs>/Stampmarks/<model>";
// none without a console user or for a model name that is no plain name.
std::optional<std::string> stampPictureFolder(std::string_view modelName);

// checkStampmarkImage: whether anything, a link included, is at the path.
bool checkStampmarkImage(const std::string& path);
// removeStampmarkImage: removes the user's own file or link at the path
// (never what a link points to); true when nothing is left there.
bool removeStampmarkImage(const std::string& path);

// copyStampmarkImage:stampNo: copies the file as "<number>.<extension>"
// (extension lower-cased) into the model's folder, which is made when
// missing. An earlier entry of the user's own under that name is replaced;
// anything else there refuses the copy. The copy is a new file (no link
// followed), made 0644. The copy's path; none when it could not be made
// (nothing is left behind).
std::optional<std::string> copyStampmarkImage(const std::string& source, std::string_view modelName,
                                              std::string_view number);

// selectImageFile: the picture the user chooses (pdf, png, jpg; below 10.6
// starting in the home folder); none when cancelled.
std::optional<std::string> selectStampPicture(platform::ui::ViewFactory& views);
// checkImageFilePath: the picture's URL makes a path, and the file opens
// and decodes as its type. Alert 7990 or 7991 (once) through the hub
// otherwise.
bool checkStampPicture(shell::PDEBase& hub, int32_t type, std::string_view url);
// The file's name without its folder and extension.
std::string pictureBaseName(const std::string& path);

}  // namespace dialog::markpanes
