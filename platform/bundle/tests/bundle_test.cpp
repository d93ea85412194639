// Opening bundles by path and URL, loading, binding and unloading.

#include "platform/bundle/bundle.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/cf/plist.h"
#include "platform/cf/url.h"
#include "platform/core/errors.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;
namespace cf = platform::cf;
namespace core = platform::core;
using platform::bundle::Bundle;

// These paths may contain symbolic links, while Bundle reports resolved ones, so the tests pass
// expected paths through fs::canonical before comparing.
const fs::path kBundles = VORNA_TEST_BUNDLES_DIR;
const fs::path kFramework = kBundles / "VornaTestFramework.framework";
const fs::path kFrameworkExecutable = kFramework / "VornaTestFramework";

using AddFunction = int(int, int);

// True while the dynamic loader holds the object anywhere in the process.
bool resident(const std::string& executable)
{
    // RTLD_NOLOAD never loads anything: it gives a handle only when the object is already in the
    // process. That handle counts as a reference, so it must be closed again or the check itself
    // would keep the object resident.
    void* handle = dlopen(executable.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// Loads the bundle and calls its add function; -1 when either fails.
int addThrough(Bundle& bundle, int a, int b)
{
    // load succeeds at once on a bundle that is already loaded, so this works in either state. The
    // sums the tests expect are positive and cannot be mistaken for -1.
    AddFunction* add = nullptr;
    if (bundle.load() != 0 || bundle.function("vorna_test_add", &add) != 0)
        return -1;
    return add(a, b);
}

// Makes the missing parent folders, then a separate file that the loader treats as an object of
// its own. copy_file throws when the target already exists, so each target is used once.
void copyExecutable(const test_support::TempRoot& root, std::string_view to)
{
    const fs::path target = root.path(to);
    fs::create_directories(target.parent_path());
    fs::copy_file(kFrameworkExecutable, target);
}

TEST(Bundle, OpensFrameworkLoadsBindsCallsAndUnloads)
{
    // open resolves links, so the expected paths are built from the resolved folder.
    const fs::path real = fs::canonical(kFramework);
    auto bundle = Bundle::open(kFramework.string());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->path(), real.string());
    EXPECT_EQ(bundle->executablePath(), (real / "VornaTestFramework").string());
    EXPECT_EQ(bundle->resourcesPath(), (real / "Resources").string());
    EXPECT_EQ(bundle->identifier(), "com.vorna.test.VornaTestFramework");
    EXPECT_EQ(bundle->version(), "2.10");

    AddFunction* add = nullptr;
    // Opening loads nothing, so binding must fail at this point and leave the pointer null.
    EXPECT_FALSE(bundle->isLoaded());
    EXPECT_EQ(bundle->function("vorna_test_add", &add), core::kCFBundleLoadErr);
    EXPECT_EQ(add, nullptr);

    ASSERT_EQ(bundle->load(), 0);
    // The repeated load must not take a second loader reference; otherwise the single unload below
    // would leave the object resident.
    EXPECT_EQ(bundle->load(), 0);
    ASSERT_EQ(bundle->function("vorna_test_add", &add), 0);
    EXPECT_EQ(add(2, 3), 5);

    // The loader handle moves along and leaves the source empty, so the image is closed once,
    // through moved.
    Bundle moved = std::move(*bundle);
    EXPECT_TRUE(moved.isLoaded());
    EXPECT_EQ(addThrough(moved, 40, 2), 42);
    EXPECT_TRUE(resident(moved.executablePath()));
    moved.unload();
    EXPECT_FALSE(moved.isLoaded());
    // Asks the loader itself, since isLoaded only tells that the bundle gave up its handle.
    EXPECT_FALSE(resident(moved.executablePath()));
    // add still holds the address bound before the unload, which is no longer valid. The failed
    // call must replace it with null.
    EXPECT_EQ(moved.function("vorna_test_add", &add), core::kCFBundleLoadErr);
    EXPECT_EQ(add, nullptr);
}

TEST(Bundle, DestructorUnloads)
{
    {
        // The inner scope ends the bundle's life without a call to unload, so only the destructor
        // can close the image.
        auto bundle = Bundle::open(kFramework.string());
        ASSERT_TRUE(bundle);
        ASSERT_EQ(bundle->load(), 0);
        EXPECT_TRUE(resident(bundle->executablePath()));
    }
    // The bundle is gone, so the resolved path is worked out from the file instead of
    // executablePath.
    EXPECT_FALSE(resident(fs::canonical(kFrameworkExecutable).string()));
}

TEST(Bundle, OpensThroughSymbolicLinksAndFileURLs)
{
    test_support::TempRoot root;
    // One link stands for the bundle folder itself under a different name, the other for a folder
    // above it. Both must lead to the same real path.
    fs::create_directory_symlink(kFramework, root.path("/Linked.framework"));
    fs::create_directory_symlink(kBundles, root.path("/libs"));
    const std::string viaParent = root.path("/libs/VornaTestFramework.framework").string();

    const std::string real = fs::canonical(kFramework).string();
    for (const std::string& given : {
             root.path("/Linked.framework").string(),
             viaParent,
             cf::fileURLFromPath(real),
             cf::fileURLFromPath(viaParent),
         }) {
        SCOPED_TRACE(given);
        auto bundle = Bundle::open(given);
        ASSERT_TRUE(bundle);
        EXPECT_EQ(bundle->path(), real);
        // The bundle dies at the end of each pass, so the next spelling loads the executable
        // afresh.
        EXPECT_EQ(addThrough(*bundle, 7, 8), 15);
    }
}

TEST(Bundle, MissingFunctionIsNoSymbol)
{
    auto bundle = Bundle::open(kFramework.string());
    ASSERT_TRUE(bundle);
    ASSERT_EQ(bundle->load(), 0);
    // Starts out non-null, so the null check below proves that the failed call wrote to it.
    void* symbol = &symbol;
    EXPECT_EQ(bundle->function("vorna_test_subtract", &symbol), core::kCfragNoSymbolErr);
    EXPECT_EQ(symbol, nullptr);
}

TEST(Bundle, OpenFailsWithoutFolder)
{
    const std::string missing = (kBundles / "Missing.framework").string();
    // The empty text is refused before the file system is asked. The last URL names a folder that
    // does exist, so only its foreign host can be the reason for the refusal.
    for (const std::string& given : {
             std::string(),
             missing,
             cf::fileURLFromPath(missing),
             kFrameworkExecutable.string(),  // a file, not a folder
             "file://remote.example" + fs::canonical(kFramework).string(),
         }) {
        SCOPED_TRACE(given);
        EXPECT_FALSE(Bundle::open(given));
    }
}

TEST(Bundle, LoadFailsWithoutLoadableExecutable)
{
    test_support::TempRoot root;
    // Without CFBundleExecutable the name falls back to the folder's, "Empty", and no such file is
    // written.
    const cf::Value frameworkInfo(cf::Dict{{"CFBundleIdentifier", "com.vorna.test.Empty"}});
    const cf::Value pluginInfo(cf::Dict{{"CFBundleExecutable", "NoCode"}});
    root.writeFile("/Empty.framework/Resources/Info.plist", cf::writeXmlPlist(frameworkInfo));
    // Here the executable is found under the right name, but the loader rejects its contents.
    root.writeFile("/Text.framework/Text", "this is no shared object\n");
    root.writeFile("/NoCode.plugin/Contents/Info.plist", cf::writeXmlPlist(pluginInfo));
    // The executable is named by the plist, so one named after the folder is not used.
    copyExecutable(root, "/Renamed.bundle/Contents/MacOS/Renamed");
    // This plist names "NoCode", so the bundle looks for Contents/MacOS/NoCode although a loadable
    // "Renamed" lies beside it.
    root.writeFile("/Renamed.bundle/Contents/Info.plist", cf::writeXmlPlist(pluginInfo));

    for (const char* folder : {"/Empty.framework", "/Text.framework", "/NoCode.plugin", "/Renamed.bundle"}) {
        SCOPED_TRACE(folder);
        auto bundle = Bundle::open(root.path(folder).string());
        // Opening needs only the folder; a missing or bad executable shows first in load.
        ASSERT_TRUE(bundle);
        EXPECT_EQ(bundle->load(), core::kCFBundleLoadErr);
        EXPECT_FALSE(bundle->isLoaded());
        void* symbol = nullptr;
        EXPECT_EQ(bundle->function("vorna_test_add", &symbol), core::kCFBundleLoadErr);
    }
}

TEST(Bundle, FrameworkWithoutInfoPlistLoadsByName)
{
    test_support::TempRoot root;
    // The file carries the folder's name without its extension, which is the name used when no
    // plist gives one.
    copyExecutable(root, "/Bare.framework/Bare");
    auto bundle = Bundle::open(root.path("/Bare.framework").string());
    ASSERT_TRUE(bundle);
    // An absent plist must read as an empty dictionary, not as a value of another type.
    EXPECT_EQ(bundle->infoDictionary(), cf::Value(cf::Dict{}));
    EXPECT_EQ(bundle->identifier(), "");
    EXPECT_EQ(bundle->version(), "");
    EXPECT_EQ(bundle->executablePath(), fs::canonical(root.path("/Bare.framework/Bare")).string());
    EXPECT_EQ(addThrough(*bundle, 1, 1), 2);
}

TEST(Bundle, ContentsShapeNamesExecutableInInfoPlist)
{
    test_support::TempRoot root;
    // The executable's name differs from the folder's, so falling back to "Tool" would fail and
    // only the plist can lead to it.
    copyExecutable(root, "/Tool.bundle/Contents/MacOS/Impl");
    const cf::Value info(cf::Dict{{"CFBundleExecutable", "Impl"}, {"CFBundleVersion", "3.1"}});
    root.writeFile("/Tool.bundle/Contents/Info.plist", cf::writeXmlPlist(info));

    auto bundle = Bundle::open(root.path("/Tool.bundle").string());
    ASSERT_TRUE(bundle);
    const fs::path contents = fs::canonical(root.path("/Tool.bundle/Contents"));
    EXPECT_EQ(bundle->executablePath(), (contents / "MacOS" / "Impl").string());
    // No Resources folder was made: the path is put together without checking that it exists.
    EXPECT_EQ(bundle->resourcesPath(), (contents / "Resources").string());
    EXPECT_EQ(bundle->version(), "3.1");
    EXPECT_EQ(addThrough(*bundle, 20, 22), 42);
}

TEST(Bundle, AnExecutableBelongsToItsApplicationOrItsFolder)
{
    test_support::TempRoot root;
    root.writeFile("/Viewer.app/Contents/Info.plist",
                   cf::writeXmlPlist(cf::Value(
                       cf::Dict{{"CFBundleExecutable", "viewer"}, {"CFBundleIdentifier", "com.vorna.viewer"}})));
    // An empty file is enough, as nothing here is loaded.
    root.writeFile("/Viewer.app/Contents/MacOS/viewer", "");
    // This folder has neither Contents nor a plist, and still opens as a flat bundle.
    root.writeFile("/tools/tool", "");

    auto app = Bundle::ofExecutable(root.path("/Viewer.app/Contents/MacOS/viewer").string());
    ASSERT_TRUE(app);
    EXPECT_EQ(app->path(), fs::canonical(root.path("/Viewer.app")).string());
    EXPECT_EQ(app->identifier(), "com.vorna.viewer");
    auto tool = Bundle::ofExecutable(root.path("/tools/tool").string());
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->path(), fs::canonical(root.path("/tools")).string());
    // The folder "/gone" was never made, so there is nothing to open.
    EXPECT_FALSE(Bundle::ofExecutable(root.path("/gone/tool").string()));

    // This test program lies outside any bundle: its folder is its bundle.
    auto self = Bundle::main();
    ASSERT_TRUE(self);
    EXPECT_EQ(self->path(), fs::canonical("/proc/self/exe").parent_path().string());
}

