// The tiling mark view's mark files and keywords for the job filter, under
// emulated OS versions, checked with qpdf.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "common/os_version.h"
#include "dialog/security/mark_files.h"
#include "mark_view_fixture.h"
#include "pdf_files.h"
#include "platform/cf/url.h"
#include "test_support/other_user.h"
#include "test_support/run_command.h"

namespace mark_view_test {
namespace {

using dialog::security::kCachedMarkFileFolder;
using dialog::security::kMarkFileFolder;

using pdf_files::Box;

// The first page's media box as qpdf reads it.
Box mediaBox(const std::filesystem::path& file)
{
    // A file without a box fails the test here, but the caller still gets an empty box and can go
    // on to its other checks.
    const std::optional<Box> box = pdf_files::firstMediaBox(file);
    if (!box) {
        ADD_FAILURE() << "no media box in " << file;
    }
    return box.value_or(Box{});
}

// Runs the view's file writer against an emulated system root and checks both results: the file on
// disk and the keywords left in settings.choices. Tests start on 10.15.7 and step back with
// version() where they need the older behaviour.
class MarkFiles : public MarkViewTest {
protected:
    MarkFiles()
    {
        version("10.15.7");
        // A known frame of 80 by 40, whose diagonal of about 89.4 serves as a lower bound for the
        // square of a turned text.
        info->setCurrentStampmarkforFrameRect(Rect::make(60, 100, 80, 40));
    }
    // The cached version belongs to the process, not to this root, so it is dropped before the
    // next test runs.
    ~MarkFiles() override { kernova::resetOSVersionCache(); }

