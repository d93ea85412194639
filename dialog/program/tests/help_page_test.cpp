// The help pages the program hands to the desktop: a file on this machine
// at its anchor, nothing else.

#include "dialog/program/help_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dialog::program::helpPageOf;

// Checks how helpPageOf turns a URL into a file path and an anchor, and that other input gives no
// page. Accepted URLs are compared part by part; for refused ones the reason is looked for in the
// error text.
TEST(HelpPage, AFileURLGivesThePageAndItsAnchor)
{
    struct Case {
        const char* url;
        const char* path;
        const char* anchor;
    };
    // Both parts are percent-decoded: "%20" becomes a space in the path, and "S%3D16%20a" becomes
    // the anchor "S=16 a". The host may be empty or "localhost", and a bare "#" gives an empty
    // anchor.
    for (const Case& c : {Case{"file:///books/Help2/page%201.html#S%3D16%20a", "/books/Help2/page 1.html", "S=16 a"},
                          Case{"file://localhost/books/index.html", "/books/index.html", ""},
                          Case{"file:///books/index.html#", "/books/index.html", ""}}) {
        SCOPED_TRACE(c.url);
        std::string error;
        const auto page = helpPageOf(c.url, error);
        ASSERT_TRUE(page.has_value()) << error;
        EXPECT_EQ(page->path, c.path) << "the anchor is not part of the file's name";
        EXPECT_EQ(page->anchor, c.anchor);
    }
}

TEST(HelpPage, AnythingButAPageOnThisMachineIsRefusedWithAReason)
{
    // The last URL names a local page, but "%zz" is not a valid escape, so a bad anchor alone is
    // enough to refuse it. A relative name and an empty text are refused as well.
    for (const char* url : {"https://example.com/help.html", "javascript:alert(1)", "file://otherhost/a.html",
                            "help.html", "", "file:///a.html#%zz"}) {
        SCOPED_TRACE(url);
        std::string error;
        EXPECT_FALSE(helpPageOf(url, error).has_value());
        EXPECT_NE(error.find("only pages on this machine"), std::string::npos) << error;
    }
    std::string error;
    // A null URL must be refused without a crash; its message is not checked.
    EXPECT_FALSE(helpPageOf(nullptr, error).has_value());
}

}  // namespace
