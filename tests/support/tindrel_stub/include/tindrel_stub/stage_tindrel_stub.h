#pragma once
// Lays a stand-in tint-block generator out below a test root as
// "Tindrel.framework" in the page-libraries folder, in place of the real one.

#include <string_view>

#include "test_support/temp_root.h"

namespace tindrel_stub {

// variant: "tindrel_stub_overrun", whose generator writes twice the size it
// reports, or "tindrel_stub_without_image_size", which lacks
// getImageSize_TintBlock.
void stageTindrelStub(const test_support::TempRoot& root, std::string_view variant);

}  // namespace tindrel_stub
