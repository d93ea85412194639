// Loading frameworks by name and by path, and the calls of the CUPS helpers
// that load the framework around every call.

#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/cupsora_calls.h"
#include "common/framework_bundles.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPageLibraries = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries";
// The codes are written out as numbers here, so these tests fail if the values that callers see
// ever change.
constexpr int32_t kLoadErr = -4960;
constexpr int32_t kNoSymbolErr = -2802;
constexpr size_t kCupsoraNameBytes = 256;
constexpr size_t kCupsoraTextBytes = 1024;
constexpr int16_t kCupsoraIPP = 21;

struct Unloader {
    void operator()(FrameworkBundle* bundle) const noexcept { UnloadFrameworkBundle(bundle); }
};
using Loaded = std::unique_ptr<FrameworkBundle, Unloader>;

TEST(FrameworkBundles, LoadsByNameFromThePageLibrariesFolderOnly)
{
    test_support::TempRoot root;
    FrameworkBundle* bundle = nullptr;
    ASSERT_EQ(LoadFrameworkBundle("Cupsora.framework", &bundle), 0);
    // Declared after root, so the bundle is unloaded before the temporary root is destroyed, even
    // if a later check fails.
    Loaded owner(bundle);
    void* function = nullptr;
    EXPECT_EQ(bundle->bundle.function("CupsoraStrCopy", &function), 0);
    EXPECT_NE(function, nullptr);

    // The first name passes isBundleName and fails only when the bundle is opened. The other five
    // are refused by the name check: two contain a '/', and the rest are "..", "." and the empty
    // string.
    for (const char* name :
         {"Missing.framework", "../PageLibraries/Cupsora.framework", "..", ".", "", "Cupsora.framework/"}) {
        // Any non-null value will do: it is never dereferenced and only shows that the failing
        // call resets the pointer to NULL.
        FrameworkBundle* none = reinterpret_cast<FrameworkBundle*>(&root);
        EXPECT_EQ(LoadFrameworkBundle(name, &none), kLoadErr) << name;
        EXPECT_EQ(none, nullptr) << name;
    }
    // This sets bundle to NULL, but the framework loaded above is still held by owner.
    EXPECT_EQ(LoadFrameworkBundle(nullptr, &bundle), kLoadErr);
    EXPECT_EQ(UnloadFrameworkBundle(nullptr), 0);
}

TEST(FrameworkBundles, FolderReachedThroughASymbolicLink)
{
    test_support::TempRoot root;
    const fs::path folder = root.path(kPageLibraries);
    const fs::path moved = root.dir() / "MovedPageLibraries";
    // The real folder has to move away first, so that the link can take its place under the old
    // name.
    fs::rename(folder, moved);
    fs::create_directory_symlink(moved, folder);
    FrameworkBundle* bundle = nullptr;
    ASSERT_EQ(LoadFrameworkBundle("Cupsora.framework", &bundle), 0);
    UnloadFrameworkBundle(bundle);

    // Removes only the link, not the folder it points to. Resolving the page-libraries path then
    // fails, before any bundle is opened.
    fs::remove(folder);
    EXPECT_EQ(LoadFrameworkBundle("Cupsora.framework", &bundle), kLoadErr);
    EXPECT_EQ(bundle, nullptr);
}

TEST(FrameworkBundles, LoadsByAbsolutePathBelowTheRoot)
{
    test_support::TempRoot root;
    const std::string path = std::string(kPageLibraries) + "/Cupsora.framework";
    FrameworkBundle* bundle = nullptr;
    ASSERT_EQ(LoadFrameworkBundlePathAndName(path.c_str(), &bundle), 0);
    // Unloaded before the loop, because the refused calls below reuse bundle and overwrite it with
    // NULL.
    UnloadFrameworkBundle(bundle);

    // Names the same existing framework by a detour, so the failure comes from the ".." check and
    // not from a missing bundle.
    const std::string escaping = std::string(kPageLibraries) + "/../PageLibraries/Cupsora.framework";
    // The first path lacks the leading '/' and the second contains "..". The third passes the text
    // check and fails in loadAt, because it is looked up below the temporary root and not in the
    // real system folder.
    for (const char* refused :
         {"Library/Printers/Cupsora.framework", escaping.c_str(), "/System/Library/Frameworks/CoreText.framework"}) {
        EXPECT_EQ(LoadFrameworkBundlePathAndName(refused, &bundle), kLoadErr) << refused;
        EXPECT_EQ(bundle, nullptr);
    }
}

// Each call of the helpers maps the framework, binds, calls and unmaps it.
class CupsoraCalls : public ::testing::Test {
protected:
    // Replaces the staged framework by a link to the spy build, which logs its loading, calls and
    // unloading. The staged copy must go first, since a link cannot be created over an existing
    // path.
    void SetUp() override
    {
        const fs::path staged = root_.path(kPageLibraries) / "Cupsora.framework";
        fs::remove_all(staged);
        fs::create_directory_symlink(fs::path(VORNA_TEST_BUNDLES_DIR) / "Cupsora.framework", staged);
    }

    // What the spy noted since the last look.
    std::string events()
    {
        // Reading and then emptying the log makes each look cover only the calls since the
        // previous one, so events() has to follow every call under test.
        std::string text = root_.readFile("/spy.log");
        root_.writeFile("/spy.log", "");
        return text;
    }

