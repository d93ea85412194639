// Parts of paths.

#include <cstdlib>
#include <cstring>

#include "common/results.h"
#include "common/system_queries.h"

namespace {

// Copies what follows the last separator; 0, or -1 without one.
int32_t tailAfter(const char* path, char separator, char* out)
{
    if (path == nullptr) {
        return kernova::kUnusableArgument;
    }
    const char* last = std::strrchr(path, separator);
    if (last == nullptr) {
        return kernova::kNotFound;
    }
    // out may be null when only the presence of the separator matters.
    if (out != nullptr) {
        // The terminator is copied too, and memmove allows out to lie within path.
        std::memmove(out, last + 1, std::strlen(last + 1) + 1);
    }
    return 0;
}

}  // namespace

extern "C" int32_t dirName(const char* path, char* out)
{
    if (path == nullptr || out == nullptr) {
        return kernova::kUnusableArgument;
    }
    const size_t length = std::strlen(path);
    std::memmove(out, path, length + 1);
    // The cut is made in the copy; without a separator out keeps the whole path, and "/a" gives an
    // empty text.
    char* last = std::strrchr(out, '/');
    if (last == nullptr) {
        return kernova::kNotFound;
    }
    *last = '\0';
    return 0;
}

extern "C" int32_t baseName(const char* path, char* out)
{
    return tailAfter(path, '/', out);
}

extern "C" int32_t getPathExtension(const char* path, char* out)
{
    return tailAfter(path, '.', out);
}

extern "C" char* getHomeDirectory(void)
{
    // The text belongs to the environment and must not be freed; the result is null when HOME is
    // not set.
    return std::getenv("HOME");
}
