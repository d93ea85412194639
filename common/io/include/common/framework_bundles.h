#pragma once
// Frameworks and other bundles loaded by path: by name from the
// page-libraries folder, or by a full system path. Both places are taken
// below the root; names and paths that would lead out of their folder
// (a '/' in a name, a ".." in a path, a relative path) load nothing.

#include <cstdint>

#include "kernova_common_export.h"
#include "platform/bundle/bundle.h"

// A loaded bundle, given back with UnloadFrameworkBundle. Its functions are
// bound with bundle.function().
struct FrameworkBundle {
    platform::bundle::Bundle bundle;
};

extern "C" {

// "<name>.framework" from "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries"
// (symbolic links in the folder's path resolved). 0 with the bundle in *out,
// or -4960 with NULL in *out.
KERNOVA_EXPORT int32_t LoadFrameworkBundle(const char* bundleName, FrameworkBundle** out);
// The same for an absolute system path such as "/System/Library/Frameworks/X.framework".
KERNOVA_EXPORT int32_t LoadFrameworkBundlePathAndName(const char* absolutePath, FrameworkBundle** out);
// Unloads the bundle's executable and frees the bundle; nothing for NULL. Always 0.
KERNOVA_EXPORT int32_t UnloadFrameworkBundle(FrameworkBundle* bundle);
}
