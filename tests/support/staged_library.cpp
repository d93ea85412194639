// A staged rendering library loaded through the common library's framework
// loader.

#include "test_support/staged_library.h"

#include "test_support/vora_exports.h"

namespace test_support {

// Loads a framework bundle by name and looks up its functions for tests. After a failed load
// bundle_ is null and lookups return null. PageEntries collects the page functions of one library,
// and expectStagedExports() loads one just for its check. Destruction unloads the bundle, so
// entries must not be used after it.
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

PageEntries::PageEntries(const StagedLibrary& library)
    : init(voraEntry<vora::VORAInitProc>(library, "VORAInit")),
      newPage(voraEntry<vora::VORANewPageProc>(library, "VORANewPage")),
      nextBand(voraEntry<vora::VORANextBandProc>(library, "VORANextBand")),
      closePage(voraEntry<vora::VORAClosePageProc>(library, "VORAClosePage")),
      disposePage(voraEntry<vora::VORADisposePageProc>(library, "VORADisposePage")),
      pageResource(voraEntry<vora::VORAGetPageResourceProc>(library, "VORAGetPageResource")),
      end(voraEntry<vora::VORAEndProc>(library, "VORAEnd"))
{}

int expectStagedExports(const char* frameworkName, const std::set<std::string>& notListed)
{
    const StagedLibrary library(frameworkName);
    EXPECT_TRUE(library.loaded()) << frameworkName;
    // EXPECT_TRUE does not end the function, so the load is tested again; -1 reports a library
    // that did not load.
    return library.loaded() ? expectListedRowsExported(library, notListed) : -1;
}

}  // namespace test_support
