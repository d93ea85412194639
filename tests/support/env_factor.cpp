// Positive numbers read from the environment.

#include "test_support/env_factor.h"

#include <cmath>
#include <cstdlib>

namespace test_support {

// Turns an environment variable into a factor above zero; unset, empty, zero, negative, infinite
// or partly numeric text such as "3x" gives no value.
std::optional<double> factorFromEnvironment(const char* name)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return std::nullopt;
    }
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (*end != '\0' || !std::isfinite(value) || value <= 0.0) {
        return std::nullopt;
    }
    return value;
}

}  // namespace test_support
