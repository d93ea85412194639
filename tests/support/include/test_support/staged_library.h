#pragma once
// A rendering library's staged framework loaded by name from the root's
// page-libraries folder, as the programs load it, for the libraries' own
// binding tests: its exports by name, called with the entry types of
// render/vora_entries.h (see vora_exports.h).

#include "common/framework_bundles.h"

namespace test_support {

class StagedLibrary {
public:
    // frameworkName: "TessaHB2.framework". Loaded below the current root.
    explicit StagedLibrary(const char* frameworkName);
    ~StagedLibrary();
    StagedLibrary(const StagedLibrary&) = delete;
    StagedLibrary& operator=(const StagedLibrary&) = delete;

    bool loaded() const { return bundle_ != nullptr; }
    // The exported function of that name; null when absent or not loaded.
    void* getFunctionPointerForName(const char* name) const;

private:
    FrameworkBundle* bundle_ = nullptr;
};

}  // namespace test_support
