// The help service as the dialog reaches it: the staged framework loaded by
// path in a private root; pages go to this program's URL opener.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/framework_bundles.h"
#include "platform/cf/plist.h"
#include "platform/help/help_service.h"
#include "test_support/recording_help_opener.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using test_support::openedHelpURLs;

// Checks the service through function pointers taken from the staged framework, as a client that
// loads it by path would use it. Each fixture test gets a private root and an emptied list of
// opened URLs, registers books, looks up anchors and compares the result codes with what reached
// the recording opener. The last test leaves the service out and reads the staged books' indexes
// and pages straight from the root.
constexpr const char* kBook = "/Library/Printers/VORNA/ZavadEduzero/Common/Help2/ZavadEduzero.4.0.help";
constexpr const char* kModelBook = "/Library/Printers/VORNA/ZavadEduzero/Common/PageHelp/ZE C7900/ZE C7900.4.0.help";

class HelpService : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list outlives a single test, so without this the size checks would count pages
        // opened by earlier ones.
        openedHelpURLs().clear();
        ASSERT_EQ(LoadFrameworkBundlePathAndName(platform::help::kHelpFramework, &framework_), 0);
        ASSERT_EQ(framework_->bundle.function("AHRegisterHelpBookWithURL", &registerBook_), 0);
        ASSERT_EQ(framework_->bundle.function("AHRegisterHelpBook", &registerClassic_), 0);
        ASSERT_EQ(framework_->bundle.function("AHLookupAnchor", &lookup_), 0);
    }
    void TearDown() override { UnloadFrameworkBundle(framework_); }
    std::string real(const char* systemPath) const
    {
        // The service puts canonical paths in its URLs, so expected values need the same form even
        // if the temporary root is reached through a link.
        return std::filesystem::canonical(root_.path(systemPath)).string();
    }
    // A book of the general folder with an index of the entries.
    void writeBook(const std::string& name, const std::string& entries) const
    {
        // One name serves as both folder and declared book name, which is why lookups below ask
        // for "Escaping.help".
        const std::string book = std::string(platform::help::kGeneralHelpFolder) + "/" + name;
        root_.writeFile(book + "/Contents/Info.plist",
                        "<plist version=\"1.0\"><dict><key>CFBundleHelpBookName</key><string>" + name +
                            "</string></dict></plist>");
        root_.writeFile(book + "/Contents/Resources/English.lproj/AnchorIndex.plist",
                        "<plist version=\"1.0\"><dict>" + entries + "</dict></plist>");
        // Lies beside the index, because index entries are resolved against the index's own
        // folder.
        root_.writeFile(book + "/Contents/Resources/English.lproj/page.html", "<p id=\"A\">A</p>");
    }

    // Declared first and so destroyed last: the root's files outlast the other members, and
    // TearDown has unloaded the framework by then.
    test_support::TempRoot root_;
    test_support::ScopedEnv language_{"LANGUAGE", "en_US"};
    FrameworkBundle* framework_ = nullptr;
    int32_t (*registerBook_)(const char*) = nullptr;
    int32_t (*registerClassic_)(const char*) = nullptr;
    int32_t (*lookup_)(const char*, const char*) = nullptr;
};

TEST_F(HelpService, AnAnchorOpensItsPageAsAFileURL)
{
    ASSERT_EQ(registerBook_(("file://" + real(kBook)).c_str()), 0);
    ASSERT_EQ(lookup_("ZavadEduzero Help", "ReserveJob"), 0);
    ASSERT_EQ(registerClassic_(real(kModelBook).c_str()), 0);
    ASSERT_EQ(lookup_("ZE C7900 Help", "SecuritySetting"), 0);
    const std::string modelPages = real(kModelBook) + "/Contents/Resources/English.lproj/pages/";
    ASSERT_EQ(openedHelpURLs().size(), 2U);
    EXPECT_EQ(openedHelpURLs()[0],
              "file://" + real(kBook) + "/Contents/Resources/English.lproj/pages/reserve.html#ReserveJob");
    std::string escaped = modelPages;
    // The replaced text is 17 characters long: two names of 8 and the slash between them. Both
    // spaces must arrive as "%20", while the slash stays.
    escaped.replace(escaped.find("ZE C7900/ZE C7900"), 17, "ZE%20C7900/ZE%20C7900");
    EXPECT_EQ(openedHelpURLs()[1], "file://" + escaped + "security.html#SecuritySetting");
}

TEST_F(HelpService, JapaneseReadersGetTheJapanesePages)
{
    // Overrides the fixture's en_US for this test's scope.
    test_support::ScopedEnv japanese{"LANGUAGE", "ja_JP"};
    ASSERT_EQ(registerBook_(real(kBook).c_str()), 0);
    ASSERT_EQ(lookup_("ZavadEduzero Help", "BasicSetting"), 0);
    ASSERT_EQ(openedHelpURLs().size(), 1U);
    EXPECT_NE(openedHelpURLs()[0].find("/Japanese.lproj/pages/basic.html#BasicSetting"), std::string::npos)
        << openedHelpURLs()[0];
}

