#pragma once
// Lays the stand-in dialog support framework out below a test root as
// "Pdekit.framework" in the page-libraries folder.

#include <string_view>

#include "test_support/temp_root.h"

namespace pdekit_stub {

// variant: "pdekit_stub", or "pdekit_stub_without_width" without the
// width forwarder.
void stagePdekitStub(const test_support::TempRoot& root, std::string_view variant);

}  // namespace pdekit_stub
