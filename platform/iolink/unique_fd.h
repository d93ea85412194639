#pragma once

#include "platform/core/unique_fd.h"

namespace platform::iolink {

using UniqueFd = core::UniqueFd;

}  // namespace platform::iolink
