#pragma once
// Lays a stand-in colour-matching module out as "CMMs/<Name>.framework" in a
// test root's page-libraries folder.

#include <optional>
#include <string_view>

#include "test_support/temp_root.h"

namespace cmm_standin {

// Variants as built: "cmm_standin" (every entry), "cmm_standin_lean" (no
// CMinteporatRGBXtoCMYKX_PSEUDO___, no CMSettingEnableForXNbit___),
// "cmm_standin_no_gray" (no CMGetGrayTable___), "cmm_standin_no_lut" (no
// CMSetLutOutRate___), "cmm_standin_shipped" (the shipped module's exports:
// none of CMinteporatRGBXtoCMYKX_C___, CMinteporatRGBXtoCMYKX_PSEUDO___,
// CMSetLutOutRate___, CMSettingEnableForXNbit___).
// Writes "<page libraries>/CMMs/<name>.framework/<name>" (a link to the
// variant) and its "Resources/Info.plist", with "CFBundleVersion" when a
// version is given.
void stageCMMStandin(const test_support::TempRoot& root, std::string_view variant, std::string_view name,
                     std::optional<std::string_view> version);

}  // namespace cmm_standin
