#pragma once
// A rendering library's staged framework loaded by name from the root's
// page-libraries folder, as the programs load it, for the libraries' own
// binding tests: its exports by name, called with the entry types of
// render/vora_entries.h (see vora_exports.h).

#include <set>
#include <string>

#include "common/framework_bundles.h"
#include "render/vora_entries.h"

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

// A library's job and page entries, each null (and a test failure) when the
// library does not export it.
struct PageEntries {
    explicit PageEntries(const StagedLibrary& library);
    bool bound() const { return init && newPage && nextBand && closePage && disposePage && pageResource && end; }

    vora::VORAInitProc init;
    vora::VORANewPageProc newPage;
    vora::VORANextBandProc nextBand;
    vora::VORAClosePageProc closePage;
    vora::VORADisposePageProc disposePage;
    vora::VORAGetPageResourceProc pageResource;
    vora::VORAEndProc end;
};

// Loads the framework staged in the current root and expects every row of
// the entry table but those in notListed exported; answers how many are,
// -1 (and a test failure) when it does not load.
int expectStagedExports(const char* frameworkName, const std::set<std::string>& notListed);

}  // namespace test_support