    // Must stay declared before log_, whose initialiser takes the log's path from root_.dir().
    test_support::TempRoot root_;
    test_support::ScopedEnv log_{"VORNA_SPY_CUPSORA_LOG", (root_.dir() / "spy.log").string()};
};

TEST_F(CupsoraCalls, EveryCallLoadsBindsCallsAndUnloads)
{
    char a[kCupsoraNameBytes] = "";
    char b[kCupsoraNameBytes] = "";
    char c[kCupsoraNameBytes] = "";
    int16_t type = 0;

    EXPECT_EQ(c_CupsoraSeparateServerAddress("Q@S", a, b), 0);
    // Comparing the whole log text checks the order and also that nothing is loaded twice or left
    // loaded.
    EXPECT_EQ(events(), "load\nCupsoraSeparateServerAddress(Q@S)\nunload\n");
    EXPECT_STREQ(a, "spy-queue");
    EXPECT_STREQ(b, "spy-server");

    // The 7 is the spy's own result, passed through unchanged, whereas the void helper above can
    // only yield the fixed 0.
    EXPECT_EQ(c_CupsoraGetUri("Q", a), 7);
    EXPECT_EQ(events(), "load\nCupsoraGetUri(Q)\nunload\n");
    EXPECT_STREQ(a, "socket://spy");

    // An error result and a filled output can come together: the wrapper returns -192 and the type
    // is still written.
    EXPECT_EQ(c_CupsoraGetInterfaceTypeFromUri("x://y", &type), -192);
    EXPECT_EQ(events(), "load\nCupsoraGetInterfaceTypeFromUri(x://y)\nunload\n");
    EXPECT_EQ(type, 14);

    EXPECT_EQ(c_CupsoraGetStatus("Q", a), 4);
    EXPECT_EQ(events(), "load\nCupsoraGetStatus(Q)\nunload\n");
    EXPECT_STREQ(a, "spy message");

    EXPECT_EQ(c_CupsoraGetStatusRequest("Q", a), -2);
    EXPECT_EQ(events(), "load\nCupsoraGetStatusRequest(Q)\nunload\n");

    EXPECT_EQ(c_CupsoraSeparateAddress("u://v", 13, a, b, c), 0);
    EXPECT_EQ(events(), "load\nCupsoraSeparateAddress(u://v,13)\nunload\n");
    EXPECT_STREQ(c, "3");

    // The helper's own result is not passed on.
    std::strcpy(a, "old");
    // The buffer held "old" before, so the empty string checked below was written by the helper
    // during this call.
    EXPECT_EQ(c_CupsoraGetModelName("Q", a), 0);
    EXPECT_EQ(events(), "load\nCupsoraGetModelName(Q)\nunload\n");
    EXPECT_STREQ(a, "");
}

TEST_F(CupsoraCalls, MissingFunctionAndMissingFramework)
{
    // The fixture's own address serves as a recognisable value. It is only compared, to show that
    // the call left the pointer alone.
    CIOAddress* address = reinterpret_cast<CIOAddress*>(this);
    EXPECT_EQ(c_CupsoraMakeXIOAddressFromUri("socket://x", &address), kNoSymbolErr);
    EXPECT_EQ(address, reinterpret_cast<CIOAddress*>(this));
    // No call is logged between the two events: the framework was loaded, the lookup failed, and
    // it was still unloaded.
    EXPECT_EQ(events(), "load\nunload\n");

    // Deletes the link only. From here on every wrapper fails at the load step.
    fs::remove(root_.path(kPageLibraries) / "Cupsora.framework");
    char text[kCupsoraTextBytes] = "kept";
    int16_t type = 0;
    EXPECT_EQ(c_CupsoraGetUri("Q", text), kLoadErr);
    EXPECT_EQ(c_CupsoraSeparateServerAddress("Q", text, text), kLoadErr);
    EXPECT_EQ(c_CupsoraGetInterfaceTypeFromUri("x://y", &type), kLoadErr);
    EXPECT_EQ(c_CupsoraGetStatusRequest("Q", text), kLoadErr);
    EXPECT_EQ(c_CupsoraSeparateAddress("u", 11, text, text, text), kLoadErr);
    EXPECT_EQ(c_CupsoraGetModelName("Q", text), kLoadErr);
    // The same call gave kNoSymbolErr above; now the load fails first, so the symbol is never
    // looked up.
    EXPECT_EQ(c_CupsoraMakeXIOAddressFromUri("u", &address), kLoadErr);
    // A status lookup that could not be made is a failure, not a state.
    EXPECT_EQ(c_CupsoraGetStatus("Q", text), kLoadErr);
    // One buffer was passed to all the calls with text outputs, so its unchanged content shows
    // that no helper ran.
    EXPECT_STREQ(text, "kept");
    EXPECT_EQ(events(), "");
}

// Does not use the CupsoraCalls fixture, so the framework staged in the temporary root answers
// here instead of the spy.
TEST(CupsoraCallsWithTheHelpers, StagedFrameworkAnswers)
{
    test_support::TempRoot root;
    int16_t type = 0;
    EXPECT_EQ(c_CupsoraGetInterfaceTypeFromUri("ipps://printer/ipp/print", &type), 0);
    EXPECT_EQ(type, kCupsoraIPP);
    char queue[kCupsoraNameBytes];
    char server[kCupsoraNameBytes];
    EXPECT_EQ(c_CupsoraSeparateServerAddress("Office@print.example", queue, server), 0);
    EXPECT_STREQ(queue, "Office");
    EXPECT_STREQ(server, "print.example");
}

}  // namespace
