// The two common frameworks as other deliverables load them: each carries
// its own status-file policy under the same names.

#include <dlfcn.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPageLibraries = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries";
// The frameworks are reached by symbol name only, without their record type, so this buffer size
// has to cover every byte that addZRKStatusDF reads.
constexpr size_t kRecordBytes = 2328;

using AddStatus = int32_t (*)(const void* record, const char* queue, int16_t ioType);

// Owns one dlopen handle and closes it on destruction. Function pointers taken from symbol() must
// not be used after that, and copying is disabled because two owners would close the same handle
// twice.
class Library {
public:
    // RTLD_LOCAL keeps each framework's symbols out of the global scope, so equal names in two
    // loaded frameworks do not stand in for one another.
    explicit Library(const fs::path& file) : handle_(::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~Library()
    {
        if (handle_ != nullptr) {
            ::dlclose(handle_);
        }
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    // Call it only once loaded() holds: on some platforms a null handle makes dlsym search the
    // whole process. A name that is not found gives null.
    void* symbol(const char* name) const { return ::dlsym(handle_, name); }

private:
    void* handle_;
};

TEST(CommonFrameworks, EachCarriesItsOwnStatusFileVariant)
{
    test_support::TempRoot root;
    // The common library asks the print system whether a queue is remote;
    // none answers here, so the queue counts as local.
    const test_support::ScopedEnv server("CUPS_SERVER", "127.0.0.1:1");
    const Library kernova(root.path(kPageLibraries) / "Kernova.framework/Kernova");
    const Library kernova2(root.path(kPageLibraries) / "Kernova2.framework/Kernova2");
    ASSERT_TRUE(kernova.loaded() && kernova2.loaded()) << ::dlerror();
    const auto strict = reinterpret_cast<AddStatus>(kernova.symbol("addZRKStatusDF"));
    const auto common = reinterpret_cast<AddStatus>(kernova2.symbol("addZRKStatusDF"));
    ASSERT_TRUE(strict && common);
    // Different addresses prove that the shared name led to separate code in each framework.
    EXPECT_NE(reinterpret_cast<void*>(strict), reinterpret_cast<void*>(common));
    EXPECT_TRUE(kernova.symbol("readZRKStatusFromDF") && kernova2.symbol("readZRKStatusFromDF"));
    EXPECT_TRUE(kernova.symbol("getStatusFromPrinterSub"));
    EXPECT_FALSE(kernova2.symbol("getStatusFromPrinterSub"));

    const std::string record(kRecordBytes, '\0');
    const fs::path file = root.path("/Library/Caches/Vorna/RKPrinter/Office_0004_VP4ZRK");
    // A result of 0 does not imply that a file was written. Queue "Office" and type 4 would give
    // Office_0004_VP4ZRK, which this variant leaves out and the other one creates.
    EXPECT_EQ(strict(record.data(), "Office", 4), 0);
    EXPECT_FALSE(fs::exists(file)) << "no status file from OS 10.6 on";
    EXPECT_EQ(common(record.data(), "Office", 4), 0);
    EXPECT_TRUE(fs::exists(file)) << "a local queue keeps its file";
}

TEST(CommonFrameworks, CmdaxaExportsOnlyItsOwnInterface)
{
    test_support::TempRoot root;
    const Library cmdaxa(root.path(kPageLibraries) / "Cmdaxa.framework/Cmdaxa");
    ASSERT_TRUE(cmdaxa.loaded()) << ::dlerror();
    EXPECT_TRUE(cmdaxa.symbol("makeZRKStatusString"));
    // These names must not resolve, so that programs loading the framework cannot come to depend
    // on them or clash with them.
    for (const char* internal : {"addZRKStatusDF", "getStatusFromPrinterSub", "shm_alloc", "openDataChannel"}) {
        EXPECT_FALSE(cmdaxa.symbol(internal)) << internal;
    }
}

}  // namespace
