#pragma once
// A property-list file kept by its file URL: read, written as XML, deleted.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kernova_common_export.h"
#include "platform/cf/value.h"

class KERNOVA_EXPORT XMLManager {
public:
    // Keeps a file URL of the path; an empty path gives no URL. A relative
    // path is taken from the current folder.
    explicit XMLManager(std::string_view path);
    virtual ~XMLManager();
    XMLManager(const XMLManager&) = delete;
    XMLManager& operator=(const XMLManager&) = delete;

    // 0, a file-system error code, or -10 without URL.
    virtual int32_t deleteXMLFile();

    // Writes the property list as XML: 1, or 0 on failure or without URL.
    virtual int32_t writeXMLFile(const platform::cf::Value* propertyList, int32_t* error);

    // 1 with the file's property list; 0 with an empty dictionary when the
    // file cannot be read as one; 0 and nothing handed out without URL.
    virtual int32_t readXMLFile(platform::cf::Value* propertyList, int32_t* error);

    // The file URL, empty without one.
    virtual std::string_view getFileURL() const;

private:
    std::optional<std::string> fileURL_;
    std::string path_;
};
