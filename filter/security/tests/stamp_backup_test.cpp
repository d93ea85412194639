// The stamp backup below OS 10.7: a stamp file of the mark folder moves
// into the job's copies and the job prints from them; links, climbing
// names and files elsewhere are never followed or removed; a job removes
// its own copies only; from 10.7 on nothing is touched.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "filter/security/security.h"
#include "platform/cf/url.h"
#include "security_job.h"
#include "test_support/temp_root.h"

namespace fs = std::filesystem;

namespace filter::security {
namespace {

// Exercises the stamp backup that runs while a Security object lives: building one may move a
// stamp into the backup folder, and destroying it removes the copies that job made. The fixture
// lays out a mark folder, a backup folder and an outside file under a temporary root, and job()
// prepares the parameters that Security reads. Tests therefore build the job first, open an inner
// scope for Security, and look at names and files both inside that scope and after it. The files
// of other jobs are compared with their starting contents to show that they were left alone.
constexpr const char* kMarks = "/tmp/VORNALaser/Stampmarks";
constexpr const char* kBackup = "/tmp/VORNALaser/Stampmarks/backup";
constexpr int kJob = 37;
const std::string kPicture = "%PDF-1.4 stamp picture";

class StampBackup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 10.6.8 lies below the 10.7 limit, so the backup is active unless a test sets another
        // version.
        root_.setOSVersion("10.6.8");
        root_.writeFile(std::string(kMarks) + "/mark.pdf", kPicture);
        // Files of other jobs in the backup folder.
        root_.writeFile(std::string(kBackup) + "/12_WM.pdf", "job 12");
        root_.writeFile(std::string(kBackup) + "/other.pdf", "other job");
        root_.writeFile("/secret.pdf", "not a mark");
    }

    // The job's stamp: type and file name; the model supports marks unless
    // told otherwise.
    std::unique_ptr<security_test::SecurityJob> job(int16_t type, const std::string& name, int16_t support = 1)
    {
        auto j = std::make_unique<security_test::SecurityJob>(
            [support](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mTrustMarkSupportMode = support; });
        j->params->setCUPSJobID(kJob);
        j->layout().stampMark = 1;
        j->layout().stampType = type;
        // At most size minus one bytes are copied, so a longer name is cut and the last byte of
        // the field is never written here.
        std::strncpy(j->layout().stampName, name.c_str(), sizeof j->layout().stampName - 1);
        return j;
    }
    // Stamp names are held as file URLs of real paths, so the path is first placed under the
    // temporary root and then turned into a URL.
    std::string url(const std::string& systemPath) const
    {
        return platform::cf::fileURLFromPath(root_.path(systemPath).string());
    }
    std::string stampName(security_test::SecurityJob& j) const
    {
        char name[256] = {};
        j.params->getPDEstampMarkFileName(name);
        return name;
    }
    // symlink_status does not follow links, so a link counts as present even if its target is
    // gone, and removing the link itself would be noticed.
    bool exists(const std::string& systemPath) const { return fs::exists(fs::symlink_status(root_.path(systemPath))); }
    // The other jobs' files and the outside file are as they were.
    void expectOthersKept() const
    {
        EXPECT_EQ(root_.readFile(std::string(kBackup) + "/12_WM.pdf"), "job 12");
        EXPECT_EQ(root_.readFile(std::string(kBackup) + "/other.pdf"), "other job");
        EXPECT_EQ(root_.readFile("/secret.pdf"), "not a mark");
    }

    test_support::TempRoot root_;
};

