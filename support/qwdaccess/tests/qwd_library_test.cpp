// The loader of the photo-correction library and the job call by library
// type, against the stand-in library that logs its calls.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "lumafix.h"
#include "platform/core/errors.h"
#include "qwd_library.h"
#include "qwd_standin/stage_qwd_standin.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using qwdaccess::QWDLibrary;

constexpr const char* kLibrary = "/Library/Printers/VORNA/QWD/QWD2003.framework";
constexpr const char* kShortLibrary = "/Library/Printers/VORNA/QWD/Short.framework";

class QWDLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qwd_standin::stageStandin(root, "qwd_standin_numbered", "2.0", kLibrary);
        qwd_standin::stageStandin(root, "qwd_standin_numbered_without_last", "2.0", kShortLibrary);
    }

    // The log's accessor is itself looked up in the library under test, so that library must have
    // loaded first. The reference follows the running log: a count read again after a call
    // includes that call.
    static const qwd_standin::Log& logOf(const QWDLibrary& library)
    {
        auto* log = reinterpret_cast<QwdStandinLogFn*>(library.getFunctionPointerForName("qwdStandinLog"));
        EXPECT_NE(log, nullptr);
        return *log();
    }

    test_support::TempRoot root;
};

TEST_F(QWDLibraryTest, StatusTellsWhetherTheLibraryLoadedAndBound)
{
    struct Case {
        const char* what;
        const char* path;
        int32_t status;
    };
    // Status 0 needs both steps to succeed. Without a usable bundle the status is "not loaded"; a
    // bundle that loads but lacks a function gives "not bound". The path with ".." starts like an
    // accepted one but resolves to /Library/QWD2003.framework.
    const Case cases[] = {
        {"complete library", kLibrary, 0},
        {"no path", nullptr, qwdaccess::kStatusNotLoaded},
        {"empty path", "", qwdaccess::kStatusNotLoaded},
        {"no bundle there", "/Library/Printers/VORNA/QWD/Missing.framework", qwdaccess::kStatusNotLoaded},
        {"outside the folder", "/Library/Printers/VORNA/QWD/../../../QWD2003.framework", qwdaccess::kStatusNotLoaded},
        {"last function missing", kShortLibrary, qwdaccess::kStatusNotBound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QWDLibrary library(1, c.path);
        EXPECT_EQ(library.getStatus(), c.status);
        EXPECT_EQ(library.isOK(), c.status == 0);
    }
    // A failed binding keeps what it found before the gap, so one non-null entry does not show
    // that the table is complete; isOK() does.
    const QWDLibrary shortLibrary(1, kShortLibrary);
    EXPECT_NE(shortLibrary.functions().UIJudgeQwd, nullptr);
    EXPECT_EQ(shortLibrary.functions().UIProcQwd, nullptr);
}

TEST_F(QWDLibraryTest, LibraryNameFollowsTheType)
{
    struct Case {
        int32_t type;
        const char* name;
    };
    // Only types 1 and 2 have names of their own; 0 and -1 get the same name as 3. No path is
    // given, so the name cannot depend on a loaded bundle.
    for (const Case& c : {Case{1, "QWD2003.framework"}, Case{2, "QWD2004.framework"}, Case{3, "QWD2005.framework"},
                          Case{0, "QWD2005.framework"}, Case{-1, "QWD2005.framework"}}) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(QWDLibrary(c.type, nullptr).getQWDLibraryName(), c.name);
    }
}

TEST_F(QWDLibraryTest, FunctionsAreLookedUpByNameInTheLoadedBundle)
{
    const QWDLibrary library(1, kLibrary);
    // The table and the lookup by name must lead to the same address in the loaded bundle.
    EXPECT_EQ(library.getFunctionPointerForName("PhotoCreate"),
              reinterpret_cast<void*>(library.functions().PhotoCreate));
    EXPECT_EQ(library.getFunctionPointerForName("NoSuchFunction"), nullptr);
    // With no bundle loaded, a lookup answers null even for a name the real library has.
    EXPECT_EQ(QWDLibrary(1, nullptr).getFunctionPointerForName("PhotoCreate"), nullptr);
}

