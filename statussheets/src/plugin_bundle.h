#pragma once
// The plug-in's own bundle and its resources.

#include <optional>
#include <string>

#include "platform/bundle/bundle.h"
#include "statussheets/sheet_print.h"

namespace statussheets {

// "com.vorna.printer.page.StatusSheet<N>".
std::string bundleIdentifier(int32_t printerID);

// The bundle of the image that holds this code when it carries the
// plug-in's identifier; nullopt otherwise (a program that links the code
// directly has none).
std::optional<platform::bundle::Bundle> ownBundle();

}  // namespace statussheets