TEST_F(StampBackup, AStampOfTheMarkFolderPrintsFromTheJobsCopyWhichTheJobRemoves)
{
    auto j = job(4, url(std::string(kMarks) + "/mark.pdf"));
    {
        // The inner scope ends the Security object before the last checks, because the copies go
        // away with its destruction and not with the job's parameters.
        Security security(*j->params);
        EXPECT_FALSE(exists(std::string(kMarks) + "/mark.pdf"));
        // Two copies are expected: one under the mark's own name and one under the job's number.
        for (const char* copy : {"/mark.pdf", "/37_WM.pdf"}) {
            SCOPED_TRACE(copy);
            const std::string path = std::string(kBackup) + copy;
            EXPECT_EQ(root_.readFile(path), kPicture);
            struct stat st {};
            // lstat reports on the entry itself, so a link put in place of a copy would not pass
            // with its target's mode. The mask 07777 also covers the set-ID and sticky bits, which
            // must be clear.
            ASSERT_EQ(::lstat(root_.path(path).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u);
        }
        // The job's parameters now name the numbered copy, so printing no longer needs the file
        // that left the mark folder.
        EXPECT_EQ(stampName(*j), url(std::string(kBackup) + "/37_WM.pdf"));
        EXPECT_STREQ(j->params->getBackupStampMarkNamePtr(), "mark.pdf");
        expectOthersKept();
    }
    EXPECT_FALSE(exists(std::string(kBackup) + "/mark.pdf"));
    EXPECT_FALSE(exists(std::string(kBackup) + "/37_WM.pdf"));
    expectOthersKept();
}

TEST_F(StampBackup, AnEmptyNamePointsTheJobAtItsBackupName)
{
    auto j = job(5, "");
    Security security(*j->params);
    // The name is set from the job number alone; no file is created for it, and the mark in the
    // folder stays.
    EXPECT_EQ(stampName(*j), "file://localhost" + root_.path(std::string(kBackup) + "/37_WM.pdf").string());
    EXPECT_FALSE(exists(std::string(kBackup) + "/37_WM.pdf"));
    EXPECT_TRUE(exists(std::string(kMarks) + "/mark.pdf"));
}

TEST_F(StampBackup, NamesOutsideTheMarkFolderAreNeverFollowedOrRemoved)
{
    // The link sits in the mark folder but leads out of it, so a check of the folder's name alone
    // would not tell it from a real mark.
    fs::create_symlink(root_.path("/secret.pdf"), root_.path(std::string(kMarks) + "/link.pdf"));
    root_.writeFile(std::string(kMarks) + "/sub/inner.pdf", kPicture);
    fs::create_directories(root_.path("/tmp/elsewhere"));
    fs::create_symlink(root_.path("/tmp/elsewhere"), root_.path(std::string(kMarks) + "/linked"));
    root_.writeFile("/tmp/elsewhere/held.pdf", kPicture);
    struct Row {
        const char* name;
        std::string file;
        std::string kept;  // what must still be there
    };
    // Each row breaks one condition for a backup. The climbing name starts in the mark folder and
    // its three steps up lead from Stampmarks through VORNALaser and tmp to the root, where
    // secret.pdf lies. The last row names a proper mark, but as a plain path.
    const Row rows[] = {
        {"a planted link", url(std::string(kMarks) + "/link.pdf"), std::string(kMarks) + "/link.pdf"},
        {"a climbing name", "file://localhost" + root_.path(std::string(kMarks)).string() + "/../../../secret.pdf",
         "/secret.pdf"},
        {"a file elsewhere", url("/secret.pdf"), "/secret.pdf"},
        {"a file below the folder", url(std::string(kMarks) + "/sub/inner.pdf"),
         std::string(kMarks) + "/sub/inner.pdf"},
        {"a linked folder", url(std::string(kMarks) + "/linked/held.pdf"), "/tmp/elsewhere/held.pdf"},
        {"no file URL", root_.path(std::string(kMarks) + "/mark.pdf").string(), std::string(kMarks) + "/mark.pdf"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto j = job(4, row.file);
        {
            Security security(*j->params);
            EXPECT_EQ(stampName(*j), row.file);
            EXPECT_FALSE(exists(std::string(kBackup) + "/37_WM.pdf"));
        }
        // Checked after Security is gone, so a removal during its destruction would show too.
        EXPECT_TRUE(exists(row.kept));
        EXPECT_TRUE(exists(std::string(kMarks) + "/mark.pdf"));
        expectOthersKept();
    }
}

TEST_F(StampBackup, ACopyNameAnotherJobHoldsLeavesTheStampWhereItIs)
{
    // The name mark.pdf is already taken in the backup folder, so moving the stamp there would
    // overwrite a file this job does not own.
    root_.writeFile(std::string(kBackup) + "/mark.pdf", "another job's copy");
    const std::string file = url(std::string(kMarks) + "/mark.pdf");
    auto j = job(6, file);
    {
        Security security(*j->params);
        EXPECT_EQ(stampName(*j), file);
    }
    // Destruction must not remove the file just because it bears the name of this job's mark.
    EXPECT_EQ(root_.readFile(std::string(kBackup) + "/mark.pdf"), "another job's copy");
    EXPECT_EQ(root_.readFile(std::string(kMarks) + "/mark.pdf"), kPicture);
    EXPECT_FALSE(exists(std::string(kBackup) + "/37_WM.pdf"));
}

TEST_F(StampBackup, NothingIsTouchedFrom10_7OnWithoutSupportOrForOtherStamps)
{
    struct Row {
        const char* name;
        const char* version;
        int16_t type;
        int16_t support;
    };
    // The rows cover the version limit itself and a later version, then, on 10.6.8, a model
    // without support and two stamp types that are not backed up.
    const Row rows[] = {
        {"10.15.7", "10.15.7", 4, 1},
        {"10.7", "10.7", 7, 1},
        {"no trust-mark support", "10.6.8", 4, 0},
        {"a text stamp", "10.6.8", 3, 1},
        {"a preset watermark", "10.6.8", 1, 1},
    };
    // With the folder gone at the start, the check below also catches a backup folder that was
    // merely created and left empty.
    fs::remove_all(root_.path(kBackup));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The version must be set before Security is built, since that is when the backup would
        // happen.
        root_.setOSVersion(row.version);
        const std::string file = url(std::string(kMarks) + "/mark.pdf");
        auto j = job(row.type, file, row.support);
        {
            Security security(*j->params);
            EXPECT_EQ(stampName(*j), file);
        }
        EXPECT_EQ(root_.readFile(std::string(kMarks) + "/mark.pdf"), kPicture);
        EXPECT_FALSE(exists(kBackup));
    }
}

}  // namespace
}  // namespace filter::security
