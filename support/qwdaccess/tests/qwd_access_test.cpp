// The access layer against the stand-in photo-correction library that logs
// its calls: loading, binding, the version check, forwarding and its constant
// arguments, and calls made without an access object.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "qwd_standin/stage_qwd_standin.h"
#include "qwdaccess/qwd_access.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

// This variant answers 100 plus the function's binding position, which is where expected results
// such as 102 and 120 come from.
constexpr const char* kNumbered = "qwd_standin_numbered";
// The same library without UIProcQwd, the last name to be bound.
constexpr const char* kNumberedWithoutLast = "qwd_standin_numbered_without_last";
constexpr const char* kLibrary = qwd_standin::kLibraryPath;
constexpr const char* kAccessResources =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/QWDAccess.framework/Resources";

// Stand-ins for the library's records: the layer only passes their addresses.
template <class Record>
Record* fakeRecord(uintptr_t address)
{
    // The address is just a recognisable number, so nothing in a test may read or write through
    // the result.
    return reinterpret_cast<Record*>(address);
}

class QWDAccessTest : public ::testing::Test {
protected:
    // The access object is process-wide and would otherwise carry over into the next test. This
    // body runs before the member root is destroyed, so the library is unloaded while its files
    // still exist.
    ~QWDAccessTest() override { QWDAccessDelete(nullptr); }

    // Lays a stand-in out as a library bundle with the given version.
    void install(const char* variant, std::string_view version, const std::string& where = kLibrary)
    {
        qwd_standin::stageStandin(root, variant, version, where);
    }

    bool loaded(const std::string& where = kLibrary) const { return qwd_standin::isLoaded(root, where); }

    // The calls the loaded stand-in has logged; empty when it is not loaded.
    std::vector<qwd_standin::Call> calls(const std::string& where = kLibrary) const
    {
        return qwd_standin::loggedCalls(root, where);
    }

    // canonical() throws when the folder does not exist, and it resolves symbolic links. It
    // returns the path without a trailing slash, so the slash is added to match the text handed to
    // the library.
    std::string resourceFolder() const { return fs::canonical(root.path(kAccessResources)).string() + "/"; }

    test_support::TempRoot root;
};

using Arguments = std::vector<int64_t>;

// Only the filled part of the fixed array is copied, so comparing two lists also checks the number
// of arguments.
Arguments argumentsOf(const qwd_standin::Call& call)
{
    return Arguments(call.arguments, call.arguments + call.argumentCount);
}

TEST_F(QWDAccessTest, VersionDecidesWhetherTheLibraryIsUsable)
{
    struct Case {
        const char* version;
        int32_t result;
    };
    // The lowest accepted version is 2.0, compared by number: "10.0" passes although it sorts
    // before "2.0" as text. A version without a minor part, with a letter or a sign, or with a
    // number too large to hold is refused.
    const Case cases[] = {{"2.0", 0}, {"2.1.3", 0}, {"10.0", 0},  {"1.99", -1},
                          {"2", -1},  {"x.5", -1},  {"-2.0", -1}, {"99999999999999999999999.0", -1}};
    for (const Case& c : cases) {
        install(kNumbered, c.version);
        EXPECT_EQ(QWDAccess(1, kLibrary, "/Library/Printers/VORNA/QWD/Data/TXTR"), c.result) << c.version;
        // A refused version still leaves the library loaded, because QWDAccess keeps the new
        // object even when it reports -1.
        EXPECT_TRUE(loaded()) << c.version;
    }
}

// Two bundles with different versions are installed, and the one passed to QWDAccess must decide.
// The versions are then swapped, so that code which always looked at the default location would
// fail both halves.
TEST_F(QWDAccessTest, VersionIsReadFromTheLibraryActuallyLoaded)
{
    const std::string other = "/Library/Printers/VORNA/QWD/Newer/QWD2003.framework";
    install(kNumbered, "1.99");
    install(kNumbered, "2.0", other);
    EXPECT_EQ(QWDAccess(1, other.c_str(), nullptr), 0);

    install(kNumbered, "2.0");
    install(kNumbered, "1.99", other);
    EXPECT_EQ(QWDAccess(1, other.c_str(), nullptr), -1);
}

