// The guard that sets or clears one environment variable.

#include "test_support/scoped_env.h"

#include <cstdlib>

namespace test_support {

namespace {

void apply(const std::string& name, const std::optional<std::string>& value)
{
    if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

}  // namespace

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name))
{
    if (const char* old = std::getenv(name_.c_str())) {
        saved_ = old;
    }
    apply(name_, value);
}

ScopedEnv::~ScopedEnv()
{
    apply(name_, saved_);
}

}  // namespace test_support