    void version(std::string_view v)
    {
        // The root's version changes first and the cache is emptied second. Without the reset, the
        // code could go on answering with the version it read before.
        root.setOSVersion(v);
        kernova::resetOSVersionCache();
    }
    // A base in the shell's folder, as it makes one.
    std::string base(const char* name = "AbC123")
    {
        // The returned base has no extension and is a path as the view knows it; root.path() turns
        // it into the real place on disk. Calling this again with the same name is harmless, as an
        // existing folder is left alone.
        std::filesystem::create_directories(root.path(kMarkFileFolder));
        return std::string(kMarkFileFolder) + "/" + name;
    }
    // at() throws for a missing keyword, so an absent size fails the test instead of reading as 0.
    // It also adds nothing to the map, unlike the [] used elsewhere, after which has() would
    // answer true for that keyword.
    double number(const char* keyword) { return std::stod(settings.choices.at(keyword)); }
    bool has(const char* keyword) const { return settings.choices.contains(keyword); }
    std::filesystem::path written(const char* keyword)
    {
        // A value that is no file URL becomes an empty path, which matches none of the expected
        // files.
        const auto path = platform::cf::pathFromFileURL(settings.choices.at(keyword));
        return path ? std::filesystem::path(*path) : std::filesystem::path();
    }
    static mode_t mode(const std::filesystem::path& p)
    {
        // lstat looks at the entry itself, so a link left in place of the file would not borrow
        // its target's mode. The mask drops the file type, leaving 0644 for a plain readable file;
        // a failed call gives 0.
        struct stat info {};
        return ::lstat(p.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
    }
};

TEST_F(MarkFiles, WholePageStampIsThePageAtOneHundredFiftyPerInch)
{
    info->setCurrentStampmarkforTilingType("1");
    for (const char* os : {"10.6.8", "10.5.8"}) {
        for (const bool portrait : {true, false}) {
            SCOPED_TRACE(std::string(os) + (portrait ? " portrait" : " landscape"));
            version(os);
            settings.portrait = portrait;
            // Cleared in each round, so the checks below see only what this round wrote.
            settings.choices.clear();
            // Each round gets its own file, such as "P10.6.8.pdf" for portrait on 10.6.8. The dots
            // in the name also show that the extension is appended and does not replace the last
            // part.
            const std::string b = base((std::string(portrait ? "P" : "L") + os).c_str());
            ASSERT_TRUE(view->makeUserTextStampMarkPDFFile(b));
            const auto file = root.path(b + ".pdf");
            EXPECT_TRUE(pdf_files::qpdfCheck(file));
            EXPECT_EQ(mode(file), 0644U);
            // 10.5 draws a bitmap and places it as the page's one image.
            auto json = test_support::runCommand({"qpdf", "--json", "--json-key=qpdf", file.string()}).out;
            // White space is stripped so that the search does not depend on how qpdf lays out its
            // JSON.
            std::erase_if(json, [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
            // The comparison works both ways: 10.5.8 must have an image, and 10.6.8 must have
            // none.
            EXPECT_EQ(json.find("\"/Subtype\":\"/Image\"") != std::string::npos, std::string(os) == "10.5.8");
            const Box m = mediaBox(file);
            // The box is the page scaled from 72 to 150 per inch: 595 * 150 / 72 = 1239.58 and 842
            // * 150 / 72 = 1754.17. Landscape swaps the two.
            EXPECT_NEAR(m.width, portrait ? 1239.58 : 1754.17, 0.01);
            EXPECT_NEAR(m.height, portrait ? 1754.17 : 1239.58, 0.01);
            // The keywords keep the page's size in points, 595 by 842, although the file's own box
            // is more than twice as large.
            EXPECT_EQ(number("KlxpageStampSizeWidth"), portrait ? 595 : 842);
            EXPECT_EQ(number("KlxpageStampSizeHeight"), portrait ? 842 : 595);
            EXPECT_EQ(settings.choices["KlxpageStampRotateAngle"], "0");
            // The stamp keyword holds the full file URL, while the trust keyword holds only the
            // file's name, and it is written for a stamp as well.
            EXPECT_EQ(settings.choices["KlxpageStampMarkFile"], platform::cf::fileURLFromPath(file.string()));
            EXPECT_EQ(settings.choices["KlxpageTrustMarkFile"], b.substr(b.rfind('/') + 1) + ".pdf");
        }
    }
}

TEST_F(MarkFiles, TextPlacedOnceIsASquareOffTheOriginHoldingTheTurnedText)
{
    version("10.6.8");
    info->setCurrentStampmarkforAngle("30");
    ASSERT_TRUE(view->makeUserTextStampMarkPDFFile(base()));
    const auto file = root.path(base() + ".pdf");
    std::string report;
    // On failure the message carries qpdf's report and the size of the file, which tells an empty
    // file from a damaged one.
    ASSERT_TRUE(pdf_files::qpdfCheck(file, &report)) << report << std::filesystem::file_size(file);
    // The square's corner is the page's lower left.
    const Box m = mediaBox(file);
    EXPECT_NEAR(m.width, m.height, 0.01);
    // The 30 degrees are already drawn into the file, so the keyword says 0; passing 30 as well
    // would turn the text twice.
    EXPECT_EQ(settings.choices["KlxpageStampRotateAngle"], "0");
    EXPECT_NEAR(number("KlxpageStampSizeWidth"), m.width, 0.01);
    EXPECT_EQ(settings.choices["KlxpageTrustMarkFile"], "AbC123.pdf");
    // The square holds the frame's diagonal (a preview of 595 points: s 1).
    EXPECT_GT(m.width, std::hypot(80.0, 40.0));
}

// With tiling "2" the page is a square set by the tile size, 2048 for "1" and 4096 for "3". With
// tiling "1" it is the whole page at 600 per inch: 595 * 600 / 72 = 4958.33 and 842 * 600 / 72 =
// 7016.67, swapped for orientation 2.
TEST_F(MarkFiles, TrustMarkPagesByTiling)
{
    make(dialog::security::kTintBlockTarget);
    version("10.6.8");
    const struct {
        const char* tiling;
        const char* tileSize;
        int orientation;
        double width, height;
    } cases[] = {
        {"2", "3", 1, 4096, 4096},
        {"2", "1", 1, 2048, 2048},
        {"1", "1", 1, 4958.33, 7016.67},
        {"1", "1", 2, 7016.67, 4958.33},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tiling) + "/" + c.tileSize + "/" + std::to_string(c.orientation));
        info->setCurrentStampmarkforTilingType(c.tiling);
        info->setCurrentStampmarkforTileSize(c.tileSize);
        // A trust mark's page is turned by this orientation, where the stamp tests use
        // settings.portrait.
        settings.trustOrientation = c.orientation;
        const std::string b = base(("Trust" + std::to_string(++n)).c_str());
        ASSERT_TRUE(view->makeUserTextStampMarkPDFFile(b));
        const auto file = root.path(b + ".pdf");
        EXPECT_TRUE(pdf_files::qpdfCheck(file));
        const Box m = mediaBox(file);
        EXPECT_NEAR(m.width, c.width, 0.01);
        EXPECT_NEAR(m.height, c.height, 0.01);
        // Unlike a whole-page stamp, whose size is given in points, a trust mark reports the same
        // size as its file's box.
        EXPECT_NEAR(number("KlxpageTrustMarkSizeWidth"), c.width, 0.01);
        EXPECT_EQ(settings.choices["KlxpageTrustMarkFile"], b.substr(b.rfind('/') + 1) + ".pdf");
        // The tile size is passed on for the whole-page tiling too, where it does not affect the
        // page.
        EXPECT_EQ(settings.choices["KlxpageTrustMarkTileSize"], c.tileSize);
    }
    // Any other tiling writes nothing.
    info->setCurrentStampmarkforTilingType("0");
    settings.choices.clear();
    // The answer is still true, since having nothing to write does not count as a failure. Callers
    // therefore cannot take true as proof that a file exists.
    EXPECT_TRUE(view->makeUserTextStampMarkPDFFile(base("Trust0")));
    EXPECT_FALSE(std::filesystem::exists(root.path(base("Trust0") + ".pdf")));
    EXPECT_FALSE(has("KlxpageTrustMarkFile"));
}

// The size matters on 10.5 because the mark is drawn there as a bitmap of the whole page. Here the
// writer must answer false and leave neither file nor keyword.
TEST_F(MarkFiles, ATenFiveBitmapTooLargeWritesNothing)
{
    make(dialog::security::kTintBlockTarget);
    version("10.5.8");
    info->setCurrentStampmarkforTilingType("1");
    // 2000 x 3000 points at 600 per inch: 1.7 GB of pixels.
    settings.page = Rect::make(0, 0, 2000, 3000);
    EXPECT_FALSE(view->makeUserTextStampMarkPDFFile(base()));
    EXPECT_FALSE(std::filesystem::exists(root.path(base() + ".pdf")));
    EXPECT_FALSE(has("KlxpageTrustMarkFile"));
}

TEST_F(MarkFiles, PicturePlacedOnceIsCopiedWithItsOwnExtension)
{
    version("10.6.8");
    const auto picture = root.dir() / "D.png";
    // The content is not a real PNG, so the call can succeed only if the picture is copied byte
    // for byte without being decoded.
    std::ofstream(picture) << "picture bytes";
    info->setCurrentStampmarkforSecurityType("5");
    info->setCurrentStampmarkforFileName(platform::cf::fileURLFromPath(picture.string()));
    // The text writer is called although the mark is a picture: the mark's type, not the method's
    // name, decides what is written.
    ASSERT_TRUE(view->makeUserTextStampMarkPDFFile(base()));
    // The base is completed with the picture's own extension, and no PDF appears beside the copy.
    const auto copy = root.path(base() + ".png");
    EXPECT_EQ(written("KlxpageStampMarkFile"), copy);
    EXPECT_EQ(root.readFile(base() + ".png"), "picture bytes");
    // A copied picture leaves the trust keyword unset, in contrast to a mark drawn into a PDF.
    EXPECT_FALSE(has("KlxpageTrustMarkFile"));
    EXPECT_FALSE(std::filesystem::exists(root.path(base() + ".pdf")));

    // A picture that cannot be copied stops the print: no file is named.
    settings.choices.clear();
    std::filesystem::remove(picture);
    EXPECT_FALSE(view->makeUserTextStampMarkPDFFile(base("Gone01")));
    EXPECT_FALSE(std::filesystem::exists(root.path(base("Gone01") + ".png")));
    EXPECT_FALSE(has("KlxpageStampMarkFile"));
}

TEST_F(MarkFiles, BothMarksLeaveTheTrustFileNamed)
{
    version("10.6.8");
    info->setCurrentStampmarkforTilingType("1");
    ASSERT_TRUE(view->makeUserTextStampMarkPDFFile(base("Stamp1")));
    // The stamp has put its own name under the trust keyword; the trust mark written next has to
    // replace it.
    EXPECT_EQ(settings.choices["KlxpageTrustMarkFile"], "Stamp1.pdf");
    // The target is switched first because the calls that follow work on the current target and
    // mark. The mark is then created, selected and given its text before its tiling is set.
    info->setCurrentTarget(dialog::security::kTintBlockTarget);
    info->createSecurityInfo(mark_test::markDefaults({kUserMark}));
    info->setCurrentMarkNo(kUserMark);
    info->addCurrentStampmarkforTextStamp("SECRET", kUserMark, 0);
    info->setCurrentStampmarkforTilingType("2");
    info->setCurrentStampmarkforTileSize("1");
    ASSERT_TRUE(view->makeUserTextStampMarkPDFFile(base("Trust1")));
    EXPECT_EQ(settings.choices["KlxpageTrustMarkFile"], "Trust1.pdf");
    // Writing the trust mark must not disturb the stamp's URL, so both files remain named when a
    // job carries both marks.
    EXPECT_EQ(written("KlxpageStampMarkFile"), root.path(base("Stamp1") + ".pdf"));
}

TEST_F(MarkFiles, PlantedLinksAndForeignBasesAreRefused)
{
    version("10.6.8");
    info->setCurrentStampmarkforTilingType("1");
    const auto target = root.dir() / "elsewhere";
    std::filesystem::create_directories(root.path(kMarkFileFolder));
    // The link sits under the exact name the writer will use and points to a file that does not
    // exist. Following it would create that file, which the check on the target would notice.
    std::filesystem::create_symlink(target, root.path(base("Link01") + ".pdf"));
    EXPECT_FALSE(view->makeUserTextStampMarkPDFFile(base("Link01")));
    EXPECT_FALSE(std::filesystem::exists(target));
    // These bases lie outside the folder in different ways: a neighbouring path, one that climbs
    // back up through "..", an empty one and a relative one. Each must be refused before a keyword
    // is set.
    for (const std::string b : {"/tmp/VORNALaser/Other", "/tmp/VORNALaser/Stampmarks/../x", "", "relative"}) {
        SCOPED_TRACE(b);
        EXPECT_FALSE(view->makeUserTextStampMarkPDFFile(b));
    }
    EXPECT_FALSE(has("KlxpageStampMarkFile"));
    EXPECT_FALSE(has("KlxpageTrustMarkFile"));
}

TEST_F(MarkFiles, AnotherAccountReadsTheFiles)
{
    const auto other = test_support::otherUser();
    if (!other) {
        GTEST_SKIP() << "only root can act as another account";
    }
    version("10.6.8");
    info->setCurrentStampmarkforTilingType("1");
    ASSERT_TRUE(view->makeUserTextStampMarkPDFFile(base()));
    const std::string file = root.path(base() + ".pdf").string();
    // The content is read first under the test's own account and must not be empty. Otherwise a
    // failed read in the child, which also gives an empty text, would count as equal.
    const std::string mine = root.readFile(base() + ".pdf");
    ASSERT_FALSE(mine.empty());
    // The other account has to pass through the test's root folder to reach the file. Opening it
    // leaves only the modes set below it to decide the result.
    std::filesystem::permissions(root.dir(), std::filesystem::perms(0755));
    EXPECT_EQ(test_support::runInChild(other,
                                       [&] {
                                           std::ifstream in(file, std::ios::binary);
                                           const std::string read{std::istreambuf_iterator<char>(in), {}};
                                           return read == mine;
                                       }),
              test_support::ChildEnd::Passed);
}

TEST_F(MarkFiles, AFileTheFilterCannotNameIsNotLeftBehind)
{
    version("10.6.8");
    info->setCurrentStampmarkforTilingType("1");
    // Fits the folder, but its URL is over the filter's 255 bytes.
    const std::string b = base(std::string(220, 'n').c_str());
    EXPECT_FALSE(view->makeUserTextStampMarkPDFFile(b));
    EXPECT_FALSE(std::filesystem::exists(root.path(b + ".pdf")));
    EXPECT_FALSE(has("KlxpageStampMarkFile"));
    // The size keyword must be absent as well, so a refused mark leaves no half-filled set of
    // keywords for the filter.
    EXPECT_FALSE(has("KlxpageStampSizeWidth"));
}

TEST_F(MarkFiles, FromTenSevenTheWriterNamesItsOwnFileInTheCaches)
{
    info->setCurrentStampmarkforTilingType("1");
    // Without a base the writer picks folder and name itself, so the test learns the file's place
    // from the keyword. The fixture's 10.15.7 selects this path.
    ASSERT_TRUE(view->makeUserTextStampMarkPDFFile(std::nullopt));
    const auto file = written("KlxpageStampMarkFile");
    EXPECT_EQ(file.parent_path(), root.path(kCachedMarkFileFolder));
    EXPECT_TRUE(pdf_files::qpdfCheck(file));
    EXPECT_EQ(mode(file), 0644U);
    const std::string name = settings.choices["KlxpageTrustMarkFile"];
    EXPECT_EQ(name, file.filename().string());
    // At most 15 characters, extension included.
    EXPECT_LT(name.size(), 16U);  // the filter's field
    EXPECT_EQ(number("KlxpageStampSizeWidth"), 595);
}

TEST_F(MarkFiles, TenSevenKeywordWritersOnTheirOwn)
{
    // A text placed once: the square round the frame and the fitted text.
    settings.choices["PaperViewWRect"] = "200";
    info->setCurrentStampmarkforAngle("0");
    // Called directly, without the file writer, so sizes appear but no file is named.
    view->_makeStampMarkPDFFile2();
    EXPECT_TRUE(has("KlxpageStampUserTextRectW"));
    EXPECT_NEAR(number("KlxpageStampSizeWidth"), number("KlxpageStampSizeHeight"), 0.01);
    EXPECT_FALSE(has("KlxpageStampMarkFile"));
    // Over the whole page: the page's size.
    settings.choices.clear();
    info->setCurrentStampmarkforTilingType("1");
    // Landscape makes the page 842 wide, so the 595 of a portrait page would show that the
    // orientation was ignored.
    settings.portrait = false;
    view->_makeStampMarkPDFFile2();
    EXPECT_EQ(number("KlxpageStampSizeWidth"), 842);
    // Tiled: nothing.
    settings.choices.clear();
    info->setCurrentStampmarkforTilingType("2");
    view->_makeStampMarkPDFFile2();
    // The whole map must be empty, so the choices set for the earlier cases have to be cleared
    // before this call.
    EXPECT_TRUE(settings.choices.empty());
}

TEST_F(MarkFiles, OnlyTheUsersOwnOldFilesAreRemoved)
{
    const auto folder = root.path(kCachedMarkFileFolder);
    std::filesystem::create_directories(folder);
    const auto old = folder / "old.pdf";
    const auto fresh = folder / "fresh.pdf";
    const auto foreign = folder / "foreign.pdf";
    const auto link = folder / "link.pdf";
    for (const auto& p : {old, fresh, foreign}) {
        std::ofstream(p) << "x";
    }
    std::filesystem::create_symlink(old, link);
    // Giving a file to another owner needs root rights; without them the test ends here.
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    // The time is handed to the cleanup as an argument, so the ages are exact and do not depend on
    // the real clock.
    const int64_t now = 2'000'000'000;
    const auto age = [](const std::filesystem::path& p, int64_t when) {
        const timespec times[2] = {{when, 0}, {when, 0}};
        // The flag sets the time of the link itself. Following the link would change "old" and
        // leave the link looking new.
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    };
    // One second past the lifetime is old enough to be removed, while "fresh" stays 60 seconds
    // short of it.
    age(old, now - dialog::security::kMarkFileLifetime - 1);
    age(foreign, now - dialog::security::kMarkFileLifetime - 1);
    age(link, now - dialog::security::kMarkFileLifetime - 1);
    age(fresh, now - dialog::security::kMarkFileLifetime + 60);
    dialog::security::removeOldMarkFiles(kCachedMarkFileFolder, now);
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_TRUE(std::filesystem::exists(fresh));
    // This file is as old as the removed one, so only its owner keeps it.
    EXPECT_TRUE(std::filesystem::exists(foreign));
    // is_symlink looks at the link itself. exists() would follow it to "old", which has just been
    // removed, and answer false although the link is still there.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

}  // namespace
}  // namespace mark_view_test
