#pragma once
// A positive number from an environment variable, for the settings that
// scale the tests' waits and round counts.

#include <optional>

namespace test_support {

// The variable's value when it is a finite number above 0 and nothing else;
// nullopt when it is unset, empty or anything else.
std::optional<double> factorFromEnvironment(const char* name);

}  // namespace test_support