TEST_F(QWDLibraryTest, LoadingAloneBindsNothingUntilAskedTo)
{
    QWDLibrary library(1, nullptr);
    // Binding before any bundle is loaded has its own error code, distinct from that of a failed
    // load.
    EXPECT_EQ(library.loadQWDFunction(), platform::core::kCFBundleLoadErr);
    EXPECT_EQ(library.loadQWDLibrary(nullptr), qwdaccess::kQWDNotAvailable);
    EXPECT_EQ(library.loadQWDLibrary("/Library/Printers/VORNA/QWD/Missing.framework"), qwdaccess::kQWDNotAvailable);
    EXPECT_EQ(library.loadQWDLibrary("/tmp/QWD2003.framework"), qwdaccess::kQWDNotAvailable);

    // The refused loads above must leave the object usable, as this load is made on the same one.
    ASSERT_EQ(library.loadQWDLibrary(kLibrary), 0);
    EXPECT_EQ(library.functions().PhotoGetSupportInfo, nullptr);
    ASSERT_EQ(library.loadQWDFunction(), 0);
    EXPECT_NE(library.functions().UIProcQwd, nullptr);

    // Replacing the bundle forgets what was bound from the old one.
    ASSERT_EQ(library.loadQWDLibrary(kShortLibrary), 0);
    EXPECT_EQ(library.functions().PhotoGetSupportInfo, nullptr);
    // The missing function is reported, yet the functions found before it stay bound, as in the
    // constructor's case.
    EXPECT_EQ(library.loadQWDFunction(), platform::core::kCfragNoSymbolErr);
    EXPECT_NE(library.functions().UIJudgeQwd, nullptr);

    // UIJudgeQwd was bound one step earlier, so its null below shows that the table was cleared
    // without loading another bundle.
    library.initQWDFunction();
    EXPECT_EQ(library.functions().PhotoGetSupportInfo, nullptr);
    EXPECT_EQ(library.functions().UIJudgeQwd, nullptr);
}

TEST_F(QWDLibraryTest, JobCallPassesTheResourceFolderOnlyForTypeOne)
{
    const QWDLibrary library(1, kLibrary);
    ASSERT_TRUE(library.isOK());
    const qwd_standin::Log& log = logOf(library);
    struct Case {
        int32_t type;
        int32_t result;
        const char* folderSeen;  // nullptr: no call
    };
    // Type 1 hands the resource folder on, while type 2 makes the same call with a null folder,
    // which the log shows as "(null)". Types 3 and 0 make no call and still answer 0, so a zero
    // result does not mean that a job exists.
    const Case cases[] = {
        {1, 101, "/resources/"},
        {2, 101, "(null)"},
        {3, 0, nullptr},
        {0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The log grows over all cases, so each case counts from here: the old count is also the
        // index of the next call's entry.
        const int before = log.count;
        tagCPhotoJob* job = nullptr;
        EXPECT_EQ(qwdaccess::createJobForType(c.type, library.functions().PhotoCreateJob, 1, 0, nullptr, nullptr, &job,
                                              "/resources/"),
                  c.result);
        if (c.folderSeen == nullptr) {
            EXPECT_EQ(log.count, before);
            EXPECT_EQ(job, nullptr);
            continue;
        }
        ASSERT_EQ(log.count, before + 1);
        EXPECT_STREQ(log.calls[before].name, "PhotoCreateJob");
        EXPECT_STREQ(log.calls[before].text, c.folderSeen);
        EXPECT_EQ(job, qwd_standin::kJob);
    }
    // A type that needs the function reports it as unavailable when the pointer is null; here the
    // job's out pointer is null as well.
    EXPECT_EQ(qwdaccess::createJobForType(2, nullptr, 1, 0, nullptr, nullptr, nullptr, nullptr),
              qwdaccess::kQWDNotAvailable);
}

}  // namespace
