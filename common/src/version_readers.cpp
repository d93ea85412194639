// Versions of the installed frameworks, applications, plug-ins and data
// files.

#include <string>

#include "common/results.h"
#include "common/versions.h"
#include "platform/core/root.h"
#include "version_text.h"

namespace {

// Finds the property list that belongs to each kind of component and reads its major and minor
// version. Frameworks are located by name in a fixed folder, bundles by their own path, and data
// files are themselves the list. Everything passes through readVersion, which leaves the parsing
// to kernova::readVersionValue.
constexpr const char* kPageLibraries = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/";
constexpr const char* kDialogPlugin = "/Library/Printers/VORNA/ZavadEduzero/Generic/KLXPagePM.plugin";

int32_t readVersion(const std::string& file, const char* key, int32_t* major, int32_t* minor)
{
    // readVersionValue writes major without checking it, so null has to be stopped here. Minor may
    // be null; a third version part is never asked for.
    if (major == nullptr) {
        return platform::core::kParamErr;
    }
    return kernova::readVersionValue(file, key, major, minor, nullptr);
}

int32_t bundleVersion(const char* path, int32_t* major, int32_t* minor)
{
    if (path == nullptr) {
        return kernova::kPlistNotRead;
    }
    // Path names the bundle's folder without a trailing slash; the list inside it is added here.
    return readVersion(std::string(path) + "/Contents/Info.plist", "CFBundleVersion", major, minor);
}

}  // namespace

extern "C" int32_t getFrameworkVersion(const char* name, int32_t* major, int32_t* minor)
{
    if (name == nullptr) {
        return kernova::kPlistNotRead;
    }
    // The folder constant ends in a slash, so the name follows directly. Unlike the bundles,
    // frameworks keep their list under Resources.
    return readVersion(platform::core::path(kPageLibraries) + name + "/Resources/Info.plist", "CFBundleVersion", major,
                       minor);
}

extern "C" int32_t getAPPVersion(const char* path, int32_t* major, int32_t* minor)
{
    return bundleVersion(path, major, minor);
}

extern "C" int32_t getVPWVersion(const char* path, int32_t* major, int32_t* minor)
{
    return bundleVersion(path, major, minor);
}

extern "C" int32_t getPluginVersion(const char* path, int32_t* major, int32_t* minor)
{
    return bundleVersion(path, major, minor);
}

extern "C" int32_t getPMPluginVersion(int32_t* major, int32_t* minor)
{
    // The temporary path string lives until the call returns, so the pointer taken from it stays
    // valid throughout.
    return getPluginVersion(platform::core::path(kDialogPlugin).c_str(), major, minor);
}

extern "C" int32_t getXMLVersion(const char* path, int32_t* major, int32_t* minor)
{
    if (path == nullptr) {
        return kernova::kPlistNotRead;
    }
    // The path is the property list itself, and its version is under a key of its own rather than
    // the bundle key.
    return readVersion(path, "XmlVersion", major, minor);
}
