/*
 * Finds a model's property list by trying its bundle before its plain folder, and returns the
 * parsed dictionary together with the paths it came from.
 */
#include "model_file.h"

#include "platform/cf/plist.h"
#include "platform/core/root.h"

namespace modeltables {

namespace {

// One place: the resource folder, "/", the folder name and the file name.
std::optional<ModelFile> readFromResource(const std::string& folderName, const std::string& fileName)
{
    ModelFile model;
    model.folderPath = platform::core::path(kResourceFolder) + "/" + folderName;
    model.filePath = model.folderPath + fileName;
    // Measured on the full system path, so the length of the root counts too.
    if (model.filePath.size() > kMaxPathChars) {
        return std::nullopt;
    }
    platform::cf::ReadResult read = platform::cf::readPlistFile(model.filePath);
    if (!read.ok() || !read.value.is(platform::cf::Type::Dict)) {
        return std::nullopt;
    }
    model.dict = std::move(read.value);
    return model;
}

}  // namespace

std::string idText(int32_t printerID)
{
    return std::to_string(printerID);
}

std::optional<ModelFile> openModelFile(int32_t printerID)
{
    const std::string name = "Printer" + idText(printerID);
    // Any failure in the bundle, be it a missing file, a malformed list or an overlong path, leads
    // on to the plain folder.
    if (auto model = readFromResource(name + ".bundle/Contents/Resources/", name + ".xml")) {
        return model;
    }
    return readFromResource(name + "/", name + ".xml");
}

}  // namespace modeltables
