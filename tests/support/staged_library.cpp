// A staged rendering library loaded through the common library's framework
// loader.

#include "test_support/staged_library.h"

namespace test_support {

StagedLibrary::StagedLibrary(const char* frameworkName)
{
    if (LoadFrameworkBundle(frameworkName, &bundle_) != 0) {
        bundle_ = nullptr;
    }
}

StagedLibrary::~StagedLibrary()
{
    UnloadFrameworkBundle(bundle_);
}

void* StagedLibrary::getFunctionPointerForName(const char* name) const
{
    void* entry = nullptr;
    if (bundle_ != nullptr) {
        bundle_->bundle.function(name, &entry);
    }
    return entry;
}

}  // namespace test_support