TEST_F(HelpService, BooksOutsideTheHelpFoldersAndPagesOutsideTheirBookAreRefused)
{
    struct Case {
        const char* name;
        // Owned text, since these paths are put together at run time; the other text fields point
        // at literals.
        std::string registered;
        const char* book;
        const char* anchor;
        int32_t registration;
        int32_t lookup;
    };
    // A complete book with a valid name, so that its location alone is the reason to refuse it.
    root_.writeFile("/tmp/Elsewhere.help/Contents/Info.plist",
                    "<plist version=\"1.0\"><dict><key>CFBundleHelpBookName</key><string>Elsewhere</string>"
                    "</dict></plist>");
    root_.writeFile("/Library/Printers/VORNA/ZavadEduzero/Common/Help2/secret.html", "outside");
    // "Up" is stopped by its ".." parts, "Absolute" by its leading slash and "Missing" because no
    // such file resolves. "Fine" names the page that writeBook made.
    writeBook("Escaping.help", "<key>Up</key><string>../../../secret.html</string>"
                               "<key>Absolute</key><string>/etc/passwd</string>"
                               "<key>Missing</key><string>none.html</string>"
                               "<key>Fine</key><string>page.html</string>");
    // Gives a path that reads as below Help2 but resolves into the root's "/tmp", which a
    // comparison of the text alone would let through.
    std::filesystem::create_directory_symlink(root_.path("/tmp"),
                                              root_.path(platform::help::kGeneralHelpFolder) / "Linked.help");
    const std::string help2 = real(platform::help::kGeneralHelpFolder);
    // The first code belongs to the registration, the second to the lookup. The Escaping.help rows
    // register the same book repeatedly and expect 0 each time; the last of them asks for an
    // existing anchor, so only the unknown book name can fail.
    const Case cases[] = {
        {"outside the help folders", real("/tmp/Elsewhere.help"), "Elsewhere", "A", -50, -50},
        {"a link out of the help folder", help2 + "/Linked.help/Elsewhere.help", "Elsewhere", "A", -50, -50},
        {"a dotted path out of the folder", help2 + "/../../../../../tmp/Elsewhere.help", "Elsewhere", "A", -50, -50},
        {"another scheme", "http://example.com/book.help", "Elsewhere", "A", -50, -50},
        {"a page above the book", help2 + "/Escaping.help", "Escaping.help", "Up", 0, -43},
        {"an absolute page", help2 + "/Escaping.help", "Escaping.help", "Absolute", 0, -43},
        {"a page not there", help2 + "/Escaping.help", "Escaping.help", "Missing", 0, -43},
        {"an anchor not in the index", help2 + "/Escaping.help", "Escaping.help", "Nowhere", 0, -43},
        {"a book never registered", help2 + "/Escaping.help", "Unknown", "Fine", 0, -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(registerBook_(c.registered.c_str()), c.registration);
        EXPECT_EQ(lookup_(c.book, c.anchor), c.lookup);
    }
    EXPECT_TRUE(openedHelpURLs().empty());
    // The counterpart to the refusals: the same book opens its good page, so the rows above failed
    // on their entries and not on a broken book.
    ASSERT_EQ(lookup_("Escaping.help", "Fine"), 0);
    EXPECT_EQ(openedHelpURLs().size(), 1U);
}

// Each pane's page of both staged books, English and Japanese, tells what
// the pane's settings do: the anchor the index names heads a page that
// describes at least three settings, each with its explanation.
TEST(HelpBooks, EveryPanesPageDescribesItsSettingsInBothLanguages)
{
    // A plain TEST has no fixture, so it brings its own root.
    const test_support::TempRoot root;
    for (const char* book : {kBook, kModelBook}) {
        for (const char* language : {"English", "Japanese"}) {
            const std::string folder = std::string(book) + "/Contents/Resources/" + language + ".lproj/";
            const platform::cf::ReadResult index =
                platform::cf::readPlistFile(root.path(folder + "AnchorIndex.plist").string());
            // Stops the test here, as the lines below dereference the dictionary.
            ASSERT_TRUE(index.ok() && index.value.asDict()) << folder;
            ASSERT_EQ(index.value.asDict()->size(), 6U) << folder;
            for (const auto& [anchor, page] : *index.value.asDict()) {
                SCOPED_TRACE(folder + anchor);
                ASSERT_NE(page.asString(), nullptr);
                const std::string text = root.readFile(folder + *page.asString());
                EXPECT_NE(text.find("<h1 id=\"" + anchor + "\">"), std::string::npos);
                size_t described = 0;
                for (size_t at = text.find("<dd>"); at != std::string::npos; at = text.find("<dd>", at + 1)) {
                    // Nine characters are exactly "<dd></dd>", so an empty explanation is found
                    // but not counted.
                    described += text.compare(at, 9, "<dd></dd>") != 0 ? 1 : 0;
                }
                EXPECT_GE(described, 3U);
                // Japanese pages are written in Japanese (kana and kanji
                // begin with E3 to E9 in UTF-8).
                const bool kana = std::any_of(text.begin(), text.end(), [](char c) {
                    // The cast matters where char is signed, since 0xE3 would compare as negative.
                    // Typographic dashes and quotes begin with E2 and so do not make an English
                    // page look Japanese.
                    return static_cast<unsigned char>(c) >= 0xE3 && static_cast<unsigned char>(c) <= 0xE9;
                });
                // Works both ways: a Japanese page needs at least one such byte, and an English
                // page must have none.
                EXPECT_EQ(kana, std::string(language) == "Japanese");
            }
        }
    }
}

}  // namespace
