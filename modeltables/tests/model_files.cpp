// Model files and record patterns for the tests, written into a private root.

#include "model_files.h"

#include <cstring>

namespace modeltables_test {

// Prepares records and number arrays for the tests. Records live on the heap and belong to the
// caller; they are filled as raw bytes, padding included, so that whole records can be compared
// byte for byte.
std::unique_ptr<_TabrixEnvironment> blankRecord()
{
    auto env = std::make_unique<_TabrixEnvironment>();
    std::memset(env.get(), 0, sizeof *env);
    env->mMajorVersion = 1;
    env->mPrinterID = -1;
    return env;
}

template <typename T>
std::unique_ptr<T> patternRecord(unsigned char fill)
{
    auto record = std::make_unique<T>();
    std::memset(record.get(), fill, sizeof *record);
    return record;
}

template <typename T>
bool sameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The template bodies are visible only in this file, so a test that uses another record type needs
// its instantiation added here or it will not link.
template std::unique_ptr<_TabrixEnvironment> patternRecord<_TabrixEnvironment>(unsigned char);
template std::unique_ptr<_VP4Param> patternRecord<_VP4Param>(unsigned char);
template bool sameBytes<_TabrixEnvironment>(const _TabrixEnvironment&, const _TabrixEnvironment&);
template bool sameBytes<_TabrixEnvironmentNext>(const _TabrixEnvironmentNext&, const _TabrixEnvironmentNext&);
template bool sameBytes<_VP4Param>(const _VP4Param&, const _VP4Param&);

Array numbers(int first, int n)
{
    Array out;
    for (int k = 0; k < n; ++k) {
        out.emplace_back(first + k);
    }
    return out;
}

}  // namespace modeltables_test