TEST(Bundle, AnAddressBelongsToTheBundleOfTheImageHoldingIt)
{
    auto framework = Bundle::open(kFramework.string());
    ASSERT_TRUE(framework);
    // Only a loaded image can be found by address, so the load has to come before the lookup, and
    // framework must stay alive until it is done.
    ASSERT_EQ(framework->load(), core::kNoErr);
    AddFunction* add = nullptr;
    ASSERT_EQ(framework->function("vorna_test_add", &add), core::kNoErr);
    auto holder = Bundle::ofAddress(reinterpret_cast<const void*>(add));
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->path(), framework->path());

    // resident is compiled into this program, so its address must lead to the program's folder and
    // not to the framework loaded beside it.
    auto self = Bundle::ofAddress(reinterpret_cast<const void*>(&resident));
    ASSERT_TRUE(self);
    EXPECT_EQ(self->path(), fs::canonical("/proc/self/exe").parent_path().string());
    EXPECT_FALSE(Bundle::ofAddress(nullptr));
}

TEST(ProcessFunction, BindsWhatTheProcessAlreadyHasLoaded)
{
    using GetPid = decltype(::getpid);
    GetPid* bound = nullptr;
    // getpid comes from the C library, which the program already has in its global scope, so no
    // bundle is involved.
    ASSERT_EQ(platform::bundle::processFunction("getpid", &bound), core::kNoErr);
    ASSERT_NE(bound, nullptr);
    // Calling through the pointer shows that the right function was bound, not just some non-null
    // address.
    EXPECT_EQ(bound(), ::getpid());
}

TEST(ProcessFunction, MissesNamesNoGlobalImageExports)
{
    // A bundle's executable is loaded privately: its functions stay its own.
    auto bundle = Bundle::open(kFramework.string());
    ASSERT_TRUE(bundle);
    ASSERT_EQ(bundle->load(), 0);
    // The first name is exported by an image that is loaded at this moment, but privately; the
    // second is the plain case of an unknown name. Both must give the same code.
    for (const char* name : {"vorna_test_add", "vorna_no_such_function"}) {
        SCOPED_TRACE(name);
        // Non-null at the start, so that a call which leaves it untouched is noticed.
        void* symbol = &symbol;
        EXPECT_EQ(platform::bundle::processFunction(name, &symbol), core::kCfragNoSymbolErr);
        EXPECT_EQ(symbol, nullptr);
    }
}

}  // namespace