TEST_F(QWDAccessTest, OnlyTypeOneIsUsable)
{
    install(kNumbered, "2.0");
    for (int32_t type : {0, 2, 3}) {
        EXPECT_EQ(QWDAccess(type, kLibrary, nullptr), -1) << type;
        EXPECT_TRUE(loaded());
        tagCPhotoJob* job = nullptr;
        EXPECT_EQ(qwdGetJobHandleAccess(1, 0, nullptr, nullptr, &job), -1);
        // Position 2 gives 100 + 2. A null job is passed on here, whereas QWDAccessDelete skips
        // one.
        EXPECT_EQ(qwdPhotoDestroyJobAccess(nullptr), 102);  // still forwards
    }
}

TEST_F(QWDAccessTest, OldLibraryForwardsButMakesNoJobOrPreview)
{
    install(kNumbered, "1.99");
    ASSERT_EQ(QWDAccess(1, kLibrary, nullptr), -1);
    tagCPhotoJob* job = nullptr;
    tagCUIQwd* preview = nullptr;
    EXPECT_EQ(qwdGetJobHandleAccess(1, 0, nullptr, nullptr, &job), -1);
    EXPECT_EQ(qwdUICreateAccess(nullptr, nullptr, &preview), -1);
    EXPECT_EQ(qwdUIDeleteAccess(nullptr), 120);
    // Three calls were made but only one was logged, so the refused job and preview did not reach
    // the library at all.
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_STREQ(calls()[0].name, "UIDelete");
}

// Binding runs in a fixed order and stops at the first missing name. With only the last one
// missing, the object reports failure but the 22 functions before it remain callable.
TEST_F(QWDAccessTest, LibraryMissingItsLastFunctionKeepsTheOthersBound)
{
    install(kNumberedWithoutLast, "2.0");
    EXPECT_EQ(QWDAccess(1, kLibrary, nullptr), -1);
    int32_t changed = 0;
    EXPECT_EQ(qwdUIJudgeQwdAccess(nullptr, nullptr, &changed), 121);
    EXPECT_EQ(qwdUIDeleteAccess(nullptr), 120);
    EXPECT_EQ(qwdPhotoSetSampNOIAccess(nullptr, nullptr), 117);
    EXPECT_EQ(qwdUIProcQwdAccess(nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    // The three answered calls are logged; the one to the missing function is turned away before
    // it gets to the library.
    EXPECT_EQ(calls().size(), 3u);
}

TEST_F(QWDAccessTest, LibraryPathsStayInsideTheMakersFolder)
{
    install(kNumbered, "2.0");
    // This is the bundle's real place on disk, so opening it would work. It must be refused only
    // because its text does not start with the library folder.
    const std::string outside = root.dir().string() + kLibrary;  // the same bundle, named from outside
    for (const char* path : std::initializer_list<const char*>{
             "/Library/Printers/VORNA/QWD/../QWD/QWD2003.framework", "/Library/Printers/VORNA/./QWD/QWD2003.framework",
             "/Library/Printers/QWD2003.framework", "Library/Printers/VORNA/QWD/QWD2003.framework", outside.c_str(), "",
             nullptr}) {
        // A null char pointer must not be streamed into the message, hence the substitute text.
        EXPECT_EQ(QWDAccess(1, path, nullptr), -1) << (path ? path : "(null)");
        // Nothing may be loaded here, in contrast to a refused version: the path is rejected
        // before the bundle is opened.
        EXPECT_FALSE(loaded()) << (path ? path : "(null)");
    }
    // This path passes the text check, so the failure comes from opening a bundle that does not
    // exist.
    EXPECT_EQ(QWDAccess(1, "/Library/Printers/VORNA/QWD/Missing.framework", nullptr), -1);
}

TEST_F(QWDAccessTest, SupportInfoAndInitPassTheirConstantArguments)
{
    install(kNumbered, "2.0");
    ASSERT_EQ(QWDAccess(1, kLibrary, nullptr), 0);
    int32_t supported = 0, sampling = 0, enhancement = 0, conversion = 0;
    auto* settings = fakeRecord<_QwdInfo>(0x50);
    EXPECT_EQ(qwdGetSupportInfoAccess(&supported, &sampling, &enhancement, &conversion, 1, 0, settings), 100);

    auto* manager = fakeRecord<tagCPhotoMan>(0x60);
    auto* source = fakeRecord<_StrBitmapInfo>(0x70);
    auto* destination = fakeRecord<_StrBitmapInfo>(0x80);
    int32_t margins[4] = {};
    uint32_t factor = 0;
    // 300 times 65536, that is, 300 dpi with 16 fractional bits.
    constexpr uint32_t k300Dpi = 19660800;
    EXPECT_EQ(qwdPhotoInitAccess(manager, 1, source, destination, k300Dpi, &margins[0], &margins[1], &margins[2],
                                 &margins[3], &factor),
              104);
    EXPECT_EQ(qwdPhotoGetSizeInfoAccess(manager, 1, 10, 20, 30, 40), 107);

    // The log is copied once, after all three calls, so its entries follow the order in which the
    // calls were made.
    const std::vector<qwd_standin::Call> log = calls();
    ASSERT_EQ(log.size(), 3u);
    const auto p = [](const void* pointer) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer)); };
    // The leading 4 is the format word and the 0 after the four addresses is the limit; neither is
    // passed by the test. The 1 and 0 that follow are the two requests given above.
    EXPECT_EQ(argumentsOf(log[0]),
              (Arguments{4, p(&supported), p(&sampling), p(&enhancement), p(&conversion), 0, 1, 0, p(settings)}));
    EXPECT_EQ(argumentsOf(log[1]), (Arguments{p(manager), 1, p(source), p(destination), k300Dpi, 1, p(&margins[0]),
                                              p(&margins[1]), p(&margins[2]), p(&margins[3]), p(&factor), 0, 0}));
    // The corners arrive unchanged, although the export takes them by value and the library takes
    // them by address.
    EXPECT_EQ(argumentsOf(log[2]), (Arguments{p(manager), 1, 10, 20, 30, 40}));
}

