// The help service as the dialog reaches it: the staged framework loaded by
// path in a private root; pages go to this program's URL opener.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/framework_bundles.h"
#include "platform/help/help_service.h"
#include "test_support/recording_help_opener.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using test_support::openedHelpURLs;

constexpr const char* kBook = "/Library/Printers/VORNA/ZavadEduzero/Common/Help2/ZavadEduzero.4.0.help";
constexpr const char* kModelBook = "/Library/Printers/VORNA/ZavadEduzero/Common/PageHelp/ZE C7900/ZE C7900.4.0.help";

class HelpService : public ::testing::Test {
protected:
    void SetUp() override
    {
        openedHelpURLs().clear();
        ASSERT_EQ(LoadFrameworkBundlePathAndName(platform::help::kHelpFramework, &framework_), 0);
        ASSERT_EQ(framework_->bundle.function("AHRegisterHelpBookWithURL", &registerBook_), 0);
        ASSERT_EQ(framework_->bundle.function("AHRegisterHelpBook", &registerClassic_), 0);
        ASSERT_EQ(framework_->bundle.function("AHLookupAnchor", &lookup_), 0);
    }
    void TearDown() override { UnloadFrameworkBundle(framework_); }
    std::string real(const char* systemPath) const
    {
        return std::filesystem::canonical(root_.path(systemPath)).string();
    }
    // A book of the general folder with an index of the entries.
    void writeBook(const std::string& name, const std::string& entries) const
    {
        const std::string book = std::string(platform::help::kGeneralHelpFolder) + "/" + name;
        root_.writeFile(book + "/Contents/Info.plist",
                        "<plist version=\"1.0\"><dict><key>CFBundleHelpBookName</key><string>" + name +
                            "</string></dict></plist>");
        root_.writeFile(book + "/Contents/Resources/English.lproj/AnchorIndex.plist",
                        "<plist version=\"1.0\"><dict>" + entries + "</dict></plist>");
        root_.writeFile(book + "/Contents/Resources/English.lproj/page.html", "<p id=\"A\">A</p>");
    }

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
    escaped.replace(escaped.find("ZE C7900/ZE C7900"), 17, "ZE%20C7900/ZE%20C7900");
    EXPECT_EQ(openedHelpURLs()[1], "file://" + escaped + "security.html#SecuritySetting");
}

TEST_F(HelpService, JapaneseReadersGetTheJapanesePages)
{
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
        std::string registered;
        const char* book;
        const char* anchor;
        int32_t registration;
        int32_t lookup;
    };
    root_.writeFile("/tmp/Elsewhere.help/Contents/Info.plist",
                    "<plist version=\"1.0\"><dict><key>CFBundleHelpBookName</key><string>Elsewhere</string>"
                    "</dict></plist>");
    root_.writeFile("/Library/Printers/VORNA/ZavadEduzero/Common/Help2/secret.html", "outside");
    writeBook("Escaping.help", "<key>Up</key><string>../../../secret.html</string>"
                               "<key>Absolute</key><string>/etc/passwd</string>"
                               "<key>Missing</key><string>none.html</string>"
                               "<key>Fine</key><string>page.html</string>");
    std::filesystem::create_directory_symlink(root_.path("/tmp"),
                                              root_.path(platform::help::kGeneralHelpFolder) / "Linked.help");
    const std::string help2 = real(platform::help::kGeneralHelpFolder);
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
    ASSERT_EQ(lookup_("Escaping.help", "Fine"), 0);
    EXPECT_EQ(openedHelpURLs().size(), 1U);
}

}  // namespace
