// A property-list file addressed by its file URL.

#include "common/xml_manager.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "common/results.h"
#include "platform/cf/plist.h"
#include "platform/cf/url.h"
#include "platform/core/errors.h"

namespace {

using kernova::kNoURL;

// Callers may pass null when they do not want the error code.
void setError(int32_t* error, int32_t value)
{
    if (error != nullptr) {
        *error = value;
    }
}

}  // namespace

// An empty path leaves fileURL_ unset, which the other methods test before they touch a file.
XMLManager::XMLManager(std::string_view path)
{
    if (path.empty()) {
        return;
    }
    // The error_code form does not throw; if the path cannot be made absolute, it is kept as
    // given.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), ec);
    path_ = ec ? std::string(path) : absolute.string();
    fileURL_ = platform::cf::fileURLFromPath(path_);
}

XMLManager::~XMLManager() = default;

int32_t XMLManager::deleteXMLFile()
{
    if (!fileURL_) {
        return kNoURL;
    }
    if (std::remove(path_.c_str()) == 0) {
        return platform::core::kNoErr;
    }
    return errno == ENOENT ? platform::core::kFnfErr : platform::core::kIoErr;
}

// Returns 1 on success and 0 on failure. Without a URL, error keeps its old value, so callers must
// test the result first.
int32_t XMLManager::writeXMLFile(const platform::cf::Value* propertyList, int32_t* error)
{
    if (!fileURL_) {
        return 0;
    }
    if (propertyList == nullptr) {
        setError(error, platform::core::kParamErr);
        return 0;
    }
    if (platform::cf::writePlistFile(path_, *propertyList, platform::cf::Format::Xml) != 0) {
        setError(error, platform::core::kIoErr);
        return 0;
    }
    setError(error, platform::core::kNoErr);
    return 1;
}

// A failed read replaces the caller's value with an empty dictionary. With no URL or a null
// propertyList, the call returns 0 and touches neither output.
int32_t XMLManager::readXMLFile(platform::cf::Value* propertyList, int32_t* error)
{
    if (!fileURL_ || propertyList == nullptr) {
        return 0;
    }
    platform::cf::ReadResult read = platform::cf::readPlistFile(path_);
    if (read.ok()) {
        *propertyList = std::move(read.value);
        setError(error, platform::core::kNoErr);
        return 1;
    }
    *propertyList = platform::cf::Value(platform::cf::Dict{});
    setError(error,
             read.status == platform::cf::ReadStatus::Missing ? platform::core::kFnfErr : platform::core::kIoErr);
    return 0;
}

// Empty without a URL. The view owns no text, so copy it if it must outlive the manager.
std::string_view XMLManager::getFileURL() const
{
    return fileURL_ ? std::string_view(*fileURL_) : std::string_view();
}