TEST_F(QWDAccessTest, JobAndPreviewGetTheResourceFolder)
{
    install(kNumbered, "2.0");
    ASSERT_EQ(QWDAccess(1, kLibrary, nullptr), 0);
    tagCPhotoJob* job = nullptr;
    tagCUIQwd* preview = nullptr;
    EXPECT_EQ(qwdGetJobHandleAccess(1, 0, nullptr, nullptr, &job), 101);
    EXPECT_EQ(job, qwd_standin::kJob);
    EXPECT_EQ(qwdUICreateAccess(nullptr, nullptr, &preview), 119);
    EXPECT_EQ(preview, qwd_standin::kPreview);

    const std::vector<qwd_standin::Call> log = calls();
    ASSERT_EQ(log.size(), 2u);
    for (const qwd_standin::Call& call : log) {
        const std::string folder = call.text;
        EXPECT_TRUE(folder.ends_with("/")) << folder;
        EXPECT_EQ(folder, resourceFolder());
    }
    // The first argument of the job call is the enhance flag, passed as 1 above.
    EXPECT_EQ(argumentsOf(log[0]).front(), 1);
}

// Every forwarding export with the position of the function it reaches.
struct Forwarder {
    const char* function;
    // The place in the binding order, counted from 0; the expected answer is the result base plus
    // this number.
    uint32_t position;
    std::function<int32_t()> call;
};

