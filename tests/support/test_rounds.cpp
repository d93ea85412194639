// The one setting that scales fuzz rounds and random case counts.

#include "test_support/test_rounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "test_support/env_factor.h"

namespace test_support {

int scaledRounds(int base)
{
    const double scaled = std::round(base * factorFromEnvironment("VORNA_TEST_ROUNDS").value_or(1.0));
    return static_cast<int>(std::clamp(scaled, 1.0, static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace test_support
