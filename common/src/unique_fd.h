#pragma once

#include "platform/core/unique_fd.h"

namespace kernova {

using Fd = platform::core::UniqueFd;

}  // namespace kernova