// Covers 21 of the 23 bound functions; positions 6 and 18 have no export. The lambdas capture by
// value because they run after this function's locals are gone. The managers are non-null, since a
// null one may be turned away before the library. UICreate has to stay last, because a test relies
// on it being the final logged call.
std::vector<Forwarder> forwarders()
{
    auto* job = fakeRecord<tagCPhotoJob>(0x10);
    auto* manager = fakeRecord<tagCPhotoMan>(0x20);
    auto* preview = fakeRecord<tagCUIQwd>(0x30);
    auto* bitmap = fakeRecord<_StrBitmapInfo>(0x40);
    auto* sampling = fakeRecord<H_PARAM>(0x50);
    auto* statistics = fakeRecord<S_PARAM>(0x60);
    return {
        {"PhotoDestroyJob", 2, [=] { return qwdPhotoDestroyJobAccess(job); }},
        {"PhotoCreate", 3, [=] { return qwdPhotoCreateAccess(job, nullptr, nullptr); }},
        {"PhotoDestroy", 5, [=] { return qwdPhotoDestroyAccess(manager); }},
        {"PhotoDoEnhance", 8, [=] { return qwdPhotoDoEnhanceAccess(manager, bitmap, nullptr, bitmap, nullptr); }},
        {"PhotoSrcAdd", 9, [=] { return qwdPhotoSrcAddAccess(manager, 1, 2, bitmap, nullptr); }},
        {"PhotoDestGet", 10, [=] { return qwdPhotoDestGetAccess(manager, 1, 2, 3, 4, bitmap, nullptr, 5, 6); }},
        {"PhotoSrcRelease", 11, [=] { return qwdPhotoSrcReleaseAccess(manager, 1, 2, 3, 4); }},
        {"PhotoInitSampNOI", 12, [=] { return qwdPhotoInitSampNOIAccess(job, sampling); }},
        {"PhotoDoSampNOI", 13, [=] { return qwdPhotoDoSampNOIAccess(job, bitmap, nullptr, sampling); }},
        {"PhotoSumSampNOI", 14, [=] { return qwdPhotoSumSampNOIAccess(job, sampling, sampling); }},
        {"PhotoFreeSampNOI", 15, [=] { return qwdPhotoFreeSampNOIAccess(job, sampling); }},
        {"PhotoCalcSampNOI", 16, [=] { return qwdPhotoCalcSampNOIAccess(job, sampling, statistics); }},
        {"PhotoSetSampNOI", 17, [=] { return qwdPhotoSetSampNOIAccess(manager, statistics); }},
        {"UIDelete", 20, [=] { return qwdUIDeleteAccess(preview); }},
        {"UIJudgeQwd", 21, [=] { return qwdUIJudgeQwdAccess(preview, nullptr, nullptr); }},
        {"UIProcQwd", 22, [=] { return qwdUIProcQwdAccess(preview, nullptr, bitmap, nullptr, nullptr); }},
        {"PhotoGetSupportInfo", 0,
         [] { return qwdGetSupportInfoAccess(nullptr, nullptr, nullptr, nullptr, 1, 1, nullptr); }},
        {"PhotoCreateJob", 1, [] { return qwdGetJobHandleAccess(1, 1, nullptr, nullptr, nullptr); }},
        {"PhotoInit", 4,
         [=] {
             return qwdPhotoInitAccess(manager, 0, bitmap, bitmap, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
         }},
        {"PhotoGetSizeInfo", 7, [=] { return qwdPhotoGetSizeInfoAccess(manager, 0, 0, 0, 0, 0); }},
        {"UICreate", 19, [=] { return qwdUICreateAccess(bitmap, nullptr, nullptr); }},
    };
}

TEST_F(QWDAccessTest, EveryExportForwardsToItsFunction)
{
    install(kNumbered, "2.0");
    ASSERT_EQ(QWDAccess(1, kLibrary, nullptr), 0);
    for (const Forwarder& f : forwarders()) {
        EXPECT_EQ(f.call(), static_cast<int32_t>(qwd_standin::kNumberedResultBase + f.position)) << f.function;
        // The log is fetched again after every call, so its last entry belongs to the forwarder
        // just run. The 21 calls fit within the log's 64 entries, so none is dropped.
        const std::vector<qwd_standin::Call> log = calls();
        ASSERT_FALSE(log.empty());
        EXPECT_STREQ(log.back().name, f.function);
    }
    // The result alone would not prove that the library was skipped. The next line does: the
    // newest entry is still the one from the last forwarder.
    EXPECT_EQ(qwdPhotoDestroyAccess(nullptr), -1);
    EXPECT_STREQ(calls().back().name, "UICreate");  // no call for a NULL manager
}

TEST_F(QWDAccessTest, CallsWithoutAnAccessObjectAnswerMinusOne)
{
    for (const Forwarder& f : forwarders()) {
        EXPECT_EQ(f.call(), -1) << f.function;
    }
    // With a job but no access object, the -1 comes from the attempt to destroy the job. The null
    // job below skips that attempt and gives 0.
    EXPECT_EQ(QWDAccessDelete(fakeRecord<tagCPhotoJob>(0x10)), -1);

    install(kNumbered, "2.0");
    ASSERT_EQ(QWDAccess(1, kLibrary, nullptr), 0);
    EXPECT_EQ(QWDAccessDelete(nullptr), 0);
    EXPECT_FALSE(loaded());
    // The same calls are repeated after the delete, so an object that once existed must leave the
    // exports as they were before the first QWDAccess.
    for (const Forwarder& f : forwarders()) {
        EXPECT_EQ(f.call(), -1) << f.function;
    }
}

TEST_F(QWDAccessTest, DeleteDestroysTheJobThenUnloads)
{
    install(kNumbered, "2.0");
    ASSERT_EQ(QWDAccess(1, kLibrary, nullptr), 0);
    ASSERT_TRUE(loaded());
    // The 102 is PhotoDestroyJob's answer, which shows that the function ran while the library was
    // still loaded; the next check shows that the library is gone afterwards.
    EXPECT_EQ(QWDAccessDelete(fakeRecord<tagCPhotoJob>(0x10)), 102);
    EXPECT_FALSE(loaded());
}

TEST_F(QWDAccessTest, NewAccessObjectReplacesAndFreesTheOld)
{
    const std::string other = "/Library/Printers/VORNA/QWD/Other/QWD2003.framework";
    install(kNumbered, "2.0");
    install(kNumberedWithoutLast, "2.0", other);
    ASSERT_EQ(QWDAccess(1, kLibrary, nullptr), 0);
    EXPECT_EQ(QWDAccess(1, other.c_str(), nullptr), -1);
    // The old library unloads although the new object reported failure, because the replacement
    // does not depend on isOK().
    EXPECT_FALSE(loaded());
    EXPECT_TRUE(loaded(other));
    // The first library has this function and would answer 122, so -1 shows that calls now go to
    // the replacement.
    EXPECT_EQ(qwdUIProcQwdAccess(nullptr, nullptr, nullptr, nullptr, nullptr), -1);

    // Reloading the same library keeps it mapped across the replacement.
    ASSERT_EQ(QWDAccess(1, kLibrary, nullptr), 0);
    tagCPhotoJob* job = nullptr;
    ASSERT_EQ(qwdGetJobHandleAccess(1, 0, nullptr, nullptr, &job), 101);
    ASSERT_EQ(QWDAccess(1, kLibrary, nullptr), 0);
    // The single entry is the job creation above. Had the library been unloaded in between, its
    // log would have started again with no entries.
    EXPECT_EQ(calls().size(), 1u);  // the log survived: the library never unloaded
}

TEST(QWDAccessExports, StagedFrameworkExportsEveryNameWithCLinkage)
{
    const char* stage = std::getenv("VORNA_STAGE_DIR");
    ASSERT_NE(stage, nullptr);
    const std::string library =
        std::string(stage) + "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/QWDAccess.framework/QWDAccess";
    // RTLD_NOW resolves the library's undefined functions at once, so a missing dependency shows
    // up here and not at a later call.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    for (const char* name : {"QWDAccess",
                             "QWDAccessDelete",
                             "qwdGetSupportInfoAccess",
                             "qwdGetJobHandleAccess",
                             "qwdPhotoDestroyJobAccess",
                             "qwdPhotoCreateAccess",
                             "qwdPhotoInitAccess",
                             "qwdPhotoDoEnhanceAccess",
                             "qwdPhotoSetSampNOIAccess",
                             "qwdPhotoInitSampNOIAccess",
                             "qwdPhotoDoSampNOIAccess",
                             "qwdPhotoSumSampNOIAccess",
                             "qwdPhotoFreeSampNOIAccess",
                             "qwdPhotoCalcSampNOIAccess",
                             "qwdPhotoGetSizeInfoAccess",
                             "qwdPhotoSrcAddAccess",
                             "qwdPhotoDestGetAccess",
                             "qwdPhotoSrcReleaseAccess",
                             "qwdPhotoDestroyAccess",
                             "qwdUICreateAccess",
                             "qwdUIJudgeQwdAccess",
                             "qwdUIProcQwdAccess",
                             "qwdUIDeleteAccess"}) {
        // The lookup uses the plain name, so an export that lost its C linkage would be missing
        // even though its code is present. The list holds the 21 forwarders plus QWDAccess and
        // QWDAccessDelete, and a new export must be added by hand.
        EXPECT_NE(dlsym(handle, name), nullptr) << name;
    }
    dlclose(handle);
}

}  // namespace
