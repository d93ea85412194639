#pragma once
// The owned descriptor of the base layer under the core layer's name, which
// the modules above the platform use.

#include "platform/base/unique_fd.h"

namespace platform::core {

using base::UniqueFd;

}  // namespace platform::core
