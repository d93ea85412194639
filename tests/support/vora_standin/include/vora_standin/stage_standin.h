#pragma once
// Lays a stand-in rendering library out as "<Name>.framework" in a test root's page-libraries folder.

#include <string_view>

#include "test_support/temp_root.h"

namespace vora_standin {

// Variant file names as built: "vora_standin", "vora_standin_pcode",
// "vora_standin_no_page_info", "vora_standin_lean", "vora_standin_custom"
// (older colour forms), "vora_standin_custom_mono" (older mono p-code forms),
// "vora_standin_dsm".
// Writes "<page libraries>/<frameworkName>.framework/<executable>" (a link to
// the variant) and its "Resources/Info.plist" with the given
// "CFBundleVersion"; the executable takes the framework's name.
void stageStandin(const test_support::TempRoot& root, std::string_view variant, std::string_view frameworkName,
                  std::string_view version);

}  // namespace vora_standin
